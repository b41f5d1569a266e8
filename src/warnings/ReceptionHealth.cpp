/*
 * Keeps, for each bulletin type, when bulletins arrived and when the receiver was attached, and
 * checks both against the catalogue's broadcast slots. Note records arrival times as epoch
 * milliseconds, and SetAttached records spans of attachment. ReportFor counts the slots of the
 * last 24 hours that were missed while attached, and the arrivals that came only by read-out. The
 * constructor parses each type's slot times once. types_ and slots_ share the catalogue's index,
 * and index 0 is never reported.
 */
#include "warnings/ReceptionHealth.h"

#include "store/WetterData.h"

#include <QTimeZone>

#include <algorithm>

namespace warnings {

namespace {
// Arrival times and closed attachment spans are kept for two days; reports look back only one.
constexpr qint64 kKeepSeconds = 48 * 3600;
constexpr qint64 kWindowSeconds = 24 * 3600;
// More arrivals of one type in two days than this are no reception anyone
// counts on; the list stays small however many come at once.
constexpr qsizetype kKeptArrivals = 128;

// Times as milliseconds since the epoch: compared by the thousand.
void Prune(QList<qint64>& times, qint64 newest)
{
    // Drops times more than 48 h older than the newest, then keeps only the latest kKeptArrivals.
    // For example, 300 recent entries are sorted and the oldest 172 are removed.
    const qint64 limit = newest - kKeepSeconds * 1000;
    times.erase(std::remove_if(times.begin(), times.end(), [&](qint64 t) { return t < limit; }), times.end());
    if (times.size() > kKeptArrivals) {
        std::sort(times.begin(), times.end());
        times.erase(times.begin(), times.end() - kKeptArrivals);
    }
}

bool AnyBetween(const QList<qint64>& times, const QDateTime& from, const QDateTime& to)
{
    const qint64 a = from.toMSecsSinceEpoch();
    const qint64 b = to.toMSecsSinceEpoch();
    // Both ends of the interval count.
    return std::any_of(times.begin(), times.end(), [&](qint64 t) { return t >= a && t <= b; });
}
} // namespace

ReceptionHealth::ReceptionHealth()
{
    // Index 0 is filled too, so a list position equals the catalogue's type number; SlotsBetween
    // and Report skip it.
    for (int type = 0; type <= kTypeCount; ++type) {
        types_.append(QByteArray(TypeHeadings[type]));
        slots_.append(ParseSlots(TypeBroadcastTimes[type]));
    }
}

QList<QTime> ReceptionHealth::ParseSlots(const char* text)
{
    QList<QTime> times;
    // Each item is trimmed and loses a trailing 'h'; an item that does not read as hh:mm is
    // skipped, so " 18:30h" gives 18:30.
    for (const QByteArray& piece : QByteArray(text).split(',')) {
        QByteArray item = piece.trimmed();
        if (item.endsWith('h'))
            item.chop(1);
        const QTime time = QTime::fromString(QString::fromLatin1(item), QStringLiteral("hh:mm"));
        if (time.isValid())
            times.append(time);
    }
    return times;
}

void ReceptionHealth::Note(const QByteArray& type, Arrival arrival, const QDateTime& receivedUtc)
{
    // Without a reception time nothing is recorded, not even the newest time.
    if (!receivedUtc.isValid())
        return;
    Arrivals& a = arrivals_[type];
    // The newest time is updated for every kind of arrival, including archive ones.
    if (!a.last.isValid() || receivedUtc > a.last)
        a.last = receivedUtc;
    QList<qint64>* list = arrival == Arrival::Live      ? &a.live
                          : arrival == Arrival::ReadOut ? &a.readOut
                                                        : nullptr;
    // Archive arrivals are not kept in either list.
    if (!list)
        return;
    list->append(receivedUtc.toMSecsSinceEpoch());
    // Pruned only now and then, so many arrivals at once stay cheap.
    if (list->size() > 2 * kKeptArrivals)
        Prune(*list, a.last.toMSecsSinceEpoch());
}

void ReceptionHealth::SetAttached(bool attached, const QDateTime& nowUtc)
{
    // Equal states return early, so detaching never reaches an empty list.
    if (attached == Attached())
        return;
    // Attaching opens a span with no end; detaching closes the last one. A lone first span is
    // never removed.
    if (attached)
        attached_.append({nowUtc, QDateTime()});
    else
        attached_.last().to = nowUtc;
    // Only the last two days matter.
    while (attached_.size() > 1 && attached_.first().to.isValid() &&
           attached_.first().to < nowUtc.addSecs(-kKeepSeconds))
        attached_.removeFirst();
}

bool ReceptionHealth::Attached() const
{
    return !attached_.isEmpty() && !attached_.last().to.isValid();
}

bool ReceptionHealth::AttachedThrough(const QDateTime& from, const QDateTime& to) const
{
    // A single span must cover the whole interval. With spans 10:00–11:00 and 11:00–open, the
    // interval 10:30–11:30 is not covered.
    return std::any_of(attached_.begin(), attached_.end(), [&](const Span& span) {
        return span.from <= from && (!span.to.isValid() || span.to >= to);
    });
}

QList<QDateTime> ReceptionHealth::SlotsBetween(const QByteArray& type, const QDateTime& from,
                                               const QDateTime& to) const
{
    QList<QDateTime> result;
    const qsizetype index = types_.indexOf(type);
    // An unknown type gives -1, and index 0 has no slots.
    if (index <= 0 || !from.isValid() || !to.isValid())
        return result;
    const QDate first = from.toUTC().date();
    const QDate last = to.toUTC().date();
    // Every slot is tried on each UTC date and kept only if it falls in (from, to]. With from at
    // 23:50 and to at 00:30 the next day, a 00:05 slot counts only on the second date.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        for (const QTime& time : slots_[index]) {
            const QDateTime slot(day, time, QTimeZone::utc());
            if (slot > from && slot <= to)
                result.append(slot);
        }
    }
    return result;
}

