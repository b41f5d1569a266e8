#pragma once

#include "position/PositionHub.h"

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <functional>

namespace position {

inline constexpr double kDefaultNearbyNm = 50.0;

// Great-circle distance in nautical miles.
double DistanceNm(double lat1, double lon1, double lat2, double lon2);

// The ids of the warning sea areas and coast sections whose gazetteer point
// lies within distanceNm of the position.
QSet<QByteArray> AreasWithin(double latitudeDeg, double longitudeDeg, double distanceNm);

// "My areas follow the position": while on, every new fresh position that
// changes the set of nearby areas hands the new set to apply (the board's
// SetMyAreas). A stale or missing position changes nothing: the areas stay
// as they were, never emptied by a lost fix; nor does a position out of
// reach of every area.
class AreaFollower : public QObject
{
    Q_OBJECT

public:
    AreaFollower(PositionHub& hub, std::function<void(const QSet<QByteArray>&)> apply);
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    void SetDistanceNm(double nm);
    double DistanceNmSetting() const { return distanceNm_; }
    const QSet<QByteArray>& Current() const { return current_; }

private:
    void Update();

    PositionHub& hub_;
    std::function<void(const QSet<QByteArray>&)> apply_;
    bool enabled_ = false;
    double distanceNm_ = kDefaultNearbyNm;
    QSet<QByteArray> current_;
    bool applied_ = false;
};

} // namespace position
