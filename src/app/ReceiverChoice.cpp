/*
 * Turns the command line into start options and those options into the run's clock and receiver
 * driver. ParseStartOptions answers help, version and usage errors itself and sets exitNow, so the
 * caller must check that before building anything. ChooseReceiver is then called with the parsed
 * options and makes exactly one driver: simulated, a named serial port, or the automatic one.
 */
#include "app/ReceiverChoice.h"

#include "platform/Clock.h"
#include "platform/Version.h"
#include "receiver/drivers/AutoDriver.h"
#include "receiver/drivers/FtdiDriver.h"
#include "receiver/drivers/SerialPortDriver.h"
#include "receiver/simulator/SimulatedReceiver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

StartOptions ParseStartOptions(const QStringList& arguments)
{
    StartOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "PC Nimbolo: reads, sorts, shows and prints the bulletins of the Nimbolo weather broadcast "
        "receiver.\n"
        "Without options the receiver is looked for on USB (libftdi1), then as a serial port."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and exit."));
    const QCommandLineOption simulated(
        QStringLiteral("simulated-receiver"),
        QStringLiteral("Use a simulated receiver with demo bulletins (no hardware needed)."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Use the receiver on this serial device (e.g. /dev/ttyUSB0, or "
                       "the path the receiver emulator prints)."),
        QStringLiteral("device"));
    parser.addOptions({help, version, simulated, port});
    // The usage text is built before parsing so the same text, with the placeholder replaced by
    // "nimbolo", serves both the error path and --help.
    const QString usage =
        parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("nimbolo"));
    // An unknown option or a --port without its device lands here: the error and the usage go to
    // standard error, with exit code 2.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "nimbolo: %s\n%s", qPrintable(parser.errorText()), qPrintable(usage));
        options.exitNow = true;
        options.exitCode = 2;
        return options;
    }
    // Help is checked before version, so giving both prints only the help, with exit code 0.
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(usage));
        options.exitNow = true;
        return options;
    }
    if (parser.isSet(version)) {
        std::printf("PC Nimbolo %s\n", kVersionText);
        options.exitNow = true;
        return options;
    }
    options.simulated = parser.isSet(simulated);
    options.port = parser.value(port);
    // The two choices conflict: this is a usage error (exit code 2), although both values are
    // still stored in the returned options.
    if (options.simulated && !options.port.isEmpty()) {
        std::fprintf(stderr, "nimbolo: --simulated-receiver and --port exclude each other\n");
        options.exitNow = true;
        options.exitCode = 2;
    }
    return options;
}

ReceiverChoice ChooseReceiver(const StartOptions& options, const QString& programFolder)
{
    ReceiverChoice choice;
    choice.clock = std::make_unique<SystemClock>();
    // The simulated receiver is handed the clock made just above, which is why the clock is
    // created before any driver.
    if (options.simulated) {
        auto receiver = std::make_unique<SimulatedReceiver>(*choice.clock);
        receiver->LoadMessagesFromFolder(programFolder + QStringLiteral("demo"));
        receiver->RestampMemory(QDateTime::currentDateTimeUtc());       // never "situation unknown"
        receiver->StartDemoBroadcasts(QDateTime::currentDateTimeUtc()); // repeats get fresh stamps
        choice.driver = std::move(receiver);
    } else if (!options.port.isEmpty()) {
        choice.driver = std::make_unique<SerialPortDriver>(options.port);
    } else {
        // The default tries USB first and falls back to a serial port with no device named, in the
        // order the help text describes.
        choice.driver = std::make_unique<AutoDriver>(std::make_unique<FtdiDriver>(),
                                                     std::make_unique<SerialPortDriver>());
    }
    return choice;
}
