/*
 * Unit tests for the forecast layer's plain functions. They cover turning direction words into
 * degrees, merging every point's time steps into one ordered ForecastTimeline, judging a
 * forecast's age against that timeline, and the Beaufort colour scale. ForecastTimeline::Of builds
 * the timeline from a ForecastSet, and StepAt and AgeOfForecast only read it, so those tests build
 * a set first.
 */
#include "chart/ForecastLayer.h"

#include <gtest/gtest.h>

TEST(ForecastLayerTest, DirectionWordsAsDegrees)
{
    struct Case
    {
        const char* word;
        std::optional<double> degrees;
    };
    // O and E both give 90. A two-part word is the midpoint of its parts: S-SW is 180 and 225,
    // giving 202.5. NW-N wraps across north, 315 and 360 giving 337.5, and N-NO gives 22.5. Empty,
    // unknown, three-part or partly unknown words give no value.
    const Case cases[] = {{"N", 0},
                          {"O", 90},
                          {"E", 90},
                          {"S-SW", 202.5},
                          {"SE-S", 157.5},
                          {"NW-N", 337.5},
                          {"N-NO", 22.5},
                          {"W", 270},
                          {"SW-W", 247.5},
                          {"", std::nullopt},
                          {"DREHEND", std::nullopt},
                          {"N-S-W", std::nullopt},
                          {"X-N", std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<double> d = DirectionDegrees(QString::fromLatin1(c.word));
        ASSERT_EQ(d.has_value(), c.degrees.has_value()) << c.word;
        if (d) {
            EXPECT_DOUBLE_EQ(*d, *c.degrees) << c.word;
        }
    }
}

TEST(ForecastLayerTest, TimelineWalksEveryTimeInOrderAndMarksCutRows)
{
    auto step = [](int hour, bool cut = false) {
        ForecastStep s;
        // A negative hour leaves timeUtc invalid, which stands for a row whose time could not be
        // read; every call below passes an hour of 0 or more.
        if (hour >= 0)
            s.timeUtc = QDateTime(QDate(2026, 9, 27), QTime(hour, 0), Qt::UTC);
        s.when = QStringLiteral("SO 27. %1").arg(hour);
        s.cut = cut;
        return s;
    };
    // A has 6, 0 and 12 and B has 0 and a cut 18, so the known times merge to 0, 6, 12 and 18,
    // with 0 shared by both points.
    ForecastSet set;
    // Points need not share their times, nor list them in order.
    set.points = {{QStringLiteral("A"), {50, -7}, {step(6), step(0), step(12)}},
                  {QStringLiteral("B"), {53, -4}, {step(0), step(18, true)}}};
    ForecastStep unknown;
    unknown.when = QStringLiteral("SO 27. 2?");
    set.points[1].steps.append(unknown);
    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    // There are four known slots in ascending order, then B's unreadable step in a slot of its own
    // after all of them.
    ASSERT_EQ(timeline.times.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(timeline.times[i].timeUtc.time().hour(), i * 6);
    EXPECT_FALSE(timeline.times[4].timeUtc.isValid()); // unresolved last
    EXPECT_EQ(timeline.times[4].when, QStringLiteral("SO 27. 2?"));
    // A slot is cut when the step in it is cut; only 18:00 is.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(timeline.times[i].cut, i == 3) << i;
    // StepAt gives null when a point has no step in a slot, as A has none at 18:00, and otherwise
    // the point's step for that slot. B's unreadable step is also found in the unresolved slot.
    EXPECT_EQ(ForecastTimeline::StepAt(set.points[0], timeline.times[3]), nullptr);
    ASSERT_NE(ForecastTimeline::StepAt(set.points[1], timeline.times[3]), nullptr);
    EXPECT_TRUE(ForecastTimeline::StepAt(set.points[1], timeline.times[3])->cut);
    EXPECT_NE(ForecastTimeline::StepAt(set.points[1], timeline.times[4]), nullptr);
}

TEST(ForecastLayerTest, TimelineOfTensOfThousandsOfRowsIsBuiltInOnePass)
{
    // A garbled forecast: every row a time of its own, known or not. Comparing
    // each row with every slot took minutes here.
    ForecastSet set;
    // One point carries 120000 steps, alternating one known step and one unknown step.
    set.points.append({QStringLiteral("A"), {54, 7}, {}});
    const QDateTime start(QDate(2026, 9, 27), QTime(0, 0), Qt::UTC);
    constexpr int kRows = 60000;
    for (int i = 0; i < kRows; ++i) {
        ForecastStep known;
        // Row i is (60000 - i) minutes after start, so row 0 is the latest and row 59999 the
        // earliest, one minute after start.
        known.timeUtc = start.addSecs(qint64(kRows - i) * 60); // newest first
        known.when = QStringLiteral("row %1").arg(i);
        ForecastStep unknown;
        unknown.when = QStringLiteral("?? %1").arg(i % (kRows / 2)); // every one twice
        unknown.cut = i == kRows - 1;
        set.points[0].steps.append(known);
        set.points[0].steps.append(unknown);
    }
    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    // 60000 known slots plus 30000 unknown ones, because repeated labels share a slot.
    ASSERT_EQ(timeline.times.size(), kRows + kRows / 2);
    // Known slots come out sorted ascending even though the input was newest first.
    EXPECT_EQ(timeline.times.first().timeUtc, start.addSecs(60));
    EXPECT_EQ(timeline.times[kRows - 1].timeUtc, start.addSecs(qint64(kRows) * 60));
    EXPECT_EQ(timeline.times[kRows].when, QStringLiteral("?? 0"));
    EXPECT_TRUE(timeline.times.last().cut); // the second "?? 29999" was cut
}

TEST(ForecastLayerTest, AForecastPastItsLastStepIsOutdatedThenHidden)
{
    ForecastStep last;
    last.timeUtc = QDateTime(QDate(2026, 9, 27), QTime(12, 0), Qt::UTC);
    ForecastStep unknown;
    unknown.when = QStringLiteral("SO 27. ??");
    ForecastSet set;
    set.points = {{QStringLiteral("A"), {54, 7}, {last, unknown}}};
    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    // lastUtc is the latest known step time; the unreadable step does not count.
    EXPECT_EQ(timeline.lastUtc, last.timeUtc);
    struct Case
    {
        qint64 minutesAfterLast;
        int hideHours;
        ForecastAge age;
    };
    // Up to and including lastUtc the forecast is Current. After that it is Outdated until
    // hideHours have passed, and Hidden after: exactly 24*60 minutes is still Outdated, one minute
    // more is Hidden, and 3 hours with a 2-hour limit is Hidden. A limit of 0 never hides, even
    // 1000 minutes later.
    const Case cases[] = {
        {-60, 24, ForecastAge::Current},        {0, 24, ForecastAge::Current},
        {1, 24, ForecastAge::Outdated},         {24 * 60, 24, ForecastAge::Outdated},
        {24 * 60 + 1, 24, ForecastAge::Hidden}, {3 * 60, 2, ForecastAge::Hidden},
        {1000 * 60, 0, ForecastAge::Outdated},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgeOfForecast(timeline, last.timeUtc.addSecs(c.minutesAfterLast * 60), c.hideHours), c.age)
            << c.minutesAfterLast << " min, hidden after " << c.hideHours << " h";
    // Without a known time there is nothing to be past.
    ForecastSet unknownOnly;
    unknownOnly.points = {{QStringLiteral("B"), {54, 7}, {unknown}}};
    // A timeline holding only unreadable steps gives no end to measure from, so 30 days later
    // still counts as Current.
    EXPECT_EQ(AgeOfForecast(ForecastTimeline::Of(unknownOnly), last.timeUtc.addDays(30), 24),
              ForecastAge::Current);
}

TEST(ForecastLayerTest, BeaufortColoursRiseInWarning)
{
    // Calm is pale; from 6 on the colours run warm and darken with the force.
    EXPECT_GT(BeaufortColour(0).lightness(), 200);
    // From force 7 on, each colour may be at most 10 lightness units lighter than the one before
    // it. This allows small steps back but keeps the scale from brightening.
    for (int b = 7; b <= 12; ++b)
        EXPECT_LT(BeaufortColour(b).lightness(), BeaufortColour(b - 1).lightness() + 10) << b;
    // Forces below 0 are drawn as 0 and those above 12 as 12.
    EXPECT_EQ(BeaufortColour(-3), BeaufortColour(0));
    EXPECT_EQ(BeaufortColour(17), BeaufortColour(12));
}
