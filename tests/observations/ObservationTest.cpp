// The record of a ship report, its values read off FM 13 by hand.
#include "observations/FullDecoding.h"
#include "observations/ObservationBuilder.h"
#include "platform/LocaleFacts.h"
#include "support/Corpus.h"
#include "support/TestFolders.h"
#include "synop/Synop.h"
#include "synop/SynopReports.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Builds a UTC time; the minute defaults to 0 because most reports carry only the hour.
QDateTime Utc(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Reads the corpus as JSON Lines, one object per non-blank line. A missing file gives an empty
// list, which the corpus test turns into a skip.
QList<QJsonObject> CorpusReports()
{
    QFile file(CorpusPath(QStringLiteral("ship-reports.jsonl")));
    QList<QJsonObject> reports;
    if (!file.open(QIODevice::ReadOnly))
        return reports;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            reports.append(QJsonDocument::fromJson(line).object());
    }
    return reports;
}
} // namespace

TEST(Observation, ReportWithWavesSwellAndWetBulb)
{
    // A8OK5 of the corpus.
    const ShipObservation obs = ObservationFromReport("A8OK5 14183 99132 51250 41598 50816 10280 20229 40152 "
                                                      "51014 70222 83145 22214 04273 20302 316// 40504 "
                                                      "5//// 80245",
                                                      Utc(2026, 12, 15, 6));
    // Received at 06 UTC on the 15th, day 14 hour 18 from 14183 resolves to the evening before,
    // not to a time after reception.
    EXPECT_EQ(obs.CallSign, "A8OK5");
    EXPECT_EQ(obs.Day, 14);
    EXPECT_EQ(obs.Hour, 18);
    EXPECT_EQ(obs.TimeUtc, Utc(2026, 12, 14, 18));
    // 99132 gives 13.2 degrees, and 51250 gives quadrant 5 with 125.0 degrees, so both signs come
    // out negative.
    EXPECT_EQ(obs.LatitudeDeg, -13.2); // quadrant 5: south and west
    EXPECT_EQ(obs.LongitudeDeg, -125.0);
    EXPECT_EQ(obs.Unit, WindUnit::Knots); // iw 3: knots, estimated
    EXPECT_EQ(obs.WindMeasured, false);
    EXPECT_EQ(obs.PrecipIndicator, '4');
    EXPECT_EQ(obs.StationType, '1');
    // 41598 carries visibility code 98, which the record turns into 20000 m.
    EXPECT_EQ(obs.CloudBaseCode, '5');
    EXPECT_EQ(obs.VisibilityCode, 98);
    EXPECT_EQ(obs.VisibilityM, 20000.0);
    EXPECT_EQ(obs.TotalCloudOktas, 5);
    // 50816 gives five oktas, direction 08 in tens of degrees, and 16; a speed already in knots is
    // copied unchanged into WindSpeedKn.
    EXPECT_EQ(obs.WindDirection, DirectionKind::Degrees);
    EXPECT_EQ(obs.WindDirectionDeg, 80);
    EXPECT_EQ(obs.WindSpeed, 16);
    EXPECT_EQ(obs.WindSpeedKn, 16.0);
    // 10280 and 20229 have sign digit 0 and a tenth; 40152 is 1015.2 hPa, and 51014 is tendency 1
    // with 1.4 hPa.
    EXPECT_EQ(obs.AirTempC, 28.0);
    EXPECT_EQ(obs.DewPointC, 22.9);
    EXPECT_EQ(obs.SeaLevelPressureHpa, 1015.2);
    EXPECT_EQ(obs.TendencyCode, '1');
    EXPECT_EQ(obs.PressureChangeHpa, 1.4);
    EXPECT_EQ(obs.PresentWeather, "02");
    EXPECT_EQ(obs.PastWeather1, '2');
    EXPECT_EQ(obs.PastWeather2, '2');
    // 83145 gives the cloud codes, and after 222 the group 22214 gives the ship's direction and
    // speed codes.
    EXPECT_EQ(obs.LowCloudAmountCode, '3');
    EXPECT_EQ(obs.LowCloud, '1');
    EXPECT_EQ(obs.MiddleCloud, '4');
    EXPECT_EQ(obs.HighCloud, '5');
    EXPECT_EQ(obs.ShipDirectionCode, '1');
    EXPECT_EQ(obs.ShipSpeedCode, '4');
    EXPECT_EQ(obs.SeaTempMethod, '4'); // hull contact sensor, above zero
    EXPECT_EQ(obs.SeaTempC, 27.3);
    EXPECT_EQ(obs.WindWavePeriodS, 3.0); // 20302: 3 s, 2 half metres
    EXPECT_EQ(obs.WindWaveHeightM, 1.0);
    EXPECT_EQ(obs.Swell[0].direction, DirectionKind::Degrees);
    // 316// gives 160 degrees for the first system; the slashes leave the second without a
    // direction.
    EXPECT_EQ(obs.Swell[0].directionDeg, 160);
    EXPECT_EQ(obs.Swell[1].direction, DirectionKind::Missing);
    EXPECT_EQ(obs.Swell[0].periodS, 5.0); // 40504: 5 s, 2 m
    EXPECT_EQ(obs.Swell[0].heightM, 2.0);
    EXPECT_FALSE(obs.Swell[1].periodS.has_value());
    EXPECT_EQ(obs.WetBulbType, '0');
    EXPECT_EQ(obs.WetBulbC, 24.5);
    // Without an instrument wave group, the wind wave height is the one returned.
    EXPECT_EQ(obs.WaveHeightM(), 1.0);
    EXPECT_TRUE(obs.Flags.isEmpty());
    EXPECT_FALSE(obs.LandChecked);

    // RawGroup returns the report's own text for a group: both position groups together, and an
    // empty string for a group the report lacks.
    EXPECT_EQ(obs.RawGroup(ObsGroup::Position), "99132 51250");
    EXPECT_EQ(obs.RawGroup(ObsGroup::SeaTemp), "04273");
    EXPECT_EQ(obs.RawGroup(ObsGroup::WindWaves), "20302");
    EXPECT_EQ(obs.RawGroup(ObsGroup::Swell1), "40504");
    EXPECT_EQ(obs.RawGroup(ObsGroup::Swell2), "5////");
    EXPECT_EQ(obs.RawGroup(ObsGroup::InstrumentWaves), "");
}

