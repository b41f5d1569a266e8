/*
 * Tests how PlotLayer lays out ship and station plots on a chart. It covers fanning out reports at
 * one position, thinning crowds, dropping clashing labels, the age filter, joining a ship's
 * reports into a track, hit-testing, clipping tracks to the view, and placing warning labels.
 * Plots go in through SetPlots, and Layout then takes a frame, a view rectangle, the current time
 * and a maximum age. It returns a PlotLayout whose entries point back into Plots() by index. Most
 * tests share one 1000x1000 frame over 0 to 10 E and 50 to 58 N, with now set to 13:00 UTC on 27
 * September.
 */
#include "MiniShipReader.h"
#include "chart/ChartOutput.h"
#include "chart/ChartStyle.h"
#include "support/Corpus.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Builds a complete plot with fixed figures, a west wind of 25 knots and a clear sky, so tests
// change only what they check. The default time is one hour before kNow.
StationPlot At(double lat, double lon, const QString& sign = QStringLiteral("TEST"),
               const QDateTime& time = QDateTime(QDate(2026, 9, 27), QTime(12, 0), Qt::UTC))
{
    StationPlot p;
    p.callSign = sign;
    p.position = {lat, lon};
    p.timeUtc = time;
    p.windDirection = 270;
    p.windKnots = 25;
    p.airTempC = 12;
    p.dewPointC = 9;
    p.pressureHpa = 1008.4;
    p.cloudOktas = 0;
    return p;
}

const QDateTime kNow(QDate(2026, 9, 27), QTime(13, 0), Qt::UTC);
// At this scale one degree of longitude spans 100 pixels.
const MapFrame kFrame = MapFrame::FillingBox(GeoBox{0, 50, 10, 58}, QSizeF(1000, 1000));
const QRectF kArea(0, 0, 1000, 1000);

// A maxAge of 0 is the default. TheAgeFilterAndTracks shows that it keeps every report, including
// one with no time.
PlotLayout Lay(const PlotLayer& layer, int maxAge = 0)
{
    return layer.Layout(kFrame, kArea, kNow, maxAge, PlotMetrics{}, ChartStyle::LabelFont());
}
} // namespace

TEST(PlotLayerTest, ReportsAtOnePositionFanOutAndAllShow)
{
    PlotLayer layer;
    layer.SetPlots({At(54, 5, "AAAA"), At(54, 5, "BBBB")});
    const PlotLayout layout = Lay(layer);
    // Two reports at one point both stay; neither is thinned.
    ASSERT_EQ(layout.placed.size(), 2u);
    const QPointF a = layout.placed[0].centre;
    const QPointF b = layout.placed[1].centre;
    // The centres must be more than a circle's diameter plus 2 pixels apart, so the two circles
    // cannot touch, while both keep the same anchor.
    EXPECT_GT(QLineF(a, b).length(), 2 * PlotMetrics{}.radius + 2);
    EXPECT_EQ(layout.placed[0].anchor, layout.placed[1].anchor);

    // Both circles are on the picture: white inside, the ink around.
    ChartScene scene(nullptr);
    scene.maxAgeHours = 0;
    // The scene is given the same plots with no age limit and no graticule. The samples below use
    // centres from Lay, so the scene must fan the plots out the same way for the checks to hold.
    scene.SetPlots(layer.Plots());
    ChartScene::Options options;
    options.graticule = false;
    const QImage image = RenderChartImage(scene, kFrame, QSize(1000, 1000), options);
    for (const PlacedPlot& p : layout.placed) {
        EXPECT_EQ(QColor(image.pixel(p.centre.toPoint())), QColor(Qt::white));
        int darkest = 255;
        // One radius east of each centre is where the ring is drawn. Taking the darkest of three
        // neighbouring pixels allows for the ring falling between pixels.
        const QPoint ring = (p.centre + QPointF(PlotMetrics{}.radius, 0)).toPoint();
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, QColor(image.pixel(ring + QPoint(dx, 0))).lightness());
        EXPECT_LT(darkest, 100);
    }
}

