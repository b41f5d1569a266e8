/*
 * ChartView is the interactive chart widget. It keeps its view as a centre in projected radians
 * (cx_ longitude, cy_ Mercator y) plus a zoom step, and turns drags, wheel and keys into pans and
 * zooms. Each of these ends with Clamp, update and ViewChanged. Painting draws land from tiles,
 * then the scene with the ship plots taken from a cached picture that reaches kPlotMargin beyond
 * the widget on each side. Two cache slots let a zoom back reuse the previous step's picture.
 * After painting, the returned layout serves click hit tests, and the number of plots left out by
 * thinning is reported.
 */
#include "chart/ChartView.h"

#include "chart/ChartStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// The age filter's clock moves on with every look at it; the plots shown
// change with it no faster than by the minute.
bool SameMinute(const QDateTime& a, const QDateTime& b)
{
    // If one time is valid and the other is not, they differ; two invalid times count as the same
    // minute.
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || std::abs(a.secsTo(b)) < 60;
}
} // namespace

ChartView::ChartView(ChartScene& scene, QWidget* parent)
    : QWidget(parent), scene_(scene), tiles_(scene.SharedLand())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setCursor(Qt::CrossCursor);
    SetView(GeoPoint{55.5, 5}, 10);
}

// Pixels per radian: at step 0 the world's 2π radians span 256 pixels, and each step multiplies
// the scale by √2, so step 2 spans 512.
double ChartView::ScaleOf(int zoomStep)
{
    return 256.0 / (2 * kPi) * std::pow(2.0, zoomStep / 2.0);
}

GeoPoint ChartView::Centre() const
{
    // cy_ is a Mercator y, not an angle, so latitude comes back through its inverse.
    return {LatitudeOfMercatorY(cy_), Degrees(cx_)};
}

void ChartView::SetView(const GeoPoint& centre, int zoomStep)
{
    zoom_ = qBound(kMinZoom, zoomStep, kMaxZoom);
    cx_ = Radians(centre.lon);
    cy_ = MercatorY(centre.lat);
    Clamp();
    update();
    emit ViewChanged();
}

void ChartView::FitBox(const GeoBox& box)
{
    if (!box.IsValid())
        return;
    const double w = Radians(box.east - box.west);
    const double h = MercatorY(box.north) - MercatorY(box.south);
    int step = kMinZoom;
    // The zoom climbs from kMinZoom while the box would still fit at the next step. A box too
    // large even at the smallest step keeps kMinZoom.
    while (step < kMaxZoom && w * ScaleOf(step + 1) <= width() && h * ScaleOf(step + 1) <= height())
        ++step;
    zoom_ = step;
    cx_ = Radians((box.east + box.west) / 2);
    cy_ = (MercatorY(box.north) + MercatorY(box.south)) / 2;
    Clamp();
    update();
    emit ViewChanged();
}

void ChartView::ZoomBy(int steps)
{
    ZoomAt(steps, QPointF(width() / 2.0, height() / 2.0));
}

void ChartView::ZoomAt(int steps, const QPointF& pixel)
{
    const int target = qBound(kMinZoom, zoom_ + steps, kMaxZoom);
    if (target == zoom_)
        return;
    // The point under the cursor stays where it is.
    const double s = ScaleOf(zoom_);
    const double t = ScaleOf(target);
    // This is the projected point under the pixel at the old scale. Screen y runs down while
    // projected y runs up, hence the minus.
    const double px = cx_ + (pixel.x() - width() / 2.0) / s;
    const double py = cy_ - (pixel.y() - height() / 2.0) / s;
    zoom_ = target;
    // The centre is solved so that the same projected point lands under the same pixel at the new
    // scale.
    cx_ = px - (pixel.x() - width() / 2.0) / t;
    cy_ = py + (pixel.y() - height() / 2.0) / t;
    Clamp();
    update();
    emit ViewChanged();
}

void ChartView::PanBy(const QPointF& pixels)
{
    const double s = ScaleOf(zoom_);
    cx_ -= pixels.x() / s;
    // Dragging down moves the view north, because screen y is the reverse of projected y.
    cy_ += pixels.y() / s;
    Clamp();
    update();
    emit ViewChanged();
}

