/*
 * Drives the store's two receiver transfers against a simulated receiver on a virtual clock:
 * fetching the one new message (command "l") and reading out the whole memory (command "d").
 * RecordingStatusBar keeps every status text and progress pair, and CountingPump stands in for the
 * window's event loop. SetUp installs the translation, store, data folder, clock and USB driver
 * through globals, and TearDown lets them all go. The tests cover filing and naming, refusal of
 * repeats, faults, chunking and splitting of the memory, progress, listeners and the fetch's
 * timing.
 */
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Keeps every text the status panel was given.
class RecordingStatusBar final : public StatusBarSink
{
public:
    QString StatusText() const override { return text; }
    void SetStatusText(const QString& t) override
    {
        // The latest text answers StatusText; the history lets tests check texts shown only in
        // passing.
        text = t;
        history.append(t);
    }
    void RepaintStatusBar() override { ++repaints; }
    // Each pair is (bytes done, total).
    void ShowProgress(qint64 done, qint64 total) override { progress.append({done, total}); }
    QString text;
    QStringList history;
    int repaints = 0;
    QList<std::pair<qint64, qint64>> progress;
};

// First line, heading and a sea-areas line joined by CR LF, then forecast lines until the size is
// reached or passed; with size 0 nothing is added.
QByteArray Bulletin(const QByteArray& first, const QByteArray& heading, int size = 0)
{
    QByteArray b = first + "\r\n" + heading + "\r\nSea areas: German Bight, Fisher.";
    while (b.size() < size)
        b += "\r\nSouth-west 5 to 6, later west 7, sea 2 m, visibility good.";
    return b;
}

class Transfer : public CoreFixture
{
protected:
    void SetUp() override
    {
        // "Wettertyp.04" names type 4, which the status text for an FQEN50 message shows.
        program.Write("English.trf", "TWetterData.ReadDataNimbolo=Reading\n"
                                     "TWetterData.GetNewMessage=New message\n"
                                     "TWetterData.FetchNewMessage=Fetching the new message\n"
                                     "Wettertyp.04=North and Baltic Sea\n");
        table = std::make_unique<TLocalize>(program.Path());
        Localize = table.get();
        store = std::make_unique<TWetterData>();
        WetterData = store.get();
        // The type names come from the table, so it must be installed first.
        store->LoadTypeNames();
        DataFolder = data.Path();
        SetClock(&clock);
        SetUsbDriver(&sim);
        // Unpaced, the simulator answers without the clock moving; the timing tests turn pacing
        // on.
        sim.SetPaced(false);
        // 512 pages; the progress total below counts 264 bytes a page, 512 * 264 = 135,168.
        MemoryPagesInUse = 512;
    }
    void TearDown() override { ResetCoreGlobals(); }
    // Counts filled slots over types 1..kTypeCount and slots 1..kSlotCount; index 0 is never
    // counted.
    int Stored() const
    {
        int n = 0;
        for (int t = 1; t <= kTypeCount; ++t)
            for (int s = 1; s <= kSlotCount; ++s)
                n += !store->Messages[t][s].isEmpty();
        return n;
    }

    TempFolder program;
    TempFolder data;
    TempSettings settings;
    std::unique_ptr<TLocalize> table;
    VirtualClock clock;
    SimulatedReceiver sim{clock};
    RecordingStatusBar status;
    std::unique_ptr<TWetterData> store;
};
} // namespace

TEST_F(Transfer, NewMessageIsFiledAndNamed)
{
    sim.ReceiveMessage(Bulletin("ZCZC 7", "FQEN50 EDZW 160600"));
    EXPECT_EQ(store->GetNewMessage(status), 4);
    EXPECT_EQ(status.text, "New message: North and Baltic Sea");
    EXPECT_EQ(store->Messages[4][1].value(1), "FQEN50 EDZW 160600");
    EXPECT_TRUE(NewMessageFlags[4]);
    // Only the fetch command went out, and the device was closed again.
    EXPECT_EQ(sim.Written(), QByteArray("l"));
    EXPECT_FALSE(sim.IsOpen());

    // The same again: refused, the panel keeps its text.
    status.text = "before";
    EXPECT_EQ(store->GetNewMessage(status), -1);
    EXPECT_EQ(status.text, "before");
    EXPECT_EQ(Stored(), 1);
}