TEST(Observation, BuoyWithInstrumentWavesInMetresPerSecond)
{
    // 51002 of the corpus: a buoy, wind in m/s measured.
    const ShipObservation obs =
        ObservationFromReport("51002 19001 99170 71577 46/// /0709 10267 20232 30132 40135 92350 22251 00268 "
                              "10804 20604 310// 40802 "
                              "61234 70021 80092 333 91212 555 11102 22108 8//10 92344",
                              Utc(2026, 12, 19, 3));
    // Day 19 hour 00 is taken against 03 UTC the same day. 92350 records an exact time of 23:50
    // but does not move TimeUtc.
    EXPECT_EQ(obs.TimeUtc, Utc(2026, 12, 19, 0));
    EXPECT_EQ(obs.LatitudeDeg, 17.0); // quadrant 7: north and west
    EXPECT_EQ(obs.LongitudeDeg, -157.7);
    EXPECT_EQ(obs.Unit, WindUnit::MetresPerSecond);
    EXPECT_EQ(obs.WindMeasured, true);
    // In /0709 the total cloud is missing, so there are no oktas, and 46/// leaves no visibility
    // code.
    EXPECT_EQ(obs.TotalCloudCode, '/');
    EXPECT_FALSE(obs.TotalCloudOktas.has_value());
    EXPECT_FALSE(obs.VisibilityCode.has_value());
    EXPECT_EQ(obs.WindDirectionDeg, 70);
    EXPECT_EQ(obs.WindSpeed, 9);
    // 9 m/s times about 1.944 gives 17.49 kn.
    EXPECT_NEAR(*obs.WindSpeedKn, 17.49, 0.01); // 9 m/s
    EXPECT_EQ(obs.StationPressureHpa, 1013.2);
    EXPECT_EQ(obs.SeaLevelPressureHpa, 1013.5);
    EXPECT_EQ(obs.ExactHour, 23);
    EXPECT_EQ(obs.ExactMinute, 50);
    EXPECT_EQ(obs.SeaTempC, 26.8);
    // 10804 is the instrument wave group, 8 s and 4 half metres; 20604 gives the wind waves, 6 s
    // and 2.0 m.
    EXPECT_EQ(obs.InstrumentWavePeriodS, 8.0);
    EXPECT_EQ(obs.InstrumentWaveHeightM, 2.0);
    EXPECT_EQ(obs.WindWavePeriodS, 6.0);
    EXPECT_EQ(obs.WindWaveHeightM, 2.0);
    EXPECT_EQ(obs.Swell[0].directionDeg, 100);
    EXPECT_EQ(obs.Swell[0].periodS, 8.0);
    EXPECT_EQ(obs.Swell[0].heightM, 1.0);
    // 61234 gives ice accretion type 1, 23 cm and rate code 4; 70021 gives the wave height in
    // tenths, 2.1 m.
    EXPECT_EQ(obs.IceAccretionType, '1');
    EXPECT_EQ(obs.IceThicknessCm, 23.0);
    EXPECT_EQ(obs.IceAccretionRate, '4');
    EXPECT_EQ(obs.WaveHeightTenthsM, 2.1);
    EXPECT_EQ(obs.WaveHeightM(), 2.1); // the instrument's tenths come first
    EXPECT_EQ(obs.WetBulbC, 9.2);
    EXPECT_FALSE(obs.Gust10Min.has_value()); // 912ff is no gust
}

