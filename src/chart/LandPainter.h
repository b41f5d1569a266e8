#pragma once

#include "geo/LandData.h"

#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

// Sea and land of any part of the chart at any scale. The coarse world layer
// is drawn outside the detailed box; inside it the overview layer, or the
// detailed one once a degree spans more than a few dozen pixels, and in the
// home waters the full resolution shore line once a degree spans more than
// `kHomeFullFrom` pixels. The rings are kept per cell in projected units
// (radians, as floats: a fraction of a pixel at the most detailed step), and
// a picture builds its paths in pixels of only the cells it sees, leaving out
// points closer than a fraction of a pixel to the last one kept. No path is
// kept between pictures: the coastlines cost little more memory than the file.
class LandPainter
{
public:
    explicit LandPainter(std::shared_ptr<const LandData> land);

    static constexpr double kHomeFullFrom = 90; // pixels per degree of longitude

    bool HasLand() const { return !layers_.empty(); }
    // The coastlines drawn (read only, so another thread may build its own painter of them).
    const std::shared_ptr<const LandData>& Data() const { return land_; }
    // Sea first, then land and coastline, of area (pixels of frame). Safe
    // from any thread, several at once (the painter is not changed).
    void Paint(QPainter& painter, const MapFrame& frame, const QRectF& area) const;
    // The detailed layer drawn at this scale (pixels per degree of longitude).
    static LandScale DetailFor(double pixelsPerDegree);
    // The box of the detailed layers in degrees (empty without land data).
    GeoBox DetailBox() const { return detailBox_; }

private:
    struct Cell
    {
        QRectF bounds;             // projected: x longitude, y Mercator northing
        std::vector<float> xy;     // projected points, ring after ring
        std::vector<quint32> ends; // per ring: the index past its last point
        std::vector<bool> cut;     // per point: the edge to the next point of its ring was made by clipping
    };
    // Projected units to pixels, one copy of the world east or west shifted by whole turns.
    struct ToPixels
    {
        double shift, x0, y0, sx, sy;
        QPointF operator()(double x, double y) const { return {(x + shift - x0) * sx, (y0 - y) * sy}; }
        QRectF operator()(const QRectF& r) const
        {
            return QRectF((*this)(r.left(), r.bottom()), (*this)(r.right(), r.top())).normalized();
        }
    };
    struct Layer
    {
        LandScale scale;
        QRectF box;
        std::vector<Cell> cells;
    };
    const Layer* Find(LandScale scale) const;
    static void PaintLayer(QPainter& painter, const Layer& layer, const QRectF& projectedArea,
                           const QRectF& skipInside, const ToPixels& toPixels);

    std::shared_ptr<const LandData> land_;
    std::vector<Layer> layers_;
    GeoBox detailBox_;
};
