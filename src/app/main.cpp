#include "mainwindow/MainForm.h"
#include "mainwindow/MessageBoxNotifier.h"
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/drivers/FtdiDriver.h"
#include "receiver/drivers/SimulatedReceiver.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QDateTime>

#include <memory>

namespace {
// The receiver: the real converter, or with --simulated-receiver the model
// with the demo bulletins, running in real time on the link's own clock.
std::unique_ptr<UsbDriver> MakeReceiverDriver(const QStringList& arguments, SystemClock& realTime)
{
    if (!arguments.contains(QStringLiteral("--simulated-receiver")))
        return std::make_unique<FtdiDriver>();
    SetClock(&realTime);
    auto model = std::make_unique<SimulatedReceiver>(realTime);
    model->LoadMessagesFromFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/demo"));
    model->StartDemoBroadcasts(QDateTime::currentDateTimeUtc());
    return model;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrella"));
    QApplication::setApplicationName(QStringLiteral("PC Nimbolo"));

    SystemClock realTime;
    const std::unique_ptr<UsbDriver> receiver = MakeReceiverDriver(QApplication::arguments(), realTime);
    SetUsbDriver(receiver.get());

    MessageBoxNotifier notifier;
    SetUserNotifier(&notifier);
    Localize = new TLocalize();

    TMainForm mainForm;
    MainForm = &mainForm;
    mainForm.show();
    const int result = app.exec();
    MainForm = nullptr;
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    return result;
}
