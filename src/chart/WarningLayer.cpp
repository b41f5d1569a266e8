/*
 * Lays out and paints the point and label of each warning area on the chart. PlaceWarnings ranks
 * the marks and tries a fixed list of spots around each point. For an area under warning or of
 * unknown state, it falls back to a column at the area's right edge. WarningObstacles turns the
 * result into rectangles for other layers to avoid, and PaintWarnings draws it using
 * WarningColour. Placements refer back to the marks by index, so painting must get the same marks
 * list and scale that were placed.
 */
#include "chart/WarningLayer.h"

#include "chart/ChartStyle.h"
#include "translation/Localize.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>

#include <algorithm>

// The state decides first: a quiet area is green and an unknown one grey, whatever the severity.
// Only a warning looks at the level, and −1 or any level above 4 falls to the third level's red.
QColor WarningColour(const WarningMark& mark)
{
    switch (mark.state) {
    case WarningMark::State::None:
        return {0x3C, 0xA0, 0x50};
    case WarningMark::State::Unknown:
        return {0x80, 0x80, 0x88};
    case WarningMark::State::Warning:
        break;
    }
    switch (mark.severity) {
    case 1:
        return {0xF0, 0xB0, 0x00};
    case 2:
        return {0xF0, 0x60, 0x10};
    case 3:
        return {0xD0, 0x10, 0x20};
    case 4:
        return {0x90, 0x10, 0x90};
    default:
        return {0xD0, 0x10, 0x20}; // a warning of unknown level counts as high
    }
}

namespace {
// Point radius and label padding are in pixels at scale 1, and each function multiplies them by
// its scale.
constexpr double kRadius = 6;
constexpr double kPad = 3;

QString LabelText(const WarningMark& m)
{
    // Gives "name: ?" for an unknown state. Otherwise it gives the name, then ": level" when a
    // level is given. A warning with gusts also gets ", " and the translated gust phrase with the
    // Beaufort number filled in, falling back to "gusts %1" when no translation exists.
    if (m.state == WarningMark::State::Unknown)
        return m.name + QStringLiteral(": ?");
    QString text = m.name;
    if (!m.level.isEmpty())
        text += QStringLiteral(": ") + m.level;
    if (m.state == WarningMark::State::Warning && m.gustBft) {
        QString gusts = Translate(QStringLiteral("Chart.Gusts"));
        if (gusts.isEmpty())
            gusts = QStringLiteral("gusts %1");
        text += QStringLiteral(", ") + gusts.arg(*m.gustBft);
    }
    return text;
}
} // namespace

