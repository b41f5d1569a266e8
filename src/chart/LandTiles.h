#pragma once

#include <QCache>
#include <QImage>
#include <QPoint>
#include <QSize>

class LandPainter;
class QPainter;

// The drawn land of the window, kept as square tiles per zoom step: filling
// the 1:10m coastlines takes a good part of a second for a whole screen, so
// panning reuses what was drawn and only new tiles are filled. Tiles are
// addressed in "world pixels" of a zoom step: x from longitude -180, y from
// the projection's northern limit.
class LandTiles
{
public:
    static constexpr int kTileSize = 256;
    // The cache holds images up to this many bytes, whatever the screen's
    // pixel ratio (a tile at ratio 2 weighs four times one at ratio 1).
    static constexpr qint64 kDefaultBytes = 32LL * 1024 * 1024;

    explicit LandTiles(const LandPainter& painter, qint64 maxBytes = kDefaultBytes);

    // Draws the view whose top left corner is the world pixel `origin` at the
    // given scale (pixels per radian), filling missing tiles first.
    void Draw(QPainter& painter, int zoomStep, double pixelsPerRadian, const QPoint& origin,
              const QSize& size, qreal devicePixelRatio);
    void Clear() { tiles_.clear(); }
    int Count() const { return int(tiles_.count()); }
    qint64 Bytes() const { return tiles_.totalCost(); }
    int Rendered() const { return rendered_; } // tiles filled so far (for tests)

private:
    QImage Render(double pixelsPerRadian, int tx, int ty, qreal devicePixelRatio) const;

    const LandPainter& painter_;
    QCache<quint64, QImage> tiles_;
    int rendered_ = 0;
    qreal ratio_ = 1;
};
