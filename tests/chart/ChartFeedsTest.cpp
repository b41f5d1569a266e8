#include "chart/ChartFeeds.h"
#include "chart/BulletinLayers.h"
#include "chart/ShipPlots.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationService.h"
#include "platform/Clock.h"
#include "support/Corpus.h"
#include "support/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}
} // namespace

// A record's values land in their places of the plot; a record without a
// place or saying NIL has none.
TEST(ChartFeedsTest, ARecordBecomesItsPlot)
{
    const QDateTime received(QDate(2026, 11, 20), QTime(23, 0), Qt::UTC);
    const std::optional<StationPlot> plot =
        PlotOfObservation(ObservationFromReport("DBBH 20181 99543 10072 41496 62312 10123 20087 40198 52015 "
                                                "22254 00115 20302",
                                                received));
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->callSign, QStringLiteral("DBBH"));
    EXPECT_EQ(plot->timeUtc, QDateTime(QDate(2026, 11, 20), QTime(18, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(plot->position.lat, 54.3);
    EXPECT_DOUBLE_EQ(plot->position.lon, 7.2);
    EXPECT_EQ(plot->cloudOktas, 6);
    EXPECT_EQ(plot->windDirection, 230);
    ASSERT_TRUE(plot->windKnots);
    EXPECT_NEAR(*plot->windKnots, 12 * 3600.0 / 1852.0, 1e-9); // iw 1: metres per second
    EXPECT_EQ(plot->airTempC, 12.3);
    EXPECT_EQ(plot->dewPointC, 8.7);
    EXPECT_EQ(plot->pressureHpa, 1019.8);
    EXPECT_EQ(plot->tendencyCode, 2);
    EXPECT_EQ(plot->tendencyHpa, 1.5);
    EXPECT_EQ(plot->waveHeightM, 1.0); // 20302: wind waves of 2 half metres
    EXPECT_FALSE(plot->calm);

    const auto calm =
        PlotOfObservation(ObservationFromReport("DBBH 20184 99543 10072 46/// 00000 10123", received));
    ASSERT_TRUE(calm);
    EXPECT_TRUE(calm->calm);
    EXPECT_EQ(calm->cloudOktas, 0);
    EXPECT_FALSE(PlotOfObservation(ObservationFromReport("DBBH NIL", received)));
}

// Our point forecast through the reader: the slider's times in order,
// the cut row of the last point marked, and an older forecast arriving later
// changes nothing.
TEST(ChartFeedsTest, OurPointForecastWithItsTimesInOrder)
{
    QFile file(QStringLiteral(NIMBOLO_TEST_DATA "/bulletins/fqew57_point.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QDateTime received(QDate(2026, 10, 14), QTime(1, 10), Qt::UTC);

    NewestForecast newest;
    EXPECT_FALSE(newest.Add(Lines("ZCZC 1\nFQEN50 EDZW 140000\nDEUTSCHE BUCHT:\nNNNN"), received));
    ASSERT_TRUE(newest.Add(Lines(text), received));
    const ForecastSet& set = newest.Set();
    EXPECT_EQ(set.heading, QStringLiteral("FQEW57 EDZW 140000"));
    ASSERT_EQ(set.points.size(), 2);
    EXPECT_EQ(set.points[0].name, QStringLiteral("BISKAYA-N"));
    EXPECT_DOUBLE_EQ(set.points[0].position.lat, 46.5);
    EXPECT_DOUBLE_EQ(set.points[0].position.lon, -4.0);
    const ForecastStep& second = set.points[0].steps[1]; // "MI 14. 06Z: NW 7-8 9 3.5 M SH //"
    EXPECT_EQ(second.timeUtc, QDateTime(QDate(2026, 10, 14), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(second.meanBft, 8);
    EXPECT_EQ(second.gustBft, 9);
    EXPECT_EQ(second.waveM, 3.5);
    EXPECT_EQ(second.direction, QStringLiteral("NW"));

    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    ASSERT_EQ(timeline.times.size(), 5); // MI 14. 00Z to DO 15. 00Z, six hours apart
    for (qsizetype i = 0; i < timeline.times.size(); ++i) {
        EXPECT_EQ(timeline.times[i].timeUtc,
                  QDateTime(QDate(2026, 10, 14), QTime(0, 0), Qt::UTC).addSecs(i * 21600))
            << i;
        EXPECT_EQ(timeline.times[i].cut, i == 3) << i; // the last point's "MI 14. 18" ends the text
    }

    QByteArray older = text;
    older.replace("FQEW57 EDZW 140000", "FQEW57 EDZW 131200").replace("14.10.26, 00 UTC", "13.10.26, 12 UTC");
    EXPECT_FALSE(newest.Add(Lines(older), received));
    EXPECT_EQ(newest.Set().heading, QStringLiteral("FQEW57 EDZW 140000"));
}

// The same on the real one where present.
TEST(ChartFeedsTest, TheNewestPointForecastWithItsTimesInOrder)
{
    REQUIRE_CORPUS_FILE(text, QStringLiteral("bulletins/FQEW57_EDZW_270000_rtty.txt"));
    const QDateTime received(QDate(2026, 9, 27), QTime(1, 0), Qt::UTC);

    NewestForecast newest;
    EXPECT_FALSE(newest.Add(Lines("ZCZC 1\nFQEN50 EDZW 270000\nDEUTSCHE BUCHT:\nNNNN"), received));
    ASSERT_TRUE(newest.Add(Lines(text), received));
    const ForecastSet& set = newest.Set();
    EXPECT_EQ(set.heading, QStringLiteral("FQEW57 EDZW 270000"));
    ASSERT_EQ(set.points.size(), 3);
    EXPECT_EQ(set.points[0].name, QStringLiteral("SUEDL.IRL."));
    EXPECT_DOUBLE_EQ(set.points[0].position.lat, 50.9);
    EXPECT_DOUBLE_EQ(set.points[0].position.lon, -7.7);
    const ForecastStep& second = set.points[0].steps[1]; // "SO 27. 06Z: S-SW 6-7 9 3 M SH //"
    EXPECT_EQ(second.timeUtc, QDateTime(QDate(2026, 9, 27), QTime(6, 0), Qt::UTC));
    EXPECT_EQ(second.meanBft, 7);
    EXPECT_EQ(second.gustBft, 9);
    EXPECT_EQ(second.waveM, 3.0);
    EXPECT_EQ(second.direction, QStringLiteral("S-SW"));

    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    ASSERT_EQ(timeline.times.size(), 7); // SO 27. 00Z to MO 28. 12Z, six hours apart
    for (qsizetype i = 0; i < timeline.times.size(); ++i) {
        EXPECT_EQ(timeline.times[i].timeUtc,
                  QDateTime(QDate(2026, 9, 27), QTime(0, 0), Qt::UTC).addSecs(i * 21600))
            << i;
        EXPECT_EQ(timeline.times[i].cut, i == 3) << i; // the last point's "SO 27. 18" ends the text
    }

    // An older forecast arriving later changes nothing.
    QByteArray older = text;
    older.replace("FQEW57 EDZW 270000", "FQEW57 EDZW 261200").replace("27.09.26, 00 UTC", "26.09.26, 12 UTC");
    EXPECT_FALSE(newest.Add(Lines(older), received));
    EXPECT_EQ(newest.Set().heading, QStringLiteral("FQEW57 EDZW 270000"));
}

// The program's chart sources: the observations of the last 24 hours as
// plots, and the export of the plots asked for, in the named file's format.
TEST(ChartFeedsTest, SourcesGiveRecentPlotsAndExportThoseAskedFor)
{
    VirtualClock clock;
    clock.SetStartUtc(QDateTime(QDate(2026, 11, 20), QTime(23, 0), Qt::UTC));
    SetClock(&clock);
    ObservationService observations;
    const QByteArray bulletin = "ZCZC 1\r\nSMVD01 EDZW 201800\r\nBBXX\r\n"
                                "DBBH 20181 99543 10072 41496 62312 10123 40198=\r\n"
                                "DHOO 19181 99553 10082 41496 80000 10110 40190=\r\n"
                                "PBAA 20181 99560 10050 41496 80000 10110 40190=\r\nNNNN\r\n";
    observations.AddBulletin(bulletin.split('\n'), clock.NowUtc());
    NewestForecast forecast;
    const ChartSources sources = ChartSourcesFor(observations, nullptr, forecast);
    const std::vector<StationPlot> plots = sources.plots();
    ASSERT_EQ(plots.size(), 2u); // DHOO's report of the 19th is older than a day
    EXPECT_TRUE(sources.forecast().points.isEmpty());

    const QString path =
        QDir::temp().filePath(QStringLiteral("chart-feeds-%1.csv").arg(QCoreApplication::applicationPid()));
    QString error;
    ASSERT_TRUE(sources.exportPlots({1}, path, QString(), error)) << error.toStdString();
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray written = csv.readAll();
    csv.remove();
    EXPECT_EQ(written.count('\n'), 2) << written.constData(); // a head and one row
    EXPECT_TRUE(written.contains(plots[1].callSign.toLatin1()));
    EXPECT_FALSE(written.contains(plots[0].callSign.toLatin1()));
    SetClock(nullptr);
}

// The command line tool reads its layers with the land check of the store.
TEST(ChartFeedsTest, BulletinLayersMarkAReportOnLand)
{
    const QByteArray text = "ZCZC 110\nSMDL01 EDZW 151200\nBBXX\n"
                            "DBLK 15124 99562 10093 41598 62318 10058 20021 40132 52012=\n"
                            "PHBT 15121 99541 10078 41798 40712 10245 20200 40205=\nNNNN\n";
    const QDateTime received(QDate(2026, 9, 15), QTime(13, 0), Qt::UTC);
    const auto land = LoadLandDataFile(RuntimeFile(QStringLiteral("chart/land.dat"))).data;
    ASSERT_TRUE(land);
    const BulletinLayers checked = ReadBulletinLayers({{text, received}}, land);
    ASSERT_EQ(checked.plots.size(), 2u);
    for (const StationPlot& plot : checked.plots) {
        const bool inland = plot.callSign == QStringLiteral("DBLK"); // Jutland; PHBT lies off Heligoland
        EXPECT_EQ(plot.flags.contains(QStringLiteral("position_on_land")), inland)
            << plot.callSign.toStdString();
    }
    const BulletinLayers unchecked = ReadBulletinLayers({{text, received}});
    for (const StationPlot& plot : unchecked.plots)
        EXPECT_FALSE(plot.flags.contains(QStringLiteral("position_on_land")));
}
