/*
 * Reads the binary coastline file into layers of integer rings, files each ring under a grid cell,
 * and answers whether a position is on land. ReadLandData checks the header and hands each layer
 * to ReadLayer, which decodes it through Reader and refuses anything out of range with a message.
 * LandLayer::Contains tests only the rings of the point's cell and of any neighbour across a cell
 * line. TheLandData loads the file once under a mutex and shares the result; SetLandDataFile makes
 * the next call load again.
 */
#include "geo/LandData.h"

#include "platform/Folders.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcLand, "nimbolo.geo")
constexpr int kMaxLayers = 8;
constexpr quint32 kMaxPoints = 20'000'000; // far above the real file; bounds memory on bad input

// Reads little-endian integers and varints from bytes it points into without copying, so those
// bytes must outlive it. Every read returns false rather than pass the end.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : data_(bytes.constData()), size_(bytes.size()) {}
    bool AtEnd() const { return pos_ == size_; }
    qsizetype Left() const { return size_ - pos_; }

    bool U8(quint32& v)
    {
        if (pos_ + 1 > size_)
            return false;
        v = quint8(data_[pos_++]);
        return true;
    }
    bool U16(quint32& v)
    {
        quint32 lo = 0, hi = 0;
        if (!U8(lo) || !U8(hi))
            return false;
        v = lo | (hi << 8);
        return true;
    }
    bool U32(quint32& v)
    {
        quint32 lo = 0, hi = 0;
        if (!U16(lo) || !U16(hi))
            return false;
        v = lo | (hi << 16);
        return true;
    }
    bool I32(qint32& v)
    {
        quint32 u = 0;
        if (!U32(u))
            return false;
        v = qint32(u);
        return true;
    }
    bool Bytes(qsizetype n, QByteArray& out)
    {
        if (n > Left())
            return false;
        out = QByteArray(data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // Seven bits per byte, lowest first, with the high bit meaning more follows: 0xAC 0x02 gives
    // 44 + 2*128 = 300. A fifth byte may carry only the four bits still free, and a sixth is never
    // read.
    bool Varint(quint32& v)
    {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            quint32 byte = 0;
            if (!U8(byte))
                return false;
            if (shift == 28 && (byte & 0x70))
                return false; // more than 32 bits
            v |= (byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool Zigzag(qint64& v)
    {
        quint32 u = 0;
        if (!Varint(u))
            return false;
        // Maps 0, 1, 2, 3, 4 to 0, -1, 1, -2, 2, so small deltas of either sign stay one byte.
        v = (u & 1) ? -qint64(u >> 1) - 1 : qint64(u >> 1);
        return true;
    }

private:
    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

LandReadResult Fail(const QString& why)
{
    return {nullptr, why};
}

// A layer is a 32-byte header, then for each ring a varint point count and that many zigzag x and
// y deltas. totalPoints sums the earlier layers so that all layers together stay within
// kMaxPoints.
bool ReadLayer(Reader& in, quint32& totalPoints, LandLayer& layer, QString& error)
{
    quint32 kind = 0, reserved = 0, units = 0, cell = 0, ringCount = 0, pointCount = 0;
    qint32 west = 0, south = 0, east = 0, north = 0;
    if (!in.U8(kind) || !in.U8(reserved) || !in.U16(units) || !in.U32(cell) || !in.I32(west) ||
        !in.I32(south) || !in.I32(east) || !in.I32(north) || !in.U32(ringCount) || !in.U32(pointCount)) {
        error = QStringLiteral("layer header cut off");
        return false;
    }
    // Kind must be a LandScale value, and the box must be non-empty and within 180 degrees of
    // longitude and 90 of latitude in layer units.
    if (kind > 3 || units == 0 || cell == 0 || cell > 360 * units || west >= east || south >= north ||
        std::abs(qint64(west)) > 180 * qint64(units) || std::abs(qint64(east)) > 180 * qint64(units) ||
        std::abs(qint64(south)) > 90 * qint64(units) || std::abs(qint64(north)) > 90 * qint64(units)) {
        error = QStringLiteral("layer header out of range");
        return false;
    }
    // Every ring needs at least 3 points of at least 2 bytes each.
    if (pointCount > kMaxPoints - totalPoints || ringCount > pointCount / 3 ||
        qint64(pointCount) * 2 > in.Left()) {
        error = QStringLiteral("layer counts do not fit the file");
        return false;
    }
    // kMaxPoints - totalPoints above cannot wrap, since totalPoints is only raised after passing
    // that test.
    totalPoints += pointCount;
    layer.scale = LandScale(kind);
    layer.unitsPerDegree = int(units);
    layer.cellUnits = int(cell);
    layer.west = west;
    layer.south = south;
    layer.east = east;
    layer.north = north;
    layer.box = QRect(QPoint(west, south), QPoint(east - 1, north - 1));
    layer.rings.resize(ringCount);
    // Deltas run on across rings: a ring's first point is relative to the previous ring's last
    // point, and the layer's first point to 0, 0.
    qint64 x = 0, y = 0;
    quint32 seen = 0;
    for (LandRing& ring : layer.rings) {
        quint32 n = 0;
        if (!in.Varint(n) || n < 3 || n > pointCount - seen) {
            error = QStringLiteral("ring size out of range");
            return false;
        }
        seen += n;
        ring.points.resize(n);
        int minX = std::numeric_limits<int>::max(), minY = minX, maxX = std::numeric_limits<int>::min(),
            maxY = maxX;
        for (QPoint& p : ring.points) {
            qint64 dx = 0, dy = 0;
            if (!in.Zigzag(dx) || !in.Zigzag(dy)) {
                error = QStringLiteral("points cut off");
                return false;
            }
            x += dx;
            y += dy;
            if (x < west || x > east || y < south || y > north) {
                error = QStringLiteral("point outside its layer's box");
                return false;
            }
            p = QPoint(int(x), int(y));
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        ring.bounds = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    }
    if (seen != pointCount) {
        error = QStringLiteral("point count does not add up");
        return false;
    }
    for (int i = 0; i < int(layer.rings.size()); ++i) {
        // With cells of 10 and a box from 0, 0 to 100, 100, a ring spanning x 20..30 and y 30..40
        // has centre 25, 35 and key 3 * 11 + 2 = 35.
        const QRect& b = layer.rings[size_t(i)].bounds;
        // A ring lies in one cell; its centre names it even where an edge
        // sits on the cell line.
        layer.cells[layer.CellKey((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2)].push_back(i);
    }
    return true;
}

QMutex& SharedMutex()
{
    static QMutex mutex;
    return mutex;
}

// loaded marks that a load was tried. A missing or broken file is then read and warned about only
// once, leaving data null, until SetLandDataFile clears the flag.
struct SharedLand
{
    QString path;
    bool loaded = false;
    std::shared_ptr<const LandData> data;
};

SharedLand& Shared()
{
    static SharedLand shared;
    return shared;
}
} // namespace

GeoBox LandLayer::BoxDegrees() const
{
    const double u = unitsPerDegree;
    return {west / u, south / u, east / u, north / u};
}

bool LandLayer::IsCutEdge(const QPoint& a, const QPoint& b) const
{
    // A coordinate is on a line when it equals a box edge or is a multiple of cellUnits; only
    // vertical or horizontal edges qualify.
    auto onLine = [this](int v, int low, int high) { return v == low || v == high || v % cellUnits == 0; };
    return (a.x() == b.x() && onLine(a.x(), west, east)) || (a.y() == b.y() && onLine(a.y(), south, north));
}

qint64 LandLayer::CellKey(int x, int y) const
{
    if (x < west || x > east || y < south || y > north)
        return -1;
    // There is one column more than width over cell size, because x may equal east: with west 0,
    // east 100 and cells of 10, x 100 is column 10 of 11.
    const qint64 columns = (qint64(east) - west) / cellUnits + 1;
    const qint64 column = (qint64(x) - west) / cellUnits;
    const qint64 row = (qint64(y) - south) / cellUnits;
    return row * columns + column;
}

const std::vector<int>* LandLayer::RingsOfCell(qint64 key) const
{
    const auto it = cells.find(key);
    return it == cells.end() ? nullptr : &it->second;
}

bool LandLayer::Contains(double lat, double lon) const
{
    const double px = lon * unitsPerDegree;
    const double py = lat * unitsPerDegree;
    if (px < west || px > east || py < south || py > north)
        return false;
    const int x = int(std::floor(px));
    const int y = int(std::floor(py));
    // A point on a cell line may belong to either neighbour: ask both.
    std::vector<qint64> keys{CellKey(x, y)};
    // With cells of 10, any px from 20 up to 21 floors to 20 and also asks the cell to the west,
    // where a ring reaching that line from the west is filed.
    if (x % cellUnits == 0)
        keys.push_back(CellKey(x - 1, y));
    if (y % cellUnits == 0)
        keys.push_back(CellKey(x, y - 1));
    for (const qint64 key : keys) {
        const std::vector<int>* list = RingsOfCell(key);
        if (!list)
            continue;
        // The count restarts for each cell, and the first cell with a non-zero count answers.
        int winding = 0;
        for (const int index : *list) {
            const LandRing& ring = rings[size_t(index)];
            // A quick reject by the ring's bounds, with one unit of slack on the high sides,
            // before walking its edges.
            if (px < ring.bounds.left() || px > ring.bounds.right() + 1 || py < ring.bounds.top() ||
                py > ring.bounds.bottom() + 1)
                continue;
            const size_t n = ring.points.size();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const QPoint& a = ring.points[j];
                const QPoint& b = ring.points[i];
                // cross is positive when the point lies left of the edge from a to b. An upward
                // crossing with the point on its left adds one; a downward crossing with the point
                // on its right subtracts one.
                const double cross = (b.x() - a.x()) * (py - a.y()) - (px - a.x()) * (b.y() - a.y());
                if (a.y() <= py) {
                    if (b.y() > py && cross > 0)
                        ++winding;
                } else if (b.y() <= py && cross < 0) {
                    --winding;
                }
            }
        }
        if (winding != 0)
            return true;
    }
    return false;
}

const LandLayer* LandData::Layer(LandScale scale) const
{
    for (const LandLayer& layer : layers)
        if (layer.scale == scale)
            return &layer;
    return nullptr;
}

LandReadResult ReadLandData(const QByteArray& bytes)
{
    Reader in(bytes);
    QByteArray magic;
    quint32 version = 0, layerCount = 0, sourceLength = 0;
    // The header is four magic bytes, a one-byte version, a one-byte layer count from 1 to
    // kMaxLayers, then a 16-bit length and that many bytes of source text.
    if (!in.Bytes(4, magic) || magic != "NLND")
        return Fail(QStringLiteral("not a land data file"));
    if (!in.U8(version) || version != 1)
        return Fail(QStringLiteral("unknown land data version"));
    QByteArray source;
    if (!in.U8(layerCount) || layerCount == 0 || layerCount > kMaxLayers || !in.U16(sourceLength) ||
        !in.Bytes(sourceLength, source))
        return Fail(QStringLiteral("land data header cut off"));
    auto data = std::make_shared<LandData>();
    data->source = QString::fromLatin1(source);
    quint32 totalPoints = 0;
    data->layers.resize(layerCount);
    for (LandLayer& layer : data->layers) {
        QString error;
        if (!ReadLayer(in, totalPoints, layer, error))
            return Fail(error);
    }
    if (!in.AtEnd())
        return Fail(QStringLiteral("bytes left after the last layer"));
    return {data, QString()};
}

LandReadResult LoadLandDataFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1").arg(path));
    return ReadLandData(file.readAll());
}

std::shared_ptr<const LandData> TheLandData()
{
    // The lock is held through the file read, so a concurrent first caller waits for this load
    // rather than starting its own.
    QMutexLocker lock(&SharedMutex());
    SharedLand& shared = Shared();
    if (!shared.loaded) {
        shared.loaded = true;
        const QString path =
            shared.path.isEmpty() ? ProgramFolderPath() + QStringLiteral("chart/land.dat") : shared.path;
        LandReadResult result = LoadLandDataFile(path);
        if (!result.data)
            qCWarning(lcLand, "No coastlines: %s", qPrintable(result.error));
        shared.data = result.data;
    }
    // Callers share ownership, so data they hold stays valid after SetLandDataFile drops the
    // stored pointer.
    return shared.data;
}

void SetLandDataFile(const QString& path)
{
    QMutexLocker lock(&SharedMutex());
    SharedLand& shared = Shared();
    shared.path = path;
    shared.loaded = false;
    shared.data.reset();
}

bool IsLand(const LandData& land, double lat, double lon)
{
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return false;
    lon = std::remainder(lon, 360.0); // -180..180
    // The first of these layers whose box holds the point decides, even when it says water; the
    // overview layer is never asked here.
    for (const LandScale scale : {LandScale::HomeFull, LandScale::Detail10m}) {
        const LandLayer* layer = land.Layer(scale);
        if (layer && layer->BoxDegrees().Contains({lat, lon}))
            return layer->Contains(lat, lon);
    }
    const LandLayer* world = land.Layer(LandScale::World110m);
    return world && world->Contains(lat, lon);
}

bool IsLand(double lat, double lon)
{
    const std::shared_ptr<const LandData> land = TheLandData();
    return land && IsLand(*land, lat, lon);
}
