#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormWidgets.h"
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/drivers/SerialPortDriver.h"
#include "store/WetterData.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "tools/Empfang.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

namespace {
QByteArray Bulletin(int n, const QByteArray& heading)
{
    return "ZCZC " + QByteArray::number(n) + "\r\n" + heading +
           "\r\nGerman Bight: south-west 5, later 6.\r\n";
}
} // namespace

// Memory read-out, the heading being received, the new message it becomes,
// and the reception test, all through the real serial-port driver and a
// pseudo-terminal served by the emulator.
TEST(EmulatorEndToEnd, ReadOutHeadingNewMessageAndReceptionTest)
{
    ResetProgramGlobals();
    TempSettings settings;
    TempFolder program;
    TempFolder air;
    QFile language(RuntimeFile("English.trf"));
    ASSERT_TRUE(language.open(QIODevice::ReadOnly));
    program.Write("English.trf", language.readAll());
    air.Write("memory/1.txt", Bulletin(1, "FQEN50 EDZW 160600"));
    air.Write("memory/2.txt", Bulletin(2, "WODL45 EDZW 160700"));
    air.Write("memory/3.txt", Bulletin(3, "SMDL01 EDZW 160800"));
    air.Write("heard.txt", Bulletin(4, "WWXX60 EDZW 161000"));

    QProcess emulator;
    emulator.start(RuntimeFile("nimbolo-receiver-emulator"),
                   {"--quiet-air", "--demo-folder", air.FilePath("memory"), "--reception",
                    air.FilePath("heard.txt") + "@4500+1000"});
    ASSERT_TRUE(emulator.waitForStarted(5000));
    ASSERT_TRUE(emulator.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(emulator.readLine()).trimmed();
    ASSERT_TRUE(pty.startsWith("/dev/")) << pty.toStdString();

    SystemClock clock;
    SerialPortDriver driver(pty);
    SetClock(&clock);
    SetUsbDriver(&driver);
    SetMessageBoxHook([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    Localize = new TLocalize(program.Path());

    MainFormOptions options;
    options.ProgramFolder = program.Path();
    options.PollIntervalMs = 24 * 3600 * 1000; // ticks come from the test
    TWetterData store;
    auto form = std::make_unique<TMainForm>(store, options);
    MainForm = form.get();

    // Plugged in: the whole memory arrives.
    form->TickerTimerTimer();
    EXPECT_EQ(WetterData->FilledSlotCount(4), 1);
    EXPECT_EQ(WetterData->FilledSlotCount(16), 1);
    EXPECT_EQ(WetterData->FilledSlotCount(20), 1);
    EXPECT_TRUE(form->NimboloMenuItem->isEnabled());

    // The receiver starts hearing WWXX60: the list marks type 17.
    QDeadlineTimer deadline(20000);
    while (ReceivingType != 17 && !deadline.hasExpired())
        form->TickerTimerTimer();
    EXPECT_EQ(ReceivingType, 17);

    // When it has been heard, it is fetched as the new message.
    deadline.setRemainingTime(20000);
    while (WetterData->FilledSlotCount(17) == 0 && !deadline.hasExpired())
        form->TickerTimerTimer();
    EXPECT_EQ(WetterData->FilledSlotCount(17), 1);
    // The mark goes at the next look at the heading (every third tick).
    for (int i = 0; i < 3; ++i)
        form->TickerTimerTimer();
    EXPECT_EQ(ReceivingType, -1);

    // The reception test holds the channel, streams and logs.
    {
        TTickerForm ticker;
        ticker.show();
        ticker.TimerTimer();
        ticker.close();
    }
    const QByteArray log = program.Read("log.txt");
    EXPECT_TRUE(log.contains(": ----- Log on -----\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(": ----- Log off -----\r\n")) << log.toStdString();
    // The channel is free again afterwards.
    EXPECT_TRUE(WetterData->DetectReceiver());

    form.reset();
    delete Localize;
    ResetProgramGlobals();
    emulator.terminate();
    emulator.waitForFinished(5000);
}
