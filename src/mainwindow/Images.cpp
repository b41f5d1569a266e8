// The eleven 16 x 16 images of the tool bar, the list and the status bar.
#include "mainwindow/MainForm.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {
// Theme names for the images a desktop icon theme usually has.
const char* ThemeName(int index)
{
    // Only six of the images have theme names. The rest return null, and BuildImageList then
    // always draws them.
    switch (index) {
    case kImageOpen:
        return "document-open";
    case kImageSave:
        return "document-save";
    case kImagePrint:
        return "document-print";
    case kImageLeft:
        return "go-previous";
    case kImageRight:
        return "go-next";
    case kImageHelp:
        return "help-contents";
    default:
        return nullptr;
    }
}

// A closed outline through the given corners, in the painter's pen and brush.
void DrawOutline(QPainter& p, std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    // Closing the path joins the last corner back to the first, so callers list each corner once.
    path.closeSubpath();
    p.drawPath(path);
}

void DrawArrow(QPainter& p, bool right, const QColor& colour)
{
    // tip and tail swap ends, so one outline serves both directions, e.g. right puts the tip at x
    // 14 and the tail at x 2. The half-pixel coordinates put one-pixel lines on pixel centres in
    // the 16 x 16 grid.
    const qreal tip = right ? 14 : 2;
    const qreal back = 8;
    const qreal tail = right ? 2 : 14;
    // The outline is the fill colour darkened, so the one colour argument sets both.
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    DrawOutline(p,
                {{tip, 8}, {back, 2.5}, {back, 5.5}, {tail, 5.5}, {tail, 10.5}, {back, 10.5}, {back, 13.5}});
}

void DrawDoubleArrow(QPainter& p)
{
    const QColor colour(0x2a, 0x7a, 0x2a);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    // Two triangles, each 6.5 wide, starting at x 1.5 and x 8.5, side by side.
    for (const qreal x : {1.5, 8.5})
        DrawOutline(p, {{x, 2.5}, {x + 6.5, 8}, {x, 13.5}});
}

void DrawAlarmClock(QPainter& p, bool ringing)
{
    const QColor body(0x30, 0x30, 0x30);
    const QColor face(0xff, 0xfb, 0xe8);
    // Bells and legs.
    p.setPen(QPen(body, 1));
    // The bell colour differs between the two states, besides the marks drawn at the end.
    p.setBrush(ringing ? QColor(0xd8, 0xa0, 0x10) : QColor(0x90, 0x90, 0x90));
    p.drawEllipse(QRectF(1, 1, 4.5, 4.5));
    p.drawEllipse(QRectF(10.5, 1, 4.5, 4.5));
    p.drawLine(QPointF(4, 14), QPointF(2.5, 15.5));
    p.drawLine(QPointF(12, 14), QPointF(13.5, 15.5));
    // Face and hands.
    p.setBrush(face);
    p.drawEllipse(QRectF(2.5, 3.5, 11, 11));
    p.drawLine(QPointF(8, 9), QPointF(8, 5.5));
    p.drawLine(QPointF(8, 9), QPointF(10.5, 9));
    // Ringing adds short strokes at both sides; silent crosses the clock with one diagonal stroke
    // from bottom left to top right.
    if (ringing) {
        p.setPen(QPen(QColor(0xd0, 0x30, 0x20), 1));
        p.drawLine(QPointF(0.5, 7), QPointF(1.5, 8));
        p.drawLine(QPointF(15.5, 7), QPointF(14.5, 8));
        p.drawLine(QPointF(0.5, 10), QPointF(1.5, 10));
        p.drawLine(QPointF(15.5, 10), QPointF(14.5, 10));
    } else {
        p.setPen(QPen(QColor(0xc0, 0x10, 0x10), 1.6));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 1.5));
    }
}

void DrawDot(QPainter& p, const QColor& colour)
{
    // The gradient's centre lies up and left of the dot's centre at (8, 8), so the light part of
    // the dot sits there.
    QRadialGradient shade(QPointF(6.5, 6), 7);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(shade);
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
}

void DrawFolder(QPainter& p)
{
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x10), 1));
    p.setBrush(QColor(0xf0, 0xc8, 0x50));
    DrawOutline(p, {{1.5, 3.5}, {6.5, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}});
    p.setBrush(QColor(0xfa, 0xdc, 0x78));
    DrawOutline(p, {{1.5, 13.5}, {4, 7.5}, {15.5, 7.5}, {13.5, 13.5}});
}

void DrawFloppy(QPainter& p)
{
    p.setPen(QPen(QColor(0x10, 0x20, 0x50), 1));
    p.setBrush(QColor(0x30, 0x50, 0xa0));
    DrawOutline(p, {{1.5, 1.5}, {13, 1.5}, {14.5, 3}, {14.5, 14.5}, {1.5, 14.5}});
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 8, 5));
    p.setBrush(QColor(0xc8, 0xc8, 0xc8));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    // fillRect paints without the pen, leaving a small solid block inside the white rectangle
    // drawn above.
    p.fillRect(QRectF(9, 2.5, 1.5, 3), QColor(0x30, 0x50, 0xa0));
}

void DrawPrinter(QPainter& p)
{
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0xb0, 0xb0, 0xb0));
    p.drawRect(QRectF(1.5, 6.5, 13, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    // Again without the pen: a small filled square on the grey body.
    p.fillRect(QRectF(12, 8, 1.5, 1.5), QColor(0x20, 0xb0, 0x20));
}

void DrawQuestionMark(QPainter& p)
{
    p.setPen(QPen(QColor(0x10, 0x30, 0x90), 1));
    p.setBrush(QColor(0x40, 0x70, 0xd0));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Centred in the full 16 x 16 rectangle, inside the circle drawn above.
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}
} // namespace

QPixmap DrawnImage(int index)
{
    // Starts transparent so the background shows around the drawing; an index not listed returns
    // this empty image.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case kImageOpen:
        DrawFolder(p);
        break;
    case kImageSave:
        DrawFloppy(p);
        break;
    case kImagePrint:
        DrawPrinter(p);
        break;
    case kImageLeft:
        DrawArrow(p, false, QColor(0x2a, 0x7a, 0x2a));
        break;
    case kImageRight:
        DrawArrow(p, true, QColor(0x2a, 0x7a, 0x2a));
        break;
    case kImageHelp:
        DrawQuestionMark(p);
        break;
    case kImageAlarmOn:
        DrawAlarmClock(p, true);
        break;
    case kImageAlarmOff:
        DrawAlarmClock(p, false);
        break;
    case kImageNextUnread:
        DrawDoubleArrow(p);
        break;
    case kImageGreenDot:
        DrawDot(p, QColor(0x10, 0xb0, 0x10));
        break;
    case kImageRedDot:
        DrawDot(p, QColor(0xd0, 0x10, 0x10));
        break;
    default:
        break;
    }
    return pixmap;
}

QList<QPixmap> BuildImageList()
{
    QList<QPixmap> images;
    // The list index is the image index, and callers fetch images with ImageList.value(kImage...),
    // so the list holds kImageCount entries, one per index.
    for (int index = 0; index < kImageCount; ++index) {
        QPixmap image;
        // A theme icon wins where the desktop has one. A missing name or a null icon falls back to
        // the drawn image, so no entry stays null.
        if (const char* name = ThemeName(index)) {
            const QIcon icon = QIcon::fromTheme(QLatin1String(name));
            if (!icon.isNull())
                image = icon.pixmap(16, 16);
        }
        if (image.isNull())
            image = DrawnImage(index);
        images.append(image);
    }
    return images;
}