TEST(PlotLayerTest, CrowdsAreThinnedAtSmallScalesNewestFirst)
{
    // Forty ships within a mile of each other, each reporting an hour apart.
    std::vector<StationPlot> plots;
    // Forty positions on an 8 by 5 grid, 0.002 degrees by 0.003 apart. Report i is i+1 hours old,
    // so index 0 is the newest.
    for (int i = 0; i < 40; ++i)
        plots.push_back(At(54 + (i % 8) * 0.002, 5 + (i / 8) * 0.003, QStringLiteral("S%1").arg(i),
                           kNow.addSecs(-3600 * (i + 1))));
    PlotLayer layer;
    layer.SetPlots(plots);
    const PlotLayout crowded = Lay(layer);
    EXPECT_LT(crowded.placed.size(), 4u);
    // Every report is either placed or counted in thinned; none vanishes.
    EXPECT_EQ(int(crowded.placed.size()) + crowded.thinned, 40);
    EXPECT_EQ(crowded.placed.front().index, 0); // the newest stands for the others
    // Close in, every one is drawn.
    const MapFrame close = MapFrame::FillingBox(GeoBox{4.99, 53.99, 5.03, 54.02}, QSizeF(1000, 1000));
    // A box of about 0.04 by 0.03 degrees around the grid spreads the reports over the whole 1000
    // pixels.
    const PlotLayout all = layer.Layout(close, kArea, kNow, 0, PlotMetrics{}, ChartStyle::LabelFont());
    EXPECT_EQ(all.placed.size(), 40u);
    EXPECT_EQ(all.thinned, 0);
    // Who stands for whom does not change as the chart is panned.
    const MapFrame moved = MapFrame::FromProjected(kFrame.OriginX() + 7.3 / kFrame.ScaleX(), kFrame.OriginY(),
                                                   kFrame.ScaleX(), kFrame.ScaleY());
    const PlotLayout panned = layer.Layout(moved, kArea, kNow, 0, PlotMetrics{}, ChartStyle::LabelFont());
    ASSERT_EQ(panned.placed.size(), crowded.placed.size());
    // The same indexes must come out in the same order, so which report stands for a crowd depends
    // on the reports and the scale, not on where they fall against the pixel grid.
    for (size_t k = 0; k < panned.placed.size(); ++k)
        EXPECT_EQ(panned.placed[k].index, crowded.placed[k].index);
}

TEST(PlotLayerTest, CollidingLabelsGiveWayToTheNewestReport)
{
    PlotLayer layer;
    // OLD1 is three hours older than NEW1. FAR1 is as old as OLD1 but lies well away, so nothing
    // clashes with it.
    const QDateTime older = kNow.addSecs(-3 * 3600);
    // 0.35 degrees north is about 40 pixels here: the new report's call sign
    // would stand on the old one's temperature.
    layer.SetPlots({At(54, 5, "OLD1", older), At(54.35, 5, "NEW1", kNow), At(51, 1, "FAR1", older)});
    const PlotLayout layout = Lay(layer);
    ASSERT_EQ(layout.placed.size(), 3u);
    QMap<QString, bool> labels;
    for (const PlacedPlot& p : layout.placed)
        labels[layer.Plots()[size_t(p.index)].callSign] = p.labels;
    EXPECT_TRUE(labels[QStringLiteral("NEW1")]);
    EXPECT_FALSE(labels[QStringLiteral("OLD1")]);
    EXPECT_TRUE(labels[QStringLiteral("FAR1")]);
    // OLD1 is still drawn, only without its labels, and hiddenLabels counts that one plot. FAR1
    // keeps its labels, so age alone does not remove them.
    EXPECT_EQ(layout.hiddenLabels, 1);
}