TEST_F(Transfer, NewMessageFailures)
{
    struct Case
    {
        const char* name;
        std::function<void(SimulatedReceiver&)> arrange;
    };
    const Case cases[] = {
        {"absent", [](SimulatedReceiver& s) { s.InjectFault(SimulatedReceiver::Fault::Absent); }},
        {"two bytes", [](SimulatedReceiver& s) { s.ReceiveMessage("a"); }},
        {"nothing waiting", [](SimulatedReceiver&) {}},
        {"late",
         [](SimulatedReceiver& s) {
             s.ReceiveMessage(Bulletin("1", "FQEN50"));
             s.InjectFault(SimulatedReceiver::Fault::LateReply);
         }},
        {"unplugged in the middle",
         [](SimulatedReceiver& s) {
             s.ReceiveMessage(Bulletin("1", "FQEN50"));
             s.InjectFault(SimulatedReceiver::Fault::UnplugAfterBytes, 12);
         }},
    };
    // Each case resets the simulator first, so no fault or message leaks into the next.
    for (const Case& c : cases) {
        sim.ClearFaults();
        sim.SetPresent(true);
        sim.SetMessages({});
        c.arrange(sim);
        store->CurrentMessage = {"untouched"};
        // Every failure gives -1, files nothing and leaves the device closed.
        EXPECT_EQ(store->GetNewMessage(status), -1) << c.name;
        EXPECT_EQ(Stored(), 0) << c.name;
        EXPECT_FALSE(sim.IsOpen()) << c.name;
    }
}

TEST_F(Transfer, ReadOutFilesInMemoryOrder)
{
    sim.SetMessages({Bulletin("1", "FQEN50 A"), Bulletin("2", "WWXX60 B"), Bulletin("3", "FQEN50 C")});
    EXPECT_EQ(store->ReadDataNimbolo(status), 4);
    EXPECT_EQ(Stored(), 3);
    // Slot 1 holds the later message "3" and slot 2 the earlier "1": each filing pushes older ones
    // down.
    EXPECT_EQ(store->Messages[4][1].first(), "3");
    EXPECT_EQ(store->Messages[4][2].first(), "1");
    EXPECT_TRUE(NewMessageFlags[4]);
    // The WWXX60 message files under type 17.
    EXPECT_TRUE(NewMessageFlags[17]);
    EXPECT_EQ(sim.Written(), QByteArray("d"));
    EXPECT_EQ(status.history.first(), "Reading");
    EXPECT_TRUE(status.history.contains("Reading: " + QString::number(sim.MemoryImage().size()) + " Bytes"));
    EXPECT_EQ(status.text, "");

    // The same memory again adds nothing; the last message is a repeat.
    EXPECT_EQ(store->ReadDataNimbolo(status), -1);
    EXPECT_EQ(Stored(), 3);
}

TEST_F(Transfer, ChunkCountFollowsTheMemoryInUse)
{
    QList<QByteArray> many;
    for (int i = 0; i < 200; ++i)
        many.append(Bulletin(QByteArray::number(i), "FQEN51", 1500));
    sim.SetMemorySize(8192, 8192);
    sim.SetMessages(many);
    ASSERT_GT(sim.MemoryImage().size(), 18 * 7920);
    // With 7920-byte chunks, 18 chunks are 142,560 bytes, less than the memory holds, so the read
    // stops there.
    MemoryPagesInUse = 512; // at most 512 / 30 + 1 = 18 chunks
    store->ReadDataNimbolo(status);
    EXPECT_TRUE(status.history.contains("Reading: " + QString::number(18 * 7920) + " Bytes"));
    EXPECT_FALSE(status.history.contains("Reading: " + QString::number(19 * 7920) + " Bytes"));
    // The store's image matches the receiver's first 142,560 bytes exactly.
    EXPECT_EQ(std::memcmp(store->MemoryImage.get(), sim.MemoryImage().constData(), 18 * 7920), 0);
}

// Beside the texts, the bytes moved against what the memory in use holds;
// full when the transfer is done, gone at the end.
TEST_F(Transfer, ReadOutShowsItsProgress)
{
    QList<QByteArray> many;
    for (int i = 0; i < 30; ++i)
        many.append(Bulletin(QByteArray::number(i), "FQEN51", 1500));
    sim.SetMessages(many); // about 45,000 bytes of 512 pages
    store->ReadDataNimbolo(status);
    const qint64 image = sim.MemoryImage().size();
    ASSERT_GE(status.progress.size(), 4);
    // The total is the memory in use, not the bytes the messages fill.
    EXPECT_EQ(status.progress.first(), (std::pair<qint64, qint64>(0, 512 * 264)));
    // The pairs in between grow strictly with an unchanged total; the loop stops before the last
    // two pairs.
    for (qsizetype i = 1; i + 2 < status.progress.size(); ++i) {
        EXPECT_GT(status.progress[i].first, status.progress[i - 1].first);
        EXPECT_EQ(status.progress[i].second, 512 * 264);
    }
    // The last real step reports the whole image, then (1, 1) shows the bar full.
    EXPECT_EQ(status.progress[status.progress.size() - 3].first, image);
    EXPECT_EQ(status.progress[status.progress.size() - 2], (std::pair<qint64, qint64>(1, 1)));
    EXPECT_EQ(status.progress.last().second, 0);

    // Nothing to read: no bar at all.
    status.progress.clear();
    // With no receiver the transfer ends before any progress is shown.
    sim.InjectFault(SimulatedReceiver::Fault::Absent);
    store->ReadDataNimbolo(status);
    EXPECT_TRUE(status.progress.isEmpty());
}

