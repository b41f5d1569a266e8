/*
 * Turns the time notations of the bulletins into dates and UTC times, and back into text. Heading
 * times and forecast steps carry only a day of month, so they are placed against the reception or
 * the issue time. Legal times go through the Europe/Berlin zone, and readings in the changeover
 * hours are flagged. Dates, clocks, weekday names and UTC date lines are parsed strictly and give
 * an invalid value for anything else. The functions share only the two weekday tables and need no
 * order of calls.
 */
#include "bulletins/Times.h"

#include "bulletins/Text.h"

#include <QTimeZone>

#include <algorithm>

namespace bulletins {

// Example: reception at 06:00 UTC on the 1st and heading day 30 at 12:00 give a limit of 18:00 on
// the 1st. The 30th of that month lies after it, so the 30th of the month before is returned.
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
        // A month too short for the day is skipped, not clamped, so day 31 read in a 30-day month
        // falls in an earlier month.
        if (day > month.daysInMonth())
            continue;
        const QDateTime candidate(QDate(month.year(), month.month(), day), time, Qt::UTC);
        if (candidate <= limit)
            return candidate;
    }
    return {};
}

// Example: issue on the 30th of a 30-day month and step day 1. The scan starts on the 29th and
// returns the 1st of the next month at hh:00 UTC.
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
    // Date and Time are always copied, so an unreadable input still reports what was asked; Utc
    // stays invalid.
    if (!date.isValid() || !time.isValid())
        return legal;
    // Built once per thread: building a zone costs more than the reading.
    static thread_local const QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));
    if (!zone.isValid())
        return legal;
    // The wall time read as if it were UTC; each offset in force near it
    // gives one reading, which counts when the zone agrees with it.
    const QDateTime wall(date, time, Qt::UTC);
    // The offsets a day before and a day after differ only when a clock change falls within about
    // a day. Every other time takes the short path.
    const int before = zone.offsetFromUtc(wall.addDays(-1));
    const int after = zone.offsetFromUtc(wall.addDays(1));
    if (before == after) {
        legal.Utc = wall.addSecs(-before); // no change of the clocks that day
        return legal;
    }
    // October change day, wall 02:30: 00:30 UTC (offset 2 h, still summer time) and 01:30 UTC
    // (offset 1 h) both agree with the zone, so the earlier one is taken. March change day, wall
    // 02:30: neither reading agrees, so count stays 0.
    int offsets[3] = {before, zone.offsetFromUtc(wall), after};
    QDateTime readings[3];
    int count = 0;
    for (int offset : offsets) {
        const QDateTime utc = wall.addSecs(-offset);
        if (zone.offsetFromUtc(utc) != offset)
            continue;
        // The middle offset always equals one of the other two. Without this check a normal time
        // would yield two equal readings and be flagged ambiguous.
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
// Monday comes first, so index + 1 is QDate::dayOfWeek's number.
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

QDate ReadDate(QByteArrayView text)
{
    const qsizetype first = text.indexOf('.');
    const qsizetype second = first < 0 ? -1 : text.indexOf('.', first + 1);
    // "02.10.23": the first dot is at 2 and the second at 5, giving day 2, month 10, year 2023. A
    // day or month of three digits fails here, and Digits rejects an empty part.
    if (second < 0 || first > 2 || second - first - 1 > 2)
        return {};
    const std::optional<int> day = Digits(text.first(first));
    const std::optional<int> month = Digits(text.sliced(first + 1, second - first - 1));
    const QByteArrayView yearText = text.sliced(second + 1);
    std::optional<int> year = Digits(yearText);
    if (!day || !month || !year || (yearText.size() != 2 && yearText.size() != 4))
        return {};
    if (yearText.size() == 2)
        *year += 2000;
    return QDate(*year, *month, *day); // invalid for 31.09. and the like
}

QTime ReadClock(QByteArrayView text)
{
    std::optional<int> hour;
    std::optional<int> minute = 0;
    // A colon is looked for first, and a dot only when there is none.
    const qsizetype separator = text.indexOf(':') >= 0 ? text.indexOf(':') : text.indexOf('.');
    if (separator >= 0) {
        hour = separator <= 2 ? Digits(text.first(separator)) : std::nullopt;
        // Exactly two characters must follow the separator: "7:05" reads, "7:5" does not.
        minute = text.size() - separator == 3 ? Digits(text.sliced(separator + 1)) : std::nullopt;
    } else if (text.size() == 4) {
        hour = Digits(text.first(2));
        minute = Digits(text.sliced(2));
    } else if (text.size() == 2) {
        hour = Digits(text);
    }
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return {};
    return QTime(*hour, *minute);
}

QDateTime ReadUtcDateLine(QByteArrayView folded)
{
    const qsizetype comma = folded.indexOf(", ");
    if (comma < 0 || !folded.endsWith(" UTC"))
        return {};
    const QDate day = ReadDate(folded.first(comma));
    // "07.10.2026, 0800 UTC": comma 10, size 20, so the clock is the 4 bytes from 12, "0800". The
    // 6 skipped bytes are ", " and " UTC".
    const QByteArrayView clock = folded.sliced(comma + 2, folded.size() - comma - 6);
    // A clock with ':' or '.' is refused, so only the "0800" and "00" forms of these lines are
    // accepted.
    const QTime time = clock.contains(':') || clock.contains('.') ? QTime() : ReadClock(clock);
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
    // In Qt's format string 'T' is literal. 'Z' is appended after converting to UTC.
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
