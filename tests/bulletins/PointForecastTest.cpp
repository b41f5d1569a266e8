/*
 * Tests the point forecast reader. SplitBulletin frames the raw bytes against a reception time,
 * Identify recognises the kind, and ReadPointForecast yields points with name, position, water
 * temperature and one step per row. The tests check how rows become steps: wind and gust ranges
 * kept apart from wave heights, day of month and hour resolved to UTC over midnight and over a
 * month end, and garbled or cut rows kept with a state instead of dropped. Each cut row is also
 * reported as an issue. Reading the radio form again must give the same points and issues.
 */
#include "CorpusFiles.h"

#include "bulletins/Bulletin.h"
#include "bulletins/PointForecast.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bulletins;

namespace {
QDateTime Utc(const char* iso)
{
    // Parses an ISO date-time, then pins the zone to UTC while keeping the written date and clock
    // time, so each expected time is a UTC instant.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// Default reception time, ten past one on the day the real FQEW57 is issued; step days of month
// are resolved against it.
const QDateTime kReceived = Utc("2026-09-27T01:10:00Z");

PointForecast Read(const QByteArray& bytes, const QDateTime& received = kReceived)
{
    return ReadPointForecast(SplitBulletin(bytes, received));
}
} // namespace

// Ours in the radio form: the test loop before "ZCZC", two points, the last
// row cut.
TEST(PointForecast, OurRadioFqew57)
{
    const QByteArray bytes = FixtureBulletin("fqew57_point.txt");
    ASSERT_FALSE(bytes.isEmpty());
    const QDateTime received = Utc("2026-10-14T01:10:00Z");
    const BulletinText text = SplitBulletin(bytes, received);
    // The bytes before "ZCZC" are left out, and the text still counts as framed.
    EXPECT_TRUE(text.Framed);
    EXPECT_EQ(Identify(text), BulletinKind::PointForecast);
    const PointForecast p = ReadPointForecast(text);
    EXPECT_EQ(p.Head.Type, "FQEW57");
    EXPECT_EQ(p.IssuedUtc, Utc("2026-10-14T00:00:00Z"));
    ASSERT_EQ(p.Points.size(), 2);
    EXPECT_EQ(p.Points[0].Name, "BISKAYA-N");
    EXPECT_DOUBLE_EQ(p.Points[0].Latitude.value_or(0), 46.5);
    EXPECT_DOUBLE_EQ(p.Points[0].Longitude.value_or(0), -4.0);
    EXPECT_EQ(p.Points[0].WaterTempC, 17);
    EXPECT_EQ(p.Points[1].Name, "NORDSEE-MITTE");
    EXPECT_DOUBLE_EQ(p.Points[1].Longitude.value_or(0), 3.0);
    ASSERT_EQ(p.Points[0].Steps.size(), 5);
    ASSERT_EQ(p.Points[1].Steps.size(), 4);
    const PointStep& first = p.Points[0].Steps[0];
    EXPECT_EQ(first.State, StepState::Complete);
    EXPECT_EQ(first.Utc, Utc("2026-10-14T00:00:00Z"));
    EXPECT_EQ(first.Directions, "W-NW");
    EXPECT_EQ(first.MeanMax, 6);
    EXPECT_FALSE(first.GustMax);
    EXPECT_EQ(first.WaveM, 3.0);
    EXPECT_EQ(first.Weather, "SH");
    const PointStep& gusty = p.Points[0].Steps[1]; // the gusts are never taken for the waves
    EXPECT_EQ(gusty.MeanMin, 7);
    EXPECT_EQ(gusty.MeanMax, 8);
    EXPECT_EQ(gusty.GustMax, 9);
    EXPECT_EQ(gusty.WaveM, 3.5);
    const PointStep& range = p.Points[0].Steps[2];
    EXPECT_EQ(range.GustMin, 7);
    EXPECT_EQ(range.GustMax, 8);
    // A step after midnight resolves into the next day of the month, 15 October.
    EXPECT_EQ(p.Points[0].Steps[4].Utc, Utc("2026-10-15T00:00:00Z")); // over midnight
    const PointStep& cut = p.Points[1].Steps[3];
    EXPECT_EQ(cut.State, StepState::CutOff);
    // The cut row is kept with its text as received: weekday, day and hour, with no figures.
    EXPECT_EQ(cut.Text, "MI 14. 18");
    ASSERT_EQ(p.Issues.size(), 1);
    EXPECT_EQ(p.Issues[0].Kind, ProblemKind::CutOff);
    EXPECT_EQ(p.Issues[0].Where, "NORDSEE-MITTE");

    // The radio form, with upper case, CR LF and the ZCZC/NNNN frame, gives the same step counts
    // and issues.
    const PointForecast radio = Read(RadioForm(bytes), received);
    ASSERT_EQ(radio.Points.size(), 2);
    EXPECT_EQ(radio.Points[1].Steps.size(), 4);
    EXPECT_EQ(radio.Issues, p.Issues);
}

TEST(PointForecast, RealRadioFqew57)
{
    // Skips the test when the real bulletin is absent from the corpus.
    REQUIRE_CORPUS(bytes, "FQEW57_EDZW_270000_rtty.txt");
    const BulletinText text = SplitBulletin(bytes, kReceived);
    EXPECT_TRUE(text.Framed); // the test loop before "ZCZC" is not part of it
    EXPECT_EQ(Identify(text), BulletinKind::PointForecast);
    const PointForecast p = ReadPointForecast(text);
    EXPECT_EQ(p.Head.Type, "FQEW57");
    EXPECT_EQ(p.IssuedUtc, Utc("2026-09-27T00:00:00Z"));
    ASSERT_EQ(p.Points.size(), 3);
    // Expected name, position, water temperature and step count of each point in the real
    // bulletin.
    const struct
    {
        const char* name;
        double lat, lon;
        int water;
        int steps;
    } points[] = {{"SUEDL.IRL.", 50.9, -7.7, 18, 7},
                  {"ISLE.O.MAN-S", 53.8, -4.5, 16, 7},
                  {"ENGL.KAN.-E", 50.3, -0.6, 19, 4}};
    for (int i = 0; i < 3; ++i) {
        const ForecastPoint& point = p.Points[i];
        EXPECT_EQ(point.Name, points[i].name);
        EXPECT_DOUBLE_EQ(point.Latitude.value_or(0), points[i].lat);
        EXPECT_DOUBLE_EQ(point.Longitude.value_or(0), points[i].lon);
        EXPECT_EQ(point.WaterTempC, points[i].water);
        ASSERT_EQ(point.Steps.size(), points[i].steps);
        QDateTime previous;
        for (const PointStep& step : point.Steps) {
            // Only complete steps are checked for rising times and for a weekday that agrees with
            // the resolved date (Qt's dayOfWeek, Monday 1).
            if (step.State != StepState::Complete)
                continue;
            EXPECT_GT(step.Utc, previous) << step.Text.constData(); // in order
            EXPECT_EQ(step.Utc.date().dayOfWeek(), step.Weekday);
            previous = step.Utc;
        }
    }
    const PointStep& first = p.Points[0].Steps[0];
    EXPECT_EQ(first.State, StepState::Complete);
    EXPECT_EQ(first.Utc, Utc("2026-09-27T00:00:00Z"));
    EXPECT_EQ(first.Directions, "SE-S");
    EXPECT_EQ(first.MeanMax, 5);
    EXPECT_FALSE(first.GustMax);
    EXPECT_EQ(first.WaveM, 2.0);
    EXPECT_EQ(first.Weather, "RAIN");
    // The gust column, where it is given, is never taken for the waves.
    const PointStep& gusty = p.Points[0].Steps[1];
    EXPECT_EQ(gusty.MeanMin, 6);
    EXPECT_EQ(gusty.MeanMax, 7);
    EXPECT_EQ(gusty.GustMax, 9);
    EXPECT_EQ(gusty.WaveM, 3.0);
    EXPECT_EQ(p.Points[0].Steps[3].WaveM, 2.5);
    EXPECT_EQ(p.Points[0].Steps[6].Utc, Utc("2026-09-28T12:00:00Z"));
    const PointStep& range = p.Points[1].Steps[2];
    EXPECT_EQ(range.GustMin, 7);
    EXPECT_EQ(range.GustMax, 8);
    EXPECT_EQ(range.WaveM, 2.0);
    // The last row ends with the text: kept and marked, not dropped.
    const PointStep& cut = p.Points[2].Steps[3];
    EXPECT_EQ(cut.State, StepState::CutOff);
    EXPECT_EQ(cut.Text, "SO 27. 18");
    EXPECT_EQ(cut.DayOfMonth, 27);
    // Although cut, the row still resolves its day 27 and hour 18 to a UTC time.
    EXPECT_EQ(cut.Utc, QDateTime(QDate(2026, 9, 27), QTime(18, 0), Qt::UTC)); // its hour's figures came
    ASSERT_EQ(p.Issues.size(), 1);
    EXPECT_EQ(p.Issues[0].Kind, ProblemKind::CutOff);
    EXPECT_EQ(p.Issues[0].Where, "ENGL.KAN.-E");

    // Framed once more, with CR LF and a closing "NNNN" right after the cut row.
    const PointForecast radio = Read(RadioForm(bytes));
    // Read again after RadioForm adds the frame and CR LF, the cut row ends right before "NNNN"
    // and must still be kept as CutOff.
    EXPECT_EQ(radio.Head.Type, "FQEW57");
    ASSERT_EQ(radio.Points.size(), 3);
    EXPECT_EQ(radio.Points[2].Steps.size(), 4);
    EXPECT_EQ(radio.Points[2].Steps[3].State, StepState::CutOff);
    EXPECT_EQ(radio.Issues, p.Issues);
}

TEST(PointForecast, KnownByContentAndResolvedOverTheMonthEnd)
{
    // No heading, no date line: the steps are resolved against the reception.
    const QByteArray text = "BALTIC POINT (54.5N 13.6E) WT: 12 C\n"
                            "MI 30. 18Z: NW 7 9 3.5 M //\n"
                            "DO 01. 00Z: N-NW 6-7 8-9 3 M SH //\n"
                            "DO 01. 06Z: N 5 2 M //\n"
                            "XX garbled row\n"
                            "DO 01. 12Z: N 5 2\n"
                            "\n"
                            "SOUTHERN POINT (2.0S 10.5W)\n"
                            "FR 02. 00Z: SE 4 1 M //\n";
    // Reception at 17:00 on 30 September: "MI 30. 18Z" resolves to 30 September 18:00, and "DO
    // 01." lies after it in October, because day 1 is below 30.
    const BulletinText split = SplitBulletin(text, Utc("2026-09-30T17:00:00Z"));
    EXPECT_EQ(Identify(split), BulletinKind::PointForecast);
    const PointForecast p = ReadPointForecast(split);
    ASSERT_EQ(p.Points.size(), 2);
    const ForecastPoint& baltic = p.Points[0];
    EXPECT_EQ(baltic.WaterTempC, 12);
    ASSERT_EQ(baltic.Steps.size(), 5);
    EXPECT_EQ(baltic.Steps[0].Utc, Utc("2026-09-30T18:00:00Z"));
    // A row with a single gust figure sets GustMax; "8-9" in the next row gives GustMin 8.
    EXPECT_EQ(baltic.Steps[0].GustMax, 9);
    EXPECT_EQ(baltic.Steps[0].WaveM, 3.5);
    EXPECT_EQ(baltic.Steps[1].Utc, Utc("2026-10-01T00:00:00Z"));
    EXPECT_EQ(baltic.Steps[1].GustMin, 8);
    EXPECT_EQ(baltic.Steps[2].GustMax, std::nullopt);
    EXPECT_EQ(baltic.Steps[3].State, StepState::Unreadable); // kept, marked
    EXPECT_EQ(baltic.Steps[3].Text, "XX garbled row");
    EXPECT_EQ(baltic.Steps[4].State, StepState::Unreadable); // not at the end: not a cut
    const ForecastPoint& south = p.Points[1];
    // S and W give negative coordinates.
    EXPECT_EQ(south.Latitude, -2.0);
    EXPECT_EQ(south.Longitude, -10.5);
    // A point without "WT:" has no water temperature.
    EXPECT_FALSE(south.WaterTempC);
    EXPECT_EQ(south.Steps[0].Utc, Utc("2026-10-02T00:00:00Z"));
    // Unreadable rows do not make the bulletin call for an alert.
    EXPECT_FALSE(ReadBulletin(split).MustAlert());
}

TEST(PointForecast, WrongWeekdayIsReported)
{
    // 27 September 2026 falls on a Sunday (the real bulletin writes "SO 27."), so "MO 27." must
    // raise a WeekdayMismatch issue while the point is still read.
    const PointForecast p = Read("P (50.0N 1.0E)\nMO 27. 00Z: S 5 2 M //\n");
    ASSERT_EQ(p.Points.size(), 1);
    EXPECT_TRUE(std::any_of(p.Issues.begin(), p.Issues.end(), [](const Problem& problem) {
        return problem.Kind == ProblemKind::WeekdayMismatch;
    }));
}
