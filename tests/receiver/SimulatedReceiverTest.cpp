/*
 * Tests the simulated receiver on the virtual clock, mostly through the store's open and close
 * calls and the global wrappers that move bytes through TransmitBuffer and ReceiveBuffer. Send
 * opens the channel, sets the read time-out and writes a command. Tests then read replies, check
 * their bytes and the virtual time spent, and close. Other tests drive the model directly: memory
 * image, split commands, faults, scheduled receptions, seeded demo broadcasts and restamped
 * headings.
 */
#include "ReceiverFixture.h"
#include "receiver/ReceiverProtocol.h"
#include "support/TestFolders.h"

#include <cmath>

namespace {

// The model on its own, driven through the channel wrappers.
class SimulatedReceiverTest : public ReceiverFixture
{
protected:
    // Opens, sends bytes and leaves the channel open with the given read
    // time-out.
    void Send(const QByteArray& bytes, int readTimeoutMs = 150)
    {
        ASSERT_TRUE(store->OpenReceiver());
        SetUsbTimeouts(readTimeoutMs, 150);
        std::memcpy(TransmitBuffer, bytes.constData(), bytes.size());
        // WriteUsbDevice sends that many bytes of TransmitBuffer and returns the count written, so
        // a short write fails the test here.
        ASSERT_EQ(WriteUsbDevice(bytes.size()), bytes.size());
    }
    QByteArray Received(int count) const
    {
        return QByteArray(reinterpret_cast<const char*>(ReceiveBuffer), count);
    }

