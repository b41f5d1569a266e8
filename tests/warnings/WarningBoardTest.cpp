#include "Wodl45Maker.h"

#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/TextLines.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "support/Corpus.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "warnings/WarningBoard.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bulletins;
using namespace warnings;

namespace {
QDateTime Utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), QTimeZone::utc());
}

class BoardTest : public CoreFixture
{
protected:
    BoardTest()
    {
        clock.SetStartUtc(Utc(7, 5, 5));
        SetClock(&clock);
    }

    void At(const QDateTime& utc) { clock.Advance(clock.NowUtc().msecsTo(utc)); }

    // A WODL45 of its heading time, received a few minutes later (now, when
    // that is later still).
    static void Feed(WarningBoard& board, const Wodl45Situation& s, Arrival how = Arrival::Live)
    {
        board.Add(StoreLines(MakeWodl45(s)), "WODL45", how, TheClock().NowUtc());
    }

    static Wodl45Situation Quiet(const QDateTime& heading)
    {
        Wodl45Situation s;
        s.HeadingUtc = heading;
        return s;
    }
    static Wodl45Situation NorthSeaWarned(const QDateTime& heading, const QByteArray& kind, int number)
    {
        Wodl45Situation s = Quiet(heading);
        s.NorthSea = {number, kind, "Suedwest 6 bis 7, dabei Boeen von 8 Beaufort.", heading.addSecs(-1800)};
        return s;
    }

    static const AreaRow& Row(const WarningBoard& board, const char* id)
    {
        for (const AreaRow& row : board.Rows())
            if (row.Id == id)
                return row;
        throw std::runtime_error(id);
    }
    static QList<QByteArray> AlarmKeys(const WarningBoard& board)
    {
        QList<QByteArray> keys;
        for (const Alarm& alarm : board.ActiveAlarms())
            keys.append(alarm.Key);
        return keys;
    }

    TempSettings settings;
    VirtualClock clock;
};

const QList<QByteArray> kNorthSea = {"OSTFRIESISCHE KUESTE", "ELBMUENDUNG", "HELGOLAND",
                                     "NORDFRIESISCHE KUESTE", "ELBE VON HAMBURG BIS CUXHAVEN"};
} // namespace

TEST_F(BoardTest, NothingReceivedIsUnknownAndAlarmsNeverNone)
{
    WarningBoard board;
    EXPECT_EQ(board.State(), Freshness::Unknown);
    ASSERT_EQ(board.Rows().size(), 11);
    for (const AreaRow& row : board.Rows())
        EXPECT_EQ(row.State, Status::Unknown) << row.Id.constData();
    // Not while the start still files the archive and the memory...
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());
    // ...but from the first look at the clock on.
    board.Tick();
    const QList<Alarm> alarms = board.ActiveAlarms();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms[0].What, Alarm::Kind::StateUnknown);

    // An area the bulletin garbles is unknown and alarms, whatever the rest says.
    Wodl45Situation garbled = Quiet(Utc(7, 5));
    QByteArray text = MakeWodl45(garbled).replace("WESTERN BALTIC:", "WESTRN BALTC:");
    board.Add(StoreLines(text), "WODL45", Arrival::Live, clock.NowUtc());
    EXPECT_EQ(board.State(), Freshness::Current);
    EXPECT_EQ(Row(board, "WESTERN BALTIC").State, Status::Unknown);
    EXPECT_EQ(Row(board, "GERMAN BIGHT").State, Status::None);
    EXPECT_EQ(AlarmKeys(board), QList<QByteArray>{"WESTERN BALTIC"});
}

