#pragma once

#include "geo/Mercator.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace bulletins {
struct PointForecast;
}

// One row of a point forecast: wind in Beaufort at one time.
struct ForecastStep
{
    QDateTime timeUtc;                      // invalid when the row's time could not be resolved
    QString when;                           // as written ("SO 27. 06Z")
    QString direction;                      // as written ("S-SW")
    std::optional<double> directionDegrees; // where the wind comes from
    std::optional<int> meanBft;             // the upper figure of a range
    std::optional<int> gustBft;
    std::optional<double> waveM;
    QString weather;
    bool cut = false; // the text ended inside this row: what it says is incomplete
    QString raw;      // the row as written
};

struct ForecastPoint
{
    QString name; // as written ("SUEDL.IRL.")
    GeoPoint position;
    QList<ForecastStep> steps;
};

// The newest point forecast the program knows of.
struct ForecastSet
{
    QString heading;     // "FQEW57 EDZW 270000"
    QDateTime issuedUtc; // the forecast's own time (its heading's where it names none); may be invalid
    QList<ForecastPoint> points;
};

// "S-SW" as degrees the wind comes from (between the two), none for words it
// does not know. German letters: N, O, S, W.
std::optional<double> DirectionDegrees(const QString& direction);

// The forecast's times for the slider, earliest first: every time some point
// has a row for. Rows whose time is unknown are placed by their written time
// after the known ones, in the order they appear.
struct ForecastTimeline
{
    struct Slot
    {
        QDateTime timeUtc;
        QString when;
        bool cut = false; // some point's row at this time is cut off
    };
    QList<Slot> times;
    QDateTime lastUtc; // the latest known time; invalid when no row's time is known
    static ForecastTimeline Of(const ForecastSet& set);
    // The row of point p for slot s, or nullptr.
    static const ForecastStep* StepAt(const ForecastPoint& p, const Slot& s);
};

// How a forecast stands at now: current up to its last step, then outdated
// (drawn, marked with its issue time and age) until hideAfterHours past its
// last step (0: never), then hidden. One without a known time counts as current.
enum class ForecastAge { Current, Outdated, Hidden };
ForecastAge AgeOfForecast(const ForecastTimeline& timeline, const QDateTime& nowUtc, int hideAfterHours);

// A point forecast as the chart draws it: every point with a place, its rows
// with their times, Beaufort figures and the cut-off mark.
ForecastSet ForecastOfReading(const bulletins::PointForecast& forecast);