TEST(PlotLayerTest, TheAgeFilterAndTracks)
{
    PlotLayer layer;
    std::vector<StationPlot> plots;
    // Five DBLK reports 1, 5, 11, 23 and 30 hours old, each at its own point, so together they
    // form one track.
    for (const int hoursAgo : {1, 5, 11, 23, 30})
        plots.push_back(At(54 + hoursAgo * 0.05, 3 + hoursAgo * 0.1, QStringLiteral("DBLK"),
                           kNow.addSecs(-hoursAgo * 3600)));
    // Two SHIP reports one and two hours old. Each is placed as a plot of its own, never joined
    // into a track.
    plots.push_back(At(52, 8, QStringLiteral("SHIP"), kNow.addSecs(-3600)));
    plots.push_back(At(52.5, 8, QStringLiteral("SHIP"), kNow.addSecs(-2 * 3600)));
    // NOTIME has an invalid time and shows up only when there is no age limit.
    StationPlot noTime = At(51, 2, QStringLiteral("NOTIME"));
    noTime.timeUtc = QDateTime();
    plots.push_back(noTime);
    layer.SetPlots(plots);
    struct Case
    {
        int maxAge;
        size_t shown;
        qsizetype trackPoints;
    };
    // With a limit of 3 the layout holds DBLK's 1-hour report and both SHIP reports, three in all.
    // Each larger limit adds one older DBLK report as a track dot. A limit of 0 keeps all five
    // DBLK points plus the two SHIP plots and NOTIME, eight in all.
    for (const Case& c : {Case{3, 3, 1}, Case{6, 4, 2}, Case{12, 5, 3}, Case{24, 6, 4}, Case{0, 8, 5}}) {
        const PlotLayout layout = Lay(layer, c.maxAge);
        EXPECT_EQ(layout.placed.size() + layout.trackPoints.size(), c.shown) << c.maxAge;
        // One track, of DBLK only: "SHIP" is a mask for many ships. Its
        // newest report is the plot, the older ones dots on the track.
        const qsizetype points = layout.tracks.isEmpty() ? 1 : layout.tracks.first().size();
        EXPECT_LE(layout.tracks.size(), 1) << c.maxAge;
        EXPECT_EQ(points, c.trackPoints) << c.maxAge;
        // A track's newest point is the plot itself; each of its other points is one dot.
        EXPECT_EQ(qsizetype(layout.trackPoints.size()), points - 1) << c.maxAge;
        const auto newest =
            std::find_if(layout.placed.begin(), layout.placed.end(), [&layer](const PlacedPlot& p) {
                return layer.Plots()[size_t(p.index)].callSign == QLatin1String("DBLK");
            });
        ASSERT_NE(newest, layout.placed.end()) << c.maxAge;
        // Index 0 is DBLK's one-hour report, the first one pushed.
        EXPECT_EQ(newest->index, 0) << c.maxAge; // one hour old
    }
}

TEST(PlotLayerTest, ClicksFindTheNewestPlotUnderTheCursor)
{
    PlotLayer layer;
    layer.SetPlots({At(54, 5, "AAAA", kNow.addSecs(-60)), At(52, 2, "BBBB")});
    const PlotLayout layout = Lay(layer);
    const QPointF a = kFrame.ToPixel(54, 5);
    // HitTest gives the index into Plots() of the plot under a pixel, or -1. A click 2 and 1
    // pixels from AAAA's centre finds it.
    EXPECT_EQ(PlotLayer::HitTest(layout, a + QPointF(2, 1), PlotMetrics{}), 0);
    EXPECT_EQ(PlotLayer::HitTest(layout, kFrame.ToPixel(52, 2), PlotMetrics{}), 1);
    // 40 pixels off in both directions is outside every circle.
    EXPECT_EQ(PlotLayer::HitTest(layout, a + QPointF(40, 40), PlotMetrics{}), -1);

    // An older report of a ship is a dot on its track, and clicks find it too.
    PlotLayer track;
    track.SetPlots({At(54, 5, "AAAA", kNow.addSecs(-7200)), At(54.5, 6, "AAAA", kNow.addSecs(-60))});
    const PlotLayout trackLayout = Lay(track);
    ASSERT_EQ(trackLayout.trackPoints.size(), 1u);
    EXPECT_EQ(PlotLayer::HitTest(trackLayout, kFrame.ToPixel(54, 5), PlotMetrics{}), 0);
    EXPECT_EQ(PlotLayer::HitTest(trackLayout, kFrame.ToPixel(54.5, 6), PlotMetrics{}), 1);
}

