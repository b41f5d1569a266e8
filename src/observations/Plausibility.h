#pragma once

#include "observations/ShipObservation.h"

// Whether a point is on land. The chart's coastline data answer it; without
// them the land check is skipped and the record says so (LandChecked).
class LandMask
{
public:
    virtual ~LandMask() = default;
    virtual bool IsLand(double latitudeDeg, double longitudeDeg) const = 0;
};

// The limits beyond which a value is marked as doubtful.
inline constexpr double kMinPressureHpa = 870.0;
inline constexpr double kMaxPressureHpa = 1085.0;
inline constexpr double kMaxWindKn = 150.0;
inline constexpr double kMinSeaTempC = -2.0;
inline constexpr double kMaxSeaTempC = 35.0;
inline constexpr double kMaxShipSpeedKn = 40.0;
inline constexpr int kMaxSecondsAfterReception = 3600;
inline constexpr double kMaxCheckedLatitudeDeg = 85.0;
// A position is sent in tenths of a degree: the place lies anywhere within
// this much of it, north, south, east and west.
inline constexpr double kPositionBoxDeg = 0.05;

// Sets the flags that one report can earn by itself (all but TooFast and
// CutOff), replacing those it had, and the checks that ran. Values are never
// changed.
void CheckPlausibility(ShipObservation& obs, const LandMask* land);

// Land only when the whole box of a position's rounding (kPositionBoxDeg
// each way) is land: a ship in port or a buoy in a sound lies within a
// tenth of a degree of the water.
bool IsWholeBoxLand(const LandMask& land, double latitudeDeg, double longitudeDeg);

// Great-circle distance in nautical miles.
double DistanceNm(double lat1, double lon1, double lat2, double lon2);
// Whether a ship could not have gone from one report to the other at up to
// 40 kn. False when either lacks a place or a time.
bool MovedTooFast(const ShipObservation& earlier, const ShipObservation& later);

// A stable English name of a flag, for exports ("dew_point_above_air").
const char* FlagName(ObsFlag flag);
// The key of the flag's reason in the decoder text tables.
const char* FlagTextKey(ObsFlag flag);
// A stable English name of a check, for exports ("dew_point").
const char* CheckName(ObsCheck check);
