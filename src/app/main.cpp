// The program's entry and composition root: picks the receiver driver, makes
// the translation table and the decoder, then the windows in their order.
#include "mainwindow/MainForm.h"
#include "mainwindow/MessageBoxNotifier.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "receiver/D2XXUnit.h"
#include "receiver/drivers/SerialPortDriver.h"
#include "receiver/drivers/SimulatedReceiver.h"
#include "synop/Synop.h"
#include "tools/About.h"
#include "tools/Empfang.h"
#include "tools/FirmwHardw.h"
#include "tools/MemConf.h"
#include "tools/SelLang.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QCommandLineParser>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrella"));
    QApplication::setApplicationName(QStringLiteral("PC Nimbolo"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption simulated(QStringLiteral("simulated-receiver"),
                                       QStringLiteral("Use a simulated receiver with demo bulletins."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Use this serial port device."),
                                  QStringLiteral("DEVICE"));
    parser.addOption(simulated);
    parser.addOption(port);
    parser.process(app);

    std::unique_ptr<UsbDriver> driver;
    if (parser.isSet(simulated)) {
        auto model = std::make_unique<SimulatedReceiver>(TheClock());
        model->LoadMessagesFromFolder(ProgramFolderPath() + QStringLiteral("demo"));
        model->StartDemoBroadcasts();
        driver = std::move(model);
    } else {
        driver = std::make_unique<SerialPortDriver>(parser.value(port));
    }
    SetUsbDriver(driver.get());

    MessageBoxNotifier notifier;
    SetUserNotifier(&notifier);
    Localize = new TLocalize();
    Synop = new TSynop();

    auto mainForm = std::make_unique<TMainForm>();
    MainForm = mainForm.get();
    auto memoryConfig = std::make_unique<TMemoryConfig>();
    auto aboutForm = std::make_unique<TAboutForm>(); // the start window shows itself
    auto tickerForm = std::make_unique<TTickerForm>();
    auto formLangSel = std::make_unique<TFormLangSel>();
    auto firmwareHardware = std::make_unique<TFirmwareHardware>();
    mainForm->SetToolWindows(
        {memoryConfig.get(), aboutForm.get(), tickerForm.get(), formLangSel.get(), firmwareHardware.get()});

    // A second copy has said so and ends here, before it could start polling.
    const int result = mainForm->AnotherCopyRunning() ? 0 : app.exec();

    firmwareHardware.reset();
    formLangSel.reset();
    tickerForm.reset();
    aboutForm.reset();
    memoryConfig.reset();
    mainForm.reset(); // writes the settings and the archive
    MainForm = nullptr;
    SetUsbDriver(nullptr);
    return result;
}