TEST(PlotLayerTest, CorpusReportsInsideTheBoxAreDrawnAndOthersNot)
{
    QFile file(CorpusPath(QStringLiteral("ship-reports.jsonl")));
    // The test is skipped, not failed, when the corpus file is missing.
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("ship-reports.jsonl"));
    std::vector<StationPlot> plots;
    // One JSON object per line holds the raw report under report. Blank lines are skipped, and
    // reports that fail to decode are left out.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (const auto plot = ReadShipForTest(entry.value("report").toString().toLatin1()))
            plots.push_back(*plot);
    }
    ASSERT_GE(plots.size(), 35u);
    const GeoBox box{-45, 25, 45, 75};
    const QSize size(1200, 900);
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(size));
    PlotLayer layer;
    layer.SetPlots(plots);
    const PlotLayout layout =
        layer.Layout(frame, QRectF(QPointF(), QSizeF(size)), kNow, 0, PlotMetrics{}, ChartStyle::LabelFont());
    std::set<int> placed;
    for (const PlacedPlot& p : layout.placed)
        placed.insert(p.index);
    // Reports inside the box must be drawn unless thinned. Reports more than 5 degrees beyond any
    // edge must not be placed, and those within that margin are not checked.
    int inside = 0, outside = 0, notDrawn = 0;
    for (int i = 0; i < int(plots.size()); ++i) {
        const GeoPoint p = plots[size_t(i)].position;
        if (box.Contains(p)) {
            ++inside;
            notDrawn += placed.count(i) == 0;
        } else if (p.lat < box.south - 5 || p.lat > box.north + 5 || p.lon < box.west - 5 ||
                   p.lon > box.east + 5) {
            ++outside;
            EXPECT_FALSE(placed.count(i)) << plots[size_t(i)].callSign.toStdString();
        }
    }
    // At this overview scale crowded reports are thinned: every report in
    // the box is drawn or left out under a newer one, never lost otherwise.
    EXPECT_LE(notDrawn, layout.thinned);
    // The corpus holds both: reports of the North Sea and Baltic, and of the tropics and the Pacific.
    EXPECT_GE(inside, 15);
    // The corpus must hold enough reports both inside and well outside the box for the two checks
    // to mean anything.
    EXPECT_GE(outside, 5);
}