TEST_F(BoardTest, SameBulletinTwiceRingsOnceAndOlderAfterNewerChangesNothing)
{
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    At(Utc(7, 12, 5));
    Wodl45Situation warned = NorthSeaWarned(Utc(7, 12), "STARKWIND-Warnung", 437);
    warned.GermanBight = "N to NW 7 later.";
    Feed(board, warned);
    EXPECT_EQ(rang.count(), 1);
    EXPECT_EQ(board.ActiveAlarms().size(), 6); // the sea area and five sections
    Feed(board, warned);
    EXPECT_EQ(rang.count(), 1);

    // The read-out brings the 09:00 issue after the 12:00 one.
    Feed(board, Quiet(Utc(7, 9)), Arrival::ReadOut);
    EXPECT_EQ(board.SnapshotUtc(), Utc(7, 12));
    const AreaRow& bight = Row(board, "GERMAN BIGHT");
    EXPECT_EQ(bight.State, Status::Warning);
    EXPECT_EQ(bight.Strength, Level::StrongWind);
    EXPECT_EQ(bight.Mean, 7);
    EXPECT_EQ(bight.Text, "N to NW 7 later.");
    const AreaRow& elbe = Row(board, "ELBMUENDUNG");
    EXPECT_EQ(elbe.Source, "NR. 437");
    EXPECT_EQ(elbe.Mean, 6 + 1);
    EXPECT_EQ(elbe.Gust, 8);
    EXPECT_EQ(elbe.SinceUtc, Utc(7, 11, 30)); // the block's issue time
    EXPECT_EQ(elbe.Delta, Change::New);
    EXPECT_EQ(rang.count(), 1);
}

TEST_F(BoardTest, RaisedAfterAcknowledgedRingsAgainLoweredDoesNot)
{
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    Feed(board, NorthSeaWarned(Utc(7, 5), "STARKWIND-Warnung", 500));
    board.AcknowledgeAll();
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());
    const QDateTime since = Row(board, "HELGOLAND").SinceUtc;

    At(Utc(7, 6, 5));
    Feed(board, NorthSeaWarned(Utc(7, 6), "STURM-Warnung", 501));
    EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::Raised);
    EXPECT_EQ(Row(board, "HELGOLAND").Strength, Level::Gale);
    EXPECT_NE(Row(board, "HELGOLAND").SinceUtc, since);
    EXPECT_EQ(board.ActiveAlarms().size(), 5);
    EXPECT_EQ(rang.count(), 2);
    board.AcknowledgeAll();

    At(Utc(7, 9, 5));
    Feed(board, NorthSeaWarned(Utc(7, 9), "STARKWIND-Warnung", 502));
    EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::Lowered);
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());
    EXPECT_EQ(rang.count(), 2);

    // A level the reader cannot name is not covered by any acknowledgement.
    At(Utc(7, 12, 5));
    Feed(board, NorthSeaWarned(Utc(7, 12), "SCHWERSTURM-Warnung", 503));
    EXPECT_EQ(Row(board, "HELGOLAND").Strength, Level::Unknown);
    EXPECT_EQ(board.ActiveAlarms().size(), 5);
    EXPECT_EQ(rang.count(), 3);
}

TEST_F(BoardTest, CancellationIsInformationAndTheNextWarningRingsAgain)
{
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    Feed(board, NorthSeaWarned(Utc(7, 5), "STARKWIND-Warnung", 500));
    board.AcknowledgeAll();

    At(Utc(7, 6, 5));
    Feed(board, Quiet(Utc(7, 6)));
    EXPECT_EQ(rang.count(), 1);
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());
    EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::Cancelled);
    EXPECT_EQ(Row(board, "HELGOLAND").State, Status::None);
    EXPECT_EQ(board.Cancellations().size(), 5);
    board.DismissCancellations();
    EXPECT_TRUE(board.Cancellations().isEmpty());

    At(Utc(7, 9, 5));
    Feed(board, NorthSeaWarned(Utc(7, 9), "STARKWIND-Warnung", 501));
    EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::New);
    EXPECT_EQ(board.ActiveAlarms().size(), 5);
    EXPECT_EQ(rang.count(), 2);
}

