/*
 * Turns a list of station plots into a picture in three steps. Layout filters the plots by age,
 * joins one ship's reports into a clipped track, fans out reports that share a position and thins
 * crowds at small scales. It then places texts newest first with a bucketed collision grid. Paint
 * draws from that layout: tracks, leader lines, the symbols, then the texts. HitTest reads the
 * same layout. A layout holds indices into plots_, so Paint and HitTest need one made from the
 * current plots. texts_ and symbols_ are lazy caches that SetPlots clears, and they rebuild when
 * the font, radius or pixel ratio changes.
 */
#include "chart/PlotLayer.h"

#include "chart/ChartStyle.h"
#include "chart/WeatherSymbol.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Liang-Barsky: a and b moved onto rect's edges; false when the segment misses it.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    // The point a + t*(dx, dy) lies inside edge k (left, right, top, bottom) when t*p[k] <= q[k].
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(),
                         rect.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        // A segment parallel to this edge is either wholly outside it (q < 0) or never limited by
        // it.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        // p < 0 means entering through this edge, which raises t0; p > 0 means leaving, which
        // lowers t1. Example: (-10,5) to (10,5) against the rect 0,0 10x10 gives t0 = 0.5 at the
        // left edge and t1 = 1 at the right, so a becomes (0,5).
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the original a, so moving one cannot shift the other.
    const QPointF start = a;
    if (t1 < 1)
        b = start + t1 * QPointF(dx, dy);
    if (t0 > 0)
        a = start + t0 * QPointF(dx, dy);
    return true;
}
} // namespace

// Clips each segment on its own and joins the results into runs. A line of fewer than two points
// yields no parts.
QList<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& rect)
{
    QList<QPolygonF> parts;
    QPolygonF current;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        QPointF a = line[i], b = line[i + 1];
        if (!ClipSegment(a, b, rect)) {
            if (current.size() >= 2)
                parts.append(current);
            current.clear();
            continue;
        }
        // A clipped start that differs from the run's last point means the line left the rect and
        // came back in, so a new part begins. Unclipped joints match exactly because they are the
        // same vertex.
        if (current.isEmpty() || current.last() != a) {
            if (current.size() >= 2)
                parts.append(current);
            current = QPolygonF{a};
        }
        current.append(b);
    }
    if (current.size() >= 2)
        parts.append(current);
    return parts;
}

namespace {
// Rectangles already taken, in a grid of buckets so 2,000 plots stay cheap.
class Occupied
{
public:
    // Cell side in pixels. A rectangle is stored in every cell it touches, so Hits only looks at
    // the cells of its own rect.
    static constexpr double kBucket = 48;
    bool Hits(const QRectF& r) const
    {
        for (int bx = Bucket(r.left()); bx <= Bucket(r.right()); ++bx)
            for (int by = Bucket(r.top()); by <= Bucket(r.bottom()); ++by) {
                const auto it = cells_.constFind(Key(bx, by));
                if (it == cells_.constEnd())
                    continue;
                // Rects of the ignored owner are skipped, so a plot's texts may lie over its own
                // circle.
                for (const auto& [owner, rect] : *it)
                    if (owner != ignore_ && rect.intersects(r))
                        return true;
            }
        return false;
    }
    void Add(int owner, const QRectF& r)
    {
        for (int bx = Bucket(r.left()); bx <= Bucket(r.right()); ++bx)
            for (int by = Bucket(r.top()); by <= Bucket(r.bottom()); ++by)
                cells_[Key(bx, by)].append({owner, r});
    }
    void Ignore(int owner) { ignore_ = owner; }

private:
    static int Bucket(double v) { return int(std::floor(v / kBucket)); }
    // Negative bucket numbers go through quint32 as two's complement, so -1 and 1 get distinct
    // keys.
    static quint64 Key(int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); }
    QHash<quint64, QList<QPair<int, QRectF>>> cells_;
    // -1 matches no plot index and no obstacle (-2), so nothing is skipped.
    int ignore_ = -1;
};

QColor LabelColour(PlotLabel::Place place)
{
    switch (place) {
    case PlotLabel::AirTemperature:
        return ChartStyle::AirTemperature;
    case PlotLabel::DewPoint:
        return ChartStyle::DewPoint;
    case PlotLabel::Flag:
        return ChartStyle::Flagged;
    default:
        return ChartStyle::Plot;
    }
}
} // namespace

