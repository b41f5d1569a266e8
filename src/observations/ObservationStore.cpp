/*
 * Keeps the run's ship observations in a multimap ordered by sort time, with two indexes into it:
 * a hash from each record's key to its map entry, and for each named ship a time-ordered vector of
 * its entries. Add skips a record whose key is already held, runs the per-report checks on a copy,
 * files it in all three, compares it for speed with its ship's neighbours, then evicts from the
 * earliest sort time until the capacity holds. Forget removes a record from all three, so no index
 * keeps an erased node. Multimap iterators stay valid across other inserts and erases, which lets
 * the hash and vectors hold them.
 */
#include "ObservationStore.h"

#include "observations/Plausibility.h"

#include <algorithm>

qint64 ObservationStore::SortTime(const ShipObservation& obs)
{
    if (obs.TimeUtc.isValid())
        return obs.TimeUtc.toMSecsSinceEpoch();
    // With neither time the record sorts at 0, before every timed record, so it is the first to be
    // evicted.
    return obs.ReceivedUtc.isValid() ? obs.ReceivedUtc.toMSecsSinceEpoch() : 0;
}

void ObservationStore::MarkSpeed(const ShipObservation& earlier, ShipObservation& later)
{
    // Any earlier verdict is removed first, so marking a record again after a new neighbour
    // arrives replaces it rather than adding a second TooFast.
    later.Flags.removeAll(ObsFlag::TooFast);
    if (MovedTooFast(earlier, later))
        later.Flags.append(ObsFlag::TooFast);
    // The Speed bit is set even when MovedTooFast returned false because a place or time was
    // missing.
    later.Checks |= quint16(1u << int(ObsCheck::Speed));
}

// A capacity of zero or less becomes 1.
ObservationStore::ObservationStore(int capacity) : capacity_(std::max(1, capacity)) {}

bool ObservationStore::IsAnonymous(const QByteArray& callSign)
{
    return callSign.isEmpty() || callSign == "SHIP";
}

QByteArray ObservationStore::KeyOf(const ShipObservation& obs)
{
    QByteArray key = obs.CallSign;
    key += '|';
    // Example: call sign ABC observed on day 12 at hour 6 with no resolvable time gives
    // "ABC|12/6|" followed by the raw position group; with a time, the seconds since 1970 stand in
    // the middle.
    if (obs.TimeUtc.isValid())
        key += QByteArray::number(obs.TimeUtc.toSecsSinceEpoch());
    else
        key += QByteArray::number(obs.Day) + '/' + QByteArray::number(obs.Hour);
    key += '|';
    key += obs.RawGroup(ObsGroup::Position);
    return key;
}

int ObservationStore::Add(const QList<ShipObservation>& records)
{
    int added = 0;
    for (const ShipObservation& record : records) {
        const QByteArray key = KeyOf(record);
        // The first record of a key is kept; later copies never reach the checks.
        if (byKey_.contains(key))
            continue;
        ShipObservation copy = record;
        CheckPlausibility(copy, land_);
        const auto it = byTime_.emplace(SortTime(copy), std::move(copy));
        byKey_.insert(key, it);
        if (!IsAnonymous(it->second.CallSign)) {
            std::vector<Records_::iterator>& ship = byShip_[it->second.CallSign];
            // upper_bound places the new entry after the ship's records with an equal time, the
            // same order the multimap gives equal keys.
            const auto at = std::upper_bound(
                ship.begin(), ship.end(), it->first,
                [](qint64 time, const Records_::iterator& other) { return time < other->first; });
            ship.insert(at, it);
            // Anonymous call signs are never compared, since their reports come from different
            // ships.
            CheckSpeed(it);
        }
        ++added;
        // When the store is full and the new record sorts earliest, it is evicted at once, yet it
        // still counts as added.
        while (int(byTime_.size()) > capacity_)
            Forget(byTime_.begin());
    }
    return added;
}

void ObservationStore::CheckSpeed(Records_::iterator it)
{
    // The new record against the one before it, and the one after it
    // against the new record (a read-out brings old bulletins late).
    std::vector<Records_::iterator>& ship = byShip_[it->second.CallSign];
    // The vector holds each entry once, so the find lands on the entry just inserted.
    const auto self = std::find(ship.begin(), ship.end(), it);
    if (self != ship.begin())
        MarkSpeed((*(self - 1))->second, it->second);
    if (self + 1 != ship.end())
        MarkSpeed(it->second, (*(self + 1))->second);
}

void ObservationStore::Forget(Records_::iterator it)
{
    // The key is rebuilt from the stored record; the checks only touch flags, checks and
    // LandChecked, so it matches the key used when adding.
    byKey_.remove(KeyOf(it->second));
    const auto ship = byShip_.find(it->second.CallSign);
    if (ship != byShip_.end()) {
        std::erase(ship.value(), it);
        if (ship.value().empty())
            byShip_.erase(ship);
    }
    // The map node goes last, because the key and call sign above are read from it.
    byTime_.erase(it);
}

void ObservationStore::Clear()
{
    byTime_.clear();
    byKey_.clear();
    byShip_.clear();
}

QList<ShipObservation> ObservationStore::Records(const QDateTime& from) const
{
    QList<ShipObservation> records;
    auto it = byTime_.begin();
    // Records without an observation time sort by reception time and can fall after this point;
    // the loop drops them.
    if (from.isValid())
        it = byTime_.lower_bound(from.toMSecsSinceEpoch());
    records.reserve(qsizetype(std::distance(it, byTime_.end())));
    for (; it != byTime_.end(); ++it) {
        if (from.isValid() && !it->second.TimeUtc.isValid())
            continue;
        records.append(it->second);
    }
    return records;
}

std::optional<ShipObservation> ObservationStore::FindReport(const QByteArray& report) const
{
    // Walking backwards returns the record with the latest sort time when several share the
    // report.
    for (auto it = byTime_.rbegin(); it != byTime_.rend(); ++it) {
        if (it->second.Report == report)
            return it->second;
    }
    return std::nullopt;
}