TEST_F(BoardTest, FreshnessOverADay)
{
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    Feed(board, Quiet(Utc(7, 5)));
    board.SetReceiverAttached(true);
    EXPECT_EQ(board.State(), Freshness::Current);
    EXPECT_EQ(board.NextExpectedUtc(), Utc(7, 6));

    // The 06:00 slot passes with the receiver attached and nothing comes.
    At(Utc(7, 6, 19));
    EXPECT_EQ(board.State(), Freshness::Current);
    At(Utc(7, 6, 21));
    EXPECT_EQ(board.State(), Freshness::Overdue);
    Feed(board, Quiet(Utc(7, 6)), Arrival::ReadOut);
    EXPECT_EQ(board.State(), Freshness::Current);

    // Detached, a passed slot is no sign of anything.
    At(Utc(7, 7));
    board.SetReceiverAttached(false);
    At(Utc(7, 17, 59));
    EXPECT_EQ(board.State(), Freshness::Current);
    board.Tick();
    EXPECT_EQ(rang.count(), 0);

    // Twelve hours without a WODL45: unknown, an alarm, rung once.
    At(Utc(7, 18, 1));
    board.Tick();
    EXPECT_EQ(board.State(), Freshness::Unknown);
    EXPECT_EQ(rang.count(), 1);
    At(Utc(8, 3));
    board.Tick();
    EXPECT_EQ(rang.count(), 1);
    ASSERT_EQ(board.ActiveAlarms().size(), 1);
    board.Acknowledge(board.ActiveAlarms()[0].Key);
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());

    At(Utc(8, 5, 5));
    Feed(board, Quiet(Utc(8, 5)));
    EXPECT_EQ(board.State(), Freshness::Current);
}

TEST_F(BoardTest, AcknowledgementsAndMyAreasSurviveARestart)
{
    {
        WarningBoard board;
        Wodl45Situation s = NorthSeaWarned(Utc(7, 5), "STURM-Warnung", 500);
        s.SouthernBaltic = "W 8.";
        Feed(board, s);
        board.SetMyAreas({"HELGOLAND", "SOUTHERN BALTIC"});
        EXPECT_EQ(board.ActiveAlarms().size(), 2);
        board.Acknowledge("HELGOLAND");
        board.SetRepeatMinutes(12);
    }
    WarningBoard again;
    EXPECT_TRUE(again.AreasPicked());
    EXPECT_TRUE(again.IsMine("HELGOLAND"));
    EXPECT_FALSE(again.IsMine("ELBMUENDUNG"));
    EXPECT_EQ(again.RepeatMinutes(), 12);
    Wodl45Situation s = NorthSeaWarned(Utc(7, 5), "STURM-Warnung", 500);
    s.SouthernBaltic = "W 8.";
    Feed(again, s);
    EXPECT_EQ(AlarmKeys(again), QList<QByteArray>{"SOUTHERN BALTIC"});

    // Giving the choice back makes every area count again.
    again.ForgetMyAreas();
    EXPECT_EQ(again.ActiveAlarms().size(), 5);
}

TEST_F(BoardTest, WarningBulletinsAreReadItAlarmsWithTheirText)
{
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    Feed(board, Quiet(Utc(7, 5)));
    const QList<QByteArray> wwxx = {"ZCZC 301", "WWXX60 EDZW 070450", "GALE WARNING NR. 12",
                                    "NORTHERN NORTH SEA: SW 8.", "NNNN"};
    board.Add(wwxx, "WWXX60", Arrival::Live, clock.NowUtc());
    board.Add(wwxx, "WWXX60", Arrival::ReadOut, clock.NowUtc());
    ASSERT_EQ(board.RecentWarningBulletins().size(), 1);
    EXPECT_EQ(board.RecentWarningBulletins()[0].Heading, "WWXX60 EDZW 070450");
    ASSERT_EQ(board.ActiveAlarms().size(), 1);
    const Alarm alarm = board.ActiveAlarms()[0];
    EXPECT_EQ(alarm.What, Alarm::Kind::WarningBulletin);
    EXPECT_EQ(alarm.Text, wwxx.join('\n'));
    EXPECT_EQ(rang.count(), 1);
    // No area status is drawn from it.
    for (const AreaRow& row : board.Rows())
        EXPECT_EQ(row.State, Status::None);

    // One from the archive that came two days ago is history, no alarm.
    board.Acknowledge(alarm.Key);
    board.Add({"WOBQ61 EDZW 050400", "SOMETHING"}, "WOBQ61", Arrival::Archive, Utc(5, 4, 10));
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());
    At(Utc(8, 5, 6));
    EXPECT_TRUE(board.RecentWarningBulletins().isEmpty());
}

