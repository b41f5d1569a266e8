#include "app/ReceiverChoice.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MessageBoxNotifier.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "receiver/D2XXUnit.h"
#include "receiver/UsbDriver.h"
#include "synop/Synop.h"
#include "translation/Localize.h"

#include <QApplication>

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

    ReceiverChoice receiver = ChooseReceiver(options, ProgramFolderPath());
    SetClock(receiver.clock.get());
    SetUsbDriver(receiver.driver.get());

    MessageBoxNotifier notifier;
    SetUserNotifier(&notifier);
    Localize = new TLocalize();
    Synop = new TSynop();

    TMainForm mainForm;
    MainForm = &mainForm;
    mainForm.show();
    const int result = app.exec();
    MainForm = nullptr;
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    return result;
}
