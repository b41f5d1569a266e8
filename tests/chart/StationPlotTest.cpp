#include "chart/StationPlot.h"
#include "MiniShipReader.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
StationPlot Wind(std::optional<int> direction, std::optional<double> knots, double lat = 54)
{
    StationPlot p;
    p.position = {lat, 5};
    p.windDirection = direction;
    p.windKnots = knots;
    return p;
}

// Feathers: full barbs and a half barb are told apart by their length.
int CountLonger(const QList<QLineF>& lines, double length)
{
    return int(
        std::count_if(lines.begin(), lines.end(), [length](const QLineF& l) { return l.length() > length; }));
}
} // namespace

TEST(StationPlotTest, BarbsCountPennantsFullAndHalfBarbs)
{
    struct Case
    {
        double knots;
        int pennants, full, half;
    };
    const Case cases[] = {{5, 0, 0, 1},  {10, 0, 1, 0}, {15, 0, 1, 1},  {50, 1, 0, 0},
                          {65, 1, 1, 1}, {2, 0, 0, 0},  {7.4, 0, 0, 1}, {103, 2, 0, 1}};
    const PlotMetrics m;
    for (const Case& c : cases) {
        const BarbGeometry g = MakeBarb(Wind(270, c.knots), m);
        ASSERT_EQ(g.kind, BarbGeometry::Kind::Barb) << c.knots;
        EXPECT_EQ(g.pennants, c.pennants) << c.knots;
        EXPECT_EQ(g.fullBarbs, c.full) << c.knots;
        EXPECT_EQ(g.halfBarbs, c.half) << c.knots;
        EXPECT_EQ(g.flags.size(), c.pennants) << c.knots;
        EXPECT_EQ(g.feathers.size(), c.full + c.half) << c.knots;
        EXPECT_EQ(CountLonger(g.feathers, m.barb * 0.75), c.full) << c.knots;
        EXPECT_FALSE(g.missingSpeed);
    }
}

TEST(StationPlotTest, ShaftPointsToWhereTheWindComesFrom)
{
    const PlotMetrics m;
    struct Case
    {
        int direction;
        QPointF tip;
    };
    for (const Case& c : {Case{360, {0, -m.shaft}}, Case{90, {m.shaft, 0}}, Case{180, {0, m.shaft}},
                          Case{270, {-m.shaft, 0}}}) {
        const BarbGeometry g = MakeBarb(Wind(c.direction, 10), m);
        EXPECT_NEAR(g.shaft.p2().x(), c.tip.x(), 1e-9) << c.direction;
        EXPECT_NEAR(g.shaft.p2().y(), c.tip.y(), 1e-9) << c.direction;
        EXPECT_NEAR(g.shaft.p1().x() * g.shaft.p1().x() + g.shaft.p1().y() * g.shaft.p1().y(),
                    m.radius * m.radius,
                    1e-9); // starts at the circle
    }
}

TEST(StationPlotTest, LoneHalfBarbSitsOneStepInFromTheTip)
{
    const PlotMetrics m;
    const BarbGeometry five = MakeBarb(Wind(270, 5), m);
    const BarbGeometry fifteen = MakeBarb(Wind(270, 15), m);
    ASSERT_EQ(five.feathers.size(), 1);
    EXPECT_NEAR(five.feathers[0].p1().x(), -(m.shaft - m.spacing), 1e-9);
    EXPECT_NEAR(fifteen.feathers[0].p1().x(), -m.shaft, 1e-9); // the full barb at the tip
}

TEST(StationPlotTest, CalmIsADoubleCircleAndMissingSpeedIsMarked)
{
    StationPlot calm = Wind(std::nullopt, 0);
    calm.calm = true;
    const BarbGeometry c = MakeBarb(calm);
    EXPECT_EQ(c.kind, BarbGeometry::Kind::Calm);
    EXPECT_GT(c.calmRadius, PlotMetrics{}.radius);
    EXPECT_TRUE(c.feathers.isEmpty());
    EXPECT_EQ(MakeBarb(Wind(200, 0)).kind, BarbGeometry::Kind::Calm); // "00" speed counts as calm

    const BarbGeometry missing = MakeBarb(Wind(200, std::nullopt));
    EXPECT_EQ(missing.kind, BarbGeometry::Kind::Barb);
    EXPECT_TRUE(missing.missingSpeed);
    EXPECT_EQ(missing.missingMark.size(), 2);
    EXPECT_TRUE(missing.feathers.isEmpty());

    StationPlot variable = Wind(std::nullopt, 8);
    variable.windVariable = true;
    EXPECT_EQ(MakeBarb(variable).kind, BarbGeometry::Kind::None);
}

TEST(StationPlotTest, MetresPerSecondAreConvertedByIw)
{
    // The same figures "10": 10 kn is one full barb, 10 m/s (19.4 kn) two.
    const auto knots = ReadShipForTest("TEST1 15124 99540 10050 41598 82710 10050 40132=");
    const auto metres = ReadShipForTest("TEST1 15121 99540 10050 41598 82710 10050 40132=");
    ASSERT_TRUE(knots && metres);
    EXPECT_DOUBLE_EQ(*knots->windKnots, 10);
    EXPECT_NEAR(*metres->windKnots, 19.44, 0.01);
    EXPECT_EQ(MakeBarb(*knots).fullBarbs, 1);
    EXPECT_EQ(MakeBarb(*metres).fullBarbs, 2);
    EXPECT_EQ(MakeBarb(*metres).knots, 20);
}

