/*
 * Turns a StationPlot into the geometry and paint of one station plot centred at the origin, with
 * y pointing south. MakeBarb builds the wind symbol from the metrics, PlotLabels lists the figures
 * the record has, and LabelRect gives each figure its standard place. PlaceFigures moves any
 * figure that the barb or an earlier figure covers, using BarbMeets and the segment test in
 * SegmentMeets. PlaceFigures builds its own barb from the metrics it is given, so it must get the
 * same metrics as PaintPlotSymbol for the avoidance to match what is drawn. PaintPlotSymbol draws
 * only the barb and the cloud circle, not the figures.
 */
#include "chart/StationPlot.h"

#include "chart/ChartStyle.h"
#include "chart/WeatherSymbol.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
// Feather tips point mostly across the shaft, tilted 20° towards its outer end. MakeBarb combines
// the sine and cosine of this angle into the feather vector.
constexpr double kFeatherAngle = 70.0 * std::numbers::pi / 180.0; // from the shaft, leaning outwards

// std::lround rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
QString Whole(double value)
{
    const long rounded = std::lround(value);
    return QString::number(rounded == 0 ? 0L : rounded); // never "-0"
}

// Whether the segment a-b touches rect (Liang-Barsky).
bool SegmentMeets(const QPointF& a, const QPointF& b, const QRectF& rect)
{
    // The segment is parametrised as a + t·(b − a) with t in 0..1. For the left, right, top and
    // bottom edges, p holds the direction term and q the distance from a to that edge.
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(),
                         rect.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        // A zero p means the segment runs parallel to that edge. It misses if a lies outside the
        // edge (q < 0); otherwise the edge does not narrow t.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        // Where p is negative the segment enters across this edge, which raises the start t0;
        // otherwise it leaves, which lowers the end t1. Example: a = (0,0) and b = (10,0) against
        // x from 5 to 8 give t0 = 0.5 and t1 = 0.8, so the segment meets the rect.
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // An empty interval means no part of the segment lies inside all four edges. Equal t0 and
        // t1 still count, so a segment that only touches a corner meets.
        if (t0 > t1)
            return false;
    }
    return true;
}
} // namespace

PlotMetrics PlotMetrics::Scaled(double scale)
{
    // Starts from the defaults, not from any existing metrics, so scaling does not compound.
    // Scaled(2) gives radius 9, shaft 60 and barb 22.
    PlotMetrics m;
    m.radius *= scale;
    m.shaft *= scale;
    m.barb *= scale;
    m.spacing *= scale;
    m.pennantWidth *= scale;
    return m;
}

