#pragma once

#include "chart/ForecastLayer.h"
#include "chart/StationPlot.h"

#include <QList>

#include <vector>

struct ShipObservation;
class TSynop;
namespace bulletins {
struct PointForecast;
}

// The plot of a ship observation record: wind in knots, cloud in oktas, the
// values a station plot shows. texts, when given, adds the full decoding as
// the lines a click shows and the plausibility marks with their reasons;
// without it the marks are named plainly. A record without a place has no
// plot (none is returned).
std::optional<StationPlot> PlotOfObservation(const ShipObservation& obs, TSynop* texts = nullptr);
std::vector<StationPlot> PlotsOfObservations(const QList<ShipObservation>& records, TSynop* texts = nullptr);
