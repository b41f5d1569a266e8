/*
 * Sends user messages to the notifier set by SetUserNotifier, or to standard error in the local
 * 8-bit encoding when none is set.
 */
#include "UserNotifier.h"

#include <cstdio>

namespace {
UserNotifier* current = nullptr;
}

void SetUserNotifier(UserNotifier* notifier)
{
    current = notifier;
}

void NotifyUser(const QString& text)
{
    if (current) {
        current->ShowMessage(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