TEST_F(Transfer, ImageNeverOverflows)
{
    QList<QByteArray> many;
    for (int i = 0; i < 1700; ++i)
        many.append(Bulletin(QByteArray::number(i), "SYNOPS", 1500));
    sim.SetMemorySize(0xFFFF, 0xFFFF);
    sim.SetMessages(many);
    ASSERT_GT(sim.MemoryImage().size(), kMemoryImageSize);
    MemoryPagesInUse = 0xFFFF;
    store->ReadDataNimbolo(status);
    // Only whole chunks that fit the store's image are read; e.g. if kMemoryImageSize held 20 and
    // a half chunks, 20 * 7920 bytes are kept.
    const int kept = (kMemoryImageSize / 7920) * 7920;
    EXPECT_TRUE(status.history.contains("Reading: " + QString::number(kept) + " Bytes"));
    ActiveSlotCount = 25;
    // The SYNOPS messages file under type 20 and fill all 25 active slots.
    EXPECT_EQ(store->FilledSlotCount(20), 25);
}

TEST_F(Transfer, ShortFirstChunkEndsTheTransfer)
{
    // 11 bytes of first line and heading plus 988 'x' make 999; with the end byte, 1000, less than
    // one chunk, so the first chunk is short and ends the read.
    sim.SetMessages({"1\r\nFQEN50\r\n" + QByteArray(999 - 11, 'x')});
    ASSERT_EQ(sim.MemoryImage().size(), 1000); // 999 bytes and the message end
    store->ReadDataNimbolo(status);
    EXPECT_TRUE(status.history.contains("Reading: 1000 Bytes"));
    EXPECT_EQ(Stored(), 1);
}

TEST_F(Transfer, ReadOutFailuresLeaveTheStore)
{
    sim.SetMessages({Bulletin("1", "FQEN50")});
    sim.InjectFault(SimulatedReceiver::Fault::Absent);
    EXPECT_EQ(store->ReadDataNimbolo(status), -1);
    // A missing receiver leaves the status panel untouched.
    EXPECT_TRUE(status.history.isEmpty());

    sim.ClearFaults();
    sim.InjectFault(SimulatedReceiver::Fault::LateReply);
    // A late reply files nothing, leaves an empty status and closes the device.
    EXPECT_EQ(store->ReadDataNimbolo(status), -1);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(status.text, "");
    EXPECT_FALSE(sim.IsOpen());
}

TEST_F(Transfer, UnpluggedInTheMiddleKeepsWhatArrivedWhole)
{
    QList<QByteArray> many;
    for (int i = 0; i < 40; ++i)
        many.append(Bulletin(QByteArray::number(i), "FQEN50 EDZW", 1000));
    sim.SetMessages(many);
    const QByteArray image = sim.MemoryImage();
    sim.InjectFault(SimulatedReceiver::Fault::UnplugAfterBytes, 20000);
    store->ReadDataNimbolo(status);
    // Every message that arrived with its end is filed, nothing else.
    const int whole = image.left(20000).count('\x81');
    ActiveSlotCount = 25;
    EXPECT_EQ(store->FilledSlotCount(4), std::min(whole, 25));
    EXPECT_EQ(status.text, "");
}

