#pragma once

#include <QColor>
#include <QFont>

// The chart's colours, shared by the window, the printout and the command
// line tool, so a picture from the command line looks like the window.
namespace ChartStyle {
inline const QColor Sea{0xD4, 0xE6, 0xF2};
inline const QColor Land{0xF0, 0xE6, 0xC4};
inline const QColor Coast{0x8A, 0x7A, 0x55};
inline const QColor Graticule{0x7E, 0x9A, 0xB5, 150};
inline const QColor GraticuleText{0x3C, 0x55, 0x70};
inline const QColor Plot{0x14, 0x22, 0x3C};
inline const QColor AirTemperature{0xB0, 0x1E, 0x1E};
inline const QColor DewPoint{0x1E, 0x7A, 0x2E};
inline const QColor Flagged{0xD0, 0x10, 0x10};
inline const QColor Track{0x50, 0x5A, 0x6E, 170};
inline const QColor OwnPosition{0xC0, 0x00, 0x90};
inline const QColor Selection{0xFF, 0x8C, 0x00};

// Screen pixels are the unit; a printer scales by its resolution.
QFont LabelFont(double scale = 1.0);
QFont SmallFont(double scale = 1.0);
} // namespace ChartStyle
