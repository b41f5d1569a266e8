/*
 * Tests that WarningTimelineOf turns history entries, handed over newest first, into columns
 * ordered oldest first, with one row per place. StoredText makes a HistoryEntry from bulletin
 * text: the heading is taken from the WODL45 line, and first receipt is ten minutes after issue.
 * Stored reads from the shared corpus, and that test is skipped when the corpus is absent; Ours
 * reads the project's own test data. Each test also builds a copy cut before "COASTAL AREA
 * WARNINGS" and expects its coast sections to turn Unknown while its sea areas keep their state.
 */
#include "historyview/WarningTimeline.h"
#include "support/Corpus.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
using bulletins::Level;
using bulletins::Status;

// Empty text, which is what an unreadable file yields, gives nullopt so that callers can assert or
// skip. The heading runs from "WODL45" to the end of its line, and trimmed drops the trailing CR.
std::optional<HistoryEntry> StoredText(const QByteArray& text, const QDateTime& issued)
{
    HistoryEntry e;
    e.Text = text;
    if (e.Text.isEmpty())
        return std::nullopt;
    const qsizetype at = e.Text.indexOf("WODL45");
    e.Heading = QString::fromLatin1(e.Text.mid(at, e.Text.indexOf('\n', at) - at).trimmed());
    e.IssuedUtc = issued;
    // 600 s: first receipt is ten minutes after issue.
    e.FirstReceivedUtc = issued.addSecs(600);
    return e;
}

std::optional<HistoryEntry> Stored(const char* name, const QDateTime& issued)
{
    return StoredText(ReadCorpusFile(QStringLiteral("bulletins/") + QLatin1String(name)), issued);
}

// A file that does not open becomes an empty QByteArray, so StoredText returns nullopt.
std::optional<HistoryEntry> Ours(const char* name, const QDateTime& issued)
{
    QFile file(QStringLiteral(NIMBOLO_TEST_DATA "/bulletins/") + QLatin1String(name));
    return StoredText(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), issued);
}

// Linear search of the rows by place Id; -1 when absent, which the tests reject with ASSERT_GE.
qsizetype Row(const WarningTimeline& t, QByteArrayView id)
{
    for (qsizetype i = 0; i < t.Places.size(); ++i) {
        if (t.Places[i]->Id == id)
            return i;
    }
    return -1;
}
} // namespace

// Ours: a stormy issue, a quiet one the next day, then a copy cut before its
// coast blocks, handed over newest first as the history stores them.
TEST(WarningTimelineTest, OurBulletinsOldestFirstAndACutCopyUnknown)
{
    // Stormy issue 13 Oct 03:00, quiet 14 Oct 09:00, cut copy 14 Oct 10:00. They are passed in the
    // order cut, quiet, stormy, and the columns are expected in the order stormy, quiet, cut,
    // sorted by IssuedUtc and not by input order.
    const QDateTime stormyAt(QDate(2026, 10, 13), QTime(3, 0), Qt::UTC);
    const QDateTime quietAt(QDate(2026, 10, 14), QTime(9, 0), Qt::UTC);
    const auto stormy = Ours("wodl45_stormy.txt", stormyAt);
    const auto quiet = Ours("wodl45_quiet.txt", quietAt);
    ASSERT_TRUE(stormy && quiet);
    HistoryEntry cut = *stormy;
    // Keeps only the text before the coast blocks, so the sea-area part is still there to be read.
    cut.Text = cut.Text.left(cut.Text.indexOf("COASTAL AREA WARNINGS"));
    cut.IssuedUtc = quietAt.addSecs(3600);

    const WarningTimeline t = WarningTimelineOf({cut, *quiet, *stormy});
    ASSERT_EQ(t.Columns.size(), 3);
    EXPECT_EQ(t.Columns[0].IssuedUtc, stormyAt);
    EXPECT_EQ(t.Columns[1].IssuedUtc, quietAt);
    EXPECT_EQ(t.Columns[0].Heading, QStringLiteral("WODL45 DWHA 130300"));
    const qsizetype south = Row(t, "SOUTHERN BALTIC");
    const qsizetype helgoland = Row(t, "HELGOLAND");
    ASSERT_GE(south, 0);
    ASSERT_GE(helgoland, 0);
    EXPECT_EQ(t.Columns[0].Cells[south].State, Status::Warning);
    EXPECT_EQ(t.Columns[0].Cells[south].Strength, Level::StrongWind);
    EXPECT_EQ(t.Columns[0].Cells[helgoland].State, Status::Warning);
    EXPECT_EQ(t.Columns[1].Cells[south].State, Status::None);
    // Every row must be a sea area or a coast section, never a forecast area. The quiet column
    // must be None everywhere, and in the cut column every North Sea or Baltic section must be
    // Unknown.
    EXPECT_GT(t.Places.size(), 10);
    for (qsizetype r = 0; r < t.Places.size(); ++r) {
        EXPECT_NE(t.Places[r]->Kind, bulletins::PlaceKind::ForecastSeaArea) << t.Places[r]->Id.constData();
        EXPECT_EQ(t.Columns[1].Cells[r].State, Status::None) << t.Places[r]->Id.constData();
        if (t.Places[r]->Kind == bulletins::PlaceKind::NorthSeaSection ||
            t.Places[r]->Kind == bulletins::PlaceKind::BalticSection) {
            EXPECT_EQ(t.Columns[2].Cells[r].State, Status::Unknown) << t.Places[r]->Id.constData();
        }
    }
    EXPECT_EQ(t.Columns[2].Cells[south].State, Status::Warning); // the sea part was there
}