TEST(Observation, GustsCalmVariableIceAndAutomaticWeather)
{
    const QDateTime received = Utc(2026, 12, 15, 13);
    // ff 99 in knots: 00fff carries 105 kn; 910 99 and 00112: 112 kn; 911: 45 kn.
    ShipObservation obs = ObservationFromReport(
        "SHIP 15124 99543 10072 17596 82899 00105 10123 76162 22254 00115 ICE 12631 333 91099 00112 91145",
        received);
    EXPECT_EQ(obs.WindSpeed, 105);
    EXPECT_EQ(obs.RawGroup(ObsGroup::HighWind), "00105");
    // 17596 has ix 7, which makes the station automatic, so 76162 is read with the automatic
    // present-weather code.
    EXPECT_EQ(obs.StationType, '7');
    EXPECT_EQ(obs.PresentWeather, "61"); // wawa: rain, not freezing, slight
    EXPECT_EQ(obs.Gust10Min, 112);
    EXPECT_EQ(obs.Gust10MinKn, 112.0);
    // The gust's raw text holds both groups, because 910 with 99 only says that the speed follows
    // in 00fff.
    EXPECT_EQ(obs.RawGroup(ObsGroup::Gust10Min), "91099 00112");
    EXPECT_EQ(obs.GustPeriod, 45);
    // The ICE group keeps its own text, and 00115 before it stays the sea temperature.
    EXPECT_EQ(obs.IceGroup, "12631");
    EXPECT_EQ(obs.RawGroup(ObsGroup::Ice), "ICE 12631");
    EXPECT_EQ(obs.SeaTempC, 11.5); // the ice group is no sea temperature

    obs =
        ObservationFromReport("SHIP 15124 99543 10072 41496 80000 22254 01012 ICE NEW ICE FORMING", received);
    // 80000 gives direction 00 and speed 00, so the wind is calm with no degrees.
    EXPECT_EQ(obs.WindDirection, DirectionKind::Calm);
    EXPECT_FALSE(obs.WindDirectionDeg.has_value());
    EXPECT_EQ(obs.WindSpeed, 0);
    EXPECT_EQ(obs.SeaTempC, -1.2);
    // Text after ICE that is not a group is kept whole as plain language.
    EXPECT_EQ(obs.IcePlainText, "NEW ICE FORMING");
    EXPECT_TRUE(obs.IceGroup.isEmpty());

    obs = ObservationFromReport("SHIP 15124 99543 10072 41496 89912 22254 03012 3//99", received);
    // 89912 has direction 99, which is variable; 3//99 leaves the first swell missing and puts 99
    // in the second.
    EXPECT_EQ(obs.WindDirection, DirectionKind::Variable);
    EXPECT_FALSE(obs.WindDirectionDeg.has_value());
    EXPECT_EQ(obs.SeaTempC, -1.2); // ss 3: bucket, below zero
    EXPECT_EQ(obs.Swell[0].direction, DirectionKind::Missing);
    EXPECT_EQ(obs.Swell[1].direction, DirectionKind::Variable); // confused sea

    // "222" in the place of the day and hour is a day 22, not section 2.
    obs = ObservationFromReport("SHIP 22234 99543 10072 22296 22212", received);
    // Received on 15 December at 13 UTC, day 22 would lie ahead, so it resolves to 22 November.
    // 22296 gives station type 2, 22212 a direction of 220, and with no section 2 the ship speed
    // code stays '\0'.
    EXPECT_EQ(obs.Day, 22);
    EXPECT_EQ(obs.Hour, 23);
    EXPECT_EQ(obs.TimeUtc, Utc(2026, 11, 22, 23));
    EXPECT_EQ(obs.StationType, '2');
    EXPECT_EQ(obs.WindDirectionDeg, 220);
    EXPECT_EQ(obs.ShipSpeedCode, '\0');

    // A NIL report is marked as such and carries no valid time.
    obs = ObservationFromReport("DBBH NIL", received);
    EXPECT_TRUE(obs.Nil);
    EXPECT_FALSE(obs.TimeUtc.isValid());
}

