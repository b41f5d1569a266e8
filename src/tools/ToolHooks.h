#pragma once

#include <functional>

// What the tool windows need from the main window. The main window fills
// these in; the tool windows call them only when set, so they never reach
// into the main window and can be tested alone.
struct ToolHooks
{
    std::function<void(bool)> SetPollTimerEnabled; // the poll loop's timer on/off
    std::function<void()> ShowUtcClock;            // refresh the status bar clock
    std::function<void()> ShowMainWindow;          // end of the start phase
};

extern ToolHooks MainWindowHooks;
