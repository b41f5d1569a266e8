/*
 * Checks that the chart draws land and sea in the right places, by rendering images and comparing
 * single pixels with the style's land and sea colours. Each test builds a ChartScene over one land
 * data set, which is loaded once and shared. Some tests render a fixed MapFrame straight to an
 * image, and others drive a ChartView through its tiles, filled either at once or in the
 * background. Other tests cover the tile cache's byte budget, the scale bar's round distances and
 * boxes that span the antimeridian.
 */
#include "MiniShipReader.h"
#include "chart/ChartOutput.h"
#include "chart/ChartStyle.h"
#include "chart/ChartView.h"
#include "chart/LandTiles.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
std::shared_ptr<const LandData> Land()
{
    // A function-local static, so the land file is read on the first call only and every test
    // shares the same data.
    static const std::shared_ptr<const LandData> land =
        LoadLandDataFile(RuntimeFile(QStringLiteral("chart/land.dat"))).data;
    return land;
}

// Turns off the graticule, notice and scale bar so that a sampled pixel shows only land or sea.
ChartScene::Options LandOnly()
{
    ChartScene::Options options;
    options.graticule = false;
    options.notice = false;
    options.scaleBar = false;
    return options;
}

struct Place
{
    double lat, lon;
    bool land;
    const char* where;
};

// The Norwegian Sea entry is a sea point that must stay sea colour.
const Place kPlaces[] = {
    {56.2, 9.3, true, "Jutland"},
    {65, -18, true, "Iceland"},
    {68, 0, false, "Norwegian Sea, where an unsplit Eurasia ring draws its band"},
    {55, 3, false, "North Sea"},
    {45.5, -5, false, "Bay of Biscay"},
};

// Rounds the point to the nearest pixel; the point must lie inside the image.
QColor At(const QImage& image, const QPointF& p)
{
    return QColor(image.pixel(p.toPoint()));
}
} // namespace

TEST(ChartRenderTest, LandAndSeaWhereTheyAreAtEveryScale)
{
    ASSERT_TRUE(Land());
    ChartScene scene(Land());
    // Box edges go west, south, east, north, as the longitudes and latitudes here show.
    const GeoBox box{-45, 25, 45, 75};
    // The overview (1:50m) and a closer look (1:10m) of each place.
    for (const QSize size : {QSize(1000, 800), QSize(8000, 6400)}) {
        const MapFrame frame = MapFrame::FillingBox(box, QSizeF(size));
        for (const Place& place : kPlaces) {
            // Draw only the neighbourhood: the big picture would be large.
            const QPointF at = frame.ToPixel(place.lat, place.lon);
            // Shifts the origin so that the place falls on pixel (50, 50) of the 100 by 100 image
            // at the big frame's scale. The y term is subtracted because pixel y grows downward
            // while the projected y grows northward.
            const MapFrame local = MapFrame::FromProjected(frame.OriginX() + (at.x() - 50) / frame.ScaleX(),
                                                           frame.OriginY() - (at.y() - 50) / frame.ScaleY(),
                                                           frame.ScaleX(), frame.ScaleY());
            const QImage image = RenderChartImage(scene, local, QSize(100, 100), LandOnly());
            EXPECT_EQ(At(image, local.ToPixel(place.lat, place.lon)),
                      place.land ? ChartStyle::Land : ChartStyle::Sea)
                << place.where << " at " << size.width() << " px";
        }
    }
}

TEST(ChartRenderTest, TheWindowsTilesShowTheSame)
{
    ChartScene scene(Land());
    // Hides ships, points and warnings so that only land, sea and the graticule are left in the
    // picture.
    scene.layers.ships = scene.layers.points = scene.layers.warnings = false;
    ChartView view(scene);
    view.resize(900, 700);
    for (const int zoom : {9, 13}) {
        for (const Place& place : kPlaces) {
            view.SetView({place.lat, place.lon}, zoom);
            const QImage image = view.grab().toImage();
            // Beside the centre: a graticule line may run through it.
            const QPointF at = view.Frame().ToPixel(place.lat, place.lon) + QPointF(3, 3);
            EXPECT_EQ(At(image, at), place.land ? ChartStyle::Land : ChartStyle::Sea)
                << place.where << " at zoom " << zoom;
        }
    }
    // Proves the pictures came through the tile cache rather than some other path.
    EXPECT_GT(view.Tiles().Rendered(), 0);
}