TEST_F(BoardTest, StoreFilingFeedsTheBoard)
{
    WarningBoard board;
    const QList<QByteArray> lines = StoreLines(MakeWodl45(NorthSeaWarned(Utc(7, 5), "STARKWIND-Warnung", 7)));
    board.AddFiled(FiledMessage{lines, 16, FilingSource::NewMessage, clock.NowUtc()});
    EXPECT_EQ(board.SnapshotHeading(), "WODL45 EDZW 070500");
    EXPECT_EQ(Row(board, "ELBMUENDUNG").State, Status::Warning);
    EXPECT_EQ(board.Health().ReportFor("WODL45", clock.NowUtc()).LastUtc, clock.NowUtc());
}

TEST_F(BoardTest, ReceptionHealthCountsMissedAndLateSlots)
{
    ReceptionHealth health;
    health.SetAttached(true, Utc(7, 4));
    health.Note("FQEN50", Arrival::Live, Utc(7, 5, 7)); // the 05:05 slot
    health.Note("FQEN50", Arrival::ReadOut, Utc(7, 10));
    health.SetAttached(false, Utc(7, 10));
    health.SetAttached(true, Utc(7, 14));
    const QDateTime now = Utc(7, 16);
    // Attached through 06:05 and 09:05 with nothing; 12:05 passed while away;
    // 15:05 attached and nothing.
    const TypeHealth fqen50 = health.ReportFor("FQEN50", now);
    EXPECT_EQ(fqen50.Missed, 3);
    EXPECT_EQ(fqen50.Late, 1);
    EXPECT_EQ(fqen50.LastUtc, Utc(7, 10));
    // No times in the catalogue: never missed.
    const TypeHealth wobq = health.ReportFor("WOBQ61", now);
    EXPECT_TRUE(wobq.Slots.isEmpty());
    EXPECT_EQ(wobq.Missed, 0);
    EXPECT_EQ(health.Report(now).size(), kTypeCount);
}