QList<WarningPlacement> PlaceWarnings(const MapFrame& frame, const QRectF& area,
                                      const QList<WarningMark>& marks, const QFont& font, double scale,
                                      const QList<QRectF>& avoid)
{
    QList<WarningPlacement> placed;
    const QFontMetricsF metrics(font);
    const double r = kRadius * scale;
    const double pad = kPad * scale;
    // Warnings first, then unknown, then quiet areas: the ones that matter get the room.
    QList<int> order;
    for (int i = 0; i < marks.size(); ++i)
        order.append(i);
    auto rank = [](const WarningMark& m) {
        return m.state == WarningMark::State::Warning ? 0 : m.state == WarningMark::State::Unknown ? 1 : 2;
    };
    // stable_sort keeps the marks' own order within each rank, and the indices still point into
    // marks.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return rank(marks[a]) < rank(marks[b]); });

    QList<QRectF> taken;
    // Every mark's point is an obstacle from the start, including points outside the area, so no
    // label covers any point.
    for (const WarningMark& m : marks) {
        const QPointF c = frame.ToPixel(m.position);
        taken.append(QRectF(c - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    }
    auto isFree = [&](const QRectF& box, bool plotsToo) {
        const auto hits = [&box](const QRectF& t) { return t.intersects(box); };
        return area.contains(box) && std::none_of(taken.begin(), taken.end(), hits) &&
               (!plotsToo || std::none_of(avoid.begin(), avoid.end(), hits));
    };
    double edgeY = area.top() + pad; // labels moved to the window's right edge, top down
    for (const int i : order) {
        const WarningMark& m = marks[i];
        const QPointF c = frame.ToPixel(m.position);
        // A point lying more than its radius outside the area gets no placement at all, so the
        // result can be shorter than marks.
        if (!area.adjusted(-r, -r, r, r).contains(c))
            continue;
        WarningPlacement p{i, c, QRectF(), LabelText(m)};
        // The box is the text width plus one padding on each side, and a line height plus one
        // padding.
        const QSizeF size(metrics.horizontalAdvance(p.text) + 2 * pad, metrics.height() + pad);
        // Right, left, above, below the point, then a line further up or
        // down: the first place inside the window that is free, of plots too
        // if there is one.
        QList<QRectF> places;
        // Twelve candidates are tried in order: right, left, above and below the point, then right
        // and left one line up, one line down, two up and two down. Each line step moves by a box
        // height plus padding.
        for (const double shift : {0.0, -1.0, 1.0, -2.0, 2.0}) {
            const double dy = shift * (size.height() + pad);
            places.append(QRectF(QPointF(c.x() + r + pad, c.y() - size.height() / 2 + dy), size));
            places.append(
                QRectF(QPointF(c.x() - r - pad - size.width(), c.y() - size.height() / 2 + dy), size));
            if (shift == 0) {
                places.append(
                    QRectF(QPointF(c.x() - size.width() / 2, c.y() - r - pad - size.height()), size));
                places.append(QRectF(QPointF(c.x() - size.width() / 2, c.y() + r + pad), size));
            }
        }
        // The first pass also keeps off the avoid rectangles. Only when nothing fits there does
        // the second pass allow a label to cover plots.
        auto free =
            std::find_if(places.begin(), places.end(), [&](const QRectF& b) { return isFree(b, true); });
        if (free == places.end())
            free =
                std::find_if(places.begin(), places.end(), [&](const QRectF& b) { return isFree(b, false); });
        if (free != places.end()) {
            p.label = *free;
        } else if (m.state != WarningMark::State::None) {
            // No room beside its point: the point stays a marker and its label
            // goes to the window's edge, joined by a line. A warning is never
            // left without its words.
            QRectF edge(QPointF(area.right() - pad - size.width(), edgeY), size);
            // Walks down the right edge from below the last edge label until a free slot appears
            // or the area's bottom is passed; this search ignores avoid. The slot is kept only if
            // it fits the area's height and width, and edgeY then moves below it.
            while (edge.bottom() < area.bottom() && !isFree(edge, false))
                edge.translate(0, size.height() + pad);
            if (edge.bottom() <= area.bottom() && edge.left() >= area.left()) {
                p.label = edge;
                p.atEdge = true;
                edgeY = edge.bottom() + pad;
            }
        }
        // Each accepted label becomes an obstacle for the marks after it. A quiet area without
        // room keeps an empty label and shows only its point.
        if (!p.label.isEmpty())
            taken.append(p.label);
        placed.append(p);
    }
    return placed;
}

// Returns each point's square and each non-empty label. The scale must match PlaceWarnings' so the
// squares agree with the drawn points.
QList<QRectF> WarningObstacles(const QList<WarningPlacement>& placed, double scale)
{
    QList<QRectF> rects;
    const double r = kRadius * scale;
    for (const WarningPlacement& p : placed) {
        rects.append(QRectF(p.point - QPointF(r, r), QSizeF(2 * r, 2 * r)));
        if (!p.label.isEmpty())
            rects.append(p.label);
    }
    return rects;
}

void PaintWarnings(QPainter& painter, const QList<WarningPlacement>& placed, const QList<WarningMark>& marks,
                   const QFont& font, double scale)
{
    if (placed.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    const double r = kRadius * scale;
    for (const WarningPlacement& p : placed) {
        const WarningMark& m = marks[p.index];
        const QColor colour = WarningColour(m);
        painter.setPen(QPen(ChartStyle::Plot, 1 * scale));
        painter.setBrush(colour);
        painter.drawEllipse(p.point, r, r);
        if (p.label.isEmpty())
            continue;
        if (p.atEdge) {
            const QPointF end(p.label.left(), p.label.center().y());
            painter.setPen(QPen(colour.darker(140), 1 * scale, Qt::DotLine));
            // The dotted line starts on the point's rim, r along the way towards the label's left
            // middle. std::max keeps the division finite and collapses the line when the label is
            // nearer than r.
            painter.drawLine(p.point + (end - p.point) * (r / std::max(r, QLineF(p.point, end).length())),
                             end);
        }
        const bool quiet = m.state == WarningMark::State::None;
        QColor back = colour;
        // Quiet areas get a more transparent box. Text is in the plot ink on quiet and severity-1
        // boxes, and white on the others.
        back.setAlpha(quiet ? 150 : 225);
        painter.setPen(QPen(colour.darker(140), 1 * scale));
        painter.setBrush(back);
        painter.drawRoundedRect(p.label, 3 * scale, 3 * scale);
        painter.setPen(quiet || m.severity == 1 ? ChartStyle::Plot : QColor(Qt::white));
        painter.drawText(p.label, Qt::AlignCenter, p.text);
    }
    painter.restore();
}
