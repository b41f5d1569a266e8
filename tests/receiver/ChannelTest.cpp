/*
 * Tests the channel layer of TWetterData over a USB driver: detecting the receiver, opening and
 * configuring the line, and the thin wrappers for close, read, write, purge and queue status. Each
 * test installs a driver with SetUsbDriver. That is either the fixture's simulator or a
 * RecordingDriver, whose calls list shows every call in order and whose failing map makes a named
 * call fail. The test then checks those calls, the results and the virtual clock.
 */
#include "ReceiverFixture.h"
#include "RecordingDriver.h"

#include <cstring>

namespace {

class ChannelTest : public ReceiverFixture
{
};

TEST_F(ChannelTest, DetectWithoutReceiverTriesThreeTimesAndPausesAfterEach)
{
    // With no receiver there are three open attempts and a 33 ms pause after each, so the clock
    // ends at 99 ms.
    sim.SetPresent(false);
    EXPECT_FALSE(store->DetectReceiver());
    EXPECT_EQ(sim.OpenAttempts(), 3);
    EXPECT_EQ(sim.LastSerialAsked(), QByteArray("QMXR7305"));
    EXPECT_EQ(Now(), 3 * 33);
}

TEST_F(ChannelTest, DetectRunsTheWindowsEventsWhilePausingBetweenAttempts)
{
    // Without a receiver the detection runs at every tick: its pauses never
    // hold the window still, and nothing starts on the channel meanwhile.
    struct Pump final : EventPump
    {
        TWetterData* store = nullptr;
        int rounds = 0;
        bool busyEachTime = true;
        void ProcessPendingEvents() override
        {
            ++rounds;
            // Busy() must hold at every pump, so the channel stays claimed through each pause; the
            // final check shows it is released once DetectReceiver returns.
            busyEachTime = busyEachTime && store->Link.Busy();
        }
    } pump;
    pump.store = store.get();
    store->ShortReplyEvents = &pump;
    sim.SetPresent(false);
    EXPECT_FALSE(store->DetectReceiver());
    EXPECT_EQ(Now(), 3 * 33);
    EXPECT_GE(pump.rounds, 3);
    EXPECT_TRUE(pump.busyEachTime);
    EXPECT_FALSE(store->Link.Busy());
}

TEST_F(ChannelTest, DetectWithoutAnyDriverFailsTheSameWay)
{
    SetUsbDriver(nullptr);
    EXPECT_FALSE(store->DetectReceiver());
    EXPECT_EQ(Now(), 3 * 33);
}

TEST_F(ChannelTest, DetectSucceedsOnALaterAttempt)
{
    RecordingDriver mock;
    mock.failing["Open"] = 2;
    SetUsbDriver(&mock);
    EXPECT_FALSE(store->DetectReceiver());
    mock.failing.clear();
    mock.calls.clear();
    const qint64 start = Now();
    // Once opens succeed, detection needs only its first attempt: open, device info, close. There
    // is no pause, so the clock does not move.
    EXPECT_TRUE(store->DetectReceiver());
    EXPECT_EQ(mock.calls, QStringList({"Open QMXR7305", "Info", "Close"}));
    EXPECT_EQ(Now(), start);
}

TEST_F(ChannelTest, DetectChecksTheDescriptionByteForByte)
{
    struct Case
    {
        QByteArray description;
        bool accepted;
    };
    // The description must match byte for byte. The single-byte \xE4 form is accepted, but the
    // UTF-8 form, the mixed-case text and an empty description are not. Whatever the verdict, the
    // description is stored and the device is closed exactly once.
    const Case cases[] = {
        {SimulatedReceiver::kReceiverDescription, true},
        {"ORVEKAN", true},
        {"USB Wetterempf\xE4nger V2", true},
        {SimulatedReceiver::kUtf8Description, false},
        {SimulatedReceiver::kForeignDescription, false},
        {"Orvekan wetterempf\xE4nger", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toHex(' ').toStdString());
        sim.SetDescription(c.description);
        const int closes = sim.Closes();
        EXPECT_EQ(store->DetectReceiver(), c.accepted);
        EXPECT_EQ(DeviceDescription, c.description);
        EXPECT_FALSE(sim.IsOpen());
        EXPECT_EQ(sim.Closes(), closes + 1);
    }
}

TEST_F(ChannelTest, DescriptionWithoutEndingZeroIsCutAt101Bytes)
{
    RecordingDriver mock;
    mock.description = QByteArray(120, 'x');
    // Without a terminating zero only the first 101 bytes are kept, all 'x', so the name placed at
    // byte 110 is never seen.
    mock.description.replace(110, 7, "ORVEKAN");
    SetUsbDriver(&mock);
    EXPECT_FALSE(store->DetectReceiver()); // the name lies beyond the buffer
    EXPECT_EQ(DeviceDescription, QByteArray(101, 'x'));
}

TEST_F(ChannelTest, OpenConfiguresTheLineInOrder)
{
    RecordingDriver mock;
    SetUsbDriver(&mock);
    EXPECT_TRUE(store->OpenReceiver());
    // The open comes first, then baud rate, data format, DTR, flow control with XON 17 and XOFF
    // 19, and last the 1000 ms time-outs.
    EXPECT_EQ(mock.calls, QStringList({"Open QMXR7305", "Baud 460800", "Data 8 0 0", "Dtr", "Flow 512 17 19",
                                       "Timeouts 1000 1000"}));
    EXPECT_EQ(PortSettings.BaudRate, 460800u);
    EXPECT_EQ(PortSettings.FlowControl, 512);
    EXPECT_EQ(PortSettings.XonChar, 17);
    EXPECT_EQ(PortSettings.XoffChar, 19);
    EXPECT_EQ(UsbHandle, 7u);
}

TEST_F(ChannelTest, FirstFailingConfigurationStepClosesAndSkipsTheRest)
{
    const QStringList steps = {"Baud 460800", "Data 8 0 0", "Dtr", "Flow 512 17 19", "Timeouts 1000 1000"};
    const QStringList names = {"Baud", "Data", "Dtr", "Flow", "Timeouts"};
    // For step i the expected calls are the open, then steps 0 to i with the failing one last,
    // then a close; nothing after the failing step is called.
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        RecordingDriver mock;
        mock.failing[names[i]] = 4;
        SetUsbDriver(&mock);
        EXPECT_FALSE(store->OpenReceiver());
        QStringList expected = {"Open QMXR7305"};
        expected += steps.mid(0, i + 1);
        expected << "Close";
        EXPECT_EQ(mock.calls, expected);
    }
}