void PlotLayer::SetPlots(std::vector<StationPlot> plots)
{
    plots_ = std::move(plots);
    // texts_ is indexed by plot, so old entries would describe the wrong plots.
    texts_.clear();
    textsValid_ = false;
    symbols_.clear();
}

const PlotLayer::Symbol& PlotLayer::SymbolOf(int index, const PlotMetrics& m, qreal pixelRatio) const
{
    // Cached images are drawn at one radius and ratio, so a change of either drops them all.
    if (symbolRadius_ != m.radius || symbolRatio_ != pixelRatio) {
        symbols_.clear();
        symbolRadius_ = m.radius;
        symbolRatio_ = pixelRatio;
    }
    // What the symbol shows: the wind as drawn (rounded to 5 kn), the
    // feathers' side, the cloud cover and the ink.
    const StationPlot& plot = plots_[size_t(index)];
    const BarbGeometry barb = MakeBarb(plot, m);
    // Packed fields: kind in bits 0-1, direction+1 in 2-10, knots in 11-26 (0xFFFF when the speed
    // is missing), cloud+1 in 27-30, southern hemisphere in 31 and flagged in 32. The +1 keeps 0
    // free for "none", so north (0) differs from no direction. Example: 270 degrees, 25 kn, 4
    // oktas gives direction 271, knots 25, cloud 5.
    const quint64 direction =
        barb.kind == BarbGeometry::Kind::Barb ? quint64(*plot.windDirection % 361) + 1 : 0;
    const quint64 knots = barb.missingSpeed ? 0xFFFF : quint64(std::clamp(barb.knots, 0, 0xFFFE));
    const quint64 oktas = quint64((plot.cloudOktas.value_or(-1) + 1) & 0xF);
    const quint64 key = quint64(barb.kind) | (direction << 2) | (knots << 11) | (oktas << 27) |
                        (quint64(plot.position.lat < 0) << 31) | (quint64(!plot.flags.isEmpty()) << 32);
    auto it = symbols_.find(key);
    if (it != symbols_.end())
        return *it;
    // Room for the circle (or the calm's) and every stroke, with the pen's width.
    QRectF bounds(-m.radius, -m.radius, 2 * m.radius, 2 * m.radius);
    bounds =
        bounds.united(QRectF(-barb.calmRadius, -barb.calmRadius, 2 * barb.calmRadius, 2 * barb.calmRadius));
    if (barb.kind == BarbGeometry::Kind::Barb)
        bounds = bounds.united(QRectF(barb.shaft.p1(), barb.shaft.p2()).normalized());
    for (const QLineF& l : barb.feathers)
        bounds = bounds.united(QRectF(l.p1(), l.p2()).normalized());
    for (const QLineF& l : barb.missingMark)
        bounds = bounds.united(QRectF(l.p1(), l.p2()).normalized());
    for (const QPolygonF& flag : barb.flags)
        bounds = bounds.united(flag.boundingRect());
    // About two symbol units (radius/4.5, as in Paint) plus a pixel, so stroke ends are not cut.
    // Radius 9 gives a pad of 5.
    const double pad = 2 * m.radius / 4.5 + 1;
    bounds = bounds.adjusted(-pad, -pad, pad, pad);
    // Rounded outward to whole device pixels. Example: a left edge of -14.2 at ratio 2 becomes
    // -29.
    const QRect pixels(
        QPoint(int(std::floor(bounds.left() * pixelRatio)), int(std::floor(bounds.top() * pixelRatio))),
        QPoint(int(std::ceil(bounds.right() * pixelRatio)), int(std::ceil(bounds.bottom() * pixelRatio))));
    Symbol symbol;
    symbol.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    symbol.image.setDevicePixelRatio(pixelRatio);
    symbol.image.fill(Qt::transparent);
    // Where the plot's centre falls in the image, in logical pixels. A top left of (-29,-29) at
    // ratio 2 gives (14.5,14.5); Paint draws the image at its centre minus this.
    symbol.centre = -QPointF(pixels.topLeft()) / pixelRatio;
    {
        QPainter painter(&symbol.image);
        PaintPlotSymbol(painter, symbol.centre, plot, m, false);
    }
    // The reference points into the hash. Paint uses it before the next call, which may insert and
    // move entries.
    return *symbols_.insert(key, std::move(symbol));
}

