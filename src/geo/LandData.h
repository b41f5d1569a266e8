#pragma once

#include "geo/Mercator.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

// The coastlines beside the program ("chart/land.dat", made by
// scripts/make-land-data; its format is in src/geo/README.md).
// World: Natural Earth 1:110m everywhere. Inside the detailed box the
// shoreline set at intermediate (overview) and high (detail) resolution, and
// at full resolution in the home waters.
enum class LandScale { World110m = 0, Overview50m = 1, Detail10m = 2, HomeFull = 3 };

struct LandRing
{
    std::vector<QPoint> points; // x longitude, y latitude, in layer units
    QRect bounds;               // inclusive, in layer units
};

struct LandLayer
{
    LandScale scale = LandScale::World110m;
    int unitsPerDegree = 1;
    int cellUnits = 1;
    QRect box; // x west, y south; right() east - 1, bottom() north - 1 (QRect is inclusive)
    int west = 0, south = 0, east = 0, north = 0;
    std::vector<LandRing> rings;

    GeoBox BoxDegrees() const;
    // True for an edge the clipping made: both ends on one cell line or box edge.
    bool IsCutEdge(const QPoint& a, const QPoint& b) const;
    // Rings of the cell holding the point; -1 when outside the box.
    qint64 CellKey(int x, int y) const;
    const std::vector<int>* RingsOfCell(qint64 key) const;
    // Land by the non-zero winding rule; false outside the layer's box.
    bool Contains(double lat, double lon) const;

    std::unordered_map<qint64, std::vector<int>> cells; // cell key -> ring indices
};

struct LandData
{
    QString source; // what the file says it was made from
    std::vector<LandLayer> layers;
    const LandLayer* Layer(LandScale scale) const;
};

struct LandReadResult
{
    std::shared_ptr<const LandData> data; // null on failure
    QString error;                        // why the file was refused
};

LandReadResult ReadLandData(const QByteArray& bytes);
LandReadResult LoadLandDataFile(const QString& path);

// The program's coastlines, loaded once from "chart/land.dat" beside the
// program (or the file set below); null when the file is missing or broken.
std::shared_ptr<const LandData> TheLandData();
// Tests and tools name the file themselves; an empty path restores the default.
void SetLandDataFile(const QString& path);

// Whether the position lies on land, asked of the finest layer whose box holds
// it: full resolution in the home waters, high in the detailed box, the world
// layer elsewhere. False when there are no coastlines to ask: callers
// that must tell "unknown" apart check TheLandData() first.
bool IsLand(double lat, double lon);
bool IsLand(const LandData& land, double lat, double lon);
