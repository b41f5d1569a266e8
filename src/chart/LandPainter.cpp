/*
 * Converts land layers once into projected float rings per cell, then paints sea, land and
 * coastline for any pixel area. The constructor flattens each cell's rings into one coordinate
 * array with ring end indices, a per-point clipping flag and projected bounds. Paint picks layers
 * by pixels per degree, maps the area into projected units and, for each copy of the world the
 * area reaches, draws the world layer. It then draws the detail and home layers over sea-filled
 * boxes, and each coarser layer skips cells lying wholly in the finer box. PaintLayer builds fill
 * and coast paths in pixels from the visible cells only.
 */
#include "chart/LandPainter.h"

#include "chart/ChartStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
QRectF ProjectedBox(const GeoBox& box)
{
    // The rectangle runs from south-west to north-east; y grows northward, so its top is the south
    // edge.
    return QRectF(QPointF(Radians(box.west), MercatorY(box.south)),
                  QPointF(Radians(box.east), MercatorY(box.north)));
}

// Points closer than this to the last one kept (in pixels) are left out of a picture.
constexpr double kLeaveOut = 0.3;

bool Near(const QPointF& a, const QPointF& b)
{
    // Both axes must lie within 0.3 pixels, so a point 0.2 across and 0.5 down is still kept.
    return std::abs(a.x() - b.x()) < kLeaveOut && std::abs(a.y() - b.y()) < kLeaveOut;
}
} // namespace

LandPainter::LandPainter(std::shared_ptr<const LandData> land) : land_(land)
{
    if (!land)
        return;
    for (const LandLayer& source : land->layers) {
        Layer layer{source.scale, ProjectedBox(source.BoxDegrees()), {}};
        // Ring points are integers in units per degree; dividing gives degrees before projecting.
        const double u = source.unitsPerDegree;
        // One cell's rings are drawn together so holes stay holes.
        for (const auto& [key, rings] : source.cells) {
            Q_UNUSED(key)
            Cell cell;
            // Points are counted first so the three vectors allocate only once.
            size_t total = 0;
            for (const int index : rings)
                total += source.rings[size_t(index)].points.size();
            cell.xy.reserve(2 * total);
            cell.ends.reserve(rings.size());
            cell.cut.reserve(total);
            double west = HUGE_VAL, east = -HUGE_VAL, south = HUGE_VAL, north = -HUGE_VAL;
            for (const int index : rings) {
                const LandRing& ring = source.rings[size_t(index)];
                const size_t n = ring.points.size();
                for (size_t i = 0; i < n; ++i) {
                    const QPoint& p = ring.points[i];
                    const double x = Radians(p.x() / u);
                    const double y = MercatorY(p.y() / u);
                    west = std::min(west, x);
                    east = std::max(east, x);
                    south = std::min(south, y);
                    north = std::max(north, y);
                    cell.xy.push_back(float(x));
                    cell.xy.push_back(float(y));
                    // The coastline leaves out the edges the clipping made.
                    cell.cut.push_back(source.IsCutEdge(p, ring.points[(i + 1) % n]));
                }
                // ends holds running point counts: rings of 5 and 3 points give 5 and 8.
                cell.ends.push_back(quint32(cell.cut.size()));
            }
            // A cell without rings is dropped.
            if (cell.ends.empty())
                continue;
            cell.bounds = QRectF(QPointF(west, south), QPointF(east, north));
            layer.cells.push_back(std::move(cell));
        }
        // When both a 10m and a 50m layer exist, the later one in the list sets the box.
        if (source.scale == LandScale::Detail10m || source.scale == LandScale::Overview50m)
            detailBox_ = source.BoxDegrees();
        layers_.push_back(std::move(layer));
    }
}

LandScale LandPainter::DetailFor(double pixelsPerDegree)
{
    // The switch lies at 28 pixels per degree.
    return pixelsPerDegree >= 28 ? LandScale::Detail10m : LandScale::Overview50m;
}

const LandPainter::Layer* LandPainter::Find(LandScale scale) const
{
    for (const Layer& layer : layers_)
        if (layer.scale == scale)
            return &layer;
    return nullptr;
}

