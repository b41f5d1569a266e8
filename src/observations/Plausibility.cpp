/*
 * Checks single ship reports for doubtful values, compares two reports of one ship for speed, and
 * gives flags and checks stable names. CheckPlausibility sets or clears each flag a report can
 * earn by itself, using the optional land mask for positions, then rebuilds the Checks bits while
 * keeping the Speed bit that the store owns. IsWholeBoxLand samples the rounding box of a position
 * on a 5 by 5 grid, DistanceNm gives a haversine distance, and MovedTooFast compares that
 * distance, less the rounding slack, with 40 kn over the time between. The name functions map each
 * enum value to fixed strings.
 */
#include "Plausibility.h"

#include "observations/GroupValues.h"

#include <cmath>

namespace {
void Set(ShipObservation& obs, ObsFlag flag, bool on)
{
    // Adds a flag at most once; clearing removes every copy, so rerunning the checks leaves one
    // entry or none.
    if (on && !obs.Flags.contains(flag))
        obs.Flags.append(flag);
    else if (!on)
        obs.Flags.removeAll(flag);
}

bool Outside(const std::optional<double>& value, double low, double high)
{
    // A missing value is never outside, so it never raises a flag.
    return value && (*value < low || *value > high);
}

void Ran(ShipObservation& obs, ObsCheck check, bool ran)
{
    // Only sets bits; CheckPlausibility clears the others once before calling this.
    if (ran)
        obs.Checks |= quint16(1u << int(check));
}
} // namespace

bool IsWholeBoxLand(const LandMask& land, double latitudeDeg, double longitudeDeg)
{
    // The middle first: most reports lie at sea and cost one question.
    if (!land.IsLand(latitudeDeg, longitudeDeg))
        return false;
    // Then a grid over the box, 0.025 degrees apart (under 3 km): a harbour,
    // a sound or a lake wider than that shows up in one of its points.
    constexpr int kSteps = 4;
    // Rows and columns 0 to 4 give offsets of -0.05, -0.025, 0, 0.025 and 0.05 degrees: for
    // latitude 50.0, row 0 is 49.95 and row 4 is 50.05.
    for (int row = 0; row <= kSteps; ++row) {
        for (int column = 0; column <= kSteps; ++column) {
            // The centre point (2, 2) was already asked above; the grid costs at most 24 more
            // questions.
            if (row * 2 == kSteps && column * 2 == kSteps)
                continue;
            const double lat = latitudeDeg - kPositionBoxDeg + 2 * kPositionBoxDeg * row / kSteps;
            const double lon = longitudeDeg - kPositionBoxDeg + 2 * kPositionBoxDeg * column / kSteps;
            if (!land.IsLand(lat, lon))
                return false;
        }
    }
    return true;
}