BarbGeometry MakeBarb(const StationPlot& plot, const PlotMetrics& m)
{
    BarbGeometry g;
    const bool speedKnown = plot.windKnots.has_value();
    // Calm wins over any direction. A calm flag, or a speed of zero or less, gives only the outer
    // ring of radius + 3·radius/4.5 (7.5 px at scale 1) and no shaft.
    if (plot.calm || (speedKnown && *plot.windKnots <= 0)) {
        g.kind = BarbGeometry::Kind::Calm;
        g.calmRadius = m.radius + 3 * m.radius / 4.5;
        return g;
    }
    // A variable or missing direction returns Kind::None with empty geometry even when the speed
    // is known, so PaintPlotSymbol draws nothing of the wind.
    if (plot.windVariable || !plot.windDirection)
        return g; // no direction: nothing to point with
    g.kind = BarbGeometry::Kind::Barb;
    const double theta = *plot.windDirection * std::numbers::pi / 180.0;
    // With y pointing south, 360 (north) gives u = (0, −1), straight up, and 90 gives (1, 0), to
    // the right.
    const QPointF u(std::sin(theta), -std::cos(theta)); // towards where the wind comes from
    // n is u turned a quarter clockwise on screen. Its sign flips south of the equator, which
    // mirrors the feathers to the other side of the shaft.
    const double side = plot.position.lat < 0 ? -1.0 : 1.0;
    const QPointF n = side * QPointF(std::cos(theta), std::sin(theta)); // the feathers' side
    const auto along = [&u](double d) { return u * d; };
    const QPointF feather = n * std::sin(kFeatherAngle) + u * std::cos(kFeatherAngle);
    // The shaft starts at the circle's edge, not at the centre, and runs out to the shaft length:
    // 4.5 px to 30 px at scale 1.
    g.shaft = QLineF(along(m.radius), along(m.shaft));

    // With the speed unknown, the shaft gets a small X of half-size 0.3·barb at its tip instead of
    // feathers, and knots stays 0.
    if (!speedKnown) {
        g.missingSpeed = true;
        const QPointF tip = along(m.shaft);
        const double s = m.barb * 0.3;
        g.missingMark = {QLineF(tip + QPointF(-s, -s), tip + QPointF(s, s)),
                         QLineF(tip + QPointF(-s, s), tip + QPointF(s, -s))};
        return g;
    }
    // Rounds to the nearest 5 kn, with halves going up: 47 kn gives 45 and 48 gives 50. A speed of
    // 2 kn gives 0, which leaves a bare shaft. A speed of 65 kn splits into 1 pennant, 1 full barb
    // and 1 half barb.
    g.knots = int(std::floor(*plot.windKnots / 5.0 + 0.5)) * 5;
    int rest = g.knots;
    g.pennants = rest / 50;
    rest %= 50;
    g.fullBarbs = rest / 10;
    g.halfBarbs = (rest % 10) / 5;

    // Marks are laid from the outer end inwards, with pos moving towards the circle after each
    // one. Pennants come first, then full barbs, then the half barb.
    double pos = m.shaft;
    for (int i = 0; i < g.pennants; ++i) {
        // Each pennant is a triangle. Its base runs along the shaft from pos inwards by
        // pennantWidth, and its apex sits at a feather's tip from pos. The next mark starts after
        // a gap of 0.4·spacing.
        g.flags.append(QPolygonF({along(pos), along(pos) + feather * m.barb, along(pos - m.pennantWidth)}));
        pos -= m.pennantWidth + m.spacing * 0.4;
    }
    for (int i = 0; i < g.fullBarbs; ++i) {
        g.feathers.append(QLineF(along(pos), along(pos) + feather * m.barb));
        pos -= m.spacing;
    }
    if (g.halfBarbs) {
        // A lone half barb sits one step in, so it is not read as a full one.
        if (g.pennants == 0 && g.fullBarbs == 0)
            pos -= m.spacing;
        // There is at most one half barb, drawn at half the feather length. A lone 5 kn half barb
        // sits at 25.5 px instead of 30 px at scale 1.
        g.feathers.append(QLineF(along(pos), along(pos) + feather * (m.barb / 2)));
    }
    return g;
}