// Our issue with warnings on both coasts, the legal times in summer time.
TEST_F(BoardTest, OurIssueOnTheBoard)
{
    QFile file(QStringLiteral(NIMBOLO_TEST_DATA "/bulletins/wodl45_stormy.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QDateTime received(QDate(2026, 10, 13), QTime(3, 10), QTimeZone::utc());
    clock.SetStartUtc(received);
    clock.Advance(-clock.NowMs());
    WarningBoard board;
    board.Add(StoreLines(file.readAll()), "WODL45", Arrival::Live, received);
    EXPECT_EQ(board.State(), Freshness::Current);
    const QDateTime north(QDate(2026, 10, 12), QTime(21, 40), QTimeZone::utc());
    const QDateTime baltic(QDate(2026, 10, 13), QTime(0, 45), QTimeZone::utc());
    const QDateTime head(QDate(2026, 10, 13), QTime(3, 0), QTimeZone::utc());
    const struct
    {
        const char* id;
        Status state;
        int mean, gust;
        const char* source;
        QDateTime since;
    } cases[] = {
        {"GERMAN BIGHT", Status::None, -1, -1, "WODL45 DWHA 130300", head},
        {"SOUTHERN BALTIC", Status::Warning, 7, -1, "WODL45 DWHA 130300", head},
        {"ELBMUENDUNG", Status::Warning, 6, 7, "NR. 441", north},
        {"HELGOLAND", Status::Warning, 6, 8, "NR. 441", north},
        {"FLENSBURG BIS FEHMARN", Status::Warning, 6, 8, "NR. 409", baltic},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.id);
        const AreaRow& row = Row(board, e.id);
        EXPECT_EQ(row.State, e.state);
        EXPECT_EQ(row.Strength, e.state == Status::Warning ? Level::StrongWind : Level::None);
        EXPECT_EQ(row.Mean.value_or(-1), e.mean);
        EXPECT_EQ(row.Gust.value_or(-1), e.gust);
        EXPECT_EQ(row.Source, e.source);
        EXPECT_EQ(row.SinceUtc, e.since);
    }
    EXPECT_EQ(board.ActiveAlarms().size(), 7);
}

// The real 2023 issue: both coasts in strong-wind warning, the Southern Baltic
// with W 7 later, the legal times in summer time.
TEST_F(BoardTest, Real2023IssueOnTheBoard)
{
    REQUIRE_CORPUS_FILE(bytes, QStringLiteral("bulletins/WODL45_DWHA_030300_2023.txt"));
    const QDateTime received(QDate(2023, 10, 3), QTime(3, 12), QTimeZone::utc());
    clock.SetStartUtc(received);
    clock.Advance(-clock.NowMs());
    WarningBoard board;
    board.Add(StoreLines(bytes), "WODL45", Arrival::Live, received);
    EXPECT_EQ(board.State(), Freshness::Current);
    struct Expected
    {
        const char* id;
        Status state;
        Level level;
        int mean, gust;
        const char* source;
        QDateTime since;
    };
    const QDateTime north(QDate(2023, 10, 2), QTime(21, 50), QTimeZone::utc());
    const QDateTime baltic(QDate(2023, 10, 3), QTime(0, 50), QTimeZone::utc());
    const QDateTime head(QDate(2023, 10, 3), QTime(3, 0), QTimeZone::utc());
    const Expected cases[] = {
        {"GERMAN BIGHT", Status::None, Level::None, -1, -1, "WODL45 DWHA 030300", head},
        {"WESTERN BALTIC", Status::None, Level::None, -1, -1, "WODL45 DWHA 030300", head},
        {"SOUTHERN BALTIC", Status::Warning, Level::StrongWind, 7, -1, "WODL45 DWHA 030300", head},
        {"OSTFRIESISCHE KUESTE", Status::Warning, Level::StrongWind, 6, 8, "NR. 436", north},
        {"ELBMUENDUNG", Status::Warning, Level::StrongWind, 6, 8, "NR. 436", north},
        {"HELGOLAND", Status::Warning, Level::StrongWind, 6, 8, "NR. 436", north},
        {"NORDFRIESISCHE KUESTE", Status::Warning, Level::StrongWind, 6, 8, "NR. 436", north},
        {"ELBE VON HAMBURG BIS CUXHAVEN", Status::Warning, Level::StrongWind, -1, 8, "NR. 436", north},
        {"FLENSBURG BIS FEHMARN", Status::Warning, Level::StrongWind, 6, 8, "NR. 406", baltic},
        {"OESTLICH FEHMARN BIS RUEGEN", Status::Warning, Level::StrongWind, 6, 8, "NR. 406", baltic},
        {"BODDENGEWAESSER OST UND OESTLICH RUEGEN", Status::Warning, Level::StrongWind, 6, 7, "NR. 406",
         baltic},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.id);
        const AreaRow& row = Row(board, e.id);
        EXPECT_EQ(row.State, e.state);
        EXPECT_EQ(row.Strength, e.level);
        EXPECT_EQ(row.Mean.value_or(-1), e.mean);
        EXPECT_EQ(row.Gust.value_or(-1), e.gust);
        EXPECT_EQ(row.Source, e.source);
        EXPECT_EQ(row.SinceUtc, e.since);
        EXPECT_FALSE(row.Text.isEmpty());
    }
    EXPECT_EQ(board.ActiveAlarms().size(), 9);
}

