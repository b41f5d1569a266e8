#pragma once

#include <QByteArray>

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
// hour or minute out of range. Wider than the bulletin readers' heading:
// the history keeps every bulletin, so letters stand in "ii" as well
// ("SYNOPS"), blanks may be doubled and the amendment mark is kept apart,
// for the heading is part of what makes a stored bulletin the same one.
// The time is resolved by bulletins::ResolveDayHourMinute.
HeadingParts ParseHeading(const QByteArray& line);
