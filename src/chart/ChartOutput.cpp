/*
 * Renders a ChartScene either into a plain image or onto one printed page. RenderChartImage fills
 * the image with sea colour first, so anything the scene leaves unpainted reads as sea.
 * PaintChartPage takes a caption strip off the top of the page and a note strip off the bottom,
 * then fits the box into the room between them. It paints the scene with the painter shifted to
 * the room's corner and frames the map with a border. Sizes follow the device's logical resolution
 * over 96, so a 600 dpi printer gives a scale of 6.25.
 */
#include "chart/ChartOutput.h"

#include "chart/ChartStyle.h"
#include "translation/Localize.h"

#include <QPagedPaintDevice>
#include <QPainter>

QImage RenderChartImage(const ChartScene& scene, const MapFrame& frame, const QSize& size,
                        const ChartScene::Options& options)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ChartStyle::Sea);
    QPainter painter(&image);
    scene.Paint(painter, frame, QRectF(QPointF(0, 0), QSizeF(size)), options);
    return image;
}

bool PaintChartPage(QPagedPaintDevice& device, const ChartScene& scene, const GeoBox& box,
                    const QString& caption, int selectedPlot)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // At 600 dpi the scale is 6.25, so the caption font is qRound(11 × 7.5) = 83 pixels.
    const double scale = device.logicalDpiY() / 96.0;
    const QRectF page(0, 0, device.width(), device.height());
    const QFont captionFont = ChartStyle::LabelFont(scale * 1.2);
    const QFont noteFont = ChartStyle::SmallFont(scale);
    const double captionHeight = QFontMetricsF(captionFont).height() * 1.6;
    const double noteHeight = QFontMetricsF(noteFont).height() * 1.5;
    // The room is the page less the caption strip above and the note strip below; the frame is
    // fitted to this size.
    const QRectF room = page.adjusted(0, captionHeight, 0, -noteHeight);

    const MapFrame frame = MapFrame::ShowingBox(box, room.size());
    // The box drawn centred in the room; the frame's pixels start at room's corner.
    const QPointF nw = frame.ToPixel(box.north, box.west);
    const QPointF se = frame.ToPixel(box.south, box.east);
    // The frame's pixels count from the room's corner, so the box's corners are shifted by
    // room.topLeft() into page coordinates.
    const QRectF map = QRectF(nw, se).translated(room.topLeft());

    painter.setFont(captionFont);
    painter.setPen(ChartStyle::Plot);
    painter.drawText(QRectF(map.left(), 0, map.width(), captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     caption);
    QFont noticeFont = captionFont;
    noticeFont.setBold(true);
    painter.setFont(noticeFont);
    painter.setPen(ChartStyle::Flagged);
    // This text shares the caption's strip, right-aligned against the map's right edge while the
    // caption is left-aligned.
    painter.drawText(QRectF(map.left(), 0, map.width(), captionHeight), Qt::AlignRight | Qt::AlignVCenter,
                     NotForNavigationText());
    painter.setPen(ChartStyle::Plot);

    painter.save();
    // Scene.Paint works in frame pixels, so the painter is moved to the room's corner and the map
    // rectangle is shifted back by the same amount.
    painter.translate(room.topLeft());
    ChartScene::Options options;
    options.scale = scale;
    options.selectedPlot = selectedPlot;
    options.notice = false; // the caption line says it
    scene.Paint(painter, frame, map.translated(-room.topLeft()), options);
    // Restored before the border, so drawRect(map) is drawn in page coordinates.
    painter.restore();
    painter.setPen(QPen(ChartStyle::Plot, 1.5 * scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(map);

    painter.setFont(noteFont);
    painter.drawText(QRectF(map.left(), map.bottom(), map.width(), noteHeight),
                     Qt::AlignRight | Qt::AlignVCenter, Translate(QStringLiteral("Chart.Source")));
    // The result is whether the painter could finish the page on the device.
    return painter.end();
}