TEST(StationPlotTest, FeathersMirrorAcrossTheEquator)
{
    // A west wind: north of the equator the feathers point north (up), south of it south.
    for (const double knots : {15.0, 65.0}) {
        const BarbGeometry north = MakeBarb(Wind(270, knots, 50));
        const BarbGeometry south = MakeBarb(Wind(270, knots, -50));
        for (const QLineF& f : north.feathers)
            EXPECT_LT(f.p2().y(), f.p1().y() - 5) << knots;
        for (const QLineF& f : south.feathers)
            EXPECT_GT(f.p2().y(), f.p1().y() + 5) << knots;
        for (const QPolygonF& flag : north.flags)
            EXPECT_LT(flag.boundingRect().top(), -5) << knots;
        for (const QPolygonF& flag : south.flags)
            EXPECT_GT(flag.boundingRect().bottom(), 5) << knots;
        // Feathers lean out towards the tip, the same way on both sides.
        for (const QLineF& f : north.feathers)
            EXPECT_LT(f.p2().x(), f.p1().x());
    }
}

TEST(StationPlotTest, FiguresInTheirWmoPlaces)
{
    const auto plot =
        ReadShipForTest("DBLK 15124 99541 10079 41598 62318 10058 20021 40132 52012 22263 00071 20304=");
    ASSERT_TRUE(plot);
    QMap<PlotLabel::Place, QString> texts;
    for (const PlotLabel& l : PlotLabels(*plot))
        texts[l.place] = l.text;
    EXPECT_EQ(texts[PlotLabel::AirTemperature], QStringLiteral("6"));
    EXPECT_EQ(texts[PlotLabel::DewPoint], QStringLiteral("2"));
    EXPECT_EQ(texts[PlotLabel::Pressure], QStringLiteral("132")); // 1013.2 hPa
    EXPECT_EQ(texts[PlotLabel::Tendency], QStringLiteral("+12"));
    EXPECT_EQ(texts[PlotLabel::Waves], QStringLiteral("2.0m"));
    EXPECT_EQ(texts[PlotLabel::CallSign], QStringLiteral("DBLK"));
    StationPlot low;
    low.pressureHpa = 987.4;
    low.tendencyHpa = -0.3;
    low.tendencyCode = 7;
    low.airTempC = -0.4;
    QMap<PlotLabel::Place, QString> lowTexts;
    for (const PlotLabel& l : PlotLabels(low))
        lowTexts[l.place] = l.text;
    EXPECT_EQ(lowTexts[PlotLabel::Pressure], QStringLiteral("874"));
    EXPECT_EQ(lowTexts[PlotLabel::Tendency], QStringLiteral("-03"));
    EXPECT_EQ(lowTexts[PlotLabel::AirTemperature], QStringLiteral("0")); // never "-0"

    // Places around the circle: upper left, upper right, lower left, lower right, below.
    const PlotMetrics m;
    const QSizeF s(14, 12);
    EXPECT_LT(LabelRect(PlotLabel::AirTemperature, s, m).right(), 0);
    EXPECT_LT(LabelRect(PlotLabel::AirTemperature, s, m).bottom(), 0.01);
    EXPECT_GT(LabelRect(PlotLabel::Pressure, s, m).left(), 0);
    EXPECT_LT(LabelRect(PlotLabel::Pressure, s, m).bottom(), 0.01);
    EXPECT_GT(LabelRect(PlotLabel::Tendency, s, m).left(), m.radius);
    EXPECT_LT(LabelRect(PlotLabel::DewPoint, s, m).right(), 0);
    EXPECT_GT(LabelRect(PlotLabel::DewPoint, s, m).top(), 0);
    EXPECT_GT(LabelRect(PlotLabel::Waves, s, m).left(), 0);
    EXPECT_GT(LabelRect(PlotLabel::Waves, s, m).top(), 0);
    EXPECT_GT(LabelRect(PlotLabel::CallSign, s, m).top(), LabelRect(PlotLabel::DewPoint, s, m).top());
}

TEST(StationPlotTest, CloudCoverFillsTheCircle)
{
    // Dark pixels inside the circle grow with the eighths.
    auto darkInside = [](std::optional<int> oktas) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        StationPlot p;
        p.cloudOktas = oktas;
        PaintPlotSymbol(painter, QPointF(20, 20), p, PlotMetrics::Scaled(3), false);
        painter.end();
        int dark = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    int previous = -1;
    for (const int oktas : {0, 2, 4, 6, 8}) {
        const int dark = darkInside(oktas);
        EXPECT_GT(dark, previous) << oktas;
        previous = dark;
    }
    EXPECT_GT(darkInside(9), darkInside(0));            // sky obscured: a cross
    EXPECT_GT(darkInside(std::nullopt), darkInside(0)); // not reported: a stroke
}
