/*
 * Gives position reports their range check and short display names for sources and quality kinds.
 */
#include "position/Fix.h"

#include <cmath>

namespace position {

bool ValidLatLon(double latitudeDeg, double longitudeDeg)
{
    // NaN and infinities fail isfinite; the bounds include the poles and ±180°.
    return std::isfinite(latitudeDeg) && std::isfinite(longitudeDeg) && std::abs(latitudeDeg) <= 90.0 &&
           std::abs(longitudeDeg) <= 180.0;
}

QByteArray SourceName(Source source)
{
    switch (source) {
    case Source::SignalK:
        return "Signal K";
    case Source::Gpsd:
        return "gpsd";
    case Source::Nmea:
        return "NMEA";
    case Source::Manual:
        return "manual";
    case Source::None:
        break;
    }
    // None, and any value outside the enum, both give "none".
    return "none";
}

QByteArray QualityName(Quality kind)
{
    switch (kind) {
    case Quality::NoFix:
        return "no fix";
    case Quality::Fix2D:
        return "2D";
    case Quality::Fix3D:
        return "3D";
    case Quality::Differential:
        return "DGPS";
    case Quality::Estimated:
        return "estimated";
    case Quality::Manual:
        return "manual";
    }
    // A value outside the enum reads as "no fix".
    return "no fix";
}

} // namespace position