TEST_F(Transfer, SplittingRules)
{
    // Copies the image into the store's buffer and splits it directly, without the receiver.
    auto split = [&](const QByteArray& image) {
        std::memcpy(store->MemoryImage.get(), image.constData(), static_cast<size_t>(image.size()));
        status.history.clear();
        return store->SplitMemoryImage(image.size(), status);
    };
    // Ten bytes: one progress dot per byte.
    EXPECT_EQ(split("abc\r\ndef\r\n"), -1);
    EXPECT_EQ(status.history.last(), "Reading " + QString(10, '.'));
    // Lines without a message end file nothing and stay in the working list.
    EXPECT_EQ(store->CurrentMessage, (TLines{"abc", "def"}));
    // Only message ends.
    EXPECT_EQ(split(QByteArray(5000, '\x81')), -1);
    EXPECT_EQ(Stored(), 0);
    // Three messages; the third a repeat of the first.
    const QByteArray m1 = "1\r\nFQEN50\r\nx\x81", m2 = "2\r\nWODL45\r\ny\x81";
    // When the last message is a repeat the result is -1, though two were filed.
    EXPECT_EQ(split(m1 + m2 + m1), -1);
    EXPECT_EQ(Stored(), 2);
    // When the last is new the result is its type: a WODL45 heading files under 16.
    EXPECT_EQ(split(m1 + m2 + "3\r\nWODL45\r\nz\x81"), 16);
    EXPECT_EQ(Stored(), 3);
}

TEST_F(Transfer, RandomMemoryIsHarmless)
{
    QByteArray random;
    // A linear congruential step with a fixed seed, so the 300,000 bytes are the same each run;
    // each byte is the top byte of the state.
    quint32 x = 99;
    for (int i = 0; i < 300000; ++i) {
        x = x * 1664525u + 1013904223u;
        random.append(static_cast<char>(x >> 24));
    }
    sim.SetMemorySize(8192, 8192);
    sim.SetMessages({random});
    MemoryPagesInUse = 8192;
    store->ReadDataNimbolo(status);
    for (int t = 1; t <= kTypeCount; ++t)
        for (int s = 1; s <= kSlotCount; ++s)
            if (!store->Messages[t][s].isEmpty()) {
                // Whatever random bytes manage to file has at least three lines.
                EXPECT_GE(store->Messages[t][s].size(), 3);
            }
}

TEST_F(Transfer, ListenersHearEveryFilingWithItsSourceButNoRepeat)
{
    struct Heard
    {
        QByteArray heading;
        int type;
        FilingSource source;
        QDateTime received;
    };
    QList<Heard> heard;
    store->FiledListeners.push_back([&heard](const FiledMessage& m) {
        heard.append({m.Lines.value(1), m.Type, m.Source, m.ReceivedUtc});
    });
    // The virtual clock's start time becomes each live filing's receive time.
    clock.SetStartUtc(QDateTime(QDate(2026, 10, 7), QTime(12, 0), Qt::UTC));

    sim.SetMessages({Bulletin("1", "FQEN50 A"), Bulletin("2", "WWXX60 B")});
    store->ReadDataNimbolo(status);
    sim.ReceiveMessage(Bulletin("3", "WODL45 EDZW 071200"));
    store->GetNewMessage(status);
    store->GetNewMessage(status);   // nothing new waits
    store->ReadDataNimbolo(status); // repeats only
    // Neither the empty fetch nor the read-out of repeats is heard, so three filings remain.
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[0].heading, "FQEN50 A");
    EXPECT_EQ(heard[0].source, FilingSource::ReadOut);
    EXPECT_EQ(heard[1].type, 17);
    EXPECT_EQ(heard[2].heading, "WODL45 EDZW 071200");
    EXPECT_EQ(heard[2].source, FilingSource::NewMessage);
    EXPECT_EQ(heard[2].received.date(), QDate(2026, 10, 7));

    // The archive at start is told as such, with the archive's time.
    ASSERT_TRUE(store->SaveArchive());
    QFile archive(DataFolder + "Wetter.dat");
    ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
    const QDateTime written(QDate(2026, 10, 1), QTime(8, 30), Qt::UTC);
    // The archive's modification time is what a load reports as the receive time.
    ASSERT_TRUE(archive.setFileTime(written, QFileDevice::FileModificationTime));
    archive.close();
    heard.clear();
    TWetterData fresh;
    // The fresh store gets the same listeners, so loading the archive is heard by the same list.
    fresh.FiledListeners = store->FiledListeners;
    fresh.LoadArchive();
    ASSERT_EQ(heard.size(), 3);
    for (const Heard& h : heard) {
        EXPECT_EQ(h.source, FilingSource::Archive);
        EXPECT_EQ(h.received, written);
    }
}

namespace {
// Counts the window's turns while the store waits, and what the user saw.
class CountingPump final : public EventPump
{
public:
    explicit CountingPump(const RecordingStatusBar& status) : status_(status) {}
    // Each turn is counted, runs the test's action, then records the status text the user would
    // see.
    void ProcessPendingEvents() override
    {
        ++calls;
        if (during)
            during();
        seen.append(status_.text);
    }
    int calls = 0;
    QStringList seen;
    std::function<void()> during;

private:
    // A reference: the status bar must outlive the pump.
    const RecordingStatusBar& status_;
};
} // namespace

