#include "chart/LandTiles.h"

#include "chart/LandPainter.h"

#include <QCoreApplication>
#include <QObject>
#include <QPainter>
#include <QThreadPool>

#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif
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

// A tile still being filled: neither sea nor land.
const QColor kPendingTile(0xE4, 0xE4, 0xE4);
} // namespace

// What the worker thread draws with: the window's painter (it draws one
// picture at a time), or one of its own built from the same coastlines.
struct LandTiles::Worker
{
    std::shared_ptr<const LandPainter> shared;
    std::shared_ptr<const LandData> data;
    std::unique_ptr<LandPainter> own;
    const LandPainter& Painter()
    {
        if (shared)
            return *shared;
        if (!own)
            own = std::make_unique<LandPainter>(data);
        return *own;
    }
    std::atomic<int> zoom{-1}; // the zoom step shown: tiles of another one not begun are skipped
};

LandTiles::LandTiles(const LandPainter& painter, qint64 maxBytes) : painter_(painter), tiles_(maxBytes) {}

LandTiles::LandTiles(std::shared_ptr<const LandPainter> painter, qint64 maxBytes)
    : painter_(*painter), shared_(std::move(painter)), tiles_(maxBytes)
{}

LandTiles::~LandTiles()
{
    if (pool_) {
        pool_->clear();
        pool_->waitForDone();
    }
    // context_ goes now, and with it the tiles posted to it and not taken.
}

void LandTiles::FillInBackground(std::function<void()> ready)
{
    ready_ = std::move(ready);
    if (pool_)
        return;
    worker_ = std::make_shared<Worker>();
    worker_->shared = shared_;
    if (!shared_)
        worker_->data = painter_.Data();
    pool_ = std::make_unique<QThreadPool>();
    pool_->setMaxThreadCount(1); // one worker, one tile at a time
    context_ = std::make_unique<QObject>();
}

void LandTiles::WaitForTiles()
{
    if (!pool_)
        return;
    pool_->waitForDone();
    QCoreApplication::sendPostedEvents(context_.get());
}

void LandTiles::Clear()
{
    tiles_.clear();
    pending_.clear();
    ++generation_;
    if (pool_)
        pool_->clear(); // tiles not started yet are no longer wanted
}

QImage LandTiles::Render(const LandPainter& painter, double pixelsPerRadian, int tx, int ty,
                         qreal devicePixelRatio)
{
    const int side = int(std::ceil(kTileSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    const double x0 = -std::numbers::pi + double(tx) * kTileSize / pixelsPerRadian;
    const double y0 = std::numbers::pi - double(ty) * kTileSize / pixelsPerRadian;
    painter.Paint(p, MapFrame::FromProjected(x0, y0, pixelsPerRadian, pixelsPerRadian),
                  QRectF(0, 0, kTileSize, kTileSize));
    return image;
}

void LandTiles::Take(quint64 key, quint64 generation, QImage image)
{
    // A null image: skipped, asked for again when it comes into view.
    if (generation != generation_ || !pending_.remove(key) || image.isNull())
        return;
    ++rendered_;
    const qsizetype cost = image.sizeInBytes();
    tiles_.insert(key, new QImage(std::move(image)), cost);
#ifdef __GLIBC__
    // Filling tiles of detailed coastlines needs tens of megabytes for a
    // moment; when the last one is in, the worker gives them back to the
    // system (the allocator would keep them for the process's life).
    if (pending_.isEmpty() && pool_)
        pool_->start([] { malloc_trim(0); });
#endif
    if (ready_)
        ready_();
}

void LandTiles::Draw(QPainter& painter, int zoomStep, double pixelsPerRadian, const QPoint& origin,
                     const QSize& size, qreal devicePixelRatio)
{
    if (devicePixelRatio != ratio_) {
        Clear(); // another pixel ratio: every tile anew
        ratio_ = devicePixelRatio;
    }
    // Tiles of another zoom step not begun yet are skipped by the worker; a
    // tile it has filled is kept all the same.
    if (worker_)
        worker_->zoom = zoomStep;
    const int firstX = FloorDiv(origin.x(), kTileSize);
    const int firstY = FloorDiv(origin.y(), kTileSize);
    const int lastX = FloorDiv(origin.x() + size.width() - 1, kTileSize);
    const int lastY = FloorDiv(origin.y() + size.height() - 1, kTileSize);
    for (int ty = firstY; ty <= lastY; ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            const quint64 key = Key(zoomStep, tx, ty);
            const QPoint at(tx * kTileSize - origin.x(), ty * kTileSize - origin.y());
            if (const QImage* tile = tiles_.object(key)) {
                painter.drawImage(at, *tile);
                continue;
            }
            if (pool_) {
                painter.fillRect(QRect(at, QSize(kTileSize, kTileSize)), kPendingTile);
                if (pending_.contains(key))
                    continue;
                pending_.insert(key);
                pool_->start([worker = worker_, context = context_.get(), this, key, generation = generation_,
                              zoomStep, pixelsPerRadian, tx, ty, devicePixelRatio] {
                    QImage image;
                    if (worker->zoom == zoomStep) {
                        image = Render(worker->Painter(), pixelsPerRadian, tx, ty, devicePixelRatio);
                    }
                    QMetaObject::invokeMethod(
                        context,
                        [this, key, generation, image = std::move(image)]() mutable {
                            Take(key, generation, std::move(image));
                        },
                        Qt::QueuedConnection);
                });
                continue;
            }
            QImage drawn = Render(painter_, pixelsPerRadian, tx, ty, devicePixelRatio);
            ++rendered_;
            tiles_.insert(key, new QImage(drawn), qsizetype(drawn.sizeInBytes())); // shared, not copied
            painter.drawImage(at, drawn);
        }
    }
}
