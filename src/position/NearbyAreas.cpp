/*
 * Keeps the user's areas following the own position. DistanceNm gives the haversine distance, and
 * AreasWithin keeps the gazetteer places within reach. AreaFollower reruns the check each time the
 * hub signals a change and hands a new, non-empty set to the apply callback.
 */
#include "position/NearbyAreas.h"

#include "bulletins/Gazetteer.h"

#include <cmath>
#include <numbers>

namespace position {

double DistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kRad = std::numbers::pi / 180.0;
    constexpr double kEarthNm = 3440.065; // mean radius
    const double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // std::min keeps rounding from pushing sqrt(a) past 1, outside asin's domain. Example: one
    // degree of latitude gives 3440.065 × π/180 ≈ 60.04 nm.
    return 2 * kEarthNm * std::asin(std::min(1.0, std::sqrt(a)));
}

QSet<QByteArray> AreasWithin(double latitudeDeg, double longitudeDeg, double distanceNm)
{
    QSet<QByteArray> out;
    for (const bulletins::Place& place : bulletins::Gazetteer()) {
        if (place.Kind == bulletins::PlaceKind::ForecastSeaArea)
            continue; // not on the warnings board
        if (DistanceNm(latitudeDeg, longitudeDeg, place.Latitude, place.Longitude) <= distanceNm)
            out.insert(place.Id);
    }
    return out;
}

AreaFollower::AreaFollower(PositionHub& hub, std::function<void(const QSet<QByteArray>&)> apply)
    : hub_(hub), apply_(std::move(apply))
{
    connect(&hub_, &PositionHub::Changed, this, &AreaFollower::Update);
}

void AreaFollower::SetEnabled(bool on)
{
    enabled_ = on;
    // Clearing applied_ makes the next fresh position call apply even when the set equals the last
    // one.
    applied_ = false;
    Update();
}

void AreaFollower::SetDistanceNm(double nm)
{
    // Written as !(nm > 0) so that NaN is rejected along with zero and negative values.
    if (!(nm > 0))
        return;
    distanceNm_ = nm;
    applied_ = false;
    Update();
}

void AreaFollower::Update()
{
    if (!enabled_)
        return;
    const OwnPosition own = hub_.Current();
    if (!own.Valid() || own.Stale)
        return;
    const QSet<QByteArray> nearby =
        AreasWithin(own.Position.LatitudeDeg, own.Position.LongitudeDeg, distanceNm_);
    // Out of reach of every area: keep the last ones rather than none.
    if (nearby.isEmpty() || (applied_ && nearby == current_))
        return;
    current_ = nearby;
    applied_ = true;
    apply_(current_);
}

} // namespace position
