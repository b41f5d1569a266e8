#pragma once

// Lets the window system handle pending events while the core waits for the
// receiver, so the window repaints; the window takes care that no second
// command starts meanwhile.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void ProcessPendingEvents() = 0;
};