// A message never fills the 16,896 bytes the fetch asks for; the fetch ends
// when the line has been silent for 750 ms after the message, not after the
// 3 s the receiver may take to begin.
TEST_F(Transfer, NewMessageEndsWhenTheLineFallsSilent)
{
    struct Case
    {
        const char* name;
        int size;   // of the bulletin, about
        int lateMs; // before the receiver's first byte
    };
    const Case cases[] = {
        {"short", 400, 2},
        {"long, late start", 9000, 2500},
        {"more than one read holds", 20000, 2},
    };
    sim.SetPaced(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->ClearAllMessages();
        sim.ClearFaults();
        sim.InjectFault(SimulatedReceiver::Fault::LateReply, c.lateMs);
        sim.ReceiveMessage(Bulletin("1", "FQEN50 EDZW 160600", c.size));
        // The bytes on the line: the bulletin and its end byte.
        const QByteArray wire = sim.Messages().last() + '\x81';
        // 460,800 baud, ten bits a byte; a full read needs no silence.
        const bool full = wire.size() >= 16896;
        // 460,800 baud at ten bits a byte is 46.08 bytes a ms; a 400-byte message starting 2 ms
        // late takes about 2 + 8 + 750 = 760 ms, a full read 2 + 366 ms.
        const qint64 expected = c.lateMs + qint64((full ? 16896 : wire.size()) / 46.08) + (full ? 0 : 750);

        const qint64 start = clock.NowMs();
        EXPECT_EQ(store->GetNewMessage(status), 4);
        const qint64 took = clock.NowMs() - start;
        EXPECT_GE(took, expected);
        EXPECT_LE(took, expected + 50); // the link looks every few ms
        const QByteArray filed = store->Messages[4][1].join("\r\n");
        if (full) {
            // A full read files whole lines only, a prefix of the wire of more than 16,796 bytes.
            EXPECT_TRUE(wire.startsWith(filed + "\r\n"));
            EXPECT_GT(filed.size(), 16896 - 100);
        } else {
            // A short message is filed whole: its lines joined by CR LF, plus the end byte, give
            // the wire back.
            EXPECT_EQ(filed + '\x81', wire);
        }
    }
}

// Meanwhile the window's events run and it shows what it waits for; a command
// that comes in then is refused at once and does not disturb the fetch.
TEST_F(Transfer, WhileTheFetchWaitsTheWindowRunsAndNoOtherCommandGetsIn)
{
    sim.SetPaced(true);
    // A 1000 ms late start makes the fetch wait long enough for many turns.
    sim.InjectFault(SimulatedReceiver::Fault::LateReply, 1000);
    sim.ReceiveMessage(Bulletin("1", "FQEN50 EDZW 160600", 3000));
    CountingPump pump(status);
    QList<bool> refused;
    pump.during = [&] {
        QString battery = "x";
        store->QueryBattery(battery);
        // Refused means the battery text was emptied and both detecting and opening failed.
        refused.append(battery.isEmpty() && !store->DetectReceiver() && !store->OpenReceiver());
    };
    // The pump is installed only for this fetch and removed after it.
    store->Events = &pump;
    status.SetStatusText("before");
    EXPECT_EQ(store->GetNewMessage(status), 4);
    store->Events = nullptr;

    // At least once every 100 ms of the 1.8 s it took.
    EXPECT_GE(pump.calls, 1800 / 100);
    EXPECT_EQ(pump.seen.first(), "Fetching the new message");
    EXPECT_TRUE(pump.seen.contains(QRegularExpression("^Fetching the new message: \\d+ Bytes$")));
    EXPECT_TRUE(std::all_of(refused.cbegin(), refused.cend(), [](bool r) { return r; }));
    EXPECT_EQ(sim.Written(), QByteArray("l")); // nothing else reached the receiver
    EXPECT_EQ(status.text, "New message: North and Baltic Sea");
    // The link is free once the fetch returns, so detection works again.
    EXPECT_FALSE(store->Link.Busy());
    EXPECT_TRUE(store->DetectReceiver()); // free again

    // The same message again is refused: the panel shows what it showed
    // before.
    status.SetStatusText("before");
    store->Events = &pump;
    // No action this time: the second fetch is only checked for its refusal.
    pump.during = {};
    EXPECT_EQ(store->GetNewMessage(status), -1);
    store->Events = nullptr;
    EXPECT_EQ(status.text, "before");
}
