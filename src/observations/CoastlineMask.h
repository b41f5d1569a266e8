#pragma once

#include "geo/LandData.h"
#include "observations/Plausibility.h"

#include <memory>

// The land check on the chart's coastlines (the 1:10m layer inside its box,
// the world layer elsewhere). Without coastlines there is nothing to ask:
// callers then pass no mask, and records say the check was skipped.
class CoastlineMask final : public LandMask
{
public:
    explicit CoastlineMask(std::shared_ptr<const LandData> land) : land_(std::move(land)) {}
    bool Available() const { return bool(land_); }
    bool IsLand(double latitudeDeg, double longitudeDeg) const override
    {
        return land_ && ::IsLand(*land_, latitudeDeg, longitudeDeg);
    }

private:
    std::shared_ptr<const LandData> land_;
};
