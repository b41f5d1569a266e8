#pragma once

#include "geo/Mercator.h"

#include <QString>

#include <optional>

// Positions as seamen write them: degrees and decimal minutes with the
// hemisphere letter, "56°12.0'N 009°18.0'E".
QString FormatLatitude(double lat);
QString FormatLongitude(double lon);
QString FormatPosition(const GeoPoint& p);

// Reads a position typed by hand: degrees, minutes and seconds in any of the
// usual spellings ("54 10.5N 7 52.3E", "54°10,5'N 007°52,3'E", "N54 10.5
// E007 52.3", "54.175, -7.872"); "O" (Ost) stands for east. Nothing when the
// text is not one clear position.
std::optional<GeoPoint> ParsePosition(const QString& text);

// Why a text is no position, for the one who typed it.
enum class PositionProblem {
    None,
    Unreadable, // a character no position has
    Parts,      // not one latitude and one longitude
    Latitude,   // beyond 90 degrees, or minutes or seconds of 60 and more
    Longitude,  // beyond 180 degrees, or the same
};
std::optional<GeoPoint> ParsePosition(const QString& text, PositionProblem& problem);
