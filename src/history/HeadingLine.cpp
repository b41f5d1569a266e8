/*
 * Parses a bulletin heading of three or four words into HeadingParts, checking each word's length
 * and characters with small byte tests and AllOf. Text parts are filled and Valid is set only
 * after every check has passed, including day 1 to 31, hour 0 to 23 and minute 0 to 59. On a
 * failure Valid stays false and the text parts stay empty.
 */
#include "history/HeadingLine.h"

#include <QList>

namespace {
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllOf(const QByteArray& word, bool (*test)(char))
{
    for (const char c : word) {
        if (!test(c))
            return false;
    }
    return true;
}

bool IsUpperOrDigit(char c)
{
    return IsUpper(c) || IsDigit(c);
}
} // namespace

HeadingParts ParseHeading(const QByteArray& line)
{
    HeadingParts parts;
    // simplified() trims the line and turns each run of blanks into one, so doubled blanks still
    // split into whole words.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() < 3 || words.size() > 4)
        return parts;
    const QByteArray& t = words[0];
    const QByteArray& c = words[1];
    const QByteArray& d = words[2];
    // TTAAii: four letters and two more letters or digits ("SYNOPS" is one).
    if (t.size() != 6 || !AllOf(t.left(4), IsUpper) || !AllOf(t.mid(4), IsUpperOrDigit))
        return parts;
    if (c.size() != 4 || !AllOf(c, IsUpper) || d.size() != 6 || !AllOf(d, IsDigit))
        return parts;
    if (words.size() == 4 && (words[3].size() != 3 || !AllOf(words[3], IsUpper)))
        return parts;
    // E.g. "ABCD12 WXYZ 120530" gives Day 12, Hour 5, Minute 30.
    parts.Day = d.left(2).toInt();
    parts.Hour = d.mid(2, 2).toInt();
    parts.Minute = d.mid(4, 2).toInt();
    if (parts.Day < 1 || parts.Day > 31 || parts.Hour > 23 || parts.Minute > 59)
        return parts;
    parts.Ttaaii = t;
    parts.Cccc = c;
    parts.Ddhhmm = d;
    parts.Bbb = words.size() == 4 ? words[3] : QByteArray();
    // The words already have single blanks between them, so every spelling of the same heading
    // gives the same text.
    parts.Heading = words.join(' ');
    parts.Valid = true;
    return parts;
}
