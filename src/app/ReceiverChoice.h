#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Clock;
class UsbDriver;

// What the command line asks of the program's start.
struct StartOptions
{
    bool simulated = false; // --simulated-receiver
    QString port;           // --port DEVICE
    bool exitNow = false;   // --help or --version answered, or a usage error
    int exitCode = 0;
};

StartOptions ParseStartOptions(const QStringList& arguments);

// The receiver driver and the clock of the whole run, chosen in this one
// place: the simulated receiver in real time with its demo memory and
// broadcasts; a serial port named by hand; by default libftdi1 with the
// matching serial port as fallback.
struct ReceiverChoice
{
    std::unique_ptr<Clock> clock;
    std::unique_ptr<UsbDriver> driver;
};

ReceiverChoice ChooseReceiver(const StartOptions& options, const QString& programFolder);