void CheckPlausibility(ShipObservation& obs, const LandMask* land)
{
    // Every flag is set or cleared on each run, so a record checked again loses flags its values
    // no longer earn.
    Set(obs, ObsFlag::DewPointAboveAir, obs.DewPointC && obs.AirTempC && *obs.DewPointC > *obs.AirTempC);
    Set(obs, ObsFlag::PressureOutOfRange,
        Outside(obs.SeaLevelPressureHpa, kMinPressureHpa, kMaxPressureHpa) ||
            Outside(obs.StationPressureHpa, kMinPressureHpa, kMaxPressureHpa));
    Set(obs, ObsFlag::WindTooStrong, obs.WindSpeedKn && *obs.WindSpeedKn > kMaxWindKn);
    Set(obs, ObsFlag::GustTooStrong,
        (obs.Gust10MinKn && *obs.Gust10MinKn > kMaxWindKn) ||
            (obs.GustPeriodKn && *obs.GustPeriodKn > kMaxWindKn));
    // Calm with a speed: the record keeps the calm and leaves the speed out;
    // the group as sent says what the speed was.
    const std::optional<int> sentSpeed = GroupValues::Number(obs.RawGroup(ObsGroup::CloudWind), 4, 5);
    // A speed that cannot be read counts as 0 and raises no flag.
    Set(obs, ObsFlag::CalmWithSpeed, obs.WindDirection == DirectionKind::Calm && sentSpeed.value_or(0) > 0);
    Set(obs, ObsFlag::SeaTempOutOfRange, Outside(obs.SeaTempC, kMinSeaTempC, kMaxSeaTempC));
    // A day or hour that was sent in figures but names no time.
    const bool sentTime = obs.Raw[size_t(ObsGroup::DayTime)].length > 0 && obs.Day >= 0 && obs.Hour >= 0;
    // Only a report with a reception time can have failed to resolve, and a NIL report has no
    // observation to time.
    Set(obs, ObsFlag::ImpossibleTime,
        sentTime && !obs.Nil && !obs.TimeUtc.isValid() && obs.ReceivedUtc.isValid());
    const bool timed = obs.TimeUtc.isValid() && obs.ReceivedUtc.isValid();
    // Example: received at 12:00, observed at 13:00 is allowed, 13:00:01 is flagged.
    Set(obs, ObsFlag::TimeAfterReception,
        timed && obs.TimeUtc > obs.ReceivedUtc.addSecs(kMaxSecondsAfterReception));
    // Beyond 85 degrees the coastlines end: such a position is not checked.
    const bool polar = obs.HasPosition() && std::abs(*obs.LatitudeDeg) > kMaxCheckedLatitudeDeg;
    Set(obs, ObsFlag::LandNotChecked, polar);
    // True whenever a mask is given and the latitude is not polar, even for a record without a
    // position; the OnLand test below still needs one.
    obs.LandChecked = land != nullptr && !polar;
    Set(obs, ObsFlag::OnLand,
        obs.LandChecked && obs.HasPosition() && IsWholeBoxLand(*land, *obs.LatitudeDeg, *obs.LongitudeDeg));

    // Keeps only the Speed bit, so every other check bit reflects this run alone.
    obs.Checks &= quint16(1u << int(ObsCheck::Speed)); // the store's check
    Ran(obs, ObsCheck::DewPoint, obs.DewPointC && obs.AirTempC);
    Ran(obs, ObsCheck::Pressure, obs.SeaLevelPressureHpa || obs.StationPressureHpa);
    // A calm counts as a wind check even with no speed given.
    Ran(obs, ObsCheck::Wind, obs.WindSpeedKn || obs.WindDirection == DirectionKind::Calm);
    Ran(obs, ObsCheck::Gust, obs.Gust10MinKn || obs.GustPeriodKn);
    Ran(obs, ObsCheck::SeaTemp, obs.SeaTempC.has_value());
    Ran(obs, ObsCheck::Time, sentTime && obs.ReceivedUtc.isValid());
    Ran(obs, ObsCheck::Land, obs.LandChecked && obs.HasPosition());
}

double DistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRadian = M_PI / 180.0;
    // The mean Earth radius of 6371.0088 km divided by 1.852 km per mile, about 3440 nm.
    constexpr double kEarthRadiusNm = 6371.0088 / 1.852;
    const double dLat = (lat2 - lat1) * kRadian;
    const double dLon = (lon2 - lon1) * kRadian;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1 * kRadian) *
                                                                   std::cos(lat2 * kRadian) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push sqrt(a) a little above 1; the clamp keeps asin defined.
    return 2 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(a)));
}

bool MovedTooFast(const ShipObservation& earlier, const ShipObservation& later)
{
    if (!earlier.HasPosition() || !later.HasPosition() || !earlier.TimeUtc.isValid() ||
        !later.TimeUtc.isValid())
        return false;
    const double miles =
        DistanceNm(*earlier.LatitudeDeg, *earlier.LongitudeDeg, *later.LatitudeDeg, *later.LongitudeDeg);
    // The absolute value makes the argument order irrelevant for the time.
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
    case ObsFlag::CutOff:
        return "report_cut_off";
    case ObsFlag::CalmWithSpeed:
        return "calm_with_wind_speed";
    case ObsFlag::GustTooStrong:
        return "gust_over_150_kn";
    case ObsFlag::TimeAfterReception:
        return "time_after_reception";
    case ObsFlag::LandNotChecked:
        return "land_not_checked";
    }
    // Reached only for a value that none of the cases names.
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
    case ObsFlag::CutOff:
        return "FLAGCUTOFF";
    case ObsFlag::CalmWithSpeed:
        return "FLAGCALM";
    case ObsFlag::GustTooStrong:
        return "FLAGGUST";
    case ObsFlag::TimeAfterReception:
        return "FLAGLATE";
    case ObsFlag::LandNotChecked:
        return "FLAGLANDNOTCHECKED";
    }
    return "UNKNOWN";
}

const char* CheckName(ObsCheck check)
{
    switch (check) {
    case ObsCheck::DewPoint:
        return "dew_point";
    case ObsCheck::Pressure:
        return "pressure";
    case ObsCheck::Wind:
        return "wind";
    case ObsCheck::Gust:
        return "gust";
    case ObsCheck::SeaTemp:
        return "sea_temp";
    case ObsCheck::Time:
        return "time";
    case ObsCheck::Land:
        return "land";
    case ObsCheck::Speed:
        return "speed";
    // Count is the number of checks, not a check, and takes the fallback below.
    case ObsCheck::Count:
        break;
    }
    return "unknown";
}
