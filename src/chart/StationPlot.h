#pragma once

#include "geo/Mercator.h"

#include <QByteArray>
#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// What a station plot needs of one ship report, with the wind already in
// knots. The observation record is turned into this (ShipPlots.h), so the
// drawing stands on its own.
struct StationPlot
{
    QString callSign;
    QDateTime timeUtc; // invalid when the report's time could not be resolved
    GeoPoint position;
    std::optional<int> windDirection; // where the wind comes from, degrees 1..360; none: missing
    bool windVariable = false;        // "99": no direction to draw
    bool calm = false;
    std::optional<double> windKnots; // none: speed missing
    std::optional<double> pressureHpa;
    std::optional<int> tendencyCode;   // a, 0..8
    std::optional<double> tendencyHpa; // change over three hours, signed
    std::optional<double> airTempC;
    std::optional<double> dewPointC;
    std::optional<double> waveHeightM;
    std::optional<int> cloudOktas;     // 0..8, 9 sky obscured; none: missing
    std::optional<int> presentWeather; // ww 0..99, or wawa when automatic
    bool automaticWeather = false;     // presentWeather is an automatic station's wawa
    QStringList flags;                 // plausibility marks with their reasons
    QStringList lines;                 // the record's decoded lines, shown on a click
    QByteArray raw;                    // the report as received (Windows-1252)
};

// Wind speed in knots from a report's unit (iw 0 and 1: metres per second,
// 3 and 4: knots).
inline double ToKnots(double speed, bool metresPerSecond)
{
    return metresPerSecond ? speed * 3600.0 / 1852.0 : speed;
}

// Sizes of a plot in pixels at scale 1 (a printer scales them).
struct PlotMetrics
{
    double radius = 4.5;
    double shaft = 30;
    double barb = 11;
    double spacing = 4.5;
    double pennantWidth = 5.5;
    static PlotMetrics Scaled(double scale);
};

// The wind symbol of one plot around the station at (0, 0), y pointing south.
// The shaft points to where the wind comes from; speed is rounded to 5 kn:
// pennant 50, full barb 10, half barb 5, counted from the shaft's outer end.
// Feathers lie on the clockwise side of the shaft in the northern hemisphere
// (left of the wind's path, towards low pressure) and on the other side in the
// southern one.
struct BarbGeometry
{
    enum class Kind { None, Calm, Barb };
    Kind kind = Kind::None;
    int knots = 0; // rounded
    int pennants = 0;
    int fullBarbs = 0;
    int halfBarbs = 0;
    bool missingSpeed = false;
    QLineF shaft;
    QList<QLineF> feathers; // full and half barbs
    QList<QPolygonF> flags; // pennants
    QList<QLineF> missingMark;
    double calmRadius = 0; // the outer circle of calm
};

BarbGeometry MakeBarb(const StationPlot& plot, const PlotMetrics& metrics = {});

// The figures around the circle, WMO places: air temperature upper left,
// pressure upper right (three figures: 1013.2 hPa is "132"), tendency right,
// present weather left (a symbol, no text), dew point lower left, waves lower
// right, call sign below; the plausibility mark "!" above the circle.
struct PlotLabel
{
    enum Place { AirTemperature, Pressure, Tendency, PresentWeather, DewPoint, Waves, CallSign, Flag };
    Place place;
    QString text;
};
QList<PlotLabel> PlotLabels(const StationPlot& plot);

// Where a label of given size sits relative to the station's centre.
QRectF LabelRect(PlotLabel::Place place, const QSizeF& size, const PlotMetrics& metrics);

// Where the figures of one plot go: each at its WMO place unless the plot's
// own shaft, feathers or pennants cross it there, then at the nearest place
// around the shaft that they do not cross, off the circle and off the
// figures placed before it.
QList<QRectF> PlaceFigures(const StationPlot& plot, const QList<PlotLabel>& labels,
                           const QList<QSizeF>& sizes, const PlotMetrics& metrics);
// Whether any stroke of the wind symbol or the circle touches rect.
bool BarbMeets(const BarbGeometry& barb, const PlotMetrics& metrics, const QRectF& rect);

// The circle filled by cloud cover and the wind symbol.
void PaintPlotSymbol(QPainter& painter, const QPointF& centre, const StationPlot& plot,
                     const PlotMetrics& metrics, bool selected);
// The pressure tendency's small curve (code a), in a box of the given height.
void PaintTendencySymbol(QPainter& painter, const QRectF& box, int code);
