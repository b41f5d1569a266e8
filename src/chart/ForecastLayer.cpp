/*
 * Draws one forecast time slot onto the chart. For each point near the visible area it looks up
 * that point's row for the slot. With no row it draws a hollow dotted marker; otherwise it draws a
 * disk filled by mean force, a gust ring, a wind arrow, and a caption of gusts, wave height and
 * cut mark. BeaufortColour supplies the fill for both disk and ring. The painter's state is saved
 * first and restored last, so the caller's pen, brush and font survive.
 */
#include "chart/ForecastLayer.h"

#include "chart/ChartStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

// The force is clamped to 0..12 before indexing the 13-entry table, so force 15 gets the last
// colour and a negative force gets the first.
QColor BeaufortColour(int bft)
{
    static const QColor colours[] = {
        {0xE8, 0xF4, 0xFA}, {0xCC, 0xEC, 0xF5}, {0xA8, 0xE0, 0xE8}, {0x8C, 0xD8, 0xB8}, // 0-3
        {0xA8, 0xDC, 0x78}, {0xE0, 0xE8, 0x50}, {0xFF, 0xD0, 0x30}, {0xFF, 0x98, 0x20}, // 4-7
        {0xF0, 0x50, 0x20}, {0xD0, 0x18, 0x30}, {0xA0, 0x10, 0x60}, {0x78, 0x10, 0x88}, // 8-11
        {0x50, 0x08, 0x70}};                                                            // 12
    return colours[qBound(0, bft, 12)];
}

void PaintForecast(QPainter& painter, const MapFrame& frame, const QRectF& area, const ForecastSet& set,
                   const ForecastTimeline::Slot* slot, const QFont& font, double scale, bool outdated)
{
    // With no slot chosen, for instance for an empty timeline, nothing is drawn.
    if (!slot)
        return;
    // The disk radius follows scale: 9 pixels at scale 1 and 18 at scale 2, so larger pictures
    // keep their proportions.
    const double r = 9 * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (const ForecastPoint& point : set.points) {
        const QPointF c = frame.ToPixel(point.position);
        // The area is widened by 100 scaled pixels sideways and 40 vertically, so a point just
        // outside still draws the part of its disk and label that reaches into view.
        if (!area.adjusted(-100 * scale, -40 * scale, 100 * scale, 40 * scale).contains(c))
            continue;
        const ForecastStep* step = ForecastTimeline::StepAt(point, *slot);
        QString text;
        if (!step) {
            // No row for this time: a hollow marker, so the point is still found.
            painter.setPen(QPen(ChartStyle::Plot, 1 * scale, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(c, r * 0.6, r * 0.6);
        } else {
            // The gust ring is a disk 4 scaled pixels wider, painted first; the mean disk drawn
            // next covers its middle.
            if (step->gustBft) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(BeaufortColour(*step->gustBft));
                painter.drawEllipse(c, r + 4 * scale, r + 4 * scale);
            }
            // Outdated wins over cut: an outdated row is grey and dotted even when cut, and a cut
            // row otherwise is dashed. Both are 1.6 wide instead of 1.0.
            QPen outline(outdated ? QColor(0x80, 0x80, 0x88) : ChartStyle::Plot,
                         (step->cut || outdated ? 1.6 : 1.0) * scale,
                         outdated    ? Qt::DotLine
                         : step->cut ? Qt::DashLine
                                     : Qt::SolidLine);
            painter.setPen(outline);
            painter.setBrush(step->meanBft ? BeaufortColour(*step->meanBft) : QColor(Qt::white));
            painter.drawEllipse(c, r, r);
            const QString bft = step->meanBft ? QString::number(*step->meanBft) : QStringLiteral("?");
            // From force 9 up the figure is written in white, otherwise in the plot colour.
            painter.setPen(step->meanBft && *step->meanBft >= 9 ? QColor(Qt::white) : ChartStyle::Plot);
            painter.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, bft);
            if (step->directionDegrees) {
                // The arrow flies with the wind: from the windward side across the disk.
                const double theta = *step->directionDegrees * std::numbers::pi / 180.0;
                // The direction is turned into a pixel unit vector with y downward: 0 degrees
                // gives (0, -1), up the screen, and 90 gives (1, 0).
                const QPointF u(std::sin(theta), -std::cos(theta));
                // The shaft runs from 10 scaled pixels outside the windward edge in to 1 pixel off
                // the disk.
                const QPointF from = c + u * (r + 10 * scale);
                const QPointF to = c + u * (r + 1 * scale);
                painter.setPen(QPen(ChartStyle::Plot, 1.6 * scale));
                painter.drawLine(from, to);
                // n is u turned a quarter. The tip sits at the disk edge and the base lies 5
                // pixels back along u, 6 wide, so the head points downwind into the disk.
                const QPointF n(-u.y(), u.x());
                const QPointF head = to;
                QPolygonF arrow(
                    {head, head + u * 5 * scale + n * 3 * scale, head + u * 5 * scale - n * 3 * scale});
                painter.setBrush(ChartStyle::Plot);
                painter.drawPolygon(arrow);
            }
            // For example, gust 8, wave 2.5 and a cut row give "(8) 2.5m ?"; the space before the
            // wave is added only after a gust.
            if (step->gustBft)
                text = QStringLiteral("(%1)").arg(*step->gustBft);
            if (step->waveM)
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                        QString::number(*step->waveM, 'f', 1) + QLatin1Char('m');
            if (step->cut)
                text += QStringLiteral(" ?");
        }
        painter.setPen(ChartStyle::Plot);
        // The name sits just above the centre line and the caption one ascent below it, both 6
        // scaled pixels right of the disk.
        const double x = c.x() + r + 6 * scale;
        painter.drawText(QPointF(x, c.y() - 1 * scale), point.name);
        if (!text.isEmpty())
            painter.drawText(QPointF(x, c.y() + metrics.ascent()), text);
    }
    painter.restore();
}
