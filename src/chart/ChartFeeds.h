#pragma once

#include "chart/ChartForm.h"
#include "chart/ForecastLayer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

class ObservationService;
class TSynop;

// The newest point forecast among the bulletins the store files (fed by
// the hook after filing); an older one arriving later changes nothing.
class NewestForecast
{
public:
    // False when the bulletin is no point forecast or older than the one kept.
    bool Add(const QList<QByteArray>& lines, const QDateTime& receivedUtc);
    const ForecastSet& Set() const { return set_; }

private:
    ForecastSet set_;
    QDateTime issuedUtc_;
};

// What the chart window draws in the program: the ship observations of the
// last 24 hours (the longest age the chart offers) with their full decoding,
// the newest point forecast, and the export of the plots in view through the
// observations' file formats. texts may be null (no decoded lines).
ChartSources ChartSourcesFor(ObservationService& observations, TSynop* texts, const NewestForecast& forecast);
