#pragma once

#include <QString>

// The core never opens a window. Where it must tell the user something it
// calls this interface; the windows put a message box behind it.
class UserNotifier
{
public:
    virtual ~UserNotifier() = default;
    virtual void ShowMessage(const QString& text) = 0;
};

// nullptr restores the default, which writes to standard error.
void SetUserNotifier(UserNotifier* notifier);
void NotifyUser(const QString& text);