TEST(ChartRenderTest, TilesFilledInTheBackgroundShowTheSame)
{
    // Off the interface thread: grey (never sea) until the tile is taken in,
    // then the very same picture as filled at once.
    ChartScene scene(Land());
    scene.layers.ships = scene.layers.points = scene.layers.warnings = false;
    ChartView direct(scene);
    ChartView background(scene);
    // Switched on before the first grab, so that this view's first picture is taken before any
    // tile is ready.
    background.FillLandInBackground();
    for (ChartView* view : {&direct, &background}) {
        view->resize(600, 400);
        view->SetView({56.2, 9.3}, 12); // Jutland
    }
    const QPointF jutland = background.Frame().ToPixel(56.2, 9.3) + QPointF(3, 3);
    const QImage early = background.grab().toImage();
    // Tiles are still outstanding, so the sampled pixel must be the placeholder rather than land
    // or sea.
    EXPECT_GT(background.Tiles().Pending(), 0);
    EXPECT_NE(At(early, jutland), ChartStyle::Land);
    EXPECT_NE(At(early, jutland), ChartStyle::Sea);
    // Blocks until every queued tile has been taken in, after which the picture must match the
    // direct view pixel for pixel.
    background.WaitForLand();
    EXPECT_EQ(background.Tiles().Pending(), 0);
    EXPECT_EQ(background.grab().toImage(), direct.grab().toImage());
    // A zoom step away drops the tiles still wanted for the last one.
    background.ZoomBy(1);
    // Each grab paints and so queues tiles for that zoom step; the second step must drop the first
    // step's queue.
    background.grab();
    background.ZoomBy(1);
    background.grab();
    background.WaitForLand();
    EXPECT_EQ(background.Tiles().Pending(), 0);
    // One jump of two steps must give the same picture as two single steps.
    direct.ZoomBy(2);
    EXPECT_EQ(background.grab().toImage(), direct.grab().toImage());
}

TEST(ChartRenderTest, TheHomeWatersAtTheScaleASkipperUses)
{
    // Islands the coarser sets leave out or misplace, lakes they fill, at
    // the zoom steps a skipper uses near the coast.
    const Place places[] = {
        {54.183, 7.898, false, "Heligoland's roadstead"},
        {54.186, 7.914, true, "Duene"},
        {54.570, 8.557, true, "Hooge"},
        {54.990, 10.600, true, "Taasinge"},
        {52.750, 5.400, false, "IJsselmeer"},
        {54.430, 8.700, false, "Wadden Sea, Heverstrom"},
    };
    ChartScene scene(Land());
    scene.layers.ships = scene.layers.points = scene.layers.warnings = false;
    ChartView view(scene);
    view.resize(400, 300);
    // Checks the two finest steps, up to the view's limit.
    for (const int zoom : {18, ChartView::kMaxZoom}) {
        for (const Place& place : places) {
            view.SetView({place.lat, place.lon}, zoom);
            const QImage image = view.grab().toImage();
            const QPointF at = view.Frame().ToPixel(place.lat, place.lon);
            EXPECT_EQ(At(image, at), place.land ? ChartStyle::Land : ChartStyle::Sea)
                << place.where << " at zoom " << zoom;
        }
    }
}

TEST(ChartRenderTest, TheTileCacheCountsBytesAtEveryPixelRatio)
{
    const LandPainter land(Land());
    // At ratio 1, twelve tiles need more than this budget, so the cache must hold no more than
    // eight of them.
    const qint64 budget = 8LL * LandTiles::kTileSize * LandTiles::kTileSize * 4; // eight tiles at ratio 1
    LandTiles tiles(land, budget);
    QImage target(1024, 768, QImage::Format_RGB32); // twelve tiles
    QPainter painter(&target);
    tiles.Draw(painter, 6, ChartView::ScaleOf(6), QPoint(0, 0), target.size(), 1.0);
    EXPECT_LE(tiles.Bytes(), budget);
    EXPECT_EQ(tiles.Count(), 8);
    // At ratio 2 each tile takes four times the bytes, so only two fit. Rendered counts every tile
    // drawn so far: 12 at ratio 1 and 12 at ratio 2 make 24.
    tiles.Draw(painter, 6, ChartView::ScaleOf(6), QPoint(0, 0), target.size(), 2.0);
    EXPECT_LE(tiles.Bytes(), budget);
    EXPECT_EQ(tiles.Count(), 2); // four times the bytes each
    EXPECT_EQ(tiles.Rendered(), 24);
}

