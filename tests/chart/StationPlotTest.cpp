/*
 * Tests the geometry and text of one station plot: the wind barb from MakeBarb, the figures from
 * PlotLabels with their places from LabelRect and PlaceFigures, the cloud fill painted by
 * PaintPlotSymbol, and the present-weather symbols. MakeBarb works in plot pixels with the station
 * circle centred at the origin and y growing downward. Its sizes come from PlotMetrics (radius,
 * shaft, barb, spacing), which Scaled multiplies. Several tests start from report strings decoded
 * through ReadShipForTest, so they also exercise the observation decoding.
 */
#include "chart/StationPlot.h"
#include "MiniShipReader.h"
#include "chart/WeatherSymbol.h"

#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Sets only position, direction and speed. The latitude matters because feathers are drawn on the
// other side of the shaft south of the equator.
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
    // Full barbs are longer than 0.75 of the barb length and half barbs shorter, so counting the
    // longer feathers counts the full barbs.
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
    // Speeds are rounded to the nearest 5 knots, then split into 50-knot pennants, 10-knot full
    // barbs and at most one 5-knot half barb. So 65 gives one of each, 103 becomes 105 for two
    // pennants and a half barb, 7.4 becomes 5 for a single half barb, and 2 becomes 0: still a
    // Barb, but with no feathers.
    const Case cases[] = {{5, 0, 0, 1},  {10, 0, 1, 0}, {15, 0, 1, 1},  {50, 1, 0, 0},
                          {65, 1, 1, 1}, {2, 0, 0, 0},  {7.4, 0, 0, 1}, {103, 2, 0, 1}};
    const PlotMetrics m;
    for (const Case& c : cases) {
        const BarbGeometry g = MakeBarb(Wind(270, c.knots), m);
        ASSERT_EQ(g.kind, BarbGeometry::Kind::Barb) << c.knots;
        EXPECT_EQ(g.pennants, c.pennants) << c.knots;
        EXPECT_EQ(g.fullBarbs, c.full) << c.knots;
        EXPECT_EQ(g.halfBarbs, c.half) << c.knots;
        // Each pennant is one flag polygon; full and half barbs are both single lines in feathers.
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
    // Directions are the compass degrees the wind comes from, with 360 for north. The tip lies at
    // distance shaft in that direction, so 90 points to +x and 180 to +y, down the image.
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
    // For a west wind the shaft runs along negative x. A lone half barb stands one spacing in from
    // the tip, at x = -(shaft - spacing).
    EXPECT_NEAR(five.feathers[0].p1().x(), -(m.shaft - m.spacing), 1e-9);
    // At 15 knots the first feather is the full barb at the tip itself.
    EXPECT_NEAR(fifteen.feathers[0].p1().x(), -m.shaft, 1e-9); // the full barb at the tip
}

TEST(StationPlotTest, CalmIsADoubleCircleAndMissingSpeedIsMarked)
{
    // Calm is set by the flag here, with no direction.
    StationPlot calm = Wind(std::nullopt, 0);
    calm.calm = true;
    const BarbGeometry c = MakeBarb(calm);
    EXPECT_EQ(c.kind, BarbGeometry::Kind::Calm);
    EXPECT_GT(c.calmRadius, PlotMetrics{}.radius);
    EXPECT_TRUE(c.feathers.isEmpty());
    // A direction with a speed of 0 also counts as calm, even without the flag.
    EXPECT_EQ(MakeBarb(Wind(200, 0)).kind, BarbGeometry::Kind::Calm); // "00" speed counts as calm

    // With no speed, a shaft is still drawn, carrying a two-element missing mark and no feathers.
    const BarbGeometry missing = MakeBarb(Wind(200, std::nullopt));
    EXPECT_EQ(missing.kind, BarbGeometry::Kind::Barb);
    EXPECT_TRUE(missing.missingSpeed);
    EXPECT_EQ(missing.missingMark.size(), 2);
    EXPECT_TRUE(missing.feathers.isEmpty());

    StationPlot variable = Wind(std::nullopt, 8);
    variable.windVariable = true;
    // A variable wind with no direction draws no barb at all.
    EXPECT_EQ(MakeBarb(variable).kind, BarbGeometry::Kind::None);
}