void ChartView::Clamp()
{
    const double limit = MercatorY(kMercatorMaxLatitude);
    // East and west go round the world: past 180 degrees the other side follows.
    cx_ = std::isfinite(cx_) ? std::remainder(cx_, 2 * kPi) : 0.0;
    // Latitude stops at kMercatorMaxLatitude, where the projection still has a finite y.
    cy_ = std::clamp(cy_, -limit, limit);
}

QPoint ChartView::OriginPixel() const
{
    const double s = ScaleOf(zoom_);
    // This is the world pixel at the widget's top-left corner, with x counted from longitude -π
    // and y from projected +π. It is rounded so that tiles and the plot cache share whole-pixel
    // offsets.
    return QPoint(int(std::lround((cx_ + kPi) * s - width() / 2.0)),
                  int(std::lround((kPi - cy_) * s - height() / 2.0)));
}

MapFrame ChartView::Frame() const
{
    const double s = ScaleOf(zoom_);
    const QPoint origin = OriginPixel();
    // The frame is built from the rounded origin, not from the centre, so scene drawing lines up
    // with the tiles.
    return MapFrame::FromProjected(-kPi + origin.x() / s, kPi - origin.y() / s, s, s).WrappedAt(cx_);
}

GeoPoint ChartView::GeoAt(const QPointF& pixel) const
{
    GeoPoint p = Frame().ToGeo(pixel);
    // The longitude is normalised because the frame may yield values outside -180 to 180 near the
    // wrap.
    p.lon = NormalLongitude(p.lon);
    return p;
}

void ChartView::SetSelectedPlot(int index)
{
    selected_ = index;
    update();
}

void ChartView::FillLandInBackground()
{
    // Each finished fill triggers a repaint, so land appears as it arrives.
    tiles_.FillInBackground([this] { update(); });
}

void ChartView::WaitForLand()
{
    tiles_.WaitForTiles();
    update();
}

void ChartView::LandChanged()
{
    tiles_.Clear();
    update();
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area(rect());
    // Tiles are used only when there is land; otherwise the land painter fills the view with sea.
    if (scene_.layers.land && scene_.Land().HasLand())
        tiles_.Draw(painter, zoom_, ScaleOf(zoom_), OriginPixel(), size(), devicePixelRatioF());
    else if (scene_.layers.land)
        scene_.Land().Paint(painter, Frame(), area); // sea only
    else
        painter.fillRect(area, ChartStyle::Sea);
    ChartScene::Options options;
    options.paintLand = false;
    options.selectedPlot = selected_;
    const QPoint origin = OriginPixel();
    if (scene_.layers.ships) {
        // The picture of the step left last serves a step back (the
        // point under the cursor stays, so it mostly still covers the view).
        if (!Fits(plotCache_, origin)) {
            // The spare slot may hold the picture of the step the view just left, which fits when
            // zooming back.
            std::swap(plotCache_, spareCache_);
            if (!Fits(plotCache_, origin)) {
                // If the slot being dropped has this zoom, the slots are swapped back so that the
                // refill overwrites it and the spare keeps another step's picture.
                if (spareCache_.zoom == zoom_)
                    std::swap(plotCache_, spareCache_); // the spare keeps another step's picture
                FillPlotCache(origin);
            }
        }
        PlotCache& c = plotCache_;
        options.plotPicture = &c.image;
        // The picture starts kPlotMargin before the view, so this offset is typically negative.
        options.plotPictureAt = c.world.topLeft() - origin;
        options.plotPictureLayout = &c.layout;
    }
    layout_ = scene_.Paint(painter, Frame(), area, options);
    // Reports in view that the thinning left out: the status bar says so.
    int hidden = 0;
    // Hidden plots are counted only when the layout thinned some out; otherwise the count is 0.
    if (layout_.thinned > 0) {
        QSet<int> drawn;
        for (const PlacedPlot& p : layout_.placed)
            drawn.insert(p.index);
        for (const TrackPoint& t : layout_.trackPoints)
            drawn.insert(t.index);
        // A visible plot drawn neither as a plot nor as a track point counts as hidden.
        for (const int i : scene_.VisiblePlots(Frame(), area))
            hidden += !drawn.contains(i);
    }
    // The signal is emitted only when the count changes, not on every repaint.
    if (hidden != hidden_) {
        hidden_ = hidden;
        emit HiddenChanged(hidden);
    }
}

