/*
 * Picks a grid spacing from the scale, then draws lines and edge labels for an area.
 * GraticuleStepMinutes chooses the finest of six fixed steps that keeps lines at least minSpacing
 * apart. PaintGraticule lists the whole multiples of that step inside the area's box, draws every
 * line, then labels latitudes on the left and longitudes along the top through GraticuleLabel.
 */
#include "chart/Graticule.h"

#include "chart/ChartStyle.h"

#include <QPainter>

#include <QList>

#include <cmath>

int GraticuleStepMinutes(double pixelsPerDegree, double minSpacing)
{
    // For example, at 100 pixels per degree 10' gives 16.7 and 30' gives 50, so 60' at 100 is
    // chosen. At 4 pixels per degree only 1800' (120) is wide enough.
    for (const int step : {10, 30, 60, 300, 600, 1800}) {
        if (pixelsPerDegree * step / 60.0 >= minSpacing)
            return step;
    }
    // When even 30 degrees is too close, 30 degrees is used anyway.
    return 1800;
}

QString GraticuleLabel(double value, bool latitude, int stepMinutes)
{
    if (!latitude)
        value = NormalLongitude(value); // a view across 180 degrees counts on past it
    // The value is rounded to whole minutes before splitting, so 54.4999 gives 54°30' rather than
    // 54°29'.
    const qint64 minutes = std::llround(std::abs(value) * 60);
    const QChar hemisphere =
        latitude ? QLatin1Char(value < 0 ? 'S' : 'N') : QLatin1Char(value < 0 ? 'W' : 'E');
    QString text = QString::number(minutes / 60) + QChar(0x00B0);
    if (stepMinutes % 60 != 0)
        text += QStringLiteral("%1'").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    // The equator, the prime meridian and 180 degrees carry no hemisphere letter.
    if (minutes == 0 || (!latitude && minutes == 180 * 60))
        return text;
    return text + hemisphere;
}

void PaintGraticule(QPainter& painter, const MapFrame& frame, const QRectF& area, double scale)
{
    const GeoBox box = frame.BoxOf(area);
    // Dividing by scale lets an enlarged picture keep the same lines as the screen.
    const int step = GraticuleStepMinutes(frame.PixelsPerDegree() / scale, 70);
    const double stepDegrees = step / 60.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ChartStyle::Graticule, 1.0 * scale);
    painter.setPen(pen);
    const double south = std::max(box.south, -kMercatorMaxLatitude);
    const double north = std::min(box.north, kMercatorMaxLatitude);
    // Whole steps counted as integers, so a 10' line lands on its minute.
    QList<double> lats, lons;
    // k counts whole steps and each value is computed from k, so a 10' step never drifts off its
    // minute as repeated additions of 0.1666 would.
    for (qint64 k = qint64(std::ceil(south / stepDegrees)); k * stepDegrees <= north; ++k)
        lats.append(double(k) * step / 60.0);
    for (qint64 k = qint64(std::ceil(box.west / stepDegrees)); k * stepDegrees <= box.east; ++k)
        lons.append(double(k) * step / 60.0);
    for (const double lat : lats) {
        const double y = frame.ToPixel(lat, 0).y();
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    for (const double lon : lons) {
        const double x = frame.ToPixel(0, lon).x();
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    // Labels on the left and top edges, inside the chart.
    painter.setFont(ChartStyle::SmallFont(scale));
    painter.setPen(ChartStyle::GraticuleText);
    const double pad = 3 * scale;
    const QFontMetricsF metrics(painter.font());
    for (const double lat : lats) {
        const double y = frame.ToPixel(lat, 0).y();
        // A latitude label that would reach into the top text row is skipped.
        if (y - metrics.ascent() < area.top() + metrics.height())
            continue; // leaves the corner to the longitude labels
        painter.drawText(QPointF(area.left() + pad, y - pad), GraticuleLabel(lat, true, step));
    }
    for (const double lon : lons) {
        const double x = frame.ToPixel(0, lon).x();
        painter.drawText(QPointF(x + pad, area.top() + metrics.ascent() + pad),
                         GraticuleLabel(lon, false, step));
    }
    painter.restore();
}
