#pragma once

#include <QPainterPath>

#include <optional>

class QPainter;
class QColor;

// The present-weather symbol of a station plot as vector paths, in a box of
// height 1 with its top left corner at (0, 0) and y pointing down: lines to
// stroke and shapes to fill. The symbols are those of the manned stations'
// table (ww 00 to 99); ww 00 to 03 only tell how the clouds developed and
// have none.
struct WeatherSymbol
{
    QPainterPath strokes;
    QPainterPath fills;
    double width = 0;  // in heights; 0: no symbol
    double weight = 1; // pen weight: the heavy thunderstorms are drawn bolder
    bool IsEmpty() const { return width <= 0; }
};

WeatherSymbol PresentWeatherSymbol(int ww);

// The manned stations' code whose symbol stands for an automatic station's
// wawa (iX 7), or none where wawa has no symbol (00 to 03, the reserved codes).
std::optional<int> WwOfWawa(int wawa);

// The symbol of a reported code: ww, or wawa when automatic.
WeatherSymbol PresentWeatherSymbol(int code, bool automatic);

// Draws the symbol into a box of the given height at topLeft.
void PaintWeatherSymbol(QPainter& painter, const WeatherSymbol& symbol, const QPointF& topLeft, double height,
                        const QColor& ink);