TEST(ChartRenderTest, TheDistanceScaleIsARoundNumberOfMiles)
{
    struct Case
    {
        double pixelsPerMile, maxPixels, miles;
    };
    // Each expected value is the largest of 1, 2 or 5 times a power of ten whose bar fits in
    // maxPixels. At 10 px per mile, 10 miles take 100 px, while 20 would take 200. At 0.3 px per
    // mile, 200 miles take 60 px, while 500 would take 150. Zero pixels per mile gives zero miles.
    const Case cases[] = {{10, 120, 10},     {1, 120, 100},   {0.3, 120, 200}, {50, 120, 2},
                          {0.02, 120, 5000}, {400, 120, 0.2}, {0, 120, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScaleBarMiles(c.pixelsPerMile, c.maxPixels), c.miles) << c.pixelsPerMile;
}

TEST(ChartRenderTest, LandBeyondTheAntimeridianIsDrawnWhereItLies)
{
    // Chukotka's east end lies west of the antimeridian, in the ring of Eurasia.
    ChartScene scene(Land());
    const GeoBox box{-180, 60, -160, 75};
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(800, 600));
    const QImage image = RenderChartImage(scene, frame, QSize(800, 600), LandOnly());
    // Longitude -175 at latitude 66 lies in Chukotka, west of 180 degrees, and must come out as
    // land.
    EXPECT_EQ(At(image, frame.ToPixel(66, -175)), ChartStyle::Land);
    EXPECT_EQ(At(image, frame.ToPixel(70, -175)), ChartStyle::Sea);
    EXPECT_EQ(At(image, frame.ToPixel(64.5, -170)), ChartStyle::Sea);
    // And the Norwegian Sea shows no band at any latitude.
    const MapFrame north = MapFrame::FillingBox(GeoBox{-10, 62, 10, 75}, QSizeF(400, 600));
    const QImage sea = RenderChartImage(scene, north, QSize(400, 600), LandOnly());
    // Samples one column at longitude -3 every 10 px from top to bottom, so a band at any height
    // would show.
    for (int y = 0; y < 600; y += 10)
        EXPECT_EQ(QColor(sea.pixel(north.ToPixel(0, -3).toPoint().x(), y)), ChartStyle::Sea) << y;
}

TEST(ChartRenderTest, ABoxAcross180DegreesShowsBothSides)
{
    // From Chukotka over the Bering Strait to Alaska: land, sea and a plot
    // on each side of 180 degrees, wherever the box's edges are counted.
    ChartScene scene(Land());
    StationPlot east, west;
    east.position = {63, 178};
    west.position = {63, -178};
    east.callSign = QStringLiteral("EAST");
    west.callSign = QStringLiteral("WEST");
    scene.maxAgeHours = 0;
    scene.SetPlots({east, west});
    // The same area, once counted from 160 to 200 and once from -200 to -160; both must give the
    // same result.
    for (const GeoBox& box : {GeoBox{160, 58, 200, 72}, GeoBox{-200, 58, -160, 72}}) {
        const MapFrame frame = MapFrame::FillingBox(box, QSizeF(800, 600));
        const QImage image = RenderChartImage(scene, frame, QSize(800, 600), LandOnly());
        const std::string where = std::to_string(box.west);
        EXPECT_EQ(At(image, frame.ToPixel(68, 175)), ChartStyle::Land) << where;  // Chukotka, east longitude
        EXPECT_EQ(At(image, frame.ToPixel(66, -175)), ChartStyle::Land) << where; // Chukotka, west longitude
        EXPECT_EQ(At(image, frame.ToPixel(65, -163)), ChartStyle::Land) << where; // Alaska
        EXPECT_EQ(At(image, frame.ToPixel(70, -175)), ChartStyle::Sea) << where;  // Chukchi Sea
        EXPECT_EQ(At(image, frame.ToPixel(60, 178)), ChartStyle::Sea) << where;   // Bering Sea
        for (const StationPlot& plot : {east, west}) {
            const QPointF at = frame.ToPixel(plot.position);
            // Each plot must map into the image whether its longitude is written east or west.
            EXPECT_TRUE(QRectF(0, 0, 800, 600).contains(at)) << where << " " << plot.callSign.toStdString();
        }
        EXPECT_EQ(scene.VisiblePlots(frame, QRectF(0, 0, 800, 600)).size(), 2u) << where;
        // The box spans 40 degrees in 800 px, so the 4 degrees from 178 to -178 take 80 px. The
        // west plot must therefore lie 80 px right of the east one, with no jump at 180 degrees.
        EXPECT_NEAR(frame.ToPixel(63, 178).x() + 4 / 40.0 * 800, frame.ToPixel(63, -178).x(), 1e-6) << where;
    }
}

TEST(ChartRenderTest, TheBoxFillsTheImageExactly)
{
    // West edge at x 0, north edge at y 0: Skagen's tip sits where the frame says.
    ChartScene scene(Land());
    const GeoBox box{8, 55, 12, 58};
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(400, 500));
    const QImage image = RenderChartImage(scene, frame, QSize(400, 500), LandOnly());
    // Sample points on both sides of the coast near each edge of the box show whether the frame
    // fills the image exactly.
    EXPECT_EQ(At(image, frame.ToPixel(57.3, 9.9)), ChartStyle::Land); // Vendsyssel
    EXPECT_EQ(At(image, frame.ToPixel(57.9, 10.1)), ChartStyle::Sea); // Skagerrak
    EXPECT_EQ(At(image, frame.ToPixel(56.2, 9.3)), ChartStyle::Land); // Jutland
    EXPECT_EQ(At(image, frame.ToPixel(56.8, 11.5)), ChartStyle::Sea); // Kattegat
}