bool PlotLayer::PassesAge(const StationPlot& plot, const QDateTime& now, int maxAgeHours) const
{
    if (maxAgeHours <= 0)
        return true;
    if (!plot.timeUtc.isValid() || !now.isValid())
        return false;
    // Future times give a negative difference and pass. Example: with 6 hours, a report 7 hours
    // old is 25200 s > 21600 s and is hidden.
    return plot.timeUtc.secsTo(now) <= qint64(maxAgeHours) * 3600;
}

const PlotLayer::Texts& PlotLayer::TextsOf(int index, const QFont& font, const PlotMetrics& m) const
{
    // Entries are measured lazily per plot; the whole table is reset only when font, radius or
    // plots change.
    if (!textsValid_ || font != textFont_ || textsRadius_ != m.radius) {
        texts_.assign(plots_.size(), Texts{});
        textFont_ = font;
        textsRadius_ = m.radius;
        textsValid_ = true;
    }
    Texts& t = texts_[size_t(index)];
    // Both lists empty means not yet measured. A plot without labels gets one empty size so it is
    // not measured on every call.
    if (t.labels.isEmpty() && t.sizes.isEmpty()) {
        const QFontMetricsF metrics(font);
        t.labels = PlotLabels(plots_[size_t(index)]);
        for (const PlotLabel& label : t.labels) {
            QSizeF size(metrics.horizontalAdvance(label.text), metrics.ascent() + metrics.descent());
            if (label.place == PlotLabel::Tendency)
                size.rwidth() += metrics.ascent(); // room for the tendency curve
            // The weather symbol's width is a multiple of the text height, replacing the width of
            // the label's text.
            if (label.place == PlotLabel::PresentWeather) {
                const StationPlot& plot = plots_[size_t(index)];
                size.setWidth(
                    PresentWeatherSymbol(plot.presentWeather.value_or(-1), plot.automaticWeather).width *
                    size.height());
            }
            t.sizes.append(size);
            QStaticText shaped(label.text);
            shaped.setTextFormat(Qt::PlainText);
            // Prepared once, so each redraw reuses the text layout.
            shaped.prepare(QTransform(), font);
            t.shaped.append(shaped);
        }
        t.rects = PlaceFigures(plots_[size_t(index)], t.labels, t.sizes, m);
        // After PlaceFigures, so the placeholder never reaches it.
        if (t.sizes.isEmpty())
            t.sizes.append(QSizeF()); // marks the entry as measured
    }
    return t;
}