    static QByteArray Bulletin(int n, int lines = 3)
    {
        QByteArray text =
            "ZCZC " + QByteArray::number(n) + "\nFQEN50 EDZW 1612" + QByteArray::number(n % 100) + "\n";
        for (int i = 0; i < lines - 2; ++i)
            text += "LINE " + QByteArray::number(i) + " OF BULLETIN " + QByteArray::number(n) + "\n";
        return text;
    }
};

TEST_F(SimulatedReceiverTest, MessagesGoOutWithCrLfEachEndedBy0x81)
{
    sim.SetMessages({"A\nB\r\nC\n\n", "D\rE\nF"});
    // Each LF, CRLF or lone CR becomes CRLF, trailing line ends are dropped and 0x81 follows each
    // message: "A\nB\r\nC\n\n" becomes "A\r\nB\r\nC" plus 0x81.
    EXPECT_EQ(sim.MemoryImage(), QByteArray("A\r\nB\r\nC\x81"
                                            "D\r\nE\r\nF\x81"));
}

TEST_F(SimulatedReceiverTest, ReadOutArrivesAtTheLinesPace)
{
    QList<QByteArray> messages;
    for (int i = 0; i < 200; ++i)
        messages << Bulletin(i, 6);
    sim.SetMessages(messages);
    const QByteArray image = sim.MemoryImage();
    // The image must hold more than two 7920-byte chunks, so the loop below reads at least one
    // full chunk before the short last one.
    ASSERT_GT(image.size(), 2 * 7920);

    Send("d", 3000);
    const qint64 start = Now();
    ASSERT_EQ(ReadUsbDevice(7920), 7920);
    // With pacing, a read lasts its size divided by the line rate, here to within 5 ms of virtual
    // time.
    const double expected = 7920 / SimulatedReceiver::kLineBytesPerMs;
    EXPECT_NEAR(static_cast<double>(Now() - start), expected, 5.0);
    EXPECT_EQ(Received(7920), image.left(7920));

    // The rest; the short last chunk waits out the time-out.
    QByteArray rest;
    int c = 0;
    SetUsbTimeouts(750, 150);
    // The loop stops at the first short read, which waits out the 750 ms time-out; that read's
    // bytes are added after the loop.
    while ((c = ReadUsbDevice(7920)) == 7920)
        rest += Received(c);
    rest += Received(c);
    EXPECT_EQ(image.left(7920) + rest, image);
    store->CloseReceiver();
}

TEST_F(SimulatedReceiverTest, WithoutPacingTheReplyIsThereAtOnce)
{
    sim.SetPaced(false);
    sim.SetMessages({Bulletin(1, 200)});
    Send("d", 3000);
    const qint64 start = Now();
    const int size = sim.MemoryImage().size();
    EXPECT_EQ(ReadUsbDevice(size), size);
    EXPECT_LE(Now() - start, 5);
}

TEST_F(SimulatedReceiverTest, AReadWithoutReplyLastsItsTimeOut)
{
    Send("?", 150);
    const qint64 start = Now();
    EXPECT_EQ(ReadUsbDevice(1), 0);
    EXPECT_EQ(Now() - start, 150);
    // A present but silent receiver reports 0 queued bytes, where an unplugged one reports -1.
    EXPECT_EQ(store->QueuedByteCount(), 0);
}

TEST_F(SimulatedReceiverTest, NewestMessageIsFetchedAndNoLongerWaits)
{
    sim.SetMessages({Bulletin(1), Bulletin(2)});
    sim.ReceiveMessage(Bulletin(3));
    EXPECT_TRUE(sim.NewMessageWaiting());
    Send("l", 3000);
    // "l" returns only the newest message in wire form with its 0x81 end, and clears the waiting
    // flag that ReceiveMessage set.
    const QByteArray expected = SimulatedReceiver::WireForm(Bulletin(3)) + '\x81';
    EXPECT_EQ(ReadUsbDevice(16896), expected.size());
    EXPECT_EQ(Received(expected.size()), expected);
    EXPECT_FALSE(sim.NewMessageWaiting());
    store->CloseReceiver();
}

TEST_F(SimulatedReceiverTest, AnswersOfTheShortCommands)
{
    sim.SetMemorySize(8192, 512);
    sim.SetBatteryType(1, 0x0102);
    sim.SetFirmwareVersion(0x17);
    sim.SetBatteryCharge(45);
    sim.SetReceivingHeading("SX");
    struct Case
    {
        QByteArray command;
        QByteArray reply;
    };
    // Counts go low byte first: after the echoed "m", 8192 comes as 00 20 and 512 as 00 02; the
    // "k" reply is type 1 followed by 0x0102 as 02 01.
    const Case cases[] = {
        {"m", QByteArray("m\x00\x20\x00\x02", 5)},
        {"k", QByteArray("\x01\x02\x01", 3)},
        {"v", "\x17"},
        {"a", "1090"},
        {"K", QByteArray("SX\0\0\0\0", 6)},
        {"n", "0"},
        {"S?", "0"},
        {"o", "o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        Send(c.command);
        EXPECT_EQ(ReadUsbDevice(16), c.reply.size());
        EXPECT_EQ(Received(c.reply.size()), c.reply);
        store->CloseReceiver();
    }
}

TEST_F(SimulatedReceiverTest, CommandsMaySpanSeveralWrites)
{
    Send("u");
    // The two bytes after "u" come in separate writes, low byte first (0x0200 = 512 pages); the
    // reply 'u' and PagesInUse show the command was assembled across the writes.
    TransmitBuffer[0] = 0x00;
    WriteUsbDevice(1);
    TransmitBuffer[0] = 0x02;
    WriteUsbDevice(1);
    SetUsbTimeouts(2000, 150);
    EXPECT_EQ(ReadUsbDevice(1), 1);
    EXPECT_EQ(ReceiveBuffer[0], 'u');
    EXPECT_EQ(sim.PagesInUse(), 512);
    store->CloseReceiver();
}

TEST_F(SimulatedReceiverTest, MemorySizeInUseCapsTheNewestMessages)
{
    // With their 0x81 the wire forms take 157, 107 and 107 bytes, 371 in all; only the newest two,
    // 214 bytes, fit in 264, so the oldest is dropped.
    sim.SetMemorySize(8192, 1); // 264 bytes
    const QByteArray oldest = "1\n2\n" + QByteArray(150, 'a');
    const QByteArray middle = "3\n4\n" + QByteArray(100, 'b');
    const QByteArray newest = "5\n6\n" + QByteArray(100, 'c');
    sim.SetMessages({oldest, middle, newest});
    EXPECT_EQ(sim.Messages(),
              QList<QByteArray>({SimulatedReceiver::WireForm(middle), SimulatedReceiver::WireForm(newest)}));
    ASSERT_LE(sim.MemoryImage().size(), 264);
}

TEST_F(SimulatedReceiverTest, OneChannelAtATime)
{
    quint32 a = 0, b = 0;
    EXPECT_EQ(sim.OpenBySerialNumber("QMXR7305", &a), 0);
    EXPECT_NE(sim.OpenBySerialNumber("QMXR7305", &b), 0);
    EXPECT_EQ(sim.Close(a), 0);
    EXPECT_NE(sim.Close(a), 0);
    EXPECT_NE(sim.OpenBySerialNumber("QMXR7306", &b), 0);
    EXPECT_EQ(sim.OpenAttempts(), 3);
}

TEST_F(SimulatedReceiverTest, UnpluggedAfterSomeBytes)
{
    sim.SetMessages({Bulletin(1, 10)});
    // After 100 bytes the receiver counts as unplugged: reads and writes return 0, the queue count
    // is -1, and it stays absent until SetPresent(true).
    sim.InjectFault(SimulatedReceiver::Fault::UnplugAfterBytes, 100);
    Send("d", 3000);
    EXPECT_EQ(ReadUsbDevice(7920), 100);
    EXPECT_EQ(ReadUsbDevice(10), 0);
    EXPECT_EQ(WriteUsbDevice(1), 0);
    EXPECT_EQ(store->QueuedByteCount(), -1);
    EXPECT_TRUE(store->CloseReceiver());
    EXPECT_FALSE(sim.Present());
    EXPECT_FALSE(store->OpenReceiver());
    sim.SetPresent(true);
    EXPECT_TRUE(store->DetectReceiver());
}

TEST_F(SimulatedReceiverTest, LoadsTheBulletinsOfAFolderInNameOrder)
{
    TempFolder folder;
    folder.Write("b.txt", "ZCZC 2\nFQEN51 EDZW\nB\xE4\n");
    folder.Write("a.txt", "ZCZC 1\r\nFQEN50 EDZW\r\nA\r\n");
    folder.Write("notes.dat", "not a bulletin");
    folder.Write("empty.txt", "");
    // Only non-empty .txt files count, taken in name order; line ends become CRLF, the final one
    // is dropped, and a byte like 0xE4 passes unchanged.
    EXPECT_EQ(sim.LoadMessagesFromFolder(folder.Path()), 2);
    EXPECT_EQ(sim.Messages(),
              QList<QByteArray>({"ZCZC 1\r\nFQEN50 EDZW\r\nA", "ZCZC 2\r\nFQEN51 EDZW\r\nB\xE4"}));
    EXPECT_EQ(sim.LoadMessagesFromFolder(folder.FilePath("missing")), 0);
}

TEST_F(SimulatedReceiverTest, ShippedDemoBulletinsLoadWhenPresent)
{
    const QString folder = RuntimeFile("demo");
    if (!QDir(folder).exists())
        GTEST_SKIP() << "no demo bulletins in this build";
    EXPECT_GT(sim.LoadMessagesFromFolder(folder), 0);
    for (const QByteArray& m : sim.Messages())
        EXPECT_GE(m.count("\r\n"), 2) << m.left(40).toStdString();
}

TEST_F(SimulatedReceiverTest, AReceptionShowsItsHeadingThenIsStoredAndAnnounced)
{
    sim.ScheduleReception(Bulletin(7), 1000, 10000);
    EXPECT_TRUE(sim.ReceivingHeading().isEmpty());
    ASSERT_TRUE(store->OpenReceiver());
    store->StartTicker();
    clock.Advance(2000);
    EXPECT_EQ(sim.QueuedNow(), 6u); // 1 s of teleprinter at 6.6 chars/s
    store->CloseReceiver();

    QByteArray heading;
    store->QueryReceivingHeading(heading);
    // While receiving, the reported heading is the first word of the bulletin's second line.
    EXPECT_EQ(heading, "FQEN50");
    EXPECT_FALSE(store->QueryNewMessage());
    clock.Advance(10000);
    heading = "x";
    store->QueryReceivingHeading(heading);
    EXPECT_TRUE(heading.isEmpty());
    EXPECT_TRUE(store->QueryNewMessage());
    EXPECT_EQ(sim.Messages().last(), SimulatedReceiver::WireForm(Bulletin(7)));
}

TEST_F(SimulatedReceiverTest, DemoBroadcastsAreRepeatableForASeed)
{
    // Each run has its own clock and model, so two runs with the same seed start from the same
    // state.
    auto run = [](quint32 seed) {
        VirtualClock time;
        SimulatedReceiver model(time, seed);
        QList<QByteArray> stock;
        for (int i = 0; i < 10; ++i)
            stock << Bulletin(i);
        model.SetMessages(stock);
        model.StartDemoBroadcasts();
        QList<qint64> arrivals;
        for (int s = 0; s < 600; ++s) {
            time.Advance(1000);
            model.QueuedNow(); // lets the model catch up with the clock
            if (model.NewMessageWaiting()) {
                arrivals << time.NowMs();
                model.SetNewMessageWaiting(false);
            }
        }
        return arrivals;
    };
    const QList<qint64> first = run(5);
    EXPECT_EQ(first, run(5));
    // Over 600 virtual seconds there must be at least 15 arrivals, each 20 to 41 s after the
    // previous one.
    ASSERT_GE(first.size(), 600 / 40);
    for (int i = 1; i < first.size(); ++i) {
        EXPECT_GE(first[i] - first[i - 1], 20000);
        EXPECT_LE(first[i] - first[i - 1], 41000);
    }
}

TEST_F(SimulatedReceiverTest, DemoRepeatsComeWithAFreshSerialAndTime)
{
    const QDateTime utc(QDate(2026, 12, 16), QTime(9, 5), Qt::UTC);
    // Restamp puts the given serial after ZCZC and the UTC day, hour and minute (16, 09, 05) in
    // the heading's last group, and makes line ends CRLF.
    EXPECT_EQ(SimulatedReceiver::Restamp("ZCZC 101\nFQEN50 EDZW 150900\nTEXT", 7, utc),
              QByteArray("ZCZC 7\r\nFQEN50 EDZW 160905\r\nTEXT"));
    // Texts of another shape pass unchanged.
    EXPECT_EQ(SimulatedReceiver::Restamp("\nFQDL51 DWHA\nTEXT", 7, utc),
              QByteArray("\r\nFQDL51 DWHA\r\nTEXT"));

    sim.SetMessages({"ZCZC 101\nFQEN50 EDZW 150900\nTEXT"});
    sim.StartDemoBroadcasts(utc);
    clock.Advance(41000);
    sim.QueuedNow();
    ASSERT_TRUE(sim.NewMessageWaiting());
    ASSERT_EQ(sim.Messages().size(), 2);
    // After 41 s a broadcast has arrived; the check stops at the day and hour, 1609, leaving the
    // minute open.
    EXPECT_TRUE(sim.Messages().last().startsWith("ZCZC 200\r\nFQEN50 EDZW 1609"));
}

} // namespace

// The demo's memory is moved to the present as a whole: the newest heading
// becomes now, the others keep their distance to it.
TEST_F(SimulatedReceiverTest, DemoMemoryIsRestampedToThePresent)
{
    sim.SetMessages({"ZCZC 102\nWODL45 EDZW 150900\nTEXT", "ZCZC 128\nWODL45 EDZW 160600\nTEXT",
                     "ZCZC 149\nWODL45 EDZW 161200\nTEXT", "\nFQDL51 DWHA\nTEXT"});
    // The newest heading 161200 becomes 021000, the present; 160600, 6 h earlier, becomes 020400;
    // 150900, 27 h earlier, becomes 010700. A text without that shape only gets CRLF line ends.
    sim.RestampMemory(QDateTime(QDate(2027, 3, 2), QTime(10, 0), Qt::UTC));
    const QList<QByteArray> m = sim.Messages();
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0], "ZCZC 102\r\nWODL45 EDZW 010700\r\nTEXT");
    EXPECT_EQ(m[1], "ZCZC 128\r\nWODL45 EDZW 020400\r\nTEXT");
    EXPECT_EQ(m[2], "ZCZC 149\r\nWODL45 EDZW 021000\r\nTEXT");
    EXPECT_EQ(m[3], "\r\nFQDL51 DWHA\r\nTEXT");
}
