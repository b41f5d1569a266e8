/*
 * Tests MapFrame and the Mercator helpers. They check that positions survive the trip to pixels
 * and back, that boxes are fitted to an image by filling or by keeping equal scales, and that
 * latitude is clamped near the poles. They also cover normalising longitudes and placing points
 * across the antimeridian. Expected pixel values are derived from the box and image sizes given in
 * each test.
 */
#include "geo/Mercator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MercatorTest, PositionsSurviveTheRoundTrip)
{
    // The round trip is checked to 1e-9 degrees, including points near the clamped latitude and on
    // both sides of 180.
    const MapFrame frame(-45, 75, 700, 650);
    for (const GeoPoint p : {GeoPoint{56.2, 9.3}, GeoPoint{-33.9, 18.4}, GeoPoint{0, 0},
                             GeoPoint{84.9, -179.9}, GeoPoint{-84.9, 179.9}, GeoPoint{25, -45}}) {
        const GeoPoint back = frame.ToGeo(frame.ToPixel(p));
        EXPECT_NEAR(back.lat, p.lat, 1e-9);
        EXPECT_NEAR(back.lon, p.lon, 1e-9);
    }
}

TEST(MercatorTest, FillingBoxPutsTheEdgesOnTheImageEdges)
{
    const GeoBox box{-10, 50, 20, 62};
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(800, 600));
    EXPECT_NEAR(frame.ToPixel(box.north, box.west).x(), 0, 1e-9);
    EXPECT_NEAR(frame.ToPixel(box.north, box.west).y(), 0, 1e-9);
    EXPECT_NEAR(frame.ToPixel(box.south, box.east).x(), 800, 1e-9);
    EXPECT_NEAR(frame.ToPixel(box.south, box.east).y(), 600, 1e-9);
    // Mercator: a degree of latitude grows northwards, as 1 / cos(latitude).
    const double south = frame.ToPixel(51, 0).y() - frame.ToPixel(52, 0).y();
    const double north = frame.ToPixel(60, 0).y() - frame.ToPixel(61, 0).y();
    // Mercator stretch is 1/cos(latitude) at the band centres, 51.5 and 60.5 degrees: 0.6225 /
    // 0.4924 gives about 1.264.
    EXPECT_NEAR(north / south, 1.264, 0.002);
}

TEST(MercatorTest, ShowingBoxKeepsAnglesAndCentres)
{
    const GeoBox box{0, 50, 10, 60};
    const MapFrame frame = MapFrame::ShowingBox(box, QSizeF(1000, 400));
    // ShowingBox keeps equal scales, so the box fills the height of 400 pixels. The leftover width
    // is split equally, which makes the left margin equal the right.
    EXPECT_DOUBLE_EQ(frame.ScaleX(), frame.ScaleY());
    const QPointF nw = frame.ToPixel(box.north, box.west);
    const QPointF se = frame.ToPixel(box.south, box.east);
    EXPECT_NEAR(nw.y(), 0, 1e-9);
    EXPECT_NEAR(se.y(), 400, 1e-9);
    EXPECT_NEAR(nw.x(), 1000 - se.x(), 1e-9);
}

TEST(MercatorTest, PolesAreClampedNotInfinite)
{
    EXPECT_TRUE(std::isfinite(MercatorY(90)));
    EXPECT_DOUBLE_EQ(MercatorY(90), MercatorY(kMercatorMaxLatitude));
}

TEST(MercatorTest, AFrameAcross180DegreesDrawsEachPositionNearItsMiddle)
{
    struct Case
    {
        double lon, normal;
    };
    // NormalLongitude maps into (-180, 180], so -180 and 540 both become 180, 190 becomes -170 and
    // -359 becomes 1.
    for (const Case& c : {Case{0, 0}, Case{179.5, 179.5}, Case{180, 180}, Case{-180, 180}, Case{190, -170},
                          Case{-190, 170}, Case{540, 180}, Case{-359, 1}})
        EXPECT_DOUBLE_EQ(NormalLongitude(c.lon), c.normal) << c.lon;
    EXPECT_TRUE(std::isnan(NormalLongitude(std::nan(""))));

    // 170 E to 170 W: both sides in the picture, whichever way they are written.
    const MapFrame frame = MapFrame::FillingBox(GeoBox{170, 50, 190, 60}, QSizeF(800, 600));
    // 20 degrees across 800 pixels gives 40 per degree. 175 is 5 degrees from the left edge,
    // giving 200. -175 is the same meridian as 185, 15 degrees in, giving 600.
    EXPECT_NEAR(frame.ToPixel(55, 175).x(), 200, 1e-9);
    EXPECT_NEAR(frame.ToPixel(55, -175).x(), 600, 1e-9);
    EXPECT_NEAR(frame.ToPixel(55, 185).x(), 600, 1e-9);
    // A frame without a middle keeps every longitude as it is written.
    const MapFrame plain =
        MapFrame::FromProjected(Radians(170), MercatorY(60), frame.ScaleX(), frame.ScaleY());
    // FromProjected sets no middle longitude, so -175 stays 345 degrees west of the left edge.
    // WrappedAt with 180 as the middle brings it back to 600.
    EXPECT_LT(plain.ToPixel(55, -175).x(), 0);
    EXPECT_NEAR(plain.WrappedAt(Radians(180)).ToPixel(55, -175).x(), 600, 1e-9);
}
