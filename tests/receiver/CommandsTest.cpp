/*
 * Tests the receiver's short commands, the memory commands that wait for a confirmation, the
 * switch-off and the live ticker, against the simulator or a RecordingDriver. Most cases check the
 * bytes on the line, the pause on the virtual clock before the reply is read, and which store
 * fields change. The second half runs every command under every simulator fault, using the shared
 * Commands table and the FaultTest fixture. Prime fills the store with values no simulator answer
 * gives, so any write to the store shows.
 */
#include "ReceiverFixture.h"
#include "RecordingDriver.h"
#include "receiver/ReceiverProtocol.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"

#include <functional>

namespace {

class CommandsTest : public ReceiverFixture
{
};

TEST_F(CommandsTest, QueryBatteryReadsPowerAndCharge)
{
    struct Case
    {
        QByteArray reply;
        int powerState;
        QString text;
    };
    // The first byte sets PowerState: '0' gives 1, the other bytes here give 2. The remaining
    // three bytes are read as a number and halved, so 184 gives 92% and -07 gives -3%. Both 'xyz'
    // and '42 ' with a trailing space give 0%.
    const Case cases[] = {
        {"0200", 1, ": 100%"}, {"1184", 2, ": 92%"}, {"1xyz", 2, ": 0%"},
        {"1 42", 2, ": 21%"},  {"1-07", 2, ": -3%"}, {"142 ", 2, ": 0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        store->PowerState = 0;
        sim.SetBatteryReply(c.reply);
        QString text = "old";
        store->QueryBattery(text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(store->PowerState, c.powerState);
        EXPECT_FALSE(sim.IsOpen());
    }
}

TEST_F(CommandsTest, QueryBatteryNamesTheBatteryInTheUsersLanguage)
{
    TempFolder folder;
    folder.Write("English.trf", "MainForm.Akku=Battery\r\n");
    // Once a Localize table is set, the translated battery name comes before the percentage. The
    // table is reset to null before asserting, so it does not outlive this local.
    TLocalize table(folder.Path());
    Localize = &table;
    sim.SetBatteryCharge(50);
    QString text;
    store->QueryBattery(text);
    Localize = nullptr;
    EXPECT_EQ(text, "Battery: 50%");
}

TEST_F(CommandsTest, QueryBatteryWithThreeBytesChangesNothing)
{
    // The reply needs four bytes; with three the text is emptied rather than kept, and PowerState
    // stays as it was.
    sim.SetBatteryReply("118");
    store->PowerState = 1;
    QString text = "old";
    store->QueryBattery(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(store->PowerState, 1);
    EXPECT_FALSE(sim.IsOpen());
}

TEST_F(CommandsTest, QueryMemoryReadsCapacityAndSizeInUse)
{
    // After the 'm' echo the reply holds two 16-bit values, low byte first: 8192 travels as 00 20
    // and 512 as 00 02, as in the framing case below.
    sim.SetMemorySize(8192, 512);
    EXPECT_TRUE(store->QueryMemory());
    EXPECT_EQ(MaxMemoryPages, 8192);
    EXPECT_EQ(MemoryPagesInUse, 512);
    EXPECT_EQ(sim.Written(), QByteArray("m"));

    sim.SetMemorySize(2048, 1024);
    // An 'M' echo in place of 'm' rejects the reply, so neither page count changes.
    sim.InjectFault(SimulatedReceiver::Fault::WrongFirstByte, 'M');
    EXPECT_FALSE(store->QueryMemory());
    EXPECT_EQ(MaxMemoryPages, 8192);
    EXPECT_EQ(MemoryPagesInUse, 512);
    EXPECT_FALSE(sim.IsOpen());
}

TEST_F(CommandsTest, QueryReceivingHeadingStopsAtAControlByte)
{
    struct Case
    {
        QByteArray heading;
        QByteArray text;
    };
    // A carriage return ends the heading, while bytes above 0x7F are copied as they are.
    const Case cases[] = {
        {"FQEN50", "FQEN50"},
        {"SYN\rAB", "SYN"},
        {"SX", "SX"},
        {"", ""},
        {"\xC4\xE4\xFF"
         "ABC",
         "\xC4\xE4\xFF"
         "ABC"},
    };
    for (const Case& c : cases) {
        sim.SetReceivingHeading(c.heading);
        QByteArray text = "old";
        store->QueryReceivingHeading(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(CommandsTest, QueryFirmwareVersionWithoutReplyKeepsTheLastVersion)
{
    sim.SetFirmwareVersion(22);
    EXPECT_EQ(store->QueryFirmwareVersion(), 22);
    sim.InjectFault(SimulatedReceiver::Fault::LateReply);
    const qint64 start = Now();
    // Without a reply the call returns 0, but FirmwareVersion keeps 22. The clock moves only by
    // the one 150 ms read time-out, because this command has no pause before reading.
    EXPECT_EQ(store->QueryFirmwareVersion(), 0);
    EXPECT_EQ(store->FirmwareVersion, 22);
    EXPECT_EQ(Now() - start, 150); // no pause, one short time-out
}

TEST_F(CommandsTest, QueryBatteryTypeTakesTheValueWhateverTheKind)
{
    // Kind 3 is stored as 0 while the value 0x1234 is still taken; kind 2 is stored as sent.
    sim.SetBatteryType(3, 0x1234);
    EXPECT_TRUE(store->QueryBatteryType());
    EXPECT_EQ(store->BatteryKind, 0);
    EXPECT_EQ(store->BatteryValue, 0x1234);
    sim.SetBatteryType(2, 180);
    EXPECT_TRUE(store->QueryBatteryType());
    EXPECT_EQ(store->BatteryKind, 2);
    EXPECT_EQ(store->BatteryValue, 180);
}

TEST_F(CommandsTest, SynopSwitchesAndQuery)
{
    EXPECT_TRUE(store->SynopOn());
    EXPECT_TRUE(sim.SynopOption());
    EXPECT_TRUE(store->QuerySynop());
    EXPECT_TRUE(store->SynopOff());
    EXPECT_FALSE(sim.SynopOption());
    EXPECT_FALSE(store->QuerySynop());
    // Each call puts 'S' on the line, followed by '1', '?' or '0' in call order.
    EXPECT_EQ(sim.Written(), QByteArray("S1S?S0S?"));
    EXPECT_FALSE(sim.IsOpen());
}

TEST_F(CommandsTest, SynopOnWithoutReceiverWritesNothing)
{
    sim.SetPresent(false);
    EXPECT_FALSE(store->SynopOn());
    EXPECT_FALSE(store->SynopOff());
    EXPECT_TRUE(sim.Written().isEmpty());
}

TEST_F(CommandsTest, SynopSwitchReportsOnlyOpenAndClose)
{
    RecordingDriver mock;
    mock.failing["Write"] = 4;
    SetUsbDriver(&mock);
    const qint64 start = Now();
    EXPECT_TRUE(store->SynopOn());
    // The failed write still counts as success, because only the open and the close decide the
    // result, and no pause follows the failed write.
    EXPECT_EQ(mock.calls.mid(6), QStringList({"Write 53 31", "Close"}));
    EXPECT_EQ(Now(), start); // no pause after a failed write
    mock.failing["Close"] = 1;
    EXPECT_FALSE(store->SynopOff());
}

// Each command's exchange as the line sees it, and the pause before the reply.
TEST_F(CommandsTest, FramingOfTheShortCommands)
{
    struct Case
    {
        const char* name;
        std::function<void(TWetterData&)> run;
        QByteArray reply;
        QStringList calls; // after open and configuration
        int pauseMs;
    };
    // After the open and configuration, every query first purges the transmit side and sets 150 ms
    // time-outs.
    const QStringList framed = {"Purge 2", "Timeouts 150 150"};
    const Case cases[] = {
        {"QuerySynop", [](TWetterData& d) { d.QuerySynop(); }, "1",
         framed + QStringList{"Write 53 3f", "Read 1", "Close"}, 50},
        {"QueryBattery",
         [](TWetterData& d) {
             QString t;
             d.QueryBattery(t);
         },
         "0200", framed + QStringList{"Write 61", "Read 4", "Close"}, 50},
        {"QueryNewMessage", [](TWetterData& d) { d.QueryNewMessage(); }, "1",
         framed + QStringList{"Write 6e", "Read 1", "Close"}, 50},
        {"QueryReceivingHeading",
         [](TWetterData& d) {
             QByteArray t;
             d.QueryReceivingHeading(t);
         },
         "FQEN50", framed + QStringList{"Write 4b", "Read 6", "Close"}, 50},
        {"SwitchOff", [](TWetterData& d) { d.SwitchOff(); }, "o",
         framed + QStringList{"Write 6f", "Read 1", "Close"}, 50},
        {"QueryFirmwareVersion", [](TWetterData& d) { d.QueryFirmwareVersion(); }, "\x16",
         framed + QStringList{"Write 76", "Read 1", "Close"}, 0},
        {"QueryMemory", [](TWetterData& d) { d.QueryMemory(); }, QByteArray("m\0\x20\0\x02", 5),
         framed + QStringList{"Write 6d", "Read 5", "Close"}, 50},
        {"QueryBatteryType", [](TWetterData& d) { d.QueryBatteryType(); }, QByteArray("\x01\xA0\0", 3),
         framed + QStringList{"Write 6b", "Read 3", "Close"}, 50},
        {"SynopOn", [](TWetterData& d) { d.SynopOn(); }, "", {"Write 53 31", "Purge 2", "Close"}, 100},
        {"SynopOff", [](TWetterData& d) { d.SynopOff(); }, "", {"Write 53 30", "Purge 2", "Close"}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDriver mock;
        mock.replies << c.reply;
        SetUsbDriver(&mock);
        const qint64 start = Now();
        c.run(*store);
        // mid(6) drops the open and the five configuration calls that every command shares.
        ASSERT_GE(mock.calls.size(), 6);
        EXPECT_EQ(mock.calls.mid(6), c.calls);
        // The queries pause 50 ms before reading, except the firmware query, which pauses not at
        // all. The synop switches purge after the write and pause 100 ms.
        EXPECT_EQ(Now() - start, c.pauseMs);
    }
}

TEST_F(CommandsTest, AFailingPurgeOrTimeoutDoesNotStopACommand)
{
    RecordingDriver mock;
    mock.failing["Purge"] = 4;
    mock.replies << QByteArray("m\0\x20\0\x02", 5);
    SetUsbDriver(&mock);
    // Only the time-outs after the open may fail, or the open itself would.
    EXPECT_TRUE(store->QueryMemory());
    // 8192 shows the reply was still read and parsed after the failed purge.
    EXPECT_EQ(MaxMemoryPages, 8192);
}

TEST_F(CommandsTest, ShortWriteClosesAndFails)
{
    RecordingDriver mock;
    mock.failing["Write"] = 4;
    SetUsbDriver(&mock);
    store->FirmwareVersion = 21;
    EXPECT_EQ(store->QueryFirmwareVersion(), 0);
    EXPECT_EQ(mock.calls.mid(6), QStringList({"Purge 2", "Timeouts 150 150", "Write 76", "Close"}));
    // A short write closes the channel before any read, and the version stored before is kept.
    EXPECT_EQ(store->FirmwareVersion, 21);
}

TEST_F(CommandsTest, SetMemorySizeSendsThePagesLowByteFirstAndWaitsForTheReceiver)
{
    sim.AddMessage("a\nb\nc");
    statusBar.SetStatusText("Wait");
    EXPECT_TRUE(store->SetMemorySize(2048, statusBar));
    // 'u' is followed by the page count, low byte first: 2048 is 0x0800, sent as 00 08.
    EXPECT_EQ(sim.Written(), QByteArray("u\x00\x08", 3));
    EXPECT_EQ(sim.PagesInUse(), 2048);
    EXPECT_TRUE(sim.Messages().isEmpty());
    EXPECT_FALSE(sim.IsOpen());
    EXPECT_TRUE(statusBar.StatusText().startsWith("Wait."));
    // One repaint for each dot added after the four characters of "Wait".
    EXPECT_EQ(statusBar.StatusText().size() - 4, statusBar.Repaints());
}

TEST_F(CommandsTest, ClearMemoryWaitsForTheConfirmationAndDropsOtherBytes)
{
    sim.SetMessages({"a\nb\nc", "d\ne\nf"});
    sim.SetConfirmDelaysMs(1000, 0);
    EXPECT_TRUE(store->ClearMemory(statusBar));
    EXPECT_EQ(sim.Written(), QByteArray("c"));
    EXPECT_TRUE(sim.Messages().isEmpty());
    // Rounds of 100 ms pause and 150 ms read until the "c" arrived.
    EXPECT_GE(statusBar.StatusText().size(), 4);
    // The confirmation is due at 1000 ms, so at most one more round and a little slack pass after
    // it.
    EXPECT_LE(Now(), 1000 + 250 + 50);

    RecordingDriver mock;
    // Only a lowercase 'c' confirms: 'x', an empty read and 'C' are dropped. Each of the four
    // rounds adds one dot.
    mock.replies << "x"
                 << ""
                 << "C"
                 << "c";
    SetUsbDriver(&mock);
    PlainStatusBar bar;
    EXPECT_TRUE(store->ClearMemory(bar));
    EXPECT_EQ(bar.StatusText(), "....");
    EXPECT_EQ(mock.calls.last(), "Close");
}

TEST_F(CommandsTest, WaitForConfirmationGivesUpAfterItsBound)
{
    sim.InjectFault(SimulatedReceiver::Fault::NeverConfirm);
    struct Case
    {
        const char* name;
        std::function<bool(TWetterData&, StatusBarSink&)> run;
    };
    const Case cases[] = {
        {"ClearMemory", [](TWetterData& d, StatusBarSink& s) { return d.ClearMemory(s); }},
        {"SetMemorySize", [](TWetterData& d, StatusBarSink& s) { return d.SetMemorySize(1024, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainStatusBar bar;
        const qint64 start = Now();
        EXPECT_FALSE(c.run(*store, bar));
        const qint64 waited = Now() - start;
        // A minute of asking every 250 ms (100 ms pause, 150 ms time-out).
        EXPECT_GE(waited, 60000);
        EXPECT_LT(waited, 60250);
        // 60000 ms at 250 ms per round is 240 rounds, with one dot each.
        EXPECT_EQ(bar.StatusText().size(), 240);
        EXPECT_FALSE(sim.IsOpen());
        EXPECT_EQ(sim.Opens(), sim.Closes());
    }
    sim.ClearFaults();
    EXPECT_TRUE(store->QueryMemory()); // the channel is free again
}

TEST_F(CommandsTest, SwitchOffIsConfirmedAndTheReceiverIsGone)
{
    EXPECT_TRUE(store->SwitchOff());
    // After a confirmed switch-off the simulator no longer answers detection or queries.
    EXPECT_FALSE(store->DetectReceiver());
    EXPECT_FALSE(store->QueryNewMessage());
}

TEST_F(CommandsTest, QueryNewMessage)
{
    EXPECT_FALSE(store->QueryNewMessage());
    sim.ReceiveMessage("ZCZC\nFQEN50 EDZW 161200\ntext");
    EXPECT_TRUE(store->QueryNewMessage());
}

TEST_F(CommandsTest, LiveStreamBetweenStartAndStop)
{
    // At the rate given, 500 ms brings the five bytes "ZCZC ", and the stop at 800 ms leaves
    // eight; the rest of the stream is never sent.
    sim.SetLiveStream("ZCZC 123\r\nFQEN50", 10.0);
    ASSERT_TRUE(store->OpenReceiver());
    store->StartTicker();
    QByteArray text = "before:";
    store->ReadTicker(text);
    EXPECT_EQ(text, "before:"); // nothing arrived yet
    clock.Advance(500);
    store->ReadTicker(text);
    EXPECT_EQ(text, "before:ZCZC ");
    // While the ticker runs, reads time out after 50 ms.
    EXPECT_EQ(sim.ReadTimeoutMs(), 50u);
    clock.Advance(300);
    store->StopTicker();
    EXPECT_FALSE(sim.LiveStreamOn());
    clock.Advance(5000);
    store->ReadTicker(text);
    EXPECT_EQ(text, "before:ZCZC 123"); // what was sent before the stop stays readable
    EXPECT_TRUE(store->CloseReceiver());
    // '1' started the stream and '0' stopped it.
    EXPECT_EQ(sim.Written(), QByteArray("10"));
}

TEST_F(CommandsTest, TickerCommandsCloseTheChannelWhenTheWriteFails)
{
    RecordingDriver mock;
    mock.failing["Write"] = 4;
    SetUsbDriver(&mock);
    store->StartTicker();
    // A failed write closes the channel, for the start as for the stop. A successful stop instead
    // purges the transmit side and pauses 100 ms.
    EXPECT_EQ(mock.calls, QStringList({"Write 31", "Close"}));
    mock.calls.clear();
    store->StopTicker();
    EXPECT_EQ(mock.calls, QStringList({"Write 30", "Close"}));

    mock.failing.clear();
    mock.calls.clear();
    const qint64 start = Now();
    store->StopTicker();
    EXPECT_EQ(mock.calls, QStringList({"Write 30", "Purge 2"}));
    EXPECT_EQ(Now() - start, 100);
}

TEST_F(CommandsTest, ReadTickerDoesNothingWhenTheQueueQueryFails)
{
    RecordingDriver mock;
    mock.failing["Queue"] = 4;
    SetUsbDriver(&mock);
    QByteArray text = "x";
    store->ReadTicker(text);
    EXPECT_EQ(text, "x");
    // Only the queue query is made; without a byte count nothing is read and the text is kept.
    EXPECT_EQ(mock.calls, QStringList({"Queue"}));
}

// --- every fault of the receiver, every command: the failure result and an
// untouched store.

struct StoreItems
{
    // The store fields and the two global page counts a command may change, compared as a whole to
    // prove that a failing command touched none of them.
    quint8 firmware, power, batteryKind;
    qint32 batteryValue;
    int maxPages, pagesInUse;
    bool operator==(const StoreItems&) const = default;
};

StoreItems ItemsOf(const TWetterData& d)
{
    return {d.FirmwareVersion, d.PowerState, d.BatteryKind, d.BatteryValue, MaxMemoryPages, MemoryPagesInUse};
}

struct Command
{
    const char* name;
    std::function<QString(TWetterData&, StatusBarSink&)> run;
    // The text form of the command's failure result: "0" for the boolean and numeric commands,
    // empty for the two text commands.
    QString failure;
};

const QList<Command>& Commands()
{
    static const QList<Command> commands = {
        {"QuerySynop", [](TWetterData& d, StatusBarSink&) { return QString::number(d.QuerySynop()); }, "0"},
        {"QueryBattery",
         [](TWetterData& d, StatusBarSink&) {
             QString t;
             d.QueryBattery(t);
             return t;
         },
         ""},
        {"QueryNewMessage",
         [](TWetterData& d, StatusBarSink&) { return QString::number(d.QueryNewMessage()); }, "0"},
        {"QueryReceivingHeading",
         [](TWetterData& d, StatusBarSink&) {
             QByteArray t;
             d.QueryReceivingHeading(t);
             return QString::fromLatin1(t);
         },
         ""},
        {"QueryFirmwareVersion",
         [](TWetterData& d, StatusBarSink&) { return QString::number(d.QueryFirmwareVersion()); }, "0"},
        {"QueryMemory", [](TWetterData& d, StatusBarSink&) { return QString::number(d.QueryMemory()); }, "0"},
        {"QueryBatteryType",
         [](TWetterData& d, StatusBarSink&) { return QString::number(d.QueryBatteryType()); }, "0"},
        {"ClearMemory", [](TWetterData& d, StatusBarSink& s) { return QString::number(d.ClearMemory(s)); },
         "0"},
        {"SetMemorySize",
         [](TWetterData& d, StatusBarSink& s) { return QString::number(d.SetMemorySize(1024, s)); }, "0"},
        {"SwitchOff", [](TWetterData& d, StatusBarSink&) { return QString::number(d.SwitchOff()); }, "0"},
        {"SynopOn", [](TWetterData& d, StatusBarSink&) { return QString::number(d.SynopOn()); }, "0"},
        {"SynopOff", [](TWetterData& d, StatusBarSink&) { return QString::number(d.SynopOff()); }, "0"},
    };
    return commands;
}

class FaultTest : public ReceiverFixture
{
protected:
    // A receiver whose every answer differs from the failure results.
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        sim.SetSynopOption(true);
        sim.SetNewMessageWaiting(true);
        sim.SetReceivingHeading("FQEN50");
        sim.SetBatteryCharge(80);
        sim.SetFirmwareVersion(22);
        sim.SetBatteryType(2, 300);
        sim.SetMemorySize(4096, 2048);
        // Confirmations come after 300 ms, well inside the one-minute bound the memory commands
        // wait.
        sim.SetConfirmDelaysMs(300, 300);
    }
    void Prime()
    {
        // Each value differs from what the simulator set up in SetUp answers, so a command that
        // writes the store changes at least one of them.
        store->FirmwareVersion = 17;
        store->PowerState = 0;
        store->BatteryKind = 1;
        store->BatteryValue = 160;
        MaxMemoryPages = 111;
        MemoryPagesInUse = 22;
    }
};

TEST_F(FaultTest, WithoutFaultEveryCommandSucceeds)
{
    for (const Command& c : Commands()) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        Prime();
        EXPECT_NE(c.run(*store, statusBar), c.failure);
        EXPECT_FALSE(sim.IsOpen());
    }
}

TEST_F(FaultTest, EveryFaultGivesTheFailureResultAndLeavesTheStoreAlone)
{
    using F = SimulatedReceiver::Fault;
    struct Case
    {
        const char* name;
        F fault;
        qint64 value;
        QStringList unaffected; // commands this fault cannot reach
    };
    // The synop switches read no reply, so faults in a reply cannot reach them.
    const QStringList noReply = {"SynopOn", "SynopOff"};
    // Each fault skips the commands it cannot reach. A late reply does not stop the memory
    // commands, which keep asking until confirmed. A NUL first byte is taken by the commands that
    // accept any first byte. Only the two memory commands wait for a confirmation.
    const Case cases[] = {
        {"absent", F::Absent, -1, {}},
        {"unplugged before the reply", F::UnplugAfterBytes, 0, noReply},
        {"short reply", F::ShortReply, -1, noReply},
        {"late reply", F::LateReply, -1, noReply + QStringList{"ClearMemory", "SetMemorySize"}},
        {"wrong first byte (NUL)", F::WrongFirstByte, 0,
         noReply + QStringList{"QueryBattery", "QueryFirmwareVersion", "QueryBatteryType"}},
        {"never confirming", F::NeverConfirm, -1,
         QStringList{"QuerySynop", "QueryBattery", "QueryNewMessage", "QueryReceivingHeading",
                     "QueryFirmwareVersion", "QueryMemory", "QueryBatteryType", "SwitchOff", "SynopOn",
                     "SynopOff"}},
    };
    for (const Case& fc : cases) {
        for (const Command& c : Commands()) {
            if (fc.unaffected.contains(c.name))
                continue;
            SCOPED_TRACE(std::string(fc.name) + " / " + c.name);
            sim.ClearFaults();
            // Faults are cleared before each run, so every command meets only the one fault of its
            // case.
            sim.InjectFault(fc.fault, fc.value);
            Prime();
            const StoreItems before = ItemsOf(*store);
            EXPECT_EQ(c.run(*store, statusBar), c.failure);
            EXPECT_TRUE(ItemsOf(*store) == before);
            EXPECT_FALSE(sim.IsOpen());
        }
    }
}

TEST_F(FaultTest, WrongFirstByteIsTakenByTheCommandsThatTrustAnyByte)
{
    sim.InjectFault(SimulatedReceiver::Fault::WrongFirstByte, '?');
    // The firmware query returns the wrong byte itself. The battery query reads '?' as power state
    // 2 and keeps the charge. The heading shows '?' in place of its first letter.
    EXPECT_EQ(store->QueryFirmwareVersion(), '?');
    QString battery;
    store->QueryBattery(battery);
    EXPECT_EQ(battery, ": 80%");
    EXPECT_EQ(store->PowerState, 2);
    QByteArray heading;
    store->QueryReceivingHeading(heading);
    EXPECT_EQ(heading, "?QEN50");
}

TEST_F(FaultTest, DetectRejectsForeignAndUtf8Descriptions)
{
    for (auto fault : {SimulatedReceiver::Fault::ForeignDescription,
                       SimulatedReceiver::Fault::Utf8Description, SimulatedReceiver::Fault::Absent}) {
        sim.ClearFaults();
        sim.InjectFault(fault);
        EXPECT_FALSE(store->DetectReceiver());
        EXPECT_FALSE(sim.IsOpen());
    }
    sim.ClearFaults();
    EXPECT_TRUE(store->DetectReceiver());
}

TEST_F(FaultTest, UnpluggedInTheMiddleOfAReplyFailsAndStaysGone)
{
    // The receiver is unplugged after two bytes of the five-byte memory reply. The command fails,
    // the page count stays 111, and the receiver stays undetectable afterwards.
    sim.InjectFault(SimulatedReceiver::Fault::UnplugAfterBytes, 2);
    Prime();
    EXPECT_FALSE(store->QueryMemory());
    EXPECT_EQ(MaxMemoryPages, 111);
    EXPECT_FALSE(store->DetectReceiver());
}

} // namespace
