#include "geo/LandData.h"
#include "support/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
QByteArray RealFile()
{
    QFile file(RuntimeFile(QStringLiteral("chart/land.dat")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file with one layer holding the given rings (points in units of 1/10 degree).
QByteArray TinyFile(const QList<QList<QPoint>>& rings, QByteArray magic = "NLND", int extraPoints = 0)
{
    QByteArray out = magic;
    auto u8 = [&out](quint32 v) { out += char(v & 0xFF); };
    auto u16 = [&](quint32 v) { u8(v), u8(v >> 8); };
    auto u32 = [&](quint32 v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto varint = [&](quint32 v) {
        do {
            u8((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
            v >>= 7;
        } while (v);
    };
    auto zigzag = [&](qint32 v) { varint(v >= 0 ? quint32(v) << 1 : (quint32(-v) << 1) - 1); };
    u8(1), u8(1), u16(4), out += "test";
    int points = 0;
    for (const auto& r : rings)
        points += int(r.size());
    u8(2), u8(0), u16(10), u32(10);
    for (const qint32 v : {-450, 250, 450, 750})
        u32(quint32(v));
    u32(quint32(rings.size())), u32(quint32(points + extraPoints));
    QPoint last;
    for (const auto& r : rings) {
        varint(quint32(r.size()));
        for (const QPoint& p : r) {
            zigzag(p.x() - last.x()), zigzag(p.y() - last.y());
            last = p;
        }
    }
    return out;
}
} // namespace

TEST(LandDataTest, RealFileHasThreeLayersOfTheExpectedSize)
{
    const QByteArray bytes = RealFile();
    ASSERT_FALSE(bytes.isEmpty()) << "chart/land.dat missing beside the tests";
    EXPECT_LT(bytes.size(), 600 * 1024); // hundreds of kB, not MB
    const LandReadResult result = ReadLandData(bytes);
    ASSERT_TRUE(result.data) << result.error.toStdString();
    EXPECT_TRUE(result.data->source.contains(QStringLiteral("Natural Earth")));
    const LandLayer* detail = result.data->Layer(LandScale::Detail10m);
    const LandLayer* overview = result.data->Layer(LandScale::Overview50m);
    const LandLayer* world = result.data->Layer(LandScale::World110m);
    ASSERT_TRUE(detail && overview && world);
    const GeoBox box = detail->BoxDegrees();
    EXPECT_EQ(box.west, -45);
    EXPECT_EQ(box.south, 25);
    EXPECT_EQ(box.east, 45);
    EXPECT_EQ(box.north, 75);
    size_t detailPoints = 0;
    for (const LandRing& r : detail->rings)
        detailPoints += r.points.size();
    EXPECT_GT(detailPoints, 50000u);
    EXPECT_GT(detailPoints, 5 * overview->rings.size());
}

TEST(LandDataTest, LandAndSeaWhereTheyAre)
{
    const LandReadResult result = ReadLandData(RealFile());
    ASSERT_TRUE(result.data);
    const LandData& land = *result.data;
    struct Case
    {
        double lat, lon;
        bool land;
        const char* where;
    };
    const Case cases[] = {
        {56.2, 9.3, true, "Jutland"},
        {65, -18, true, "Iceland"},
        {68, 0, false, "Norwegian Sea (the false band of an unsplit Eurasia ring crosses here)"},
        {55, 3, false, "North Sea"},
        {45.5, -5, false, "Bay of Biscay"},
        {54.18, 7.89, false, "beside Heligoland"},
        {60.2, 11, true, "Norway, inland"},
        {40.4, -3.7, true, "Madrid, inside the box"},
        {-25, 135, true, "Australia, the world layer"},
        {0, -150, false, "Pacific, the world layer"},
        {71.25, -179.5, true, "Wrangel Island, beyond the antimeridian"},
        {71.25, 180.5, true, "Wrangel Island, the same place written east"},
        {72, -170, false, "Chukchi Sea"},
        {-80, 0, true, "Antarctica, the ring around the pole"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLand(land, c.lat, c.lon), c.land) << c.where;
}

TEST(LandDataTest, NoLandBandAlongAnyLatitudeOfTheNorwegianSea)
{
    // Clipping an antimeridian ring whole fills a band from edge to edge.
    const LandReadResult result = ReadLandData(RealFile());
    ASSERT_TRUE(result.data);
    for (double lat = 62.5; lat <= 74.5; lat += 0.25)
        EXPECT_FALSE(IsLand(*result.data, lat, -2.0)) << lat;
}

TEST(LandDataTest, CutEdgesAreToldFromCoastlines)
{
    const LandReadResult result = ReadLandData(TinyFile({{{0, 500}, {10, 500}, {10, 510}, {0, 510}}}));
    ASSERT_TRUE(result.data) << result.error.toStdString();
    const LandLayer& layer = result.data->layers.front();
    EXPECT_TRUE(layer.IsCutEdge({0, 500}, {0, 510}));       // on a cell line
    EXPECT_TRUE(layer.IsCutEdge({-450, 300}, {-450, 310})); // the box edge
    EXPECT_FALSE(layer.IsCutEdge({3, 500}, {3, 507}));
    EXPECT_FALSE(layer.IsCutEdge({0, 500}, {10, 510}));
    EXPECT_TRUE(IsLand(*result.data, 50.05, 0.05));
    EXPECT_FALSE(IsLand(*result.data, 50.05, 1.5));
}

TEST(LandDataTest, BrokenFilesAreRefused)
{
    const QByteArray good = TinyFile({{{0, 500}, {10, 500}, {10, 510}}});
    ASSERT_TRUE(ReadLandData(good).data);
    struct Case
    {
        QByteArray bytes;
        const char* why;
    };
    const Case cases[] = {
        {QByteArray(), "empty"},
        {TinyFile({{{0, 500}, {10, 500}, {10, 510}}}, "XLND"), "wrong magic"},
        {good.left(good.size() - 1), "cut off"},
        {good + '\0', "bytes left over"},
        {TinyFile({{{0, 500}, {10, 500}}}), "a ring of two points"},
        {TinyFile({{{0, 500}, {10, 500}, {460, 510}}}), "a point outside the box"},
        {TinyFile({{{0, 500}, {10, 500}, {10, 510}}}, "NLND", 1), "counts do not add up"},
    };
    for (const Case& c : cases) {
        const LandReadResult result = ReadLandData(c.bytes);
        EXPECT_FALSE(result.data) << c.why;
        EXPECT_FALSE(result.error.isEmpty()) << c.why;
    }
}

TEST(LandDataTest, MissingFileMeansNoLandAndNoCrash)
{
    SetLandDataFile(QStringLiteral("/nonexistent/land.dat"));
    EXPECT_FALSE(TheLandData());
    EXPECT_FALSE(IsLand(56.2, 9.3));
    SetLandDataFile(RuntimeFile(QStringLiteral("chart/land.dat")));
    EXPECT_TRUE(IsLand(56.2, 9.3));
    SetLandDataFile(QString());
}
