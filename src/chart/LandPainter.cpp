#include "chart/LandPainter.h"

#include "chart/ChartStyle.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
QPointF Projected(const QPoint& p, double unitsPerDegree)
{
    return {Radians(p.x() / unitsPerDegree), MercatorY(p.y() / unitsPerDegree)};
}

QRectF ProjectedBox(const GeoBox& box)
{
    return QRectF(QPointF(Radians(box.west), MercatorY(box.south)),
                  QPointF(Radians(box.east), MercatorY(box.north)));
}
} // namespace

LandPainter::LandPainter(std::shared_ptr<const LandData> land) : land_(land)
{
    if (!land)
        return;
    for (const LandLayer& source : land->layers) {
        Layer layer{source.scale, ProjectedBox(source.BoxDegrees()), {}};
        const double u = source.unitsPerDegree;
        // One path per cell: the rings of a cell are drawn together so holes stay holes.
        for (const auto& [key, rings] : source.cells) {
            Q_UNUSED(key)
            Cell cell;
            cell.fill.setFillRule(Qt::WindingFill);
            for (const int index : rings) {
                const LandRing& ring = source.rings[size_t(index)];
                const size_t n = ring.points.size();
                QPolygonF polygon;
                polygon.reserve(qsizetype(n));
                for (const QPoint& p : ring.points)
                    polygon.append(Projected(p, u));
                cell.fill.addPolygon(polygon);
                cell.fill.closeSubpath();
                // The coastline leaves out the edges the clipping made.
                bool drawing = false;
                for (size_t i = 0; i < n; ++i) {
                    const QPoint& a = ring.points[i];
                    const QPoint& b = ring.points[(i + 1) % n];
                    if (source.IsCutEdge(a, b)) {
                        drawing = false;
                        continue;
                    }
                    if (!drawing)
                        cell.coast.moveTo(polygon[qsizetype(i)]);
                    cell.coast.lineTo(polygon[qsizetype((i + 1) % n)]);
                    drawing = true;
                }
            }
            cell.bounds = cell.fill.boundingRect();
            layer.cells.push_back(std::move(cell));
        }
        if (source.scale == LandScale::Detail10m || source.scale == LandScale::Overview50m)
            detailBox_ = source.BoxDegrees();
        layers_.push_back(std::move(layer));
    }
}

LandScale LandPainter::DetailFor(double pixelsPerDegree)
{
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
    const std::lock_guard<std::mutex> lock(painting_);
    const QPointF topLeft(frame.OriginX() + area.left() / frame.ScaleX(),
                          frame.OriginY() - area.top() / frame.ScaleY());
    const QPointF bottomRight(frame.OriginX() + area.right() / frame.ScaleX(),
                              frame.OriginY() - area.bottom() / frame.ScaleY());
    const QRectF projectedArea = QRectF(topLeft, bottomRight).normalized();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(area, Qt::IntersectClip);
    // Projected units to pixels: y grows north in the plane, south on screen.
    painter.setTransform(QTransform(frame.ScaleX(), 0, 0, -frame.ScaleY(), -frame.OriginX() * frame.ScaleX(),
                                    frame.OriginY() * frame.ScaleY()),
                         true);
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
    const int firstTurn = int(std::floor((projectedArea.left() + kTurn / 2) / kTurn));
    const int lastTurn = int(std::floor((projectedArea.right() + kTurn / 2) / kTurn));
    const QTransform base = painter.transform();
    for (int turn = std::max(firstTurn, -2); turn <= std::min(lastTurn, 2); ++turn) {
        const QRectF area = projectedArea.translated(-turn * kTurn, 0);
        painter.setTransform(QTransform::fromTranslate(turn * kTurn, 0) * base);
        if (const Layer* world = Find(LandScale::World110m))
            PaintLayer(painter, *world, area, detailBox);
        // Each finer layer covers its own box: sea first, so the coarser land
        // beneath never shows through a channel the finer one keeps open.
        if (detail && detailBox.intersects(area)) {
            painter.fillRect(detailBox.intersected(area), ChartStyle::Sea);
            PaintLayer(painter, *detail, area, homeBox);
        }
        if (home && homeBox.intersects(area)) {
            painter.fillRect(homeBox.intersected(area), ChartStyle::Sea);
            PaintLayer(painter, *home, area, QRectF());
        }
    }
    painter.restore();
}

void LandPainter::PaintLayer(QPainter& painter, const Layer& layer, const QRectF& projectedArea,
                             const QRectF& skipInside) const
{
    QPen coast(ChartStyle::Coast, 0.8);
    coast.setCosmetic(true);
    std::vector<const Cell*> seen;
    for (const Cell& cell : layer.cells) {
        if (!cell.bounds.intersects(projectedArea) || skipInside.contains(cell.bounds))
            continue;
        seen.push_back(&cell);
        painter.fillPath(cell.fill, ChartStyle::Land);
    }
    painter.setPen(coast);
    painter.setBrush(Qt::NoBrush);
    for (const Cell* cell : seen)
        painter.drawPath(cell->coast);
}
