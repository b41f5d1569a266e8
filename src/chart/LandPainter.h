#pragma once

#include "geo/LandData.h"

#include <QPainterPath>
#include <QRectF>

#include <memory>
#include <mutex>
#include <vector>

class QPainter;

// Sea and land of any part of the chart at any scale. The coarse world layer
// is drawn outside the detailed box; inside it the overview layer, or the
// detailed one once a degree spans more than a few dozen pixels, and in the
// home waters the full resolution shore line once a degree spans more than
// `kHomeFullFrom` pixels. Paths are kept per
// cell in projected units (radians), so a picture asks only the cells it sees.
class LandPainter
{
public:
    explicit LandPainter(std::shared_ptr<const LandData> land);

    static constexpr double kHomeFullFrom = 90; // pixels per degree of longitude

    bool HasLand() const { return !layers_.empty(); }
    // The coastlines drawn (read only, so another thread may build its own painter of them).
    const std::shared_ptr<const LandData>& Data() const { return land_; }
    // Sea first, then land and coastline, of area (pixels of frame). Safe
    // from any thread: one picture at a time is drawn (the window's tile
    // worker and a printout on the interface thread take turns).
    void Paint(QPainter& painter, const MapFrame& frame, const QRectF& area) const;
    // The detailed layer drawn at this scale (pixels per degree of longitude).
    static LandScale DetailFor(double pixelsPerDegree);
    // The box of the detailed layers in degrees (empty without land data).
    GeoBox DetailBox() const { return detailBox_; }

private:
    struct Cell
    {
        QRectF bounds; // projected: x longitude, y Mercator northing
        QPainterPath fill;
        QPainterPath coast;
    };
    struct Layer
    {
        LandScale scale;
        QRectF box;
        std::vector<Cell> cells;
    };
    const Layer* Find(LandScale scale) const;
    void PaintLayer(QPainter& painter, const Layer& layer, const QRectF& projectedArea,
                    const QRectF& skipInside) const;

    std::shared_ptr<const LandData> land_;
    std::vector<Layer> layers_;
    GeoBox detailBox_;
    mutable std::mutex painting_; // the paths' lazily built parts are not for two threads at once
};