PlotLayout PlotLayer::Layout(const MapFrame& frame, const QRectF& area, const QDateTime& now, int maxAgeHours,
                             const PlotMetrics& m, const QFont& font, const QList<QRectF>& obstacles) const
{
    PlotLayout layout;
    std::vector<int> shown;
    for (int i = 0; i < int(plots_.size()); ++i)
        if (PassesAge(plots_[size_t(i)], now, maxAgeHours))
            shown.push_back(i);
    // Newest first: the latest report of a crowded sea keeps its texts.
    std::stable_sort(shown.begin(), shown.end(),
                     [this](int a, int b) { return plots_[size_t(a)].timeUtc > plots_[size_t(b)].timeUtc; });

    // Tracks: one ship's reports in time order (anonymous "SHIP" reports are many ships).
    QHash<QString, QList<int>> byShip;
    // Reports are newest first, so prepending leaves each ship's list oldest first. Call signs are
    // trimmed and upper-cased so spellings of one ship match.
    for (const int i : shown) {
        const QString sign = plots_[size_t(i)].callSign.trimmed().toUpper();
        if (!sign.isEmpty() && sign != QLatin1String("SHIP"))
            byShip[sign].prepend(i);
    }
    QSet<int> older;
    for (const QList<int>& reports : std::as_const(byShip)) {
        if (reports.size() < 2)
            continue;
        QPolygonF track;
        for (const int i : reports)
            track.append(frame.ToPixel(plots_[size_t(i)].position));
        // A track whose whole extent misses the view adds neither line nor dots.
        if (!track.boundingRect().intersects(area))
            continue;
        // Only what lies in view: a dashed line runs its pattern along every
        // off-screen pixel, which at a detailed zoom costs most of a redraw.
        layout.tracks += ClipPolyline(track, area.adjusted(-4, -4, 4, 4));
        // All but the last, newest report become dots and are left out of the plots below.
        for (qsizetype k = 0; k + 1 < reports.size(); ++k) {
            older.insert(reports[k]);
            layout.trackPoints.push_back({reports[k], track[k]});
        }
    }

    // Reports at one position fan out around it.
    const QRectF reach = area.adjusted(-m.shaft - 60, -m.shaft - 40, m.shaft + 60, m.shaft + 40);
    QHash<QPair<qint64, qint64>, QList<int>> atPosition;
    QList<QPair<qint64, qint64>> order;
    for (const int i : shown) {
        const GeoPoint p = plots_[size_t(i)].position;
        if (older.contains(i) || !reach.contains(frame.ToPixel(p)))
            continue;
        // Rounded to 1e-4 degree: 45.12344 and 45.12341 both give 451234, so they fan out as one
        // position.
        const QPair<qint64, qint64> key(std::llround(p.lat * 1e4), std::llround(p.lon * 1e4));
        if (!atPosition.contains(key))
            order.append(key);
        atPosition[key].append(i);
    }
    // At small scales a crowd of positions is thinned, newest first: the
    // newest report in each cell stands for the others.
    const bool thin = frame.PixelsPerDegree() < kThinBelowPixelsPerDegree;
    // Cell side: radius 9 gives 22 pixels.
    const double cell = 2 * m.radius + 4;
    QSet<quint64> cells;
    for (const auto& key : order) {
        const QList<int>& group = atPosition[key];
        const QPointF anchor = frame.ToPixel(plots_[size_t(group.first())].position);
        if (thin) {
            // Cells fixed to the world, so a pan does not change who stands for whom.
            const double worldX = anchor.x() + frame.OriginX() * frame.ScaleX();
            const double worldY = anchor.y() - frame.OriginY() * frame.ScaleY();
            // Negative cells pass through qint32 so the packed key keeps them distinct.
            const auto cx = quint32(qint32(std::floor(worldX / cell)));
            const auto cy = quint32(qint32(std::floor(worldY / cell)));
            if (!cells.contains((quint64(cx) << 32) | cy)) {
                cells.insert((quint64(cx) << 32) | cy);
            } else {
                // The whole group at that position is dropped, not only its first report.
                layout.thinned += int(group.size());
                continue;
            }
        }
        const int n = int(group.size());
        // The ring grows with the group past six. Radius 9 gives 28.8 px for 3 reports and 57.6 px
        // for 12. A single report stays on its anchor.
        const double radius = n > 1 ? m.radius * 3.2 * std::max(1.0, n / 6.0) : 0;
        for (int k = 0; k < n; ++k) {
            // Starts straight up (pixel y grows down) and steps round evenly.
            const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * k / n;
            PlacedPlot placed;
            placed.index = group[k];
            placed.anchor = anchor;
            placed.centre = anchor + radius * QPointF(std::cos(angle), std::sin(angle));
            layout.placed.push_back(placed);
        }
    }
    // Groups came in position order; texts are placed and hits found newest first.
    std::stable_sort(layout.placed.begin(), layout.placed.end(),
                     [this](const PlacedPlot& a, const PlacedPlot& b) {
                         return plots_[size_t(a.index)].timeUtc > plots_[size_t(b.index)].timeUtc;
                     });

    // Every circle is taken first; texts are placed newest first.
    Occupied taken;
    // Owner -2 is never ignored, so no text covers an obstacle.
    for (const QRectF& rect : obstacles)
        taken.Add(-2, rect);
    const double r = m.radius + 1;
    // Every circle goes in before any text, so even an older plot's circle keeps later texts off
    // it.
    for (const PlacedPlot& p : layout.placed)
        taken.Add(p.index, QRectF(p.centre - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    for (PlacedPlot& p : layout.placed) {
        const Texts& t = TextsOf(p.index, font, m);
        QList<QRectF> rects;
        for (const QRectF& rect : t.rects)
            rects.append(rect.translated(p.centre));
        taken.Ignore(p.index);
        // A plot without texts passes (none_of on nothing) and counts as fitting.
        p.labels = std::none_of(rects.begin(), rects.end(),
                                [&taken](const QRectF& rect) { return taken.Hits(rect); });
        taken.Ignore(-1);
        if (p.labels) {
            for (const QRectF& rect : rects)
                taken.Add(p.index, rect);
        } else if (!rects.isEmpty()) {
            ++layout.hiddenLabels;
        }
    }
    return layout;
}

void PlotLayer::Paint(QPainter& painter, const PlotLayout& layout, const PlotMetrics& m, const QFont& font,
                      int selected) const
{
    const double scale = m.radius / 4.5;
    // On the screen each symbol is drawn once and then copied; paper and
    // PDF get the drawing itself.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
                        painter.worldTransform().type() <= QTransform::TxTranslate;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen trackPen(ChartStyle::Track, 1.2 * scale, Qt::DashLine);
    if (raster) {
        // A dashed line of one device pixel: the screen's fast line drawer
        // takes it, where a wider one costs most of a redraw.
        trackPen.setWidthF(1);
        trackPen.setCosmetic(true);
    }
    painter.setPen(trackPen);
    for (const QPolygonF& track : layout.tracks)
        painter.drawPolyline(track);
    painter.setPen(Qt::NoPen);
    for (const TrackPoint& t : layout.trackPoints) {
        // The selected report's dot takes the selection colour even when it is an older track
        // report.
        painter.setBrush(t.index == selected ? ChartStyle::Selection : ChartStyle::Track);
        painter.drawEllipse(t.at, 2.5 * scale, 2.5 * scale);
    }
    // Leader lines from a fanned-out plot to its position.
    painter.setPen(QPen(ChartStyle::Track, 0.8 * scale));
    for (const PlacedPlot& p : layout.placed) {
        if (p.centre != p.anchor) {
            painter.drawLine(p.anchor, p.centre);
            painter.setBrush(ChartStyle::Plot);
            painter.drawEllipse(p.anchor, 1.5 * scale, 1.5 * scale);
        }
    }
    // Oldest first, so the newest lies on top.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (auto it = layout.placed.rbegin(); it != layout.placed.rend(); ++it) {
        // The selected plot is drawn as vectors with its highlight and is never cached.
        if (!raster || it->index == selected) {
            PaintPlotSymbol(painter, it->centre, plots_[size_t(it->index)], m, it->index == selected);
            continue;
        }
        const Symbol& symbol = SymbolOf(it->index, m, ratio);
        painter.drawImage(it->centre - symbol.centre, symbol.image);
    }

    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (const PlacedPlot& p : layout.placed) {
        const StationPlot& plot = plots_[size_t(p.index)];
        const Texts& t = TextsOf(p.index, font, m);
        for (qsizetype k = 0; k < t.labels.size(); ++k) {
            // The plausibility mark stays even when the texts do not fit.
            const PlotLabel::Place place = t.labels[k].place;
            // When texts are hidden, only the flag label is drawn.
            if (!p.labels && place != PlotLabel::Flag)
                continue;
            const QRectF rect = t.rects[k].translated(p.centre);
            if (place == PlotLabel::PresentWeather) {
                PaintWeatherSymbol(
                    painter, PresentWeatherSymbol(plot.presentWeather.value_or(-1), plot.automaticWeather),
                    rect.topLeft(), rect.height(),
                    plot.flags.isEmpty() ? ChartStyle::Plot : ChartStyle::Flagged);
                continue;
            }
            painter.setPen(LabelColour(place));
            painter.drawStaticText(rect.topLeft(), t.shaped[k]);
            // Drawn in the room TextsOf added at the label's right. Ascent 10 gives a box 6.3 wide
            // and 7 high.
            if (t.labels[k].place == PlotLabel::Tendency && plot.tendencyCode) {
                const double side = metrics.ascent() * 0.7;
                const QRectF box(rect.right() - side, rect.top() + (rect.height() - side) / 2, side * 0.9,
                                 side);
                painter.setPen(QPen(ChartStyle::Plot, 1.1 * scale));
                PaintTendencySymbol(painter, box, *plot.tendencyCode);
            }
        }
    }
    painter.restore();
}

int PlotLayer::HitTest(const PlotLayout& layout, const QPointF& pixel, const PlotMetrics& m)
{
    // The newest plot lies on top, so it wins.
    const double reach = m.radius + 3;
    // placed is newest first, so the topmost circle matches before those beneath it. Plots are
    // tried before track dots.
    for (const PlacedPlot& p : layout.placed)
        if (QLineF(p.centre, pixel).length() <= reach)
            return p.index;
    for (const TrackPoint& t : layout.trackPoints)
        if (QLineF(t.at, pixel).length() <= reach)
            return t.index;
    return -1;
}