TEST(Observation, BulletinGivesEveryReportButNil)
{
    const QByteArray bulletin = "ZCZC 113\r\nSYNOPS EDZW 151335\r\nBBXX\r\n"
                                "DBLK 15124 99541 10079 41598 62318 10058 20021 40132 52012\r\n"
                                "76162 86562 22263 00071 20304 32527 =\r\n"
                                "DHZL NIL=\r\n"
                                "C6FZ8 15124 99597 10026 41199 82820 10012 20005 40039 52021 =\r\n"
                                "NNNN\r\n";
    // DBLK runs over two lines up to its "=", and the NIL report makes no record, which leaves
    // two.
    const QList<ShipObservation> records = ObservationsFromBulletin(bulletin, Utc(2026, 12, 15, 13, 40));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].CallSign, "DBLK");
    EXPECT_EQ(records[0].WindWaveHeightM, 2.0);
    // 32527 gives 250 and 270 degrees for the two swell systems.
    EXPECT_EQ(records[0].Swell[0].directionDeg, 250);
    EXPECT_EQ(records[0].Swell[1].directionDeg, 270);
    EXPECT_EQ(records[1].CallSign, "C6FZ8");
    EXPECT_EQ(records[1].TimeUtc, Utc(2026, 12, 15, 12));
}

TEST(Observation, DayOfMonthResolvedAgainstReception)
{
    struct Case
    {
        int day;
        int hour;
        QDateTime received;
        QDateTime expected; // invalid: cannot be
    };
    // The result is the latest date with that day and hour that is not too far past reception. A
    // few hours ahead is kept, even into the next month or year. A full day ahead goes back a
    // month, and a day the month lacks goes back further.
    const Case cases[] = {
        {15, 12, Utc(2026, 12, 15, 11), Utc(2026, 12, 15, 12)}, // an hour ahead of the clock
        {16, 12, Utc(2026, 12, 15, 11), Utc(2026, 11, 16, 12)}, // a day ahead: last month
        {31, 12, Utc(2026, 12, 1, 10), Utc(2026, 10, 31, 12)},  // November has no 31st
        {1, 6, Utc(2026, 12, 31, 23), Utc(2027, 1, 1, 6)},      // over the year's end
        {29, 0, Utc(2027, 3, 1, 0), Utc(2027, 1, 29, 0)},       // no 29 February in 2027
        {29, 0, Utc(2028, 3, 1, 0), Utc(2028, 2, 29, 0)},       // but in 2028
        {0, 12, Utc(2026, 12, 15, 11), QDateTime()},
        {32, 12, Utc(2026, 12, 15, 11), QDateTime()},
        {15, 24, Utc(2026, 12, 15, 11), QDateTime()},
    };
    // Day 0, day 32 and hour 24 are out of range and give an invalid QDateTime.
    for (const Case& c : cases)
        EXPECT_EQ(ResolveObservationTime(c.day, c.hour, c.received), c.expected) << c.day << ' ' << c.hour;
}