// ClipPolyline cuts a pixel polyline to a rectangle and returns the pieces that lie inside, in
// order. In the second case the line from x = -3e6 enters at (0, 300) and leaves at (400, 600). A
// line that leaves and comes back makes two pieces, and one wholly outside makes none.
TEST(PlotLayerTest, TracksAreCutToTheView)
{
    // At a detailed zoom a track's far ends lie millions of pixels away; only
    // the parts in view are drawn.
    const QRectF view(0, 0, 800, 600);
    struct Case
    {
        QPolygonF line;
        QList<QPolygonF> parts;
        const char* what;
    };
    const Case cases[] = {
        {QPolygonF({{10, 10}, {100, 100}, {200, 50}}),
         {QPolygonF({{10, 10}, {100, 100}, {200, 50}})},
         "inside"},
        {QPolygonF({{-3e6, 300}, {400, 300}, {400, 4e6}}),
         {QPolygonF({{0, 300}, {400, 300}, {400, 600}})},
         "from far away and back out"},
        {QPolygonF({{100, 100}, {100, -5e6}, {700, -5e6}, {700, 100}}),
         {QPolygonF({{100, 100}, {100, 0}}), QPolygonF({{700, 0}, {700, 100}})},
         "out and in again"},
        {QPolygonF({{-100, -100}, {-100, 900}}), {}, "beside the view"},
    };
    for (const Case& c : cases) {
        const QList<QPolygonF> parts = ClipPolyline(c.line, view);
        ASSERT_EQ(parts.size(), c.parts.size()) << c.what;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            ASSERT_EQ(parts[i].size(), c.parts[i].size()) << c.what;
            // Points are compared within 0.001 pixels because the crossing points are computed,
            // not copied from the input.
            for (qsizetype k = 0; k < parts[i].size(); ++k)
                EXPECT_LT(QLineF(parts[i][k], c.parts[i][k]).length(), 1e-3) << c.what << " point " << k;
        }
    }
}

// PlaceWarnings gets the frame, the window, the marks, a font, a scale of 1.0 and the rectangles
// of plots to avoid. It returns one placement per mark, each with a label rectangle, its text and
// an index back into marks.
TEST(PlotLayerTest, WarningLabelsStayInTheWindowApartAndOffThePlots)
{
    const QRectF area(0, 0, 400, 300);
    const MapFrame frame = MapFrame::FillingBox(GeoBox{0, 50, 10, 58}, area.size());
    QList<WarningMark> marks;
    auto mark = [](double lat, double lon, const QString& name) {
        WarningMark m;
        m.name = name;
        m.position = {lat, lon};
        m.state = WarningMark::State::Warning;
        m.severity = 2;
        m.level = QStringLiteral("Gale, Bft 8");
        return m;
    };
    // A crowd of warned areas, one at the window's right edge, one alone with
    // a ship plot where its label would go first.
    for (int i = 0; i < 12; ++i)
        marks.append(mark(54 + (i % 4) * 0.1, 5 + (i / 4) * 0.15, QStringLiteral("Area %1").arg(i)));
    // 9.95 E is almost on the 10-degree right edge, so this label must still fit inside the
    // 400-pixel window.
    marks.append(mark(55, 9.95, QStringLiteral("Edge")));
    marks.append(mark(51, 3, QStringLiteral("Alone")));
    marks.last().gustBft = 10;
    const QPointF alone = frame.ToPixel(51, 3);
    // A 60x30 plot rectangle starting 8 pixels east of Alone's point and centred on its height,
    // standing where the existing comment says the label would go first.
    const QList<QRectF> plots = {QRectF(alone + QPointF(8, -15), QSizeF(60, 30))};
    const QList<WarningPlacement> placed =
        PlaceWarnings(frame, area, marks, ChartStyle::SmallFont(), 1.0, plots);
    ASSERT_EQ(placed.size(), marks.size());
    for (const WarningPlacement& p : placed) {
        const std::string name = marks[p.index].name.toStdString();
        ASSERT_FALSE(p.label.isEmpty()) << name << ": a warning without its words";
        // Labels must lie wholly inside the window, and no two may overlap.
        EXPECT_TRUE(area.contains(p.label)) << name << " leaves the window";
        for (const WarningPlacement& q : placed) {
            if (q.index != p.index) {
                EXPECT_FALSE(p.label.intersects(q.label))
                    << name << " covers " << marks[q.index].name.toStdString();
            }
        }
        if (marks[p.index].name == QStringLiteral("Alone")) {
            EXPECT_FALSE(p.label.intersects(plots.first())) << "the label covers a plot though there is room";
            // Setting gustBft to 10 adds the gust force to the end of the label's text.
            EXPECT_TRUE(p.text.endsWith(QStringLiteral(", gusts 10"))) << p.text.toStdString();
        }
    }
}
