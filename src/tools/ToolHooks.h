#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// What the tool windows need from the main window, handed to each through its
// constructor. A window calls a function only when it is set, so the windows
// never reach into the main window and can be tested alone.
struct ToolHooks
{
    std::function<void(bool)> SetPollTimerEnabled; // the poll loop's timer on/off
    std::function<void()> ShowUtcClock;            // refresh the status bar clock
    std::function<void()> ShowMainWindow;          // end of the start phase
    QPointer<QWidget> Owner;                       // opened centred on it while it is visible
};
