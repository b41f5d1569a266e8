// What the briefing takes from the history: the forecasts and warnings of
// the last days, the ship reports of the last hours only.
#include "briefing/BriefingSources.h"
#include "history/HistoryFixture.h"

using briefing::Source;

namespace {
// Uses the clock, Open, Add, Path and history of HistoryFixture as they are; the empty class only
// gives these tests their own name.
class BriefingSourcesTest : public HistoryFixture
{
};
} // namespace

TEST_F(BriefingSourcesTest, ShipReportsOfTheLastHoursBesideTheForecasts)
{
    // The same instant goes to SourcesFromHistory below, so ages count back from it: 25 min for
    // DBAI, 12 h 25 min for OLDIE, 13 h 20 min for the forecast.
    const QDateTime now = Utc(2026, 10, 15, 9, 30);
    clock.SetStartUtc(now);
    Open();
    Add("ZCZC 120\r\nSYNOPS EDZW 150900\r\nBBXX\r\nDBAI 15094 99545 10079 41496 82325 10123=\r\nNNNN\r\n",
        HistorySource::Live, Utc(2026, 10, 15, 9, 5), 20);
    Add("ZCZC 121\r\nSYNOPS EDZW 142100\r\nBBXX\r\nOLDIE 14214 99545 10079 41496 82325 10123=\r\nNNNN\r\n",
        HistorySource::Live, Utc(2026, 10, 14, 21, 5), 20);
    Add(ReadFile(QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/fqen50_142000.txt")),
        HistorySource::Live, Utc(2026, 10, 14, 20, 10), 4);
    // Flush writes the added bulletins out so that a separate THistoryReader opened on the same
    // path sees all three.
    history->Flush();

    THistoryReader history;
    ASSERT_TRUE(history.Open(Path()));
    QList<Source> sources;
    // Only the ship report of the last hours and the forecast of the day before are expected in
    // the joined texts; OLDIE is not.
    ASSERT_TRUE(briefing::SourcesFromHistory(history, now, sources));
    QByteArray all;
    for (const Source& s : sources)
        all += s.Text;
    EXPECT_TRUE(all.contains("DBAI 15094")) << all.constData();
    EXPECT_FALSE(all.contains("OLDIE")) << "observed 12 h before: no use to the briefing";
    EXPECT_TRUE(all.contains("FQDL50 DWHA 142000")) << "a forecast of the day before stays";
}