TEST(StationPlotTest, MetresPerSecondAreConvertedByIw)
{
    // The same figures "10": 10 kn is one full barb, 10 m/s (19.4 kn) two.
    const auto knots = ReadShipForTest("TEST1 15124 99540 10050 41598 82710 10050 40132=");
    // These two reports differ only in the last digit of their second group, 4 against 1, which
    // decides whether the wind figure is in knots or metres per second. 10 m/s times 1.944 is
    // 19.44 knots, which rounds to 20 for two full barbs.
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
        // With a west wind the shaft is horizontal, so the y of a feather's ends shows which side
        // of it the feather lies on. Feathers must reach more than 5 pixels to that side.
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
    // Figures are checked by place. The pressure shows the last three digits of tenths of a
    // hectopascal, and the tendency is signed.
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
    // 987.4 hPa becomes 874, and a fall of 0.3 becomes -03, always two digits after the sign.
    EXPECT_EQ(lowTexts[PlotLabel::Pressure], QStringLiteral("874"));
    EXPECT_EQ(lowTexts[PlotLabel::Tendency], QStringLiteral("-03"));
    // -0.4 rounds to zero, and that is written without a sign.
    EXPECT_EQ(lowTexts[PlotLabel::AirTemperature], QStringLiteral("0")); // never "-0"

    // Places around the circle: upper left, upper right, lower left, lower right, below.
    const PlotMetrics m;
    // Rectangles are placed relative to the circle's centre. The upper figures end at the centre
    // line, within 0.01, and the lower ones start below it. The tendency starts beyond the radius,
    // and the call sign sits below the dew point.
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
        // Draws at three times the normal size on a white 40x40 image. Dark pixels, grey below
        // 100, are counted in the 20x20 square around the centre.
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

TEST(StationPlotTest, PresentWeatherSymbolsOfBothTables)
{
    // Every ww from 04 on has a symbol of its own inside its box; 00 to 03
    // (the clouds' development) and codes out of the table have none.
    QSet<QString> seen;
    // Each ww from 04 on must draw something that fits a box one unit high and width wide, with
    // 0.1 of slack on every side.
    for (int ww = 0; ww < 100; ++ww) {
        const WeatherSymbol s = PresentWeatherSymbol(ww);
        if (ww < 4) {
            EXPECT_TRUE(s.IsEmpty()) << ww;
            continue;
        }
        ASSERT_FALSE(s.IsEmpty()) << ww;
        const QRectF box = s.strokes.boundingRect().united(s.fills.boundingRect());
        EXPECT_FALSE(box.isEmpty()) << ww;
        EXPECT_TRUE(QRectF(-0.1, -0.1, s.width + 0.2, 1.2).contains(box)) << ww;
        // The key is built from every point of the stroke and fill paths, to three decimals, plus
        // the weight. A repeated key means two codes draw the same symbol.
        QString key;
        for (const QPainterPath& path : {s.strokes, s.fills}) {
            for (int k = 0; k < path.elementCount(); ++k)
                key += QStringLiteral("%1,%2;")
                           .arg(path.elementAt(k).x, 0, 'f', 3)
                           .arg(path.elementAt(k).y, 0, 'f', 3);
            key += QLatin1Char('|');
        }
        key += QString::number(s.weight);
        EXPECT_FALSE(seen.contains(key)) << ww << " looks like another code";
        seen.insert(key);
    }
    // Codes outside 0 to 99 draw nothing.
    EXPECT_TRUE(PresentWeatherSymbol(-1).IsEmpty());
    EXPECT_TRUE(PresentWeatherSymbol(100).IsEmpty());

    // wawa: the symbol of the nearest ww; none for 00 to 03 and the reserved codes.
    struct Case
    {
        int wawa;
        std::optional<int> ww;
    };
    // The pairs include jumps such as 30 to 45 and 99 to 19, so each case fixes a single entry of
    // the mapping rather than a rule.
    for (const Case& c :
         {Case{0, {}}, Case{3, {}}, Case{7, {}}, Case{10, 10}, Case{24, 22}, Case{30, 45}, Case{61, 61},
          Case{63, 65}, Case{73, 75}, Case{88, {}}, Case{92, 95}, Case{99, 19}, Case{100, {}}, Case{-1, {}}})
        EXPECT_EQ(WwOfWawa(c.wawa), c.ww) << c.wawa;
    // A second argument of true treats the code as wawa. 3 draws nothing, and 24 draws the strokes
    // of ww 22.
    EXPECT_TRUE(PresentWeatherSymbol(3, true).IsEmpty());
    EXPECT_EQ(PresentWeatherSymbol(24, true).strokes, PresentWeatherSymbol(22).strokes);
}

TEST(StationPlotTest, PresentWeatherOfTheReport)
{
    struct Case
    {
        const char* report;
        std::optional<int> code;
        bool automatic;
    };
    // The code is kept as reported: wawa 63 stays 63, with automaticWeather set, rather than being
    // mapped to ww. Solidi in place of the code, or no such group at all, give no code.
    const Case cases[] = {
        {"DBLK 15124 99541 10079 41598 62318 10058 20021 40132 76162=", 61, false},
        {"DBLK 15124 99541 10079 47598 62318 10058 20021 40132 76300=", 63, true}, // iX 7: wawa
        {"DBLK 15124 99541 10079 41598 62318 10058 20021 40132 7//62=", {}, false},
        {"DBLK 15124 99541 10079 41598 62318 10058 20021 40132=", {}, false},
    };
    for (const Case& c : cases) {
        const auto plot = ReadShipForTest(c.report);
        ASSERT_TRUE(plot) << c.report;
        EXPECT_EQ(plot->presentWeather, c.code) << c.report;
        if (c.code) {
            EXPECT_EQ(plot->automaticWeather, c.automatic) << c.report;
        }
        const QList<PlotLabel> labels = PlotLabels(*plot);
        const bool listed = std::any_of(labels.begin(), labels.end(), [](const PlotLabel& l) {
            return l.place == PlotLabel::PresentWeather;
        });
        // A PresentWeather label is listed only when the report has a code.
        EXPECT_EQ(listed, c.code.has_value()) << c.report;
    }
}

TEST(StationPlotTest, FiguresStayClearOfTheirOwnShaft)
{
    // Every figure of a full plot, for winds from every side and of every
    // kind of feather, in both hemispheres: the shaft, feathers and pennants
    // cross none, none lies on the circle or on another figure, and each
    // stays near its place.
    StationPlot plot;
    plot.callSign = QStringLiteral("DBLK");
    plot.airTempC = -12;
    plot.dewPointC = -15;
    plot.pressureHpa = 1013.2;
    plot.tendencyCode = 2;
    plot.tendencyHpa = 1.2;
    plot.waveHeightM = 2.5;
    plot.presentWeather = 95;
    plot.flags = {QStringLiteral("doubtful")};
    const QList<PlotLabel> labels = PlotLabels(plot);
    // The six figures, the weather symbol and the one flag make eight labels.
    ASSERT_EQ(labels.size(), 8);
    // Sizes are estimated at 6.5 pixels a character, with at least two characters, and 12 pixels
    // high. The flag is 3 pixels wide. All of them are multiplied by the scale below.
    QList<QSizeF> sizes;
    for (const PlotLabel& l : labels)
        sizes.append(
            QSizeF(l.place == PlotLabel::Flag ? 3 : 6.5 * std::max<qsizetype>(2, l.text.size()), 12));
    for (const double scale : {1.0, 2.5}) {
        const PlotMetrics m = PlotMetrics::Scaled(scale);
        QList<QSizeF> scaled;
        for (const QSizeF& s : sizes)
            scaled.append(s * scale);
        for (const double lat : {54.0, -40.0})
            for (const double knots : {0.0, 5.0, 25.0, 65.0, 115.0})
                for (int direction = 10; direction <= 360; direction += 10) {
                    plot.position = {lat, 5};
                    plot.windDirection = direction;
                    plot.windKnots = knots;
                    // calm follows the speed, so 0 knots takes the calm geometry and the
                    // calm-circle path through PlaceFigures.
                    plot.calm = knots == 0;
                    const BarbGeometry barb = MakeBarb(plot, m);
                    const QList<QRectF> rects = PlaceFigures(plot, labels, scaled, m);
                    ASSERT_EQ(rects.size(), labels.size());
                    for (qsizetype k = 0; k < rects.size(); ++k) {
                        const auto where = [&] {
                            return testing::Message()
                                   << "figure " << int(labels[k].place) << ", " << direction << " deg "
                                   << knots << " kn, lat " << lat << ", x" << scale;
                        };
                        // BarbMeets tells whether the barb's shaft, feathers or pennants touch a
                        // rectangle.
                        EXPECT_FALSE(BarbMeets(barb, m, rects[k])) << where();
                        for (qsizetype j = k + 1; j < rects.size(); ++j)
                            EXPECT_FALSE(rects[k].intersects(rects[j]))
                                << where() << " and " << int(labels[j].place);
                        // Every figure must stay within shaft plus barb plus 20 pixels, scaled, of
                        // its LabelRect home.
                        const QRectF home = LabelRect(labels[k].place, scaled[k], m);
                        EXPECT_LT(QLineF(home.center(), rects[k].center()).length(),
                                  m.shaft + m.barb + 20 * scale)
                            << where();
                    }
                }
    }
    // Without wind the figures keep the WMO places, the temperatures moved
    // up and down to leave the weather symbol the middle of the left column
    // (and a figure that would overlap its neighbour moved just clear of it).
    plot.windDirection.reset();
    plot.windKnots.reset();
    plot.calm = false;
    const PlotMetrics m;
    // The sizes are unscaled here, to match the default PlotMetrics.
    const QList<QRectF> rects = PlaceFigures(plot, labels, sizes, m);
    for (qsizetype k = 0; k < rects.size(); ++k) {
        const QRectF home = LabelRect(labels[k].place, sizes[k], m);
        if (labels[k].place == PlotLabel::AirTemperature || labels[k].place == PlotLabel::DewPoint ||
            labels[k].place == PlotLabel::CallSign) {
            // These three keep the left edge of their home and may move only up or down.
            EXPECT_EQ(rects[k].left(), home.left()) << int(labels[k].place);
        } else {
            // All other figures must stay within 6 pixels of their homes.
            EXPECT_LT(QLineF(rects[k].center(), home.center()).length(), 6) << int(labels[k].place);
        }
    }
    // Returns the placed rectangle of the first label with that place, or an empty rectangle if
    // there is none.
    const auto at = [&labels, &rects](PlotLabel::Place place) {
        for (qsizetype k = 0; k < labels.size(); ++k)
            if (labels[k].place == place)
                return rects[k];
        return QRectF();
    };
    // The 1e-9 allowance covers rounding where two figures exactly touch.
    EXPECT_LE(at(PlotLabel::AirTemperature).bottom(), at(PlotLabel::PresentWeather).top() + 1e-9);
    EXPECT_GE(at(PlotLabel::DewPoint).top(), at(PlotLabel::PresentWeather).bottom() - 1e-9);
    EXPECT_GE(at(PlotLabel::CallSign).top(), at(PlotLabel::DewPoint).bottom() - 1e-9);
}