// Missed broadcast times are told before the next warning is due, and a
// dismissed notice comes back only when more are missed.
TEST_F(BoardTest, MissedReceptionIsToldUntilDismissed)
{
    WarningBoard board;
    Feed(board, Quiet(Utc(7, 5)));
    board.SetReceiverAttached(true);
    QSignalSpy changed(&board, &WarningBoard::Changed);
    At(Utc(7, 5, 30)); // FQEN50 05:05 passed with nothing
    board.Tick();
    EXPECT_EQ(changed.count(), 1);
    QList<QByteArray> types;
    for (const TypeHealth& h : board.MissedReception())
        types.append(h.Heading);
    EXPECT_TRUE(types.contains("FQEN50")) << types.join(' ').constData();
    EXPECT_FALSE(types.contains("WOBQ61"));
    board.DismissMissedReception();
    EXPECT_TRUE(board.MissedReception().isEmpty());
    board.Tick();
    EXPECT_TRUE(board.MissedReception().isEmpty());
    At(Utc(7, 6, 30)); // WODL45 06:00, FQEN50 06:05 ...
    board.Tick();
    EXPECT_FALSE(board.MissedReception().isEmpty());
}

namespace {
QString StoredAcks()
{
    QString value;
    ReadRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), QStringLiteral("WarningAcks"),
                 value);
    return value;
}
} // namespace

// The archive filed at start (oldest first) is history: it rings nothing and
// keeps the acknowledgements of the warnings still in force; the newest
// bulletin decides, once the start has settled.
TEST_F(BoardTest, ArchiveAtStartReplaysNothing)
{
    At(Utc(7, 12, 5));
    {
        WarningBoard board;
        Feed(board, NorthSeaWarned(Utc(7, 12), "STURM-Warnung", 500));
        board.AcknowledgeAll();
    }
    const QString acked = StoredAcks();
    ASSERT_TRUE(acked.contains(QStringLiteral("HELGOLAND=2"))) << acked.toStdString();

    {
        WarningBoard board;
        QSignalSpy rang(&board, &WarningBoard::Rang);
        Feed(board, Quiet(Utc(7, 9)), Arrival::Archive);
        Feed(board, NorthSeaWarned(Utc(7, 12), "STURM-Warnung", 500), Arrival::Archive);
        board.Tick();
        board.SetReceiverAttached(true);
        EXPECT_EQ(rang.count(), 0);
        EXPECT_TRUE(board.ActiveAlarms().isEmpty());
        EXPECT_EQ(StoredAcks(), acked);
        EXPECT_EQ(Row(board, "HELGOLAND").State, Status::Warning);
        EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::New);
    }

    // Newest a cancellation: no flash of the old warning, and the warning
    // being gone from the newest bulletin drops its acknowledgement.
    At(Utc(7, 15, 5));
    {
        WarningBoard board;
        QSignalSpy rang(&board, &WarningBoard::Rang);
        Feed(board, NorthSeaWarned(Utc(7, 12), "STURM-Warnung", 500), Arrival::Archive);
        Feed(board, Quiet(Utc(7, 15)), Arrival::Archive);
        EXPECT_EQ(StoredAcks(), acked); // not while the start still files
        board.Tick();
        EXPECT_EQ(rang.count(), 0);
        EXPECT_TRUE(StoredAcks().isEmpty());
        EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::Cancelled);
    }
}

TEST_F(BoardTest, CorrectionOrBetterCopyReplacesTheIssueInForce)
{
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    Wodl45Situation s = NorthSeaWarned(Utc(7, 5), "STURM-Warnung", 500);
    // A copy with a garbled sea area label first...
    board.Add(StoreLines(MakeWodl45(s).replace("WESTERN BALTIC:", "WESTRN BALTC:")), "WODL45", Arrival::Live,
              clock.NowUtc());
    EXPECT_EQ(Row(board, "WESTERN BALTIC").State, Status::Unknown);
    // ...then the same issue read in full replaces it.
    Feed(board, s);
    EXPECT_EQ(Row(board, "WESTERN BALTIC").State, Status::None);
    EXPECT_EQ(Row(board, "HELGOLAND").Delta, Change::New);
    // A repeat that reads less changes nothing.
    board.Add(StoreLines(MakeWodl45(s).replace("Helgoland:", "Hxlgxlxnd:")), "WODL45", Arrival::ReadOut,
              clock.NowUtc());
    EXPECT_EQ(Row(board, "WESTERN BALTIC").State, Status::None);
    EXPECT_EQ(board.SnapshotHeading(), "WODL45 EDZW 070500");

    // A correction of the same time replaces it, whatever it says.
    Wodl45Situation corrected = s;
    corrected.NorthSea.Kind = "ORKAN-Warnung";
    QByteArray text = MakeWodl45(corrected).replace("WODL45 EDZW 070500", "WODL45 EDZW 070500 CCA");
    board.Add(StoreLines(text), "WODL45", Arrival::Live, clock.NowUtc());
    EXPECT_EQ(board.SnapshotHeading(), "WODL45 EDZW 070500 CCA");
    EXPECT_EQ(board.Snapshot().Head.Bbb, "CCA");
    EXPECT_EQ(Row(board, "HELGOLAND").Strength, Level::Hurricane);
    EXPECT_EQ(Row(board, "HELGOLAND").Source, "NR. 500");
    // An uncorrected repeat after the correction changes nothing.
    Feed(board, s);
    EXPECT_EQ(Row(board, "HELGOLAND").Strength, Level::Hurricane);
    EXPECT_EQ(rang.count(), 2);
}

