/*
 * Keeps the latest fix and a no-fix flag for each source, plus the hand-entered position, and
 * decides from them which own position the program sees. Every change goes through Publish, which
 * recomputes Current and records its source and staleness. Tick, called later with only the clock
 * moved, then emits Changed just when those two have shifted.
 */
#include "position/PositionHub.h"

#include "platform/Clock.h"

namespace position {

namespace {
// The order in which Current tries fresh fixes; Manual is not in it, because it is weighed after
// the loop.
constexpr Source kPreference[] = {Source::SignalK, Source::Gpsd, Source::Nmea};
}

void PositionHub::Offer(Source source, const Fix& fix)
{
    // Manual has its own entry point and None has no meaning as a source, so both are refused
    // here, as are fixes without a position.
    if (source == Source::None || source == Source::Manual || fix.Kind == Quality::NoFix ||
        !ValidLatLon(fix.LatitudeDeg, fix.LongitudeDeg))
        return;
    Fix kept = fix;
    // A fix without a reception time is stamped now, so its age starts at this call.
    if (!kept.ReceivedUtc.isValid())
        kept.ReceivedUtc = TheClock().NowUtc();
    last_[size_t(source)] = kept;
    // A new fix cancels an earlier no-fix report from the same source.
    noFix_[size_t(source)] = false;
    Publish();
}

void PositionHub::NoFix(Source source)
{
    // Repeated no-fix reports publish only once, at the first one.
    if (source == Source::None || source == Source::Manual || noFix_[size_t(source)])
        return;
    noFix_[size_t(source)] = true;
    Publish();
}

void PositionHub::SetManual(double latitudeDeg, double longitudeDeg, const QDateTime& enteredUtc)
{
    if (!ValidLatLon(latitudeDeg, longitudeDeg))
        return;
    Fix& fix = last_[size_t(Source::Manual)];
    // Starts from an empty fix so that no field of an earlier entry survives.
    fix = Fix{};
    fix.LatitudeDeg = latitudeDeg;
    fix.LongitudeDeg = longitudeDeg;
    fix.Kind = Quality::Manual;
    fix.ReceivedUtc = enteredUtc;
    hasManual_ = true;
    Publish();
}

void PositionHub::ClearManual()
{
    hasManual_ = false;
    last_[size_t(Source::Manual)] = Fix{};
    Publish();
}

OwnPosition PositionHub::Current() const
{
    const QDateTime now = TheClock().NowUtc();
    auto age = [&](const Fix& fix) { return fix.ReceivedUtc.secsTo(now); };
    OwnPosition out;
    const Fix* newestStale = nullptr;
    Source newestStaleFrom = Source::None;
    for (Source s : kPreference) {
        const Fix& fix = last_[size_t(s)];
        if (fix.Kind == Quality::NoFix)
            continue;
        // Fresh means younger than kStaleAfterSeconds: with 600, a fix 599 s old is taken and one
        // 600 s old is not. A source whose last word was no fix is never taken here, however young
        // its fix.
        if (age(fix) < kStaleAfterSeconds && !noFix_[size_t(s)]) {
            out.From = s;
            out.Position = fix;
            out.AgeSeconds = qMax<qint64>(0, age(fix));
            return out;
        }
        // The comparison is strict, so on equal times the source earlier in preference order
        // stays.
        if (!newestStale || fix.ReceivedUtc > newestStale->ReceivedUtc) {
            newestStale = &fix;
            newestStaleFrom = s;
        }
    }
    const Fix& manual = last_[size_t(Source::Manual)];
    // A position typed in after the last fix was received is the newer word.
    if (hasManual_ &&
        (!newestStale || !manual.ReceivedUtc.isValid() || manual.ReceivedUtc >= newestStale->ReceivedUtc)) {
        out.From = Source::Manual;
        out.Position = manual;
        out.AgeSeconds = manual.ReceivedUtc.isValid() ? qMax<qint64>(0, age(manual)) : 0;
        return out;
    }
    if (newestStale) {
        out.From = newestStaleFrom;
        out.Position = *newestStale;
        out.AgeSeconds = qMax<qint64>(0, age(*newestStale));
        // A source that says it has no fix gives no fresh position either.
        out.Stale = true;
    }
    return out;
}

void PositionHub::Tick()
{
    const OwnPosition now = Current();
    // The mutators publish themselves; this catches changes that time alone makes, such as a fresh
    // fix turning stale.
    if (now.From != lastFrom_ || now.Stale != lastStale_)
        Publish();
}

void PositionHub::Publish()
{
    const OwnPosition now = Current();
    lastFrom_ = now.From;
    lastStale_ = now.Stale;
    emit Changed();
}

} // namespace position
