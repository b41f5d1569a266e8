#pragma once

#include <QCache>
#include <QImage>
#include <QPoint>
#include <QSet>
#include <QSize>

#include <functional>
#include <memory>

class LandPainter;
class QObject;
class QPainter;
class QThreadPool;

// The drawn land of the window, kept as square tiles per zoom step: filling
// the detailed coastlines takes a good part of a second for a whole screen,
// so panning reuses what was drawn and only new tiles are filled. Tiles are
// addressed in "world pixels" of a zoom step: x from longitude -180, y from
// the projection's northern limit.
//
// Filled in the background (the window), a missing tile is drawn by a worker
// thread while its square shows a plain grey (never
// the sea's colour, so no land is ever shown as water); when it is ready the
// interface thread is told and the next paint shows it.
class LandTiles
{
public:
    static constexpr int kTileSize = 256;
    // The cache holds images up to this many bytes, whatever the screen's
    // pixel ratio (a tile at ratio 2 weighs four times one at ratio 1).
    static constexpr qint64 kDefaultBytes = 32LL * 1024 * 1024;

    explicit LandTiles(const LandPainter& painter, qint64 maxBytes = kDefaultBytes);
    // Filled in the background, the worker draws with this painter (without
    // one it builds a painter of its own from the same coastlines).
    explicit LandTiles(std::shared_ptr<const LandPainter> painter, qint64 maxBytes = kDefaultBytes);
    ~LandTiles();
    LandTiles(const LandTiles&) = delete;
    LandTiles& operator=(const LandTiles&) = delete;

    // From now on tiles are filled off the interface thread; ready is called
    // on it after each one.
    void FillInBackground(std::function<void()> ready);
    // Waits for the tiles being filled and takes them in (tests, pictures).
    void WaitForTiles();
    int Pending() const { return int(pending_.size()); }

    // Draws the view whose top left corner is the world pixel `origin` at the
    // given scale (pixels per radian), filling missing tiles first.
    void Draw(QPainter& painter, int zoomStep, double pixelsPerRadian, const QPoint& origin,
              const QSize& size, qreal devicePixelRatio);
    void Clear();
    int Count() const { return int(tiles_.count()); }
    qint64 Bytes() const { return tiles_.totalCost(); }
    int Rendered() const { return rendered_; } // tiles filled so far (for tests)

private:
    static QImage Render(const LandPainter& painter, double pixelsPerRadian, int tx, int ty,
                         qreal devicePixelRatio);
    void Take(quint64 key, quint64 generation, QImage image);

    struct Worker;
    const LandPainter& painter_;
    std::shared_ptr<const LandPainter> shared_;
    QCache<quint64, QImage> tiles_;
    int rendered_ = 0;
    qreal ratio_ = 1;
    std::function<void()> ready_;
    std::shared_ptr<Worker> worker_;
    std::unique_ptr<QThreadPool> pool_;
    std::unique_ptr<QObject> context_; // receives the filled tiles on the interface thread
    QSet<quint64> pending_;
    quint64 generation_ = 0; // a tile filled for an older generation is dropped
};