void LandPainter::Paint(QPainter& painter, const MapFrame& frame, const QRectF& area) const
{
    painter.fillRect(area, ChartStyle::Sea);
    if (layers_.empty())
        return;
    // Pixel corners become projected units: x = originX + px / scaleX and y = originY - py /
    // scaleY, since pixel y grows downward. Normalising restores a positive height.
    const QPointF topLeft(frame.OriginX() + area.left() / frame.ScaleX(),
                          frame.OriginY() - area.top() / frame.ScaleY());
    const QPointF bottomRight(frame.OriginX() + area.right() / frame.ScaleX(),
                              frame.OriginY() - area.bottom() / frame.ScaleY());
    const QRectF projectedArea = QRectF(topLeft, bottomRight).normalized();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(area, Qt::IntersectClip);
    const double pixelsPerDegree = frame.PixelsPerDegree();
    const Layer* detail = Find(DetailFor(pixelsPerDegree));
    if (!detail)
        detail = Find(LandScale::Overview50m);
    const Layer* home = pixelsPerDegree >= kHomeFullFrom ? Find(LandScale::HomeFull) : nullptr;
    const QRectF detailBox = detail ? detail->box : QRectF();
    const QRectF homeBox = home ? home->box : QRectF();
    // A frame past 180 degrees east or west shows the world once more there:
    // each copy the area reaches is drawn, shifted by whole turns.
    constexpr double kTurn = 2 * std::numbers::pi;
    // This gives the turn index of each area edge. For example, x = 4 is past pi, and floor((4 +
    // pi) / 2pi) gives 1. Only turns -2..2 are drawn.
    const int firstTurn = int(std::floor((projectedArea.left() + kTurn / 2) / kTurn));
    const int lastTurn = int(std::floor((projectedArea.right() + kTurn / 2) / kTurn));
    for (int turn = std::max(firstTurn, -2); turn <= std::min(lastTurn, 2); ++turn) {
        // The area is shifted back so it can be tested against unshifted cells, while ToPixels
        // adds the shift back for drawing.
        const QRectF area = projectedArea.translated(-turn * kTurn, 0);
        const ToPixels toPixels{turn * kTurn, frame.OriginX(), frame.OriginY(), frame.ScaleX(),
                                frame.ScaleY()};
        if (const Layer* world = Find(LandScale::World110m))
            PaintLayer(painter, *world, area, detailBox, toPixels);
        // Each finer layer covers its own box: sea first, so the coarser land
        // beneath never shows through a channel the finer one keeps open.
        if (detail && detailBox.intersects(area)) {
            // Filling the sea over the box hides any coarse land drawn inside it before the finer
            // layer paints.
            painter.fillRect(toPixels(detailBox.intersected(area)), ChartStyle::Sea);
            PaintLayer(painter, *detail, area, homeBox, toPixels);
        }
        if (home && homeBox.intersects(area)) {
            painter.fillRect(toPixels(homeBox.intersected(area)), ChartStyle::Sea);
            // The home layer is the finest, so it skips no cells.
            PaintLayer(painter, *home, area, QRectF(), toPixels);
        }
    }
    painter.restore();
}

void LandPainter::PaintLayer(QPainter& painter, const Layer& layer, const QRectF& projectedArea,
                             const QRectF& skipInside, const ToPixels& toPixels)
{
    // The cells seen, in pixels: land as one path (the rings of neighbouring
    // cells meet without a seam), the coastline as another.
    QPainterPath fill;
    fill.setFillRule(Qt::WindingFill);
    QPainterPath coast;
    QPolygonF ring;
    for (const Cell& cell : layer.cells) {
        // A cell wholly inside a finer box is skipped; one straddling the edge is drawn, and the
        // sea fill then covers the part inside.
        if (!cell.bounds.intersects(projectedArea) || skipInside.contains(cell.bounds))
            continue;
        size_t begin = 0;
        for (const quint32 end : cell.ends) {
            const size_t n = end - begin;
            // One polygon is resized and reused for every ring.
            ring.resize(qsizetype(n));
            for (size_t i = 0; i < n; ++i)
                ring[qsizetype(i)] = toPixels(cell.xy[2 * (begin + i)], cell.xy[2 * (begin + i) + 1]);
            // Land: points a fraction of a pixel from the last kept are left
            // out (an island smaller than that keeps all its points).
            QPolygonF kept;
            kept.reserve(qsizetype(n));
            for (const QPointF& p : std::as_const(ring))
                if (kept.isEmpty() || !Near(kept.last(), p))
                    kept.append(p);
            // If thinning leaves fewer than three points, the unthinned ring is used, so a tiny
            // island still shows.
            fill.addPolygon(kept.size() >= 3 ? kept : ring);
            fill.closeSubpath();
            // The coastline: runs of edges not made by clipping, each run's
            // ends always kept.
            bool drawing = false;
            QPointF last;
            for (size_t i = 0; i < n; ++i) {
                // A cut edge ends the current run at this point, which is always drawn to unless
                // it equals the last point drawn, even when Near would have dropped it.
                if (cell.cut[begin + i]) {
                    if (drawing && last != ring[qsizetype(i)])
                        coast.lineTo(ring[qsizetype(i)]);
                    drawing = false;
                    continue;
                }
                const QPointF& a = ring[qsizetype(i)];
                const QPointF& b = ring[qsizetype((i + 1) % n)];
                if (!drawing) {
                    coast.moveTo(a);
                    last = a;
                    drawing = true;
                }
                // Inside a run, points within a fraction of a pixel of the last one drawn are left
                // out.
                if (!Near(last, b)) {
                    coast.lineTo(b);
                    last = b;
                }
            }
            // The closing edge from the last point back to the first is drawn only if it is not
            // cut and a run is still open.
            if (drawing && last != ring[0] && !cell.cut[end - 1])
                coast.lineTo(ring[0]);
            begin = end;
        }
    }
    // With no visible cells, neither land nor coast is drawn.
    if (fill.isEmpty())
        return;
    painter.fillPath(fill, ChartStyle::Land);
    // The cosmetic pen stays 0.8 device pixels wide whatever the painter's transform.
    QPen pen(ChartStyle::Coast, 0.8);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(coast);
}