TEST(Observation, EveryCorpusReportDecodes)
{
    const QList<QJsonObject> reports = CorpusReports();
    if (reports.isEmpty())
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("ship-reports.jsonl"));
    // A fixed decimal point keeps the decoder texts the same under any locale; it is reset to the
    // system's at the end.
    SetDecimalSeparatorForTests(QStringLiteral("."));
    TSynop texts(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    int withPosition = 0;
    for (const QJsonObject& entry : reports) {
        const std::string id = entry.value("id").toString().toStdString();
        // RTTY captures render "=" as ";".
        const QByteArray text = "BBXX\r\n" + entry.value("report").toString().toLatin1().replace(';', '=');
        // Received after the last of them (day 30), so none lies ahead of its reception.
        const QList<ShipObservation> records = ObservationsFromBulletin(text, Utc(2026, 12, 31, 0));
        // Each corpus line holds one report, so it must give exactly one record.
        ASSERT_EQ(records.size(), 1) << id;
        const ShipObservation& obs = records[0];
        EXPECT_FALSE(obs.CallSign.isEmpty()) << id;
        EXPECT_TRUE(obs.TimeUtc.isValid()) << id;
        // Real reports, nothing doubtful but S006's calm with 6 m/s ("/0006").
        EXPECT_EQ(obs.Flags, id == "S006" ? QList<ObsFlag>{ObsFlag::CalmWithSpeed} : QList<ObsFlag>()) << id;
        // HasPosition is a bool and adds 0 or 1; the final check needs every corpus report to have
        // a position.
        withPosition += obs.HasPosition();
        // Every group of the report has its line in the full decoding.
        const QList<DecodedLine> lines = FullDecoding(texts, obs);
        // Holds the raw texts of all decoded lines, each padded with spaces. A group can then be
        // searched with spaces around it, and a multi-group raw text such as "91099 00112" still
        // holds each of its groups.
        QByteArray covered;
        for (const DecodedLine& line : lines) {
            EXPECT_FALSE(line.text.isEmpty()) << id;
            covered += ' ' + line.raw + ' ';
        }
        // Splitting on single spaces leaves empty pieces where spaces repeat; those pieces are
        // skipped.
        for (const QByteArray& group : obs.Report.split(' ')) {
            if (!group.isEmpty()) {
                EXPECT_TRUE(covered.contains(' ' + group + ' ') || covered.contains(' ' + group))
                    << id << ": " << group.constData();
            }
        }
    }
    EXPECT_EQ(withPosition, reports.size());
    SetDecimalSeparatorForTests(std::nullopt);
}

