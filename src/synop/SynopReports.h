#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

// A ship report as it stands in a bulletin.
struct FoundReport
{
    qsizetype start = 0; // 0-based index of its first group in the text
    qsizetype end = 0;   // 0-based index of its closing "="
    // Normalised as TSynop::FindReport gives it; empty when the report is
    // longer than kMaxReportLength (it is then no report to decode).
    QByteArray report;
    bool tooLong = false;
    // Nothing closed it before its bulletin ended: the report may lack its
    // last groups. end is then the index just past its last group.
    bool cutOff = false;
};

// A real ship report, all five sections, stays far below this; a longer run of
// text up to an "=" is garbled text, never a report worth decoding.
inline constexpr qsizetype kMaxReportLength = 4096;

// Whether a character closes a report: "=", or ";" as a teleprinter's
// figure shift garbles it.
inline bool ClosesReport(char c)
{
    return c == '=' || c == ';';
}

// Whether the line that starts at 'at' (0-based) begins a ship report: an
// identifier, a day and hour group (YYGGiw) and a latitude group (99LaLaLa).
// Radio text loses characters: such a line ends the report before it even
// where that report's "=" was lost.
bool StartsShipReport(const QByteArray& text, qsizetype at);

// Every ship report of a text, in text order: the reports that follow each
// "BBXX", each closed by its "=" (or ";"), or by a line that begins the next
// report. The reports after one "BBXX" end where the bulletin ends ("NNNN",
// "ZCZC", a heading line such as "SMVX01 EGRR 151200", another "BBXX") or at
// a text that is no ship report (no day and hour group after its first
// group), so that the text of a following bulletin is never taken for a
// report. A report that is not closed before its bulletin ends is kept,
// marked cutOff.
QList<FoundReport> FindShipReports(const QByteArray& text);

// The text with the day and hour (YYGG of YYGGiw) of every ship report set
// to the whole hour of utc, in place; the wind indicator iw and all else
// stay. The demonstration restamps its stock so that its ships are as fresh
// as its headings on any date.
QByteArray RestampShipReports(const QByteArray& text, const QDateTime& utc);
