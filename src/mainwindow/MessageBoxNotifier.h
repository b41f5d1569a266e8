#pragma once

#include "platform/UserNotifier.h"

// Shows the core's messages to the user in a plain message box.
class MessageBoxNotifier final : public UserNotifier
{
public:
    void ShowMessage(const QString& text) override;
};
