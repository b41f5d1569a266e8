/*
 * Gives the History command's icon: the theme's icon when the desktop has one, otherwise a painted
 * 16 by 16 page with three text lines, overlapped at its lower right by a blue clock face.
 */
#include "historyview/HistoryIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon HistoryIcon()
{
    const QIcon theme = QIcon::fromTheme(QStringLiteral("document-open-recent"));
    if (!theme.isNull())
        return theme;
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A page with lines of text...
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(Qt::white);
    // Half-pixel coordinates put the one-pixel lines on pixel centres, so antialiasing keeps them
    // sharp.
    p.drawRect(QRectF(1.5, 0.5, 9, 12));
    for (const qreal y : {3.5, 5.5, 7.5})
        p.drawLine(QPointF(3.5, y), QPointF(8.5, y));
    // ...and a clock in front of it.
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.2));
    p.setBrush(QColor(0xe8, 0xf0, 0xfb));
    p.drawEllipse(QRectF(6.5, 6.5, 9, 9));
    p.drawLine(QPointF(11, 11), QPointF(11, 8.2));
    p.drawLine(QPointF(11, 11), QPointF(13.2, 11));
    return QIcon(image);
}
