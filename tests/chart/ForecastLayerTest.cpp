#include "chart/ForecastLayer.h"

#include <gtest/gtest.h>

TEST(ForecastLayerTest, DirectionWordsAsDegrees)
{
    struct Case
    {
        const char* word;
        std::optional<double> degrees;
    };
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
        if (hour >= 0)
            s.timeUtc = QDateTime(QDate(2026, 9, 27), QTime(hour, 0), Qt::UTC);
        s.when = QStringLiteral("SO 27. %1").arg(hour);
        s.cut = cut;
        return s;
    };
    ForecastSet set;
    // Points need not share their times, nor list them in order.
    set.points = {{QStringLiteral("A"), {50, -7}, {step(6), step(0), step(12)}},
                  {QStringLiteral("B"), {53, -4}, {step(0), step(18, true)}}};
    ForecastStep unknown;
    unknown.when = QStringLiteral("SO 27. 2?");
    set.points[1].steps.append(unknown);
    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    ASSERT_EQ(timeline.times.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(timeline.times[i].timeUtc.time().hour(), i * 6);
    EXPECT_FALSE(timeline.times[4].timeUtc.isValid()); // unresolved last
    EXPECT_EQ(timeline.times[4].when, QStringLiteral("SO 27. 2?"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(timeline.times[i].cut, i == 3) << i;
    EXPECT_EQ(ForecastTimeline::StepAt(set.points[0], timeline.times[3]), nullptr);
    ASSERT_NE(ForecastTimeline::StepAt(set.points[1], timeline.times[3]), nullptr);
    EXPECT_TRUE(ForecastTimeline::StepAt(set.points[1], timeline.times[3])->cut);
    EXPECT_NE(ForecastTimeline::StepAt(set.points[1], timeline.times[4]), nullptr);
}

TEST(ForecastLayerTest, BeaufortColoursRiseInWarning)
{
    // Calm is pale; from 6 on the colours run warm and darken with the force.
    EXPECT_GT(BeaufortColour(0).lightness(), 200);
    for (int b = 7; b <= 12; ++b)
        EXPECT_LT(BeaufortColour(b).lightness(), BeaufortColour(b - 1).lightness() + 10) << b;
    EXPECT_EQ(BeaufortColour(-3), BeaufortColour(0));
    EXPECT_EQ(BeaufortColour(17), BeaufortColour(12));
}
