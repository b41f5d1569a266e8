#pragma once

#include "bulletins/Text.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

namespace bulletins {

enum class StepState {
    Complete,   // every column read, closed by "//"
    CutOff,     // the text ends inside the row
    Unreadable, // a row of the point's table the grammar does not cover
};

// One row "SO 27. 06Z: S-SW 6-7 9 3 M SH //": day, day of month, hour,
// directions, mean Beaufort (or range), optional gust column, wave height,
// optional weather. A row that is cut off or unreadable keeps what could be
// read; its other fields stay empty.
struct PointStep
{
    StepState State = StepState::Unreadable;
    QByteArray Text; // the row verbatim
    int Weekday = 0; // 1 = MO ... 7 = SO; 0 when not read
    int DayOfMonth = 0;
    int Hour = -1;
    QDateTime Utc; // resolved from the issue time (or the reception time)
    QByteArray Directions;
    std::optional<int> MeanMin;
    std::optional<int> MeanMax;
    std::optional<int> GustMin;
    std::optional<int> GustMax;
    std::optional<double> WaveM;
    QByteArray Weather; // "SH", "RAIN"; empty when none is given
};

// A head line "SUEDL.IRL. (50.9N 7.7W) WT: 13 C" and its rows.
struct ForecastPoint
{
    QByteArray Name;                 // "SUEDL.IRL." as written (folded)
    QByteArray Head;                 // the head line verbatim
    std::optional<double> Latitude;  // north positive
    std::optional<double> Longitude; // east positive
    std::optional<int> WaterTempC;
    QList<PointStep> Steps;
};

// FQEW57 and other point forecasts in radio form. Known by a point head line
// followed by a row, whatever the heading.
struct PointForecast
{
    Heading Head;
    QDateTime IssuedUtc; // from "27.09.26, 00 UTC:"; invalid when not read
    QList<ForecastPoint> Points;
    Problems Issues;
};

bool LooksLikePointForecast(const BulletinText& text);
// Steps are resolved against the issue time, else the heading's time, else
// the reception time of text.
PointForecast ReadPointForecast(const BulletinText& text);

// "cut off", "complete", "unreadable".
QByteArray StepStateName(StepState state);

} // namespace bulletins
