#include "chart/LandTiles.h"

#include "chart/LandPainter.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
quint64 Key(int zoomStep, int tx, int ty)
{
    return (quint64(quint16(zoomStep)) << 48) | (quint64(quint32(tx) & 0xFFFFFF) << 24) |
           (quint64(quint32(ty) & 0xFFFFFF));
}

int FloorDiv(int a, int b)
{
    return int(std::floor(double(a) / b));
}
} // namespace

LandTiles::LandTiles(const LandPainter& painter, qint64 maxBytes) : painter_(painter), tiles_(maxBytes) {}

QImage LandTiles::Render(double pixelsPerRadian, int tx, int ty, qreal devicePixelRatio) const
{
    const int side = int(std::ceil(kTileSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    const double x0 = -std::numbers::pi + double(tx) * kTileSize / pixelsPerRadian;
    const double y0 = std::numbers::pi - double(ty) * kTileSize / pixelsPerRadian;
    painter_.Paint(p, MapFrame::FromProjected(x0, y0, pixelsPerRadian, pixelsPerRadian),
                   QRectF(0, 0, kTileSize, kTileSize));
    return image;
}

void LandTiles::Draw(QPainter& painter, int zoomStep, double pixelsPerRadian, const QPoint& origin,
                     const QSize& size, qreal devicePixelRatio)
{
    if (devicePixelRatio != ratio_) {
        tiles_.clear();
        ratio_ = devicePixelRatio;
    }
    const int firstX = FloorDiv(origin.x(), kTileSize);
    const int firstY = FloorDiv(origin.y(), kTileSize);
    const int lastX = FloorDiv(origin.x() + size.width() - 1, kTileSize);
    const int lastY = FloorDiv(origin.y() + size.height() - 1, kTileSize);
    for (int ty = firstY; ty <= lastY; ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            const quint64 key = Key(zoomStep, tx, ty);
            QImage* tile = tiles_.object(key);
            if (!tile) {
                tile = new QImage(Render(pixelsPerRadian, tx, ty, devicePixelRatio));
                ++rendered_;
                const QImage drawn = *tile; // shared, not copied: the cache may drop it at once
                tiles_.insert(key, tile, qsizetype(tile->sizeInBytes()));
                painter.drawImage(QPoint(tx * kTileSize - origin.x(), ty * kTileSize - origin.y()), drawn);
                continue;
            }
            if (tile)
                painter.drawImage(QPoint(tx * kTileSize - origin.x(), ty * kTileSize - origin.y()), *tile);
        }
    }
}
