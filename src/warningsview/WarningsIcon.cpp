/*
 * Draws a warning triangle with an exclamation mark at 16, 22, 32 and 64 pixels into one icon. It
 * is red with a white mark when alarming, and yellow with a black mark otherwise.
 */
#include "warningsview/WarningsIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon WarningsIcon(bool alarming)
{
    QIcon icon;
    for (const int size : {16, 22, 32, 64}) {
        QPixmap image(size, size);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // All shapes are laid out on a 16-unit grid and scaled, so every size shows the same
        // drawing.
        p.scale(size / 16.0, size / 16.0);
        QPainterPath triangle;
        triangle.moveTo(8, 1);
        triangle.lineTo(15.2, 14.5);
        triangle.lineTo(0.8, 14.5);
        triangle.closeSubpath();
        p.setPen(QPen(alarming ? QColor(0x8b, 0, 0) : QColor(0x70, 0x55, 0), 1));
        p.setBrush(alarming ? QColor(0xe0, 0x20, 0x20) : QColor(0xff, 0xd2, 0x3c));
        p.drawPath(triangle);
        p.setPen(QPen(alarming ? Qt::white : Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 5.2), QPointF(8, 9.8));
        p.drawPoint(QPointF(8, 12.3));
        p.end();
        icon.addPixmap(image);
    }
    return icon;
}
