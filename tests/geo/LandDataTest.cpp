/*
 * Checks ReadLandData against the real land file and against tiny files built byte by byte. The
 * real file must hold four layers of the expected extent and detail. IsLand must answer correctly
 * at sea, land, lake and island points, and the drawn coast must stay within a tenth of a mile of
 * reference shore lines. Clipping edges must be told apart from coast, and broken files must be
 * refused with an error. The global land file can be swapped through SetLandDataFile, and a
 * missing file must mean no land.
 */
#include "geo/LandData.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
QByteArray RealFile()
{
    QFile file(RuntimeFile(QStringLiteral("chart/land.dat")));
    // A missing file yields an empty array, so the first test can report the file as absent.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file with one layer holding the given rings (points in units of 1/10 degree).
QByteArray TinyFile(const QList<QList<QPoint>>& rings, QByteArray magic = "NLND", int extraPoints = 0)
{
    QByteArray out = magic;
    // u16 and u32 are built from u8, low byte first, so every integer is written little-endian.
    auto u8 = [&out](quint32 v) { out += char(v & 0xFF); };
    auto u16 = [&](quint32 v) { u8(v), u8(v >> 8); };
    auto u32 = [&](quint32 v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Seven bits per byte, with the high bit set while more bytes follow. For example, 300 is
    // written as 0xAC then 0x02.
    auto varint = [&](quint32 v) {
        do {
            u8((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
            v >>= 7;
        } while (v);
    };
    // Zigzag maps signed values onto unsigned ones so that small negatives stay short: 0 gives 0,
    // -1 gives 1, 1 gives 2 and -2 gives 3.
    auto zigzag = [&](qint32 v) { varint(v >= 0 ? quint32(v) << 1 : (quint32(-v) << 1) - 1); };
    u8(1), u8(1), u16(4), out += "test";
    int points = 0;
    for (const auto& r : rings)
        points += int(r.size());
    u8(2), u8(0), u16(10), u32(10);
    // In tenths of a degree, these span -45 to 45 in x and 25 to 75 in y. The tests rely on -450
    // being the box edge and on 460 lying beyond it.
    for (const qint32 v : {-450, 250, 450, 750})
        u32(quint32(v));
    // The total point count is written ahead of the points. extraPoints makes it disagree with the
    // rings, for the "counts do not add up" case.
    u32(quint32(rings.size())), u32(quint32(points + extraPoints));
    // last starts at the origin and is not reset between rings, so the first point of each ring is
    // a delta from the last point of the ring before.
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

TEST(LandDataTest, RealFileHasFourLayersOfTheExpectedSize)
{
    const QByteArray bytes = RealFile();
    // The file is looked up beside the test binary through RuntimeFile. The message tells a
    // maintainer where it must be copied.
    ASSERT_FALSE(bytes.isEmpty()) << "chart/land.dat missing beside the tests";
    EXPECT_LT(bytes.size(), 10 * 1024 * 1024);
    const LandReadResult result = ReadLandData(bytes);
    ASSERT_TRUE(result.data) << result.error.toStdString();
    EXPECT_TRUE(result.data->source.contains(QStringLiteral("Natural Earth")));
    EXPECT_TRUE(result.data->source.contains(QStringLiteral("GSHHG")));
    const LandLayer* home = result.data->Layer(LandScale::HomeFull);
    const LandLayer* detail = result.data->Layer(LandScale::Detail10m);
    const LandLayer* overview = result.data->Layer(LandScale::Overview50m);
    const LandLayer* world = result.data->Layer(LandScale::World110m);
    // Layer returns null for a scale the file lacks. The assertion stops the test before any null
    // is dereferenced below.
    ASSERT_TRUE(home && detail && overview && world);
    const GeoBox box = detail->BoxDegrees();
    EXPECT_EQ(box.west, -45);
    EXPECT_EQ(box.south, 25);
    EXPECT_EQ(box.east, 45);
    EXPECT_EQ(box.north, 75);
    const GeoBox homeBox = home->BoxDegrees();
    EXPECT_LE(homeBox.west, -5);
    EXPECT_LE(homeBox.south, 48);
    EXPECT_GE(homeBox.east, 31);
    EXPECT_GE(homeBox.north, 66);
    auto points = [](const LandLayer& layer) {
        size_t n = 0;
        for (const LandRing& r : layer.rings)
            n += r.points.size();
        return n;
    };
    // Point counts sum over every ring, and the Detail10m layer must hold more than five times the
    // points of Overview50m.
    EXPECT_GT(points(*detail), 5 * points(*overview));
    EXPECT_GT(points(*home), 500000u);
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
    // Each case names its place, and that name is printed on failure. The Wrangel Island pair
    // checks that a longitude of 180.5 and one of -179.5 are treated alike. The Norwegian Sea
    // point catches a land band left by clipping a ring that spans the antimeridian.
    const Case cases[] = {
        {56.2, 9.3, true, "Jutland"},
        {65, -18, true, "Iceland"},
        {68, 0, false, "Norwegian Sea (the false band of an unsplit Eurasia ring crosses here)"},
        {55, 3, false, "North Sea"},
        {45.5, -5, false, "Bay of Biscay"},
        {60.2, 11, true, "Norway, inland"},
        {40.4, -3.7, true, "Madrid, inside the box"},
        {-25, 135, true, "Australia, the world layer"},
        {0, -150, false, "Pacific, the world layer"},
        {71.25, -179.5, true, "Wrangel Island, beyond the antimeridian"},
        {71.25, 180.5, true, "Wrangel Island, the same place written east"},
        {72, -170, false, "Chukchi Sea"},
        {-80, 0, true, "Antarctica, the ring around the pole"},
        // Near the coast of the home waters, at the scale a skipper uses.
        {54.182, 7.885, true, "Heligoland"},
        {54.186, 7.914, true, "Duene"},
        {54.183, 7.898, false, "Heligoland's roadstead between the two"},
        {54.18, 7.86, false, "beside Heligoland"},
        {54.570, 8.557, true, "Hooge"},
        {54.638, 8.600, true, "Langeness"},
        {53.916, 8.499, true, "Neuwerk"},
        {54.056, 8.677, true, "Trischen"},
        {55.880, 11.150, true, "Sejeroe"},
        {54.990, 10.600, true, "Taasinge"},
        {55.045, 10.680, true, "Thuroe"},
        {54.902, 10.623, true, "Strynoe"},
        {54.968, 10.425, true, "Drejoe"},
        {55.043, 10.166, true, "Lyoe"},
        {52.750, 5.400, false, "IJsselmeer, a lake"},
        {52.900, 5.300, false, "IJsselmeer, north"},
        {52.500, 5.200, false, "Markermeer"},
        {53.150, 5.300, false, "Wadden Sea off Harlingen"},
        {54.530, 8.750, false, "Wadden Sea by Nordstrand"},
        {54.430, 8.700, false, "Wadden Sea, Heverstrom"},
        {61.100, 6.500, false, "Sognefjord"},
        {59.450, 10.570, false, "Oslofjord"},
        {59.660, 10.590, true, "beside the Oslofjord"},
        {55.620, 8.400, true, "Jutland by Esbjerg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLand(land, c.lat, c.lon), c.land) << c.where;
}

namespace {
// One reference shore read from a text dump. lines are separate polylines, and box is the area
// within which drawn and reference coasts are compared.
struct Shore
{
    QString name;
    std::vector<std::vector<QPointF>> lines; // x longitude, y latitude in degrees
    GeoBox box;
};

Shore ReadShore(const QString& name)
{
    Shore shore{name, {}, {}};
    // NIMBOLO_TEST_DATA is a build-time macro pasted in as a string literal, so the path is fixed
    // when compiling.
    QFile file(QStringLiteral(NIMBOLO_TEST_DATA "/geo/gshhg-%1.txt").arg(name));
    // A missing dump returns an empty shore. The test then fails on its empty lines rather than
    // here.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return shore;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('#')) {
            // "# ... around west/east/south/north, dumped from ..."
            const QList<QByteArray> words = QByteArray(line).replace(',', " ").split(' ');
            for (const QByteArray& w : words) {
                const QList<QByteArray> v = w.split('/');
                // The first word holding four slash-separated values sets the box. Its order is
                // west, east, south, north, so values 1 and 2 are swapped into the GeoBox order of
                // west, south, east, north.
                if (v.size() == 4 && !shore.box.IsValid())
                    shore.box = {v[0].toDouble(), v[2].toDouble(), v[1].toDouble(), v[3].toDouble()};
            }
        } else if (line.startsWith('>')) {
            shore.lines.emplace_back();
        } else if (!line.isEmpty() && !shore.lines.empty()) {
            const QList<QByteArray> v = line.simplified().split(' ');
            shore.lines.back().emplace_back(v[0].toDouble(), v[1].toDouble());
        }
    }
    return shore;
}

// Nautical miles from p to the segment a-b, on a plane local to p.
double MilesToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    // Longitude is shrunk by cos(latitude) and both axes are scaled by 60, giving nautical miles
    // on a flat plane centred at p. The nearest point on the segment is then found by projecting
    // the origin onto it, with t clamped to the ends. For example, p=(0,60), a=(1,60), b=(1,61)
    // gives k=0.5, pa=(30,0) and t=0, so the result is 30 miles.
    const double k = std::cos(p.y() * 3.14159265358979 / 180);
    const QPointF pa((a.x() - p.x()) * k * 60, (a.y() - p.y()) * 60);
    const QPointF pb((b.x() - p.x()) * k * 60, (b.y() - p.y()) * 60);
    const QPointF d = pb - pa;
    const double len2 = QPointF::dotProduct(d, d);
    // A segment of zero length falls back to its first end.
    const double t = len2 > 0 ? std::clamp(-QPointF::dotProduct(pa, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = pa + t * d;
    return std::hypot(q.x(), q.y());
}

double MilesToLines(const QPointF& p, const std::vector<std::vector<QPointF>>& lines)
{
    // The result stays at 1e9 when no line has two points, so an empty set of lines counts as far
    // away.
    double best = 1e9;
    for (const auto& line : lines)
        for (size_t i = 1; i < line.size(); ++i)
            best = std::min(best, MilesToSegment(p, line[i - 1], line[i]));
    return best;
}
} // namespace

TEST(LandDataTest, DrawnCoastStaysWithinATenthOfAMileOfTheShoreLine)
{
    // Shore lines of the full resolution set around Heligoland, Thuroe and
    // Hooge against the coast the chart draws from the home waters' layer,
    // both ways: nothing drawn off the shore, no shore left undrawn.
    const LandReadResult result = ReadLandData(RealFile());
    ASSERT_TRUE(result.data);
    const LandLayer* home = result.data->Layer(LandScale::HomeFull);
    ASSERT_TRUE(home);
    // Stored coordinates are integers. Dividing by unitsPerDegree turns them into degrees.
    const double u = home->unitsPerDegree;
    for (const char* name : {"helgoland", "thuroe", "hooge"}) {
        const Shore shore = ReadShore(QString::fromLatin1(name));
        ASSERT_FALSE(shore.lines.empty()) << name;
        ASSERT_TRUE(shore.box.IsValid()) << name;
        std::vector<std::vector<QPointF>> drawn;
        for (const LandRing& ring : home->rings) {
            const size_t n = ring.points.size();
            for (size_t i = 0; i < n; ++i) {
                const QPoint& a = ring.points[i];
                // The modulo closes the ring from its last point back to the first.
                const QPoint& b = ring.points[(i + 1) % n];
                // Edges made by clipping along cell lines or the layer box are not coast, so they
                // are left out of the comparison.
                if (home->IsCutEdge(a, b))
                    continue;
                const QPointF pa(a.x() / u, a.y() / u), pb(b.x() / u, b.y() / u);
                // An edge is kept when either end lies in the box. Contains takes latitude first,
                // while these points hold longitude in x.
                if (shore.box.Contains({pa.y(), pa.x()}) || shore.box.Contains({pb.y(), pb.x()}))
                    drawn.push_back({pa, pb});
            }
        }
        // Fewer than 21 edges would mean the layer barely reaches the island, and the distance
        // checks would prove little.
        ASSERT_GT(drawn.size(), 20u) << name;
        double worstDrawn = 0, worstShore = 0;
        for (const auto& edge : drawn)
            for (const QPointF& p : edge)
                if (shore.box.Contains({p.y(), p.x()}))
                    worstDrawn = std::max(worstDrawn, MilesToLines(p, shore.lines));
        // The dump reaches beyond the box (its clipping adds edges there): the
        // shore inside the box is what is compared.
        for (const auto& line : shore.lines)
            for (const QPointF& p : line)
                if (shore.box.Contains({p.y(), p.x()}))
                    worstShore = std::max(worstShore, MilesToLines(p, drawn));
        // A tenth of a nautical mile is about 185 metres, checked in both directions.
        EXPECT_LT(worstDrawn, 0.1) << name << ": a drawn coast off the shore line";
        EXPECT_LT(worstShore, 0.1) << name << ": a shore line left undrawn";
    }
}

TEST(LandDataTest, NoLandBandAlongAnyLatitudeOfTheNorwegianSea)
{
    // Clipping an antimeridian ring whole fills a band from edge to edge.
    const LandReadResult result = ReadLandData(RealFile());
    ASSERT_TRUE(result.data);
    // The loop takes 49 samples from 62.5 to 74.5 degrees at longitude -2.
    for (double lat = 62.5; lat <= 74.5; lat += 0.25)
        EXPECT_FALSE(IsLand(*result.data, lat, -2.0)) << lat;
}

TEST(LandDataTest, CutEdgesAreToldFromCoastlines)
{
    // In tenths of a degree, this square spans longitude 0 to 1 and latitude 50 to 51.
    const LandReadResult result = ReadLandData(TinyFile({{{0, 500}, {10, 500}, {10, 510}, {0, 510}}}));
    ASSERT_TRUE(result.data) << result.error.toStdString();
    const LandLayer& layer = result.data->layers.front();
    EXPECT_TRUE(layer.IsCutEdge({0, 500}, {0, 510}));       // on a cell line
    EXPECT_TRUE(layer.IsCutEdge({-450, 300}, {-450, 310})); // the box edge
    EXPECT_FALSE(layer.IsCutEdge({3, 500}, {3, 507}));
    EXPECT_FALSE(layer.IsCutEdge({0, 500}, {10, 510}));
    // 50.05/0.05 lies inside the square and 1.5 degrees east lies outside it, so the ring is
    // filled as land and nothing else is.
    EXPECT_TRUE(IsLand(*result.data, 50.05, 0.05));
    EXPECT_FALSE(IsLand(*result.data, 50.05, 1.5));
}

TEST(LandDataTest, BrokenFilesAreRefused)
{
    // Each bad case below differs from this good three-point file in a single way, so each refusal
    // is caused by the named fault.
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
    // SetLandDataFile changes the file read by TheLandData and by the two-argument IsLand.
    // Pointing it at a missing path must give null and sea, not a crash.
    SetLandDataFile(QStringLiteral("/nonexistent/land.dat"));
    EXPECT_FALSE(TheLandData());
    EXPECT_FALSE(IsLand(56.2, 9.3));
    SetLandDataFile(RuntimeFile(QStringLiteral("chart/land.dat")));
    EXPECT_TRUE(IsLand(56.2, 9.3));
    // Clearing the path afterwards keeps the real file from carrying over into other tests.
    SetLandDataFile(QString());
}
