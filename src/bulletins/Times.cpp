#include "bulletins/Times.h"

#include <QTimeZone>

#include <algorithm>

namespace bulletins {

QDateTime ResolveDayHourMinute(int day, int hour, int minute, const QDateTime& receivedUtc)
{
    if (day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || !receivedUtc.isValid())
        return {};
    const QDateTime limit = receivedUtc.toUTC().addSecs(12 * 3600);
    const QTime time(hour, minute);
    QDate month(limit.date().year(), limit.date().month(), 1);
    // Day 31 is missing in five months a year; no two such months follow
    // each other except around February, so three steps back always suffice.
    for (int step = 0; step < 4; ++step, month = month.addMonths(-1)) {
        if (day > month.daysInMonth())
            continue;
        const QDateTime candidate(QDate(month.year(), month.month(), day), time, Qt::UTC);
        if (candidate <= limit)
            return candidate;
    }
    return {};
}

QDateTime ResolveStep(int day, int hour, const QDateTime& issuedUtc)
{
    if (day < 1 || day > 31 || hour < 0 || hour > 23 || !issuedUtc.isValid())
        return {};
    const QDate from = issuedUtc.toUTC().date().addDays(-1);
    for (QDate date = from; date < from.addDays(62); date = date.addDays(1)) {
        if (date.day() == day)
            return QDateTime(date, QTime(hour, 0), Qt::UTC);
    }
    return {};
}

LegalTime LegalToUtc(const QDate& date, const QTime& time)
{
    LegalTime legal;
    legal.Date = date;
    legal.Time = time;
    if (!date.isValid() || !time.isValid())
        return legal;
    static const QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));
    if (!zone.isValid())
        return legal;
    // The wall time read as if it were UTC; each offset in force near it
    // gives one reading, which counts when the zone agrees with it.
    const QDateTime wall(date, time, Qt::UTC);
    int offsets[3] = {zone.offsetFromUtc(wall.addDays(-1)), zone.offsetFromUtc(wall),
                      zone.offsetFromUtc(wall.addDays(1))};
    QDateTime readings[3];
    int count = 0;
    for (int offset : offsets) {
        const QDateTime utc = wall.addSecs(-offset);
        if (zone.offsetFromUtc(utc) != offset)
            continue;
        if (std::find(readings, readings + count, utc) == readings + count)
            readings[count++] = utc;
    }
    if (count == 1) {
        legal.Utc = readings[0];
    } else if (count > 1) {
        legal.Utc = *std::min_element(readings, readings + count);
        legal.Ambiguous = true;
    } else {
        // The missing hour: read with the offset before the change.
        legal.Utc = wall.addSecs(-offsets[0]);
        legal.Ambiguous = true;
    }
    return legal;
}

namespace {
const char* const kWeekdays[] = {"MONTAG",  "DIENSTAG", "MITTWOCH", "DONNERSTAG",
                                 "FREITAG", "SAMSTAG",  "SONNTAG"};
const char* const kShortWeekdays[] = {"MO", "DI", "MI", "DO", "FR", "SA", "SO"};
} // namespace

int WeekdayFromName(QByteArrayView folded)
{
    for (int i = 0; i < 7; ++i) {
        if (folded == kWeekdays[i])
            return i + 1;
    }
    return folded == "SONNABEND" ? 6 : 0;
}

int WeekdayFromShort(QByteArrayView folded)
{
    for (int i = 0; i < 7; ++i) {
        if (folded == kShortWeekdays[i])
            return i + 1;
    }
    return 0;
}

QByteArray WeekdayName(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QByteArray(kWeekdays[dayOfWeek - 1]) : QByteArray();
}

QDateTime ReadUtcDateLine(QByteArrayView folded)
{
    const qsizetype comma = folded.indexOf(", ");
    if (comma < 0 || !folded.endsWith(" UTC"))
        return {};
    const QString date = QString::fromLatin1(folded.first(comma));
    const QString clock = QString::fromLatin1(folded.sliced(comma + 2, folded.size() - comma - 6));
    QDate day = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid()) {
        day = QDate::fromString(date, QStringLiteral("dd.MM.yy"));
        if (day.isValid() && day.year() < 2000)
            day = day.addYears(100); // two-digit years are this century's
    }
    QTime time;
    if (clock.size() == 4)
        time = QTime::fromString(clock, QStringLiteral("HHmm"));
    else if (clock.size() == 2)
        time = QTime::fromString(clock, QStringLiteral("HH"));
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time, Qt::UTC);
}

QByteArray WeekdayShort(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QByteArray(kShortWeekdays[dayOfWeek - 1]) : QByteArray();
}

QByteArray FormatUtc(const QDateTime& utc)
{
    return utc.isValid() ? utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm")).toLatin1() + 'Z'
                         : QByteArray();
}

QByteArray FormatLegal(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    return date.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ' ' +
           time.toString(QStringLiteral("HH:mm")).toLatin1();
}

} // namespace bulletins
