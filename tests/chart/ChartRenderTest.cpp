#include "MiniShipReader.h"
#include "chart/ChartOutput.h"
#include "chart/ChartStyle.h"
#include "chart/ChartView.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
std::shared_ptr<const LandData> Land()
{
    static const std::shared_ptr<const LandData> land =
        LoadLandDataFile(RuntimeFile(QStringLiteral("chart/land.dat"))).data;
    return land;
}

ChartScene::Options LandOnly()
{
    ChartScene::Options options;
    options.graticule = false;
    return options;
}

struct Place
{
    double lat, lon;
    bool land;
    const char* where;
};

const Place kPlaces[] = {
    {56.2, 9.3, true, "Jutland"},
    {65, -18, true, "Iceland"},
    {68, 0, false, "Norwegian Sea, where an unsplit Eurasia ring draws its band"},
    {55, 3, false, "North Sea"},
    {45.5, -5, false, "Bay of Biscay"},
};

QColor At(const QImage& image, const QPointF& p)
{
    return QColor(image.pixel(p.toPoint()));
}
} // namespace

TEST(ChartRenderTest, LandAndSeaWhereTheyAreAtEveryScale)
{
    ASSERT_TRUE(Land());
    ChartScene scene(Land());
    const GeoBox box{-45, 25, 45, 75};
    // The overview (1:50m) and a closer look (1:10m) of each place.
    for (const QSize size : {QSize(1000, 800), QSize(8000, 6400)}) {
        const MapFrame frame = MapFrame::FillingBox(box, QSizeF(size));
        for (const Place& place : kPlaces) {
            // Draw only the neighbourhood: the big picture would be large.
            const QPointF at = frame.ToPixel(place.lat, place.lon);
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
    EXPECT_GT(view.Tiles().Rendered(), 0);
}

TEST(ChartRenderTest, LandBeyondTheAntimeridianIsDrawnWhereItLies)
{
    // Chukotka's east end lies west of the antimeridian, in the ring of Eurasia.
    ChartScene scene(Land());
    const GeoBox box{-180, 60, -160, 75};
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(800, 600));
    const QImage image = RenderChartImage(scene, frame, QSize(800, 600), LandOnly());
    EXPECT_EQ(At(image, frame.ToPixel(66, -175)), ChartStyle::Land);
    EXPECT_EQ(At(image, frame.ToPixel(70, -175)), ChartStyle::Sea);
    EXPECT_EQ(At(image, frame.ToPixel(64.5, -170)), ChartStyle::Sea);
    // And the Norwegian Sea shows no band at any latitude.
    const MapFrame north = MapFrame::FillingBox(GeoBox{-10, 62, 10, 75}, QSizeF(400, 600));
    const QImage sea = RenderChartImage(scene, north, QSize(400, 600), LandOnly());
    for (int y = 0; y < 600; y += 10)
        EXPECT_EQ(QColor(sea.pixel(north.ToPixel(0, -3).toPoint().x(), y)), ChartStyle::Sea) << y;
}

TEST(ChartRenderTest, TheBoxFillsTheImageExactly)
{
    // West edge at x 0, north edge at y 0: Skagen's tip sits where the frame says.
    ChartScene scene(Land());
    const GeoBox box{8, 55, 12, 58};
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(400, 500));
    const QImage image = RenderChartImage(scene, frame, QSize(400, 500), LandOnly());
    EXPECT_EQ(At(image, frame.ToPixel(57.3, 9.9)), ChartStyle::Land); // Vendsyssel
    EXPECT_EQ(At(image, frame.ToPixel(57.9, 10.1)), ChartStyle::Sea); // Skagerrak
    EXPECT_EQ(At(image, frame.ToPixel(56.2, 9.3)), ChartStyle::Land); // Jutland
    EXPECT_EQ(At(image, frame.ToPixel(56.8, 11.5)), ChartStyle::Sea); // Kattegat
}
