#include "chart/WarningLayer.h"

#include "chart/ChartStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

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
constexpr double kRadius = 6;
constexpr double kPad = 3;

QString LabelText(const WarningMark& m)
{
    if (m.state == WarningMark::State::Unknown)
        return m.name + QStringLiteral(": ?");
    if (!m.level.isEmpty())
        return m.name + QStringLiteral(": ") + m.level;
    return m.name;
}
} // namespace

QList<WarningPlacement> PlaceWarnings(const MapFrame& frame, const QRectF& area,
                                      const QList<WarningMark>& marks, const QFont& font, double scale)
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
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return rank(marks[a]) < rank(marks[b]); });

    QList<QRectF> taken;
    for (const WarningMark& m : marks) {
        const QPointF c = frame.ToPixel(m.position);
        taken.append(QRectF(c - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    }
    for (const int i : order) {
        const WarningMark& m = marks[i];
        const QPointF c = frame.ToPixel(m.position);
        if (!area.adjusted(-200 * scale, -30 * scale, 30 * scale, 30 * scale).contains(c))
            continue;
        WarningPlacement p{i, c, QRectF(), LabelText(m)};
        const QSizeF size(metrics.horizontalAdvance(p.text) + 2 * pad, metrics.height() + pad);
        // Right, left, above, below the point: the first place that is free.
        const QList<QRectF> places = {
            QRectF(QPointF(c.x() + r + pad, c.y() - size.height() / 2), size),
            QRectF(QPointF(c.x() - r - pad - size.width(), c.y() - size.height() / 2), size),
            QRectF(QPointF(c.x() - size.width() / 2, c.y() - r - pad - size.height()), size),
            QRectF(QPointF(c.x() - size.width() / 2, c.y() + r + pad), size)};
        const auto free = std::find_if(places.begin(), places.end(), [&taken](const QRectF& box) {
            return std::none_of(taken.begin(), taken.end(),
                                [&box](const QRectF& t) { return t.intersects(box); });
        });
        if (free != places.end())
            p.label = *free;
        else if (m.state != WarningMark::State::None)
            p.label = places.first(); // a warning is shown even where it must overlap
        if (!p.label.isEmpty())
            taken.append(p.label);
        placed.append(p);
    }
    return placed;
}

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
        const bool quiet = m.state == WarningMark::State::None;
        QColor back = colour;
        back.setAlpha(quiet ? 150 : 225);
        painter.setPen(QPen(colour.darker(140), 1 * scale));
        painter.setBrush(back);
        painter.drawRoundedRect(p.label, 3 * scale, 3 * scale);
        painter.setPen(quiet || m.severity == 1 ? ChartStyle::Plot : QColor(Qt::white));
        painter.drawText(p.label, Qt::AlignCenter, p.text);
    }
    painter.restore();
}
