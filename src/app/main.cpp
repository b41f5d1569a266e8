// The program's entry: reads the command line, picks the receiver driver and
// clock, and runs the program that the composition root builds.
#include "app/Composition.h"
#include "app/ReceiverChoice.h"
#include "app/TerminationSignals.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "receiver/D2XXUnit.h"
#include "receiver/UsbDriver.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>

namespace {
// Whether a message box could be seen and answered.
bool HasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}
} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartOptions options = ParseStartOptions(arguments); // --help and --version need no display
    if (options.exitNow)
        return options.exitCode;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrella"));
    QApplication::setApplicationName(QStringLiteral("PC Nimbolo"));
    QuitOnTerminationSignals();

    ReceiverChoice receiver = ChooseReceiver(options, ProgramFolderPath());
    SetClock(receiver.clock.get());
    SetUsbDriver(receiver.driver.get());

    int result = 0;
    bool demo = false;
    {
        CompositionOptions composition;
        composition.TellOnStandardError = [] { return TerminationRequested() || !HasScreen(); };
        composition.Demo = options.simulated;
        Composition program(composition);
        result = program.Run(app);
        demo = program.DemoWanted() && !TerminationRequested();
    }
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    // The demo the window offered starts once this run has saved its data
    // and let go of its lock.
    if (demo && !QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                         {QStringLiteral("--simulated-receiver")}))
        return 1;
    return result;
}
