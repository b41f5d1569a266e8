#pragma once

#include "observations/ShipObservation.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <map>
#include <optional>
#include <vector>

class LandMask;

// The ship observations of the run, ordered by observation time. A report
// that comes again in a later bulletin (same ship, same time, same position
// group) is kept once. Holds at most a fixed number of records; the oldest
// go first.
class ObservationStore
{
public:
    explicit ObservationStore(int capacity = 20000);

    // Adds records and returns how many of them were new. Marks a ship that
    // moved faster than 40 kn between two of its reports on the later one.
    int Add(const QList<ShipObservation>& records);
    void Clear();

    int Count() const { return int(byTime_.size()); }
    // Every record in time order; with a valid 'from', only those observed
    // at or after it (a record without a time then is left out).
    QList<ShipObservation> Records(const QDateTime& from = QDateTime()) const;
    // The record of a report (normalised groups), the latest one when a ship
    // sent the same groups twice.
    std::optional<ShipObservation> FindReport(const QByteArray& report) const;

    // Land data for the records added from now on; nullptr skips the check.
    void SetLandMask(const LandMask* land) { land_ = land; }
    const LandMask* Land() const { return land_; }

    // Call signs that stand for no one ship ("SHIP" of an anonymous report):
    // their reports are never compared with each other.
    static bool IsAnonymous(const QByteArray& callSign);
    // What makes two records one report: ship, time and position group.
    static QByteArray KeyOf(const ShipObservation& obs);
    // Where a record sorts: its observation time, else its reception time
    // (milliseconds since 1970).
    static qint64 SortTime(const ShipObservation& obs);
    // Marks the later of two records of a ship by their speed between them.
    static void MarkSpeed(const ShipObservation& earlier, ShipObservation& later);

private:
    using Records_ = std::multimap<qint64, ShipObservation>;
    void CheckSpeed(Records_::iterator it);
    void Forget(Records_::iterator it);

    int capacity_;
    const LandMask* land_ = nullptr;
    Records_ byTime_;
    QHash<QByteArray, Records_::iterator> byKey_;
    // Each ship's records in time order, for the check against the previous.
    QHash<QByteArray, std::vector<Records_::iterator>> byShip_;
};
