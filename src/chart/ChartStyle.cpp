/*
 * Builds the chart's fonts by pixel size, 11 and 10 at scale 1, never smaller than one pixel.
 */
#include "chart/ChartStyle.h"

namespace ChartStyle {
QFont LabelFont(double scale)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(11 * scale)));
    return font;
}

QFont SmallFont(double scale)
{
    QFont font = LabelFont(scale);
    font.setPixelSize(qMax(1, qRound(10 * scale)));
    return font;
}
} // namespace ChartStyle
