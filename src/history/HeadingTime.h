#pragma once

#include <QByteArray>
#include <QDateTime>

// The parts of a bulletin heading "TTAAii CCCC ddhhmm [BBB]".
struct HeadingParts
{
    bool Valid = false;
    QByteArray Heading; // the parts joined by single blanks: one spelling per bulletin
    QByteArray Ttaaii;
    QByteArray Cccc;
    QByteArray Ddhhmm;
    QByteArray Bbb; // amendment or correction mark, empty for none
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
};

// Reads a heading line; Valid is false for anything else, and for a day,
// hour or minute out of range.
HeadingParts ParseHeading(const QByteArray& line);

// The heading's day, hour and minute as a full UTC time: the latest date with
// that day of month at or before reception plus 12 hours. Invalid when no
// month within a year has such a day.
QDateTime ResolveHeadingTime(int day, int hour, int minute, const QDateTime& receivedUtc);
