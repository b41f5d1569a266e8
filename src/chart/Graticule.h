#pragma once

#include "geo/Mercator.h"

class QPainter;

// Lines of latitude and longitude every 10, 5 or 1 degrees (30 and 10
// minutes far in, 30 degrees for the whole world), the finest that keeps
// them apart by minSpacing pixels.
// Step in minutes of arc.
int GraticuleStepMinutes(double pixelsPerDegree, double minSpacing = 70);
// "55°N", "54°30'N", "5°W"; minutes only where the step needs them.
QString GraticuleLabel(double value, bool latitude, int stepMinutes);
void PaintGraticule(QPainter& painter, const MapFrame& frame, const QRectF& area, double scale = 1.0);
