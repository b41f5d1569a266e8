#include "warnings/ReceptionHealth.h"

#include "store/WetterData.h"

#include <QTimeZone>

#include <algorithm>

namespace warnings {

namespace {
constexpr qint64 kKeepSeconds = 48 * 3600;
constexpr qint64 kWindowSeconds = 24 * 3600;

void Prune(QList<QDateTime>& times, const QDateTime& newest)
{
    const QDateTime limit = newest.addSecs(-kKeepSeconds);
    times.erase(std::remove_if(times.begin(), times.end(), [&](const QDateTime& t) { return t < limit; }),
                times.end());
}

bool AnyBetween(const QList<QDateTime>& times, const QDateTime& from, const QDateTime& to)
{
    return std::any_of(times.begin(), times.end(), [&](const QDateTime& t) { return t >= from && t <= to; });
}
} // namespace

ReceptionHealth::ReceptionHealth()
{
    for (int type = 0; type <= kTypeCount; ++type) {
        types_.append(QByteArray(TypeHeadings[type]));
        slots_.append(ParseSlots(TypeBroadcastTimes[type]));
    }
}

QList<QTime> ReceptionHealth::ParseSlots(const char* text)
{
    QList<QTime> times;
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
    if (!receivedUtc.isValid())
        return;
    Arrivals& a = arrivals_[type];
    if (!a.last.isValid() || receivedUtc > a.last)
        a.last = receivedUtc;
    QList<QDateTime>* list = arrival == Arrival::Live      ? &a.live
                             : arrival == Arrival::ReadOut ? &a.readOut
                                                           : nullptr;
    if (!list)
        return;
    list->append(receivedUtc);
    if (list->size() > 64)
        Prune(*list, a.last);
}

void ReceptionHealth::SetAttached(bool attached, const QDateTime& nowUtc)
{
    if (attached == Attached())
        return;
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
    return std::any_of(attached_.begin(), attached_.end(), [&](const Span& span) {
        return span.from <= from && (!span.to.isValid() || span.to >= to);
    });
}

QList<QDateTime> ReceptionHealth::SlotsBetween(const QByteArray& type, const QDateTime& from,
                                               const QDateTime& to) const
{
    QList<QDateTime> result;
    const qsizetype index = types_.indexOf(type);
    if (index <= 0 || !from.isValid() || !to.isValid())
        return result;
    const QDate first = from.toUTC().date();
    const QDate last = to.toUTC().date();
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
    const QList<QDateTime> next = SlotsBetween(type, afterUtc, afterUtc.addDays(2));
    return next.isEmpty() ? QDateTime() : next.first();
}

TypeHealth ReceptionHealth::ReportFor(const QByteArray& type, const QDateTime& nowUtc) const
{
    TypeHealth health;
    health.Heading = type;
    health.Type = int(types_.indexOf(type));
    if (health.Type > 0)
        health.Slots = slots_[health.Type];
    const Arrivals arrivals = arrivals_.value(type);
    health.LastUtc = arrivals.last;
    const QDateTime windowStart = nowUtc.addSecs(-kWindowSeconds);
    health.Late = int(std::count_if(arrivals.readOut.begin(), arrivals.readOut.end(),
                                    [&](const QDateTime& t) { return t > windowStart && t <= nowUtc; }));
    // A slot is over once its grace has passed; it was missed when the
    // receiver was there all along and nothing of the type came live.
    for (const QDateTime& slot : SlotsBetween(type, windowStart, nowUtc.addSecs(-kGraceMinutes * 60))) {
        const QDateTime from = slot.addSecs(-kLeadMinutes * 60);
        const QDateTime to = slot.addSecs(kGraceMinutes * 60);
        if (AttachedThrough(slot, to) && !AnyBetween(arrivals.live, from, to))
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