TEST_F(ChannelTest, FailedOpenHasNothingToClose)
{
    RecordingDriver mock;
    mock.failing["Open"] = 2;
    SetUsbDriver(&mock);
    EXPECT_FALSE(store->OpenReceiver());
    EXPECT_EQ(mock.calls, QStringList({"Open QMXR7305"}));
}

TEST_F(ChannelTest, LongSerialNumbersAreCutTo49Characters)
{
    RecordingDriver mock;
    SetUsbDriver(&mock);
    // This serial is 59 characters; only the first 49 are copied and passed to the open, while a
    // short serial is copied whole.
    const QByteArray serial = QByteArray(49, 'A') + "BCDEFGHIJK";
    EXPECT_EQ(Open_USB_Device_By_Serial_Number(serial), 0);
    EXPECT_EQ(std::strlen(SerialNumberBuffer), 49u);
    EXPECT_EQ(mock.calls, QStringList({"Open " + QString(49, 'A')}));

    EXPECT_EQ(Open_USB_Device_By_Serial_Number("AB"), 0);
    EXPECT_STREQ(SerialNumberBuffer, "AB");
}

TEST_F(ChannelTest, CloseReportsTheDriversVerdict)
{
    RecordingDriver mock;
    SetUsbDriver(&mock);
    EXPECT_TRUE(store->CloseReceiver());
    mock.failing["Close"] = 1;
    EXPECT_FALSE(store->CloseReceiver());
}

TEST_F(ChannelTest, QueuedByteCount)
{
    RecordingDriver mock;
    SetUsbDriver(&mock);
    mock.queued = 0;
    EXPECT_EQ(store->QueuedByteCount(), 0);
    mock.queued = 17;
    EXPECT_EQ(store->QueuedByteCount(), 17);
    mock.failing["Queue"] = 1;
    EXPECT_EQ(store->QueuedByteCount(), -1);
}

TEST_F(ChannelTest, WrappersPurgeOnlyTheTransmitSideAndNeverReadPastTheBuffer)
{
    RecordingDriver mock;
    SetUsbDriver(&mock);
    PurgeUsbTx();
    EXPECT_EQ(mock.calls.last(), "Purge 2");
    mock.replies << QByteArray(10, 'x');
    // A request above 65536 bytes is clamped to 65536, and a negative count reads nothing.
    EXPECT_EQ(ReadUsbDevice(65536 + 100), 10);
    EXPECT_EQ(mock.calls.last(), QStringLiteral("Read 65536"));
    EXPECT_EQ(ReadUsbDevice(-5), 0);
}

TEST_F(ChannelTest, WithoutDriverEveryWrapperFailsQuietly)
{
    SetUsbDriver(nullptr);
    EXPECT_NE(CloseUsbDevice(), 0);
    EXPECT_EQ(ReadUsbDevice(5), 0);
    EXPECT_EQ(WriteUsbDevice(5), 0);
    EXPECT_NE(PurgeUsbTx(), 0);
    EXPECT_EQ(store->QueuedByteCount(), -1);
    EXPECT_FALSE(store->OpenReceiver());
}

TEST_F(ChannelTest, BulkStartSendsTheCommandWithLongReadTimeout)
{
    RecordingDriver mock;
    SetUsbDriver(&mock);
    EXPECT_TRUE(store->StartBulkCommand('d'));
    // mid(6) skips the open and its five configuration calls. The bulk command then purges the
    // transmit side, sets a 3000 ms read and 150 ms write time-out, and writes its byte, 'd' shown
    // as hex 64.
    EXPECT_EQ(mock.calls.mid(6), QStringList({"Purge 2", "Timeouts 3000 150", "Write 64"}));

    mock.calls.clear();
    mock.failing["Write"] = 4;
    EXPECT_FALSE(store->StartBulkCommand('l'));
    // A failed write closes the channel, while a failed open stops before anything else is called.
    EXPECT_EQ(mock.calls.mid(6), QStringList({"Purge 2", "Timeouts 3000 150", "Write 6c", "Close"}));

    mock.calls.clear();
    mock.failing["Open"] = 2;
    EXPECT_FALSE(store->StartBulkCommand('l'));
    EXPECT_EQ(mock.calls, QStringList({"Open QMXR7305"}));
}

} // namespace
