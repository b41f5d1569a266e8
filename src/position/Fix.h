#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace position {

// Where a position came from, in the order of preference.
enum class Source { SignalK, Gpsd, Nmea, Manual, None };

enum class Quality {
    NoFix,        // the receiver said it has no position
    Fix2D,        // latitude and longitude, no height
    Fix3D,        // with height
    Differential, // DGPS, RTK and the like
    Estimated,    // dead reckoning
    Manual,       // typed in by the user
};

// One position report. Degrees, north and east positive.
struct Fix
{
    double LatitudeDeg = 0;
    double LongitudeDeg = 0;
    Quality Kind = Quality::NoFix;
    QDateTime ReceivedUtc; // when this program got it: the age counts from here
    QDateTime FixUtc;      // the receiver's own time of the fix, when it sent one
    std::optional<double> SpeedKn;
    std::optional<double> CourseDeg; // over ground, true
    std::optional<int> Satellites;
};

bool ValidLatLon(double latitudeDeg, double longitudeDeg);

QByteArray SourceName(Source source); // "Signal K", "gpsd", "NMEA", "manual", "none"
QByteArray QualityName(Quality kind); // "no fix", "2D", "3D", "DGPS", "estimated", "manual"

} // namespace position