// The real WODL45 of 7 October 2026 in the order they were issued, whatever
// order the history gives them: the German Bight goes from no warning to
// strong wind; every coast section is answered; a bulletin cut before its
// coast blocks leaves those unknown, never none.
TEST(WarningTimelineTest, EveryPlaceThroughTheStoredBulletinsOldestFirst)
{
    // Early at 09:00, noon at 12:00 and the cut copy of noon at 13:00 on 7 Oct; without both
    // corpus files the test is skipped rather than failed.
    const QDateTime morning(QDate(2026, 10, 7), QTime(9, 0), Qt::UTC);
    const auto early = Stored("WODL45_EDZW_070900.txt", morning);
    const auto noon = Stored("WODL45_EDZW_071200.txt", morning.addSecs(3 * 3600));
    if (!early || !noon)
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("bulletins/WODL45_EDZW_07*.txt"));
    HistoryEntry cut = *noon;
    cut.Text = cut.Text.left(cut.Text.indexOf("COASTAL AREA WARNINGS"));
    cut.IssuedUtc = morning.addSecs(4 * 3600);

    const WarningTimeline t = WarningTimelineOf({cut, *noon, *early}); // newest first, as stored
    ASSERT_EQ(t.Columns.size(), 3);
    EXPECT_EQ(t.Columns[0].IssuedUtc, morning);
    EXPECT_EQ(t.Columns[1].IssuedUtc, morning.addSecs(3 * 3600));
    EXPECT_EQ(t.Columns[0].Heading, QStringLiteral("WODL45 DWHA 070900"));
    const qsizetype bight = Row(t, "GERMAN BIGHT");
    const qsizetype baltic = Row(t, "WESTERN BALTIC");
    ASSERT_GE(bight, 0);
    ASSERT_GE(baltic, 0);
    // German Bight: no warning at 09:00, a strong-wind warning at 12:00; the Western Baltic stays
    // None at noon.
    EXPECT_EQ(t.Columns[0].Cells[bight].State, Status::None);
    EXPECT_EQ(t.Columns[1].Cells[bight].State, Status::Warning);
    EXPECT_EQ(t.Columns[1].Cells[bight].Strength, Level::StrongWind);
    EXPECT_EQ(t.Columns[1].Cells[baltic].State, Status::None);
    // Sea areas and both coasts' sections, and nothing of the forecast areas.
    EXPECT_GT(t.Places.size(), 10);
    for (const bulletins::Place* place : t.Places)
        EXPECT_NE(place->Kind, bulletins::PlaceKind::ForecastSeaArea) << place->Id.constData();
    for (qsizetype r = 0; r < t.Places.size(); ++r) {
        // The full noon bulletin answers every place, so none of its cells may be Unknown.
        EXPECT_NE(t.Columns[1].Cells[r].State, Status::Unknown) << t.Places[r]->Id.constData();
        if (t.Places[r]->Kind == bulletins::PlaceKind::NorthSeaSection ||
            t.Places[r]->Kind == bulletins::PlaceKind::BalticSection) {
            EXPECT_EQ(t.Columns[2].Cells[r].State, Status::Unknown) << t.Places[r]->Id.constData();
        }
    }
    EXPECT_EQ(t.Columns[2].Cells[bight].State, Status::Warning); // the sea part was there
}
