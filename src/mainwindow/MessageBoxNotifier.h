#pragma once

#include "platform/UserNotifier.h"

#include <functional>

// Shows the core's messages to the user in a plain message box; on standard
// error instead while `tellOnStandardError` says nobody could answer a box
// (no screen, or the program is ending on a signal), so a message never
// holds the program up.
class MessageBoxNotifier final : public UserNotifier
{
public:
    explicit MessageBoxNotifier(std::function<bool()> tellOnStandardError = {})
        : tellOnStandardError_(std::move(tellOnStandardError))
    {}
    void ShowMessage(const QString& text) override;

private:
    std::function<bool()> tellOnStandardError_;
};
