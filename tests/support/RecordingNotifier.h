#pragma once

#include "platform/UserNotifier.h"

#include <QStringList>

// Collects what the core would show the user, for the length of one test.
class RecordingNotifier final : public UserNotifier
{
public:
    RecordingNotifier() { SetUserNotifier(this); }
    ~RecordingNotifier() override { SetUserNotifier(nullptr); }
    void ShowMessage(const QString& text) override { messages.append(text); }
    QStringList messages;
};