TEST_F(BoardTest, AlarmsTheWorstFirst)
{
    WarningBoard board;
    Wodl45Situation s = NorthSeaWarned(Utc(7, 5), "STURM-Warnung", 500);
    s.GermanBight = "SW 10.";
    s.WesternBaltic = "W 12.";
    s.SouthernBaltic = "W 7.";
    s.Baltic = {300, "SCHWERSTURM-Warnung", "West 9.", Utc(7, 4)};
    Feed(board, s);
    QList<QByteArray> order;
    for (const Alarm& alarm : board.ActiveAlarms())
        order.append(alarm.AreaId);
    const QList<QByteArray> expected = {"WESTERN BALTIC",
                                        "GERMAN BIGHT",
                                        "OSTFRIESISCHE KUESTE",
                                        "ELBMUENDUNG",
                                        "HELGOLAND",
                                        "NORDFRIESISCHE KUESTE",
                                        "ELBE VON HAMBURG BIS CUXHAVEN",
                                        "FLENSBURG BIS FEHMARN",
                                        "OESTLICH FEHMARN BIS RUEGEN",
                                        "BODDENGEWAESSER OST UND OESTLICH RUEGEN",
                                        "SOUTHERN BALTIC"};
    EXPECT_EQ(order, expected);
    // Among equals, my areas first.
    board.SetMyAreas({"HELGOLAND", "ELBMUENDUNG"});
    order.clear();
    for (const Alarm& alarm : board.ActiveAlarms())
        order.append(alarm.AreaId);
    EXPECT_EQ(order, (QList<QByteArray>{"ELBMUENDUNG", "HELGOLAND"}));
}

// A cut-off text is marked in the row and the alarm; an area not read now
// keeps what was last read and when.
TEST_F(BoardTest, CutOffAndLastKnown)
{
    WarningBoard board;
    Feed(board, NorthSeaWarned(Utc(7, 5), "STURM-Warnung", 500));
    At(Utc(7, 6, 5));
    QByteArray text = MakeWodl45(NorthSeaWarned(Utc(7, 6), "STURM-Warnung", 501));
    text.truncate(text.indexOf("Elbmuendung:\n\nSuedwest 6 bis 7") + 30);
    board.Add(StoreLines(text), "WODL45", Arrival::Live, clock.NowUtc());
    const AreaRow& elbe = Row(board, "ELBMUENDUNG");
    EXPECT_TRUE(elbe.CutOff);
    EXPECT_EQ(elbe.Mean, 7);
    const QList<Alarm> alarms = board.ActiveAlarms();
    EXPECT_TRUE(std::any_of(alarms.begin(), alarms.end(), [](const Alarm& a) { return a.CutOff; }));
    const AreaRow& helgoland = Row(board, "HELGOLAND"); // after the cut
    EXPECT_EQ(helgoland.State, Status::Unknown);
    EXPECT_EQ(helgoland.KnownState, Status::Warning);
    EXPECT_EQ(helgoland.KnownStrength, Level::Gale);
    EXPECT_EQ(helgoland.KnownUtc, Utc(7, 5));
    EXPECT_EQ(Row(board, "GERMAN BIGHT").KnownUtc, Utc(7, 6));
}

