#pragma once

#include <QByteArray>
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
};

// A real ship report, all five sections, stays far below this; a longer run of
// text up to an "=" is garbled text, never a report worth decoding.
inline constexpr qsizetype kMaxReportLength = 4096;

// Every ship report of a text, in text order: the reports that follow each
// "BBXX", each closed by its "=". The reports after one "BBXX" end where the
// bulletin ends ("NNNN", "ZCZC", a heading line such as "SMVX01 EGRR 151200",
// another "BBXX"), where a report is not closed before that, or at a text
// that is no ship report (no day and hour group after its first group), so
// that the text of a following bulletin is never taken for a report.
QList<FoundReport> FindShipReports(const QByteArray& text);