TEST(Observation, FullDecodingPutsEachLineBesideItsGroup)
{
    SetDecimalSeparatorForTests(QStringLiteral("."));
    TSynop texts(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    const ShipObservation obs = ObservationFromReport("SHIP 15121 99543 10072 41496 82312 10123 20150 22254 "
                                                      "00115 20302 31620 40504 ICE 12631 333 91020 99999",
                                                      Utc(2026, 12, 15, 13));
    // FullDecoding returns lines that each carry the raw group text they come from, so lines can
    // be found by group.
    const QList<DecodedLine> lines = FullDecoding(texts, obs);
    // Collects, in order, the texts of every line for one raw group, so a group with several lines
    // can be checked by index.
    auto find = [&lines](const QByteArray& raw) {
        QList<QByteArray> texts;
        for (const DecodedLine& line : lines)
            if (line.raw == raw)
                texts.append(line.text);
        return texts;
    };
    // The decoder's own lines stay as they are, the speed in m/s gets knots.
    EXPECT_EQ(find("82312").value(2), "Wind speed: 12 m/s (measured) (23.3 kn)");
    // The observation time line shows the resolved UTC time, not the day and hour of the group.
    EXPECT_EQ(find("15121").value(1), "Observation time: 2026-12-15 12:00 UTC");
    EXPECT_EQ(find("20302"), QList<QByteArray>{"Wind waves: 3 s, 1.0 m"});
    // One group holding two swell directions gives one line per system; \xB0 is the Latin-1 degree
    // sign.
    EXPECT_EQ(find("31620"), (QList<QByteArray>{"Swell direction (1st system): 160\xB0",
                                                "Swell direction (2nd system): 200\xB0"}));
    EXPECT_EQ(find("40504"), QList<QByteArray>{"Swell (1st system): 5 s, 2.0 m"});
    EXPECT_EQ(find("00115").value(1), "Sea temperature measured by: engine water intake");
    EXPECT_EQ(find("ICE 12631").value(0),
              "Sea ice: ship in an open lead more than 1 nautical mile wide, or in "
              "fast ice with its edge out of sight");
    EXPECT_EQ(find("91020"),
              QList<QByteArray>{"Highest gust (10 minutes before the observation): 20 m/s (measured)"});
    // A group that nothing reads still gets a line, so no group is dropped from the decoding.
    EXPECT_EQ(find("99999"), QList<QByteArray>{"(group not decoded)"});
    EXPECT_EQ(find("333"), QList<QByteArray>{"Section 3 (regional groups)"});
    // The dew point above the air temperature is marked with its groups.
    ASSERT_GE(lines.size(), 2);
    // The doubtful line comes after the group lines and carries the raw text of both groups it
    // compares, 12.3 against 15.0. The land-check note comes last.
    EXPECT_EQ(lines[lines.size() - 2].kind, DecodedLine::Doubtful);
    EXPECT_EQ(lines[lines.size() - 2].text, "Doubtful: dew point above the air temperature");
    EXPECT_EQ(lines[lines.size() - 2].raw, "10123 20150");
    EXPECT_EQ(lines.last().kind, DecodedLine::Note);
    EXPECT_EQ(lines.last().text, "Land check skipped: no land data yet");
    // The decoder ends as its own decoding leaves it.
    EXPECT_EQ(texts.Lines.size(), 15);
    SetDecimalSeparatorForTests(std::nullopt);
}

TEST(Observation, ALostEqualsSignMergesNoTwoShips)
{
    // Radio text: DBLK's "=" lost, C6FZ8 closed by ";" (a teleprinter's "="),
    // and the last report cut off by the end of the bulletin.
    const QByteArray bulletin = "ZCZC 113\r\nSYNOPS EDZW 151335\r\nBBXX\r\n"
                                "DBLK 15124 99541 10079 41598 62318 10058 20021 40132\r\n"
                                "C6FZ8 15124 99597 70026 41199 82820 11012 21005 49939 52021;\r\n"
                                "PBAM 15124 99530 10040 41498 80510 10080\r\n"
                                "NNNN\r\n";
    const QDateTime received = Utc(2026, 12, 15, 13, 40);

    // The records.
    const QList<ShipObservation> records = ObservationsFromBulletin(bulletin, received);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].CallSign, "DBLK");
    EXPECT_EQ(records[0].AirTempC, 5.8);
    EXPECT_EQ(records[0].SeaLevelPressureHpa, 1013.2);
    EXPECT_FALSE(records[0].HasFlag(ObsFlag::CutOff));
    EXPECT_EQ(records[1].CallSign, "C6FZ8");
    // 99597 70026 with quadrant 7 gives 59.7 north and 2.6 west; 11012 is -1.2, and 49939 is 993.9
    // hPa.
    EXPECT_EQ(records[1].LatitudeDeg, 59.7);
    EXPECT_EQ(records[1].LongitudeDeg, -2.6);
    EXPECT_EQ(records[1].AirTempC, -1.2);
    EXPECT_EQ(records[1].SeaLevelPressureHpa, 993.9);
    EXPECT_EQ(records[2].CallSign, "PBAM");
    EXPECT_EQ(records[2].AirTempC, 8.0);
    EXPECT_EQ(records[2].Flags, QList<ObsFlag>{ObsFlag::CutOff});

    // The decoder's lines of the same reports: one walk, so the same split.
    const QList<FoundReport> found = FindShipReports(bulletin);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].report, "DBLK 15124 99541 10079 41598 62318 10058 20021 40132");
    EXPECT_EQ(found[1].report, "C6FZ8 15124 99597 70026 41199 82820 11012 21005 49939 52021");
    EXPECT_EQ(found[2].report, "PBAM 15124 99530 10040 41498 80510 10080");
    EXPECT_EQ(bulletin.mid(found[2].end, 2), "\r\n"); // up to its last group, not into NNNN
    EXPECT_TRUE(found[2].cutOff);
    TSynop synop(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    for (const FoundReport& report : found) {
        synop.Decode(report.report);
        // Lines[1] is read only when there are more than three lines, so a failed decoding
        // compares an empty array instead of indexing out of range.
        EXPECT_EQ(synop.Lines.size() > 3 ? synop.Lines[1] : QByteArray(),
                  "Day of month: 15, Time of observation: 12:00 UTC")
            << report.report.constData();
        EXPECT_EQ(synop.Status, 0);
    }
}

