#pragma once

#include "chart/ForecastTimeline.h"

#include <QColor>
#include <QFont>

class QPainter;

QColor BeaufortColour(int bft);

// Disks coloured by the mean wind, an arrow with the wind, a ring in the gusts'
// colour; a row that was cut off is drawn dashed with a question mark. An
// outdated forecast's disks get a grey dotted outline.
void PaintForecast(QPainter& painter, const MapFrame& frame, const QRectF& area, const ForecastSet& set,
                   const ForecastTimeline::Slot* slot, const QFont& font, double scale = 1.0,
                   bool outdated = false);
