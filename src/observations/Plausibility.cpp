#include "Plausibility.h"

#include <cmath>

namespace {
void Set(ShipObservation& obs, ObsFlag flag, bool on)
{
    if (on && !obs.Flags.contains(flag))
        obs.Flags.append(flag);
    else if (!on)
        obs.Flags.removeAll(flag);
}

bool Outside(const std::optional<double>& value, double low, double high)
{
    return value && (*value < low || *value > high);
}
} // namespace

void CheckPlausibility(ShipObservation& obs, const LandMask* land)
{
    Set(obs, ObsFlag::DewPointAboveAir, obs.DewPointC && obs.AirTempC && *obs.DewPointC > *obs.AirTempC);
    Set(obs, ObsFlag::PressureOutOfRange,
        Outside(obs.SeaLevelPressureHpa, kMinPressureHpa, kMaxPressureHpa) ||
            Outside(obs.StationPressureHpa, kMinPressureHpa, kMaxPressureHpa));
    Set(obs, ObsFlag::WindTooStrong, obs.WindSpeedKn && *obs.WindSpeedKn > kMaxWindKn);
    Set(obs, ObsFlag::SeaTempOutOfRange, Outside(obs.SeaTempC, kMinSeaTempC, kMaxSeaTempC));
    // A day or hour that was sent in figures but names no time.
    const bool sentTime = obs.Raw[size_t(ObsGroup::DayTime)].length > 0 && obs.Day >= 0 && obs.Hour >= 0;
    Set(obs, ObsFlag::ImpossibleTime,
        sentTime && !obs.Nil && !obs.TimeUtc.isValid() && obs.ReceivedUtc.isValid());
    obs.LandChecked = land != nullptr;
    Set(obs, ObsFlag::OnLand, land && obs.HasPosition() && land->IsLand(*obs.LatitudeDeg, *obs.LongitudeDeg));
}

double DistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRadian = M_PI / 180.0;
    constexpr double kEarthRadiusNm = 6371.0088 / 1.852;
    const double dLat = (lat2 - lat1) * kRadian;
    const double dLon = (lon2 - lon1) * kRadian;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1 * kRadian) *
                                                                   std::cos(lat2 * kRadian) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(a)));
}

bool MovedTooFast(const ShipObservation& earlier, const ShipObservation& later)
{
    if (!earlier.HasPosition() || !later.HasPosition() || !earlier.TimeUtc.isValid() ||
        !later.TimeUtc.isValid())
        return false;
    const double miles =
        DistanceNm(*earlier.LatitudeDeg, *earlier.LongitudeDeg, *later.LatitudeDeg, *later.LongitudeDeg);
    const double hours = std::abs(earlier.TimeUtc.secsTo(later.TimeUtc)) / 3600.0;
    // Each position is sent to a tenth of a degree, which may be up to 6
    // miles off north-south and east-west: allow that much for both ends.
    const double slack = 2 * std::sqrt(6.0 * 6.0 + 6.0 * 6.0);
    return miles - slack > kMaxShipSpeedKn * hours;
}

const char* FlagName(ObsFlag flag)
{
    switch (flag) {
    case ObsFlag::DewPointAboveAir:
        return "dew_point_above_air_temp";
    case ObsFlag::PressureOutOfRange:
        return "pressure_out_of_range";
    case ObsFlag::WindTooStrong:
        return "wind_over_150_kn";
    case ObsFlag::SeaTempOutOfRange:
        return "sea_temp_out_of_range";
    case ObsFlag::OnLand:
        return "position_on_land";
    case ObsFlag::TooFast:
        return "moved_over_40_kn";
    case ObsFlag::ImpossibleTime:
        return "impossible_day_or_hour";
    }
    return "unknown";
}

const char* FlagTextKey(ObsFlag flag)
{
    switch (flag) {
    case ObsFlag::DewPointAboveAir:
        return "FLAGDEWPOINT";
    case ObsFlag::PressureOutOfRange:
        return "FLAGPRESSURE";
    case ObsFlag::WindTooStrong:
        return "FLAGWIND";
    case ObsFlag::SeaTempOutOfRange:
        return "FLAGSEATEMP";
    case ObsFlag::OnLand:
        return "FLAGLAND";
    case ObsFlag::TooFast:
        return "FLAGSPEED";
    case ObsFlag::ImpossibleTime:
        return "FLAGTIME";
    }
    return "UNKNOWN";
}