bool ChartView::Fits(const PlotCache& c, const QPoint& origin) const
{
    // The picture must match every input that changes the plot drawing, and its world rect must
    // cover the whole widget at this origin.
    return c.valid && c.zoom == zoom_ && c.selected == selected_ && c.ratio == devicePixelRatioF() &&
           SameMinute(c.now, scene_.nowUtc) && c.maxAge == scene_.maxAgeHours &&
           c.warnings == scene_.layers.warnings && c.world.contains(QRect(origin, size()));
}

void ChartView::SceneChanged()
{
    plotCache_.valid = false;
    spareCache_.valid = false;
    update();
}

void ChartView::FillPlotCache(const QPoint& origin)
{
    PlotCache& c = plotCache_;
    const qreal ratio = devicePixelRatioF();
    // An 800×600 widget gets a picture of 800 + 2·kPlotMargin by 600 + 2·kPlotMargin logical
    // pixels.
    c.world = QRect(origin, size()).adjusted(-kPlotMargin, -kPlotMargin, kPlotMargin, kPlotMargin);
    c.zoom = zoom_;
    c.selected = selected_;
    c.ratio = ratio;
    c.now = scene_.nowUtc;
    c.maxAge = scene_.maxAgeHours;
    c.warnings = scene_.layers.warnings;
    // The image is allocated in device pixels and reallocated only when that size changes.
    if (c.image.size() != c.world.size() * ratio)
        c.image = QImage(c.world.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    c.image.setDevicePixelRatio(ratio);
    // A transparent fill lets the land beneath show through wherever no plot is drawn.
    c.image.fill(Qt::transparent);
    const double s = ScaleOf(zoom_);
    const MapFrame frame =
        MapFrame::FromProjected(-kPi + c.world.x() / s, kPi - c.world.y() / s, s, s).WrappedAt(cx_);
    QPainter painter(&c.image);
    ChartScene::Options options;
    options.selectedPlot = selected_;
    c.layout = scene_.PaintPlots(painter, frame, QRectF(QPointF(), QSizeF(c.world.size())), options);
    c.valid = true;
    ++plotPictures_;
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    // pressAt_ tells a click from a drag on release; lastAt_ gives each move's pan delta.
    pressAt_ = lastAt_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        PanBy(event->position() - lastAt_);
        lastAt_ = event->position();
    }
    mouseAt_ = event->position();
    emit CursorMoved(true, GeoAt(event->position()));
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::CrossCursor);
    // A press and release in one place is a click, not a drag.
    if (QLineF(pressAt_, event->position()).length() < 4) {
        const int hit = PlotLayer::HitTest(layout_, event->position(), PlotMetrics{});
        SetSelectedPlot(hit);
        emit PlotClicked(hit);
    }
}

void ChartView::wheelEvent(QWheelEvent* event)
{
    // A notch is 120; touchpads send less at a time.
    wheelRest_ += event->angleDelta().y();
    // Integer division keeps the remainder for later events: three deltas of 50 sum to 150, giving
    // 1 step with 30 carried; -150 gives -1 with -30 carried.
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps)
        ZoomAt(steps, event->position());
    event->accept();
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    // An arrow key pans an eighth of the widget. Left passes a positive x, so the chart content
    // moves right and the view shows more to the west.
    const double stepX = width() / 8.0;
    const double stepY = height() / 8.0;
    switch (event->key()) {
    case Qt::Key_Left:
        PanBy({stepX, 0});
        break;
    case Qt::Key_Right:
        PanBy({-stepX, 0});
        break;
    case Qt::Key_Up:
        PanBy({0, stepY});
        break;
    case Qt::Key_Down:
        PanBy({0, -stepY});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_PageUp:
        ZoomBy(1);
        break;
    case Qt::Key_Minus:
    case Qt::Key_PageDown:
        ZoomBy(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The chart moved under a resting mouse: the readout follows.
    if (mouseAt_)
        emit CursorMoved(true, GeoAt(*mouseAt_));
    event->accept();
}

void ChartView::leaveEvent(QEvent* event)
{
    mouseAt_.reset();
    // false tells listeners the cursor left the chart, so the position passed carries no meaning.
    emit CursorMoved(false, GeoPoint{});
    QWidget::leaveEvent(event);
}
