#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace bulletins {

// A heading's "ddhhmm" carries no month or year: it is the latest time at or
// before reception + 12 h whose day of month is day (month and year ends and
// day 31 in a 30-day month included). Invalid for an impossible day, hour or
// minute, or an invalid reception time.
QDateTime ResolveDayHourMinute(int day, int hour, int minute, const QDateTime& receivedUtc);

// A forecast step "SO 27. 06Z" carries the day of month only; steps lie at or
// after the bulletin's issue: the first date from issue - 1 day on with that
// day of month. Invalid for an impossible day or hour.
QDateTime ResolveStep(int day, int hour, const QDateTime& issuedUtc);

// German legal time ("GZ") as the bulletins write it, turned into UTC through
// the time zone Europe/Berlin. In the hour that does not exist (March) or that
// comes twice (October) the time is ambiguous: Utc is then the reading with
// the earlier offset change not yet made (standard time in March, summer time
// in October) and Ambiguous is set, so nobody takes it for certain.
struct LegalTime
{
    QDate Date;
    QTime Time;
    QDateTime Utc; // invalid when the date or the time zone is not known
    bool Ambiguous = false;
    bool Valid() const { return Date.isValid() && Time.isValid(); }
};
LegalTime LegalToUtc(const QDate& date, const QTime& time);

// German weekday names, folded: 1 = MONTAG ... 7 = SONNTAG (also SONNABEND
// for Saturday); the two-letter forms MO ... SO. 0 when not a weekday.
int WeekdayFromName(QByteArrayView folded);
int WeekdayFromShort(QByteArrayView folded);
QByteArray WeekdayName(int dayOfWeek);
QByteArray WeekdayShort(int dayOfWeek);

// "2.10.2023" or "02.10.23" (two-digit years are this century's); "23:50",
// "23.50", "2350" or "23". Invalid for anything else.
QDate ReadDate(QByteArrayView text);
QTime ReadClock(QByteArrayView text);

// A date line in UTC: "07.10.2026, 0800 UTC" (open data) or "27.09.26, 00
// UTC" (radio). Invalid for any other line.
QDateTime ReadUtcDateLine(QByteArrayView folded);

// "2026-10-07T12:00Z"; "dd.mm.yyyy hh:mm" for a legal time.
QByteArray FormatUtc(const QDateTime& utc);
QByteArray FormatLegal(const QDate& date, const QTime& time);

} // namespace bulletins
