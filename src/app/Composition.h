#pragma once

#include "store/WetterData.h"

#include <QIcon>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class THistory;
class TMainForm;

// What the program's start (or a test, or a benchmark) chooses before the
// program is built. The clock and the receiver driver are chosen before,
// by the caller (see ReceiverChoice).
struct CompositionOptions
{
    QString ProgramFolder; // empty: the folder of the program file
    int PollIntervalMs = 1500;
    // The simulated receiver runs: every alarm says "Demo".
    bool Demo = false;
    // True while nobody could answer a message box (no screen, ending on a
    // signal): messages go to standard error then. Unset: always a box.
    std::function<bool()> TellOnStandardError;
    // Told of every message filed, after the program's own listeners (a
    // benchmark's stopwatch, a test's probe).
    std::vector<FiledMessageListener> ExtraFiledListeners;
    // Runs each piece of work the program does for a filed message (each
    // listener, the chart's redraw), by name, so a benchmark can time them.
    // Unset: the work runs as it is.
    std::function<void(const char* name, const std::function<void()>& work)> MeasureWork;
};

// The composition root: the one object that builds the program's parts and
// wires them together, in their order, and takes them down in the reverse
// order: the message notifier, the translation table, the decoder, the ship
// observations, the chart's feeds, the history, the warnings board with its
// banner, tray and desktop notification, the main window and its tool
// windows. The program's entry only reads the command line and runs it; the
// end-to-end tests and the benchmarks build the program through it too.
class Composition
{
public:
    explicit Composition(const CompositionOptions& options);
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    // Runs the event loop, unless another copy runs on the same data or the
    // program was told to end while it was being built; the exit status.
    int Run(QApplication& app);

    // The user took up the demo offered without a receiver: the caller
    // starts the program again with its simulated receiver once this one
    // is gone (its lock on the data released).
    bool DemoWanted() const { return demoWanted_; }

    TMainForm& MainWindow();
    THistory& History();
    // Opens every window the program has (History, Warnings, the chart), as
    // a user with all of them open would have them.
    void OpenEveryWindow();

private:
    bool demoWanted_ = false;
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