QList<PlotLabel> PlotLabels(const StationPlot& plot)
{
    // Labels are appended in a fixed order, and PlaceFigures settles them in that order, so
    // earlier labels keep their places first.
    QList<PlotLabel> labels;
    if (plot.airTempC)
        labels.append({PlotLabel::AirTemperature, Whole(*plot.airTempC)});
    if (plot.pressureHpa) {
        // Keeps the last three figures of the pressure in tenths: 1013.2 becomes 10132 and then
        // "132", 998.7 gives "987", and 1000.5 gives "005".
        const long tenths = std::lround(*plot.pressureHpa * 10) % 1000;
        labels.append({PlotLabel::Pressure, QStringLiteral("%1").arg(tenths, 3, 10, QLatin1Char('0'))});
    }
    // A tendency code without a change still adds a Tendency label, with empty text.
    if (plot.tendencyHpa || plot.tendencyCode) {
        QString text;
        if (plot.tendencyHpa) {
            // The magnitude is written in tenths as two digits with a sign: −1.3 gives "-13" and
            // 0.4 gives "+04". An absent code compares below 5, so a zero change without a code is
            // written "+00".
            const long tenths = std::lround(std::abs(*plot.tendencyHpa) * 10);
            // Falling is "-"; a code 5 to 8 with a zero change still falls.
            const bool falling = *plot.tendencyHpa < 0 || (tenths == 0 && plot.tendencyCode >= 5);
            text = QStringLiteral("%1%2")
                       .arg(falling ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(tenths, 2, 10, QLatin1Char('0'));
        }
        labels.append({PlotLabel::Tendency, text});
    }
    if (plot.dewPointC)
        labels.append({PlotLabel::DewPoint, Whole(*plot.dewPointC)});
    if (plot.waveHeightM)
        labels.append({PlotLabel::Waves, QString::number(*plot.waveHeightM, 'f', 1) + QLatin1Char('m')});
    // The weather label carries no text. It is added only when the code maps to a non-empty
    // symbol, with automatic codes translated first.
    if (plot.presentWeather && !PresentWeatherSymbol(*plot.presentWeather, plot.automaticWeather).IsEmpty())
        labels.append({PlotLabel::PresentWeather, QString()});
    if (!plot.callSign.isEmpty())
        labels.append({PlotLabel::CallSign, plot.callSign});
    // Any number of plausibility marks adds a single "!" label. The reasons themselves are not
    // placed on the chart.
    if (!plot.flags.isEmpty())
        labels.append({PlotLabel::Flag, QStringLiteral("!")});
    return labels;
}

QRectF LabelRect(PlotLabel::Place place, const QSizeF& size, const PlotMetrics& m)
{
    // Offsets are measured from the station centre with y pointing down, and gap is 0.45 of the
    // radius (about 2 px at scale 1). Left-side labels end one gap outside the circle, and
    // right-side labels start there.
    const double r = m.radius;
    const double gap = r * 0.45;
    const double w = size.width();
    const double h = size.height();
    switch (place) {
    case PlotLabel::AirTemperature:
        // Upper left: the bottom edge lies level with the circle's top, and the right edge is one
        // gap left of the circle.
        return QRectF(-r - gap - w, -r - h, w, h);
    case PlotLabel::Pressure:
        return QRectF(r + gap, -r - h, w, h);
    case PlotLabel::Tendency:
        // The tendency sits a further gap out and slightly below the centre line.
        return QRectF(r + 2 * gap, -h / 2 + gap, w, h);
    case PlotLabel::DewPoint:
        return QRectF(-r - gap - w, r, w, h);
    case PlotLabel::Waves:
        return QRectF(r + gap, r + gap, w, h);
    case PlotLabel::PresentWeather:
        return QRectF(-r - gap - w, -h / 2, w, h);
    case PlotLabel::CallSign:
        // The call sign leaves one label height free below the circle before it starts.
        return QRectF(-w / 2, r + h, w, h);
    case PlotLabel::Flag:
        return QRectF(-w / 2, -r - gap - h, w, h);
    }
    // Reached only for a value outside the enum. The empty rect is then accepted as is by
    // PlaceFigures.
    return {};
}

bool BarbMeets(const BarbGeometry& g, const PlotMetrics& m, const QRectF& area)
{
    // The rect is grown by 0.75 px at scale 1, so figures keep a hairline clear of the strokes.
    const double pad = 0.75 * m.radius / 4.5;
    const QRectF rect = area.adjusted(-pad, -pad, pad, pad);
    // The circle (or the calm's outer circle): its nearest point to the rect.
    const double ring = g.kind == BarbGeometry::Kind::Calm ? g.calmRadius : m.radius;
    // Clamping the origin into the rect gives the rect's nearest point to the centre. If that
    // point is inside the ring, the rect overlaps the circle's disc, including a rect lying wholly
    // within it.
    const double nx = std::clamp(0.0, rect.left(), rect.right());
    const double ny = std::clamp(0.0, rect.top(), rect.bottom());
    if (nx * nx + ny * ny < ring * ring)
        return true;
    const auto meets = [&rect](const QLineF& l) { return SegmentMeets(l.p1(), l.p2(), rect); };
    // Only a real barb has a shaft. For None and Calm the shaft is a default null line and is not
    // tested.
    if (g.kind == BarbGeometry::Kind::Barb && meets(g.shaft))
        return true;
    if (std::any_of(g.feathers.begin(), g.feathers.end(), meets) ||
        std::any_of(g.missingMark.begin(), g.missingMark.end(), meets))
        return true;
    for (const QPolygonF& flag : g.flags) {
        // The centre test catches a rect lying inside a pennant, where no edge crosses it. The
        // edge loop then checks each side, including the closing one.
        if (flag.containsPoint(rect.center(), Qt::OddEvenFill))
            return true;
        for (qsizetype k = 0; k + 1 < flag.size(); ++k)
            if (SegmentMeets(flag[k], flag[k + 1], rect))
                return true;
        if (flag.size() > 2 && SegmentMeets(flag.last(), flag.first(), rect))
            return true;
    }
    return false;
}

QList<QRectF> PlaceFigures(const StationPlot& plot, const QList<PlotLabel>& labels,
                           const QList<QSizeF>& sizes, const PlotMetrics& m)
{
    // wanted stays index-aligned with labels. A label with no matching size gets an empty rect,
    // which is later accepted without testing.
    QList<QRectF> wanted;
    std::optional<QRectF> weather;
    for (qsizetype k = 0; k < labels.size(); ++k) {
        wanted.append(LabelRect(labels[k].place, k < sizes.size() ? sizes[k] : QSizeF(), m));
        if (labels[k].place == PlotLabel::PresentWeather)
            weather = wanted.last();
    }
    // The weather symbol takes the middle of the left column: the
    // temperatures move up and down to make room, the call sign with them.
    if (weather) {
        // below tracks the lowest edge of the left column so far, either the weather symbol or the
        // moved dew point. The call sign is pushed underneath it.
        double below = weather->bottom();
        for (qsizetype k = 0; k < labels.size(); ++k) {
            if (labels[k].place == PlotLabel::AirTemperature && wanted[k].bottom() > weather->top())
                wanted[k].moveBottom(weather->top());
            if (labels[k].place == PlotLabel::DewPoint && wanted[k].top() < weather->bottom()) {
                wanted[k].moveTop(weather->bottom());
                below = wanted[k].bottom();
            }
        }
        for (qsizetype k = 0; k < labels.size(); ++k)
            if (labels[k].place == PlotLabel::CallSign && wanted[k].top() < below)
                wanted[k].moveTop(below);
    }

    const BarbGeometry barb = MakeBarb(plot, m);
    // At scale 1 the search steps 1.5 px outwards up to 45.5 px, the barb's full reach. That gives
    // 30 rings of 16 directions each.
    const double step = 1.5 * m.radius / 4.5;
    const double reach = m.shaft + m.barb + m.radius;
    QList<QRectF> placed;
    // A figure moved from its place keeps a little room from the others.
    const double room = 2 * m.radius / 4.5;
    // A place is free when the barb does not meet it and, grown by gap on every side, it touches
    // no figure placed before. Later figures never move earlier ones.
    const auto free = [&](const QRectF& rect, double gap) {
        const QRectF around = rect.adjusted(-gap, -gap, gap, gap);
        return !BarbMeets(barb, m, rect) &&
               std::none_of(placed.begin(), placed.end(),
                            [&around](const QRectF& p) { return p.intersects(around); });
    };
    for (const QRectF& want : std::as_const(wanted)) {
        // A figure whose standard place is free keeps it with no spacing required; only moved
        // figures need room.
        if (want.isEmpty() || free(want, 0)) {
            placed.append(want);
            continue;
        }
        // The nearest free place, ring by ring; on a ring the directions
        // leading away from the circle first.
        const double outward = std::atan2(want.center().y(), want.center().x());
        // Angles alternate around the outward direction in 22.5° steps: 0, −22.5, +22.5, −45, and
        // so on up to +157.5 and −180. Each direction is therefore tried once.
        std::array<double, 16> angles{};
        for (size_t k = 0; k < angles.size(); ++k)
            angles[k] = outward + (k % 2 ? -1.0 : 1.0) * double((k + 1) / 2) * std::numbers::pi / 8;
        std::optional<QRectF> found;
        for (double d = step; d <= reach && !found; d += step)
            for (const double a : angles) {
                const QRectF moved = want.translated(d * std::cos(a), d * std::sin(a));
                if (free(moved, room)) {
                    found = moved;
                    break;
                }
            }
        // With no free place within reach, the figure falls back to its standard place and
        // overlaps whatever is there. The result stays index-aligned with labels.
        placed.append(found.value_or(want));
    }
    return placed;
}

void PaintTendencySymbol(QPainter& painter, const QRectF& box, int code)
{
    // Shapes of the barograph trace over the last three hours, as corners in
    // the box: x from the left, y from the top, in halves (0, 1 or 2); a
    // negative x ends a shape of two corners.
    static const int kTraces[9][3][2] = {
        {{0, 2}, {1, 0}, {2, 1}},  // 0 rising, then falling
        {{0, 2}, {1, 0}, {2, 0}},  // 1 rising, then steady
        {{0, 2}, {2, 0}, {-1, 0}}, // 2 rising
        {{0, 1}, {1, 2}, {2, 0}},  // 3 falling or steady, then rising
        {{0, 1}, {2, 1}, {-1, 0}}, // 4 steady
        {{0, 0}, {1, 2}, {2, 1}},  // 5 falling, then rising
        {{0, 0}, {1, 2}, {2, 2}},  // 6 falling, then steady
        {{0, 0}, {2, 2}, {-1, 0}}, // 7 falling
        {{0, 1}, {1, 0}, {2, 2}},  // 8 steady or rising, then falling
    };
    // Codes outside 0..8, including negative ones, draw nothing.
    if (code < 0 || code > 8)
        return;
    QPolygonF line;
    for (const auto& corner : kTraces[code]) {
        if (corner[0] < 0)
            break;
        // Halves map onto the box, so corner (0, 2) is bottom left and (2, 0) is top right. Code 2
        // is therefore a single rising diagonal.
        line << QPointF(box.left() + box.width() * corner[0] / 2, box.top() + box.height() * corner[1] / 2);
    }
    painter.drawPolyline(line);
}

void PaintPlotSymbol(QPainter& painter, const QPointF& centre, const StationPlot& plot, const PlotMetrics& m,
                     bool selected)
{
    // Stroke widths scale with radius/4.5, so metrics from Scaled thicken the pen in step. A
    // flagged plot uses the flagged colour for everything it draws.
    const double r = m.radius;
    const double scale = r / 4.5;
    const QColor ink = plot.flags.isEmpty() ? ChartStyle::Plot : ChartStyle::Flagged;
    painter.save();
    painter.translate(centre);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The selection ring is drawn first, 4 px (scaled) outside the circle, so the barb and circle
    // lie on top of it.
    if (selected) {
        painter.setPen(QPen(ChartStyle::Selection, 3 * scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(), r + 4 * scale, r + 4 * scale);
    }
    // The barb is drawn before the circle, so the white disc covers anything inside the radius.
    const BarbGeometry g = MakeBarb(plot, m);
    QPen pen(ink, 1.2 * scale);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(g.shaft);
    for (const QLineF& f : g.feathers)
        painter.drawLine(f);
    for (const QLineF& f : g.missingMark)
        painter.drawLine(f);
    painter.setBrush(ink);
    for (const QPolygonF& flag : g.flags)
        painter.drawPolygon(flag);
    if (g.kind == BarbGeometry::Kind::Calm) {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(), g.calmRadius, g.calmRadius);
    }

    // The circle, filled by cloud cover in eighths.
    const QRectF circle(-r, -r, 2 * r, 2 * r);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    const int oktas = plot.cloudOktas.value_or(-1);
    // drawPie angles are in sixteenths of a degree, counterclockwise from three o'clock. Codes 2
    // and 3 fill the top-right quarter, and 4 and 5 fill the right half. Code 6 sweeps 270°
    // clockwise from twelve, leaving the top-left quarter white. Codes 7 and 8 fill the whole
    // disc.
    switch (oktas) {
    case 2:
    case 3:
        painter.drawPie(circle, 0, 90 * 16);
        break;
    case 4:
    case 5:
        painter.drawPie(circle, -90 * 16, 180 * 16);
        break;
    case 6:
        painter.drawPie(circle, 90 * 16, -270 * 16);
        break;
    case 7:
    case 8:
        painter.drawEllipse(circle);
        break;
    default:
        break;
    }
    // The outline pen, removed by NoPen for the fills, is restored for the extra marks that
    // follow.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // 1 adds a vertical bar and 3 a bar beside its quarter. 5 adds a half bar to the left of its
    // filled half. 7 gets a white strip splitting the full disc, and 9 (sky obscured) gets an X. 0
    // stays empty.
    if (oktas == 1 || oktas == 3)
        painter.drawLine(QPointF(0, -r), QPointF(0, r));
    if (oktas == 5)
        painter.drawLine(QPointF(-r, 0), QPointF(0, 0));
    if (oktas == 7)
        painter.fillRect(QRectF(-0.8 * scale, -r, 1.6 * scale, 2 * r), Qt::white);
    if (oktas == 9) {
        const double d = r * 0.7;
        painter.drawLine(QPointF(-d, -d), QPointF(d, d));
        painter.drawLine(QPointF(-d, d), QPointF(d, -d));
    }
    // A missing value becomes −1, so it gets the single diagonal, as does any code above 9.
    if (oktas < 0 || oktas > 9)
        painter.drawLine(QPointF(-r * 0.6, r * 0.6), QPointF(r * 0.6, -r * 0.6)); // not reported
    // The outline is drawn last so it lies over the fills. restore then undoes the translation,
    // pen and brush.
    painter.drawEllipse(circle);
    painter.restore();
}