QDateTime ReceptionHealth::NextSlot(const QByteArray& type, const QDateTime& afterUtc) const
{
    // Looking two days ahead finds the next slot of any type that has a daily time.
    const QList<QDateTime> next = SlotsBetween(type, afterUtc, afterUtc.addDays(2));
    return next.isEmpty() ? QDateTime() : next.first();
}

TypeHealth ReceptionHealth::ReportFor(const QByteArray& type, const QDateTime& nowUtc) const
{
    TypeHealth health;
    health.Heading = type;
    // An unknown type reports Type -1 and no slots.
    health.Type = int(types_.indexOf(type));
    if (health.Type > 0)
        health.Slots = slots_[health.Type];
    // A type never noted gets empty lists and an invalid LastUtc.
    const Arrivals arrivals = arrivals_.value(type);
    health.LastUtc = arrivals.last;
    const QDateTime windowStart = nowUtc.addSecs(-kWindowSeconds);
    const qint64 from = windowStart.toMSecsSinceEpoch();
    const qint64 to = nowUtc.toMSecsSinceEpoch();
    health.Late = int(std::count_if(arrivals.readOut.begin(), arrivals.readOut.end(),
                                    [&](qint64 t) { return t > from && t <= to; }));
    // A slot is over once its grace has passed; it was missed when the
    // receiver was there all along and nothing of the type came live.
    for (const QDateTime& slot : SlotsBetween(type, windowStart, nowUtc.addSecs(-kGraceMinutes * 60))) {
        // For a 12:00 slot, a live arrival between 11:45 and 12:20 serves it. The slot is checked
        // only once now has passed 12:20.
        const QDateTime servedFrom = slot.addSecs(-kLeadMinutes * 60);
        const QDateTime servedTo = slot.addSecs(kGraceMinutes * 60);
        if (AttachedThrough(slot, servedTo) && !AnyBetween(arrivals.live, servedFrom, servedTo))
            ++health.Missed;
    }
    return health;
}

QList<TypeHealth> ReceptionHealth::Report(const QDateTime& nowUtc) const
{
    QList<TypeHealth> report;
    for (int type = 1; type < types_.size(); ++type)
        report.append(ReportFor(types_[type], nowUtc));
    return report;
}

} // namespace warnings