// An acknowledgement belongs to one warning: its area, its level and its
// issue. The same warning going on under the next number keeps it; another
// warning in the same area at the same level, found after a time away in
// which its end was never seen, rings.
TEST_F(BoardTest, AnAcknowledgementBelongsToOneIssue)
{
    At(Utc(7, 12, 5));
    {
        WarningBoard board;
        QSignalSpy rang(&board, &WarningBoard::Rang);
        Wodl45Situation s = NorthSeaWarned(Utc(7, 12), "STURM-Warnung", 500);
        s.GermanBight = "W 8.";
        Feed(board, s);
        board.AcknowledgeAll();
        EXPECT_TRUE(StoredAcks().contains(QStringLiteral("HELGOLAND=2@NR. 500")))
            << StoredAcks().toStdString();

        // The next WODL45 repeats the gale under the next number: no ring.
        At(Utc(7, 15, 5));
        s = NorthSeaWarned(Utc(7, 15), "STURM-Warnung", 501);
        s.GermanBight = "W 8.";
        Feed(board, s);
        EXPECT_TRUE(board.ActiveAlarms().isEmpty());
        EXPECT_EQ(rang.count(), 1);
        EXPECT_TRUE(StoredAcks().contains(QStringLiteral("HELGOLAND=2@NR. 501")))
            << StoredAcks().toStdString();
    }

    // A day away: the gales of 501 ended unseen; the newest bulletin from the
    // receiver's memory holds new gale warnings, in the coast block and in
    // the German Bight. They are other warnings and ring.
    At(Utc(8, 18, 5));
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    Wodl45Situation old = NorthSeaWarned(Utc(7, 15), "STURM-Warnung", 501);
    old.GermanBight = "W 8.";
    Feed(board, old, Arrival::Archive);
    Wodl45Situation fresh = NorthSeaWarned(Utc(8, 18), "STURM-Warnung", 504);
    fresh.GermanBight = "W 8.";
    Feed(board, fresh, Arrival::ReadOut);
    board.Tick();
    EXPECT_EQ(board.ActiveAlarms().size(), 6);
    EXPECT_GE(rang.count(), 1);
    EXPECT_FALSE(StoredAcks().contains(QStringLiteral("HELGOLAND"))) << StoredAcks().toStdString();

    // Acknowledgements stored before issues were kept still cover their area.
    WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), QStringLiteral("WarningAcks"),
                  QStringLiteral("HELGOLAND=3"));
    WarningBoard older;
    Feed(older, fresh);
    EXPECT_FALSE(AlarmKeys(older).contains("HELGOLAND"));
    EXPECT_TRUE(AlarmKeys(older).contains("ELBMUENDUNG"));
}

// The demo opens calm: its memory, moved to the present as at every demo
// start, leaves no alarm and no cancellation on the board; the warnings come
// later, over the demo's air.
TEST_F(BoardTest, TheDemoOpensCalm)
{
    At(QDateTime(QDate(2027, 3, 2), QTime(10, 0), QTimeZone::utc()));
    SimulatedReceiver demo(clock);
    ASSERT_GT(demo.LoadMessagesFromFolder(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/demo")), 40);
    demo.RestampMemory(TheClock().NowUtc());
    WarningBoard board;
    QSignalSpy rang(&board, &WarningBoard::Rang);
    for (const QByteArray& message : demo.Messages()) {
        const QList<QByteArray> lines = SplitLines(message);
        ASSERT_GE(lines.size(), 2);
        board.Add(lines, lines[1].trimmed().split(' ').value(0), Arrival::ReadOut, TheClock().NowUtc());
    }
    board.SetReceiverAttached(true);
    board.Tick();
    EXPECT_EQ(board.State(), Freshness::Current);
    EXPECT_TRUE(board.ActiveAlarms().isEmpty()) << AlarmKeys(board).join(' ').toStdString();
    EXPECT_TRUE(board.Cancellations().isEmpty());
    EXPECT_EQ(rang.count(), 0);
}