TEST(Observation, OneRuleForAMissingTenth)
{
    // Whole units with "/" for the tenth: the value in whole units, and the
    // record says the tenth was not reported; a group cut short gives none.
    const ShipObservation obs =
        ObservationFromReport("SHIP 15124 99543 10072 41496 82312 1110/ 2020/ 3012/ 4013/ 22254 0010/ 8110/",
                              Utc(2026, 12, 15, 13));
    // 1110/ has sign 1 and 10 whole degrees, so -10.0; 0010/ gives a sea temperature of 10.0;
    // 8110/ gives a wet bulb of -10.0.
    EXPECT_EQ(obs.AirTempC, -10.0);
    EXPECT_EQ(obs.DewPointC, 20.0);
    EXPECT_EQ(obs.StationPressureHpa, 1012.0);
    EXPECT_EQ(obs.SeaLevelPressureHpa, 1013.0);
    EXPECT_EQ(obs.SeaTempC, 10.0);
    EXPECT_EQ(obs.WetBulbC, -10.0);
    // NoTenth lets a whole value with a missing tenth be told apart from a reported .0.
    for (const ObsGroup group : {ObsGroup::AirTemp, ObsGroup::DewPoint, ObsGroup::StationPressure,
                                 ObsGroup::SeaLevelPressure, ObsGroup::SeaTemp, ObsGroup::WetBulb})
        EXPECT_TRUE(obs.NoTenth(group)) << int(group);

    const ShipObservation full =
        ObservationFromReport("SHIP 15124 99543 10072 41496 82312 10123 40132 2012", Utc(2026, 12, 15, 13));
    // With every tenth given, TenthNotReported is zero. The four-character 2012 gives no dew
    // point, and a four-character 4013 at the end gives no pressure.
    EXPECT_EQ(full.TenthNotReported, 0u);
    EXPECT_EQ(full.SeaLevelPressureHpa, 1013.2);
    EXPECT_FALSE(full.DewPointC.has_value()); // cut short
    EXPECT_FALSE(ObservationFromReport("SHIP 15124 99543 10072 41496 82312 4013", Utc(2026, 12, 15, 13))
                     .SeaLevelPressureHpa.has_value());
}

TEST(Observation, DemoReportsRestampedToTheCurrentHour)
{
    const QByteArray bulletin = "ZCZC 110\r\nSMDL01 EDZW 151200\r\nBBXX\r\n"
                                "DDWN 15124 99541 10081 41598 62320 10056 =\r\n"
                                "DBBH\r\n15121 99550 10087 42597 52217 10063 =\r\nNNNN\r\n";
    const QDateTime now = Utc(2027, 3, 2, 7, 41);
    // Now is 2 March at 07:41, so every day-hour group becomes 02 and 07 and keeps its last digit,
    // the wind indicator. 15124 becomes 02074 and 15121 becomes 02071, including DBBH's group on
    // the line after its call sign.
    const QByteArray restamped = RestampShipReports(bulletin, now);
    EXPECT_EQ(restamped, QByteArray(bulletin).replace("15124", "02074").replace("15121", "02071"));
    // After restamping, each record resolves to 07:00 on the same day as now.
    for (const ShipObservation& obs : ObservationsFromBulletin(restamped, now))
        EXPECT_EQ(obs.TimeUtc, Utc(2027, 3, 2, 7)) << obs.CallSign.constData();
}
