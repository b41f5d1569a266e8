#pragma once

#include "geo/Mercator.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QPainter;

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
    QString heading; // "FQEW57 EDZW 270000"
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
    static ForecastTimeline Of(const ForecastSet& set);
    // The row of point p for slot s, or nullptr.
    static const ForecastStep* StepAt(const ForecastPoint& p, const Slot& s);
};

QColor BeaufortColour(int bft);

// Disks coloured by the mean wind, an arrow with the wind, a ring in the gusts'
// colour; a row that was cut off is drawn dashed with a question mark.
void PaintForecast(QPainter& painter, const MapFrame& frame, const QRectF& area, const ForecastSet& set,
                   const ForecastTimeline::Slot* slot, const QFont& font, double scale = 1.0);
