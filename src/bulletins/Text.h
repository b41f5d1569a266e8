#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

#include <optional>

namespace bulletins {

// What a reader could not read, or read only with doubt. Kind says what went
// wrong (a window translates it); Where names the area, section or part it
// concerns (folded, may be empty); Text is the piece of the bulletin as it
// stands there, verbatim.
enum class ProblemKind {
    UnknownName,     // a label that names no area or section we know
    DoubtfulName,    // a name read at edit distance 1 ("read with doubt")
    UnreadableText,  // a line or sentence the grammar does not cover
    CutOff,          // the text ends before the part is complete
    MissingPart,     // a part the bulletin should hold is not there
    BadTime,         // a date or time that cannot be read
    AmbiguousTime,   // a legal time in the missing or the doubled hour
    WeekdayMismatch, // the weekday named is not the one of the date
    Contradiction,   // parts that disagree (a cancellation with sections)
    Repeated,        // the same area twice with different texts
};

struct Problem
{
    ProblemKind Kind;
    QByteArray Where;
    QByteArray Text;
    bool operator==(const Problem&) const = default;
};
using Problems = QList<Problem>;

// One short English sentence for a problem (command line, logs).
QByteArray DescribeProblem(const Problem& problem);

// Upper case, Ä->AE, Ö->OE, Ü->UE, ß->SS (Windows-1252 bytes), every run of
// white space or control bytes one blank, no blank at either end, and a
// trailing colon dropped: the radio and the open-data spellings become one.
QByteArray Fold(QByteArrayView text);

// One line of a bulletin. Both texts point into the Storage of the
// BulletinText that holds the line: valid while it (or a copy) lives, so a
// reader that keeps a text takes a copy (toByteArray).
struct Line
{
    QByteArrayView Raw;    // as received, without line end, framing bytes and trailing blanks
    QByteArrayView Folded; // Fold(Raw)
    bool Colon = false;    // Raw ended in ':' (a label or a heading line)
};

// The heading "TTAAii CCCC ddhhmm", with the time resolved when a reception
// time was given.
struct Heading
{
    QByteArray Type;   // "WODL45"
    QByteArray Office; // "EDZW"
    QByteArray Time;   // "071200"
    QByteArray Bbb;    // the correction group ("CCA", "RRA"); empty when none
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    QDateTime Utc; // invalid when it could not be resolved
    bool Present() const { return !Type.isEmpty(); }
};

// A bulletin cut into lines. With "ZCZC" the text runs from the line after
// it to "NNNN"; what comes before "ZCZC" (a radio test loop) and after
// "NNNN" is not part of it.
struct BulletinText
{
    QList<Line> Lines;
    Heading Head;
    int HeadingLine = -1;  // index in Lines, -1 without a heading
    bool Framed = false;   // a "ZCZC" line was there
    bool Closed = false;   // a "NNNN" line was there
    QDateTime ReceivedUtc; // the reception time it was read against
    // The bytes the lines point into, written once: one block for all lines
    // rather than two for each keeps a bulletin's reading cheap.
    QByteArray Storage;
};

// Line ends CR LF, LF, CR CR LF or a lone CR; SOH and ETX bytes dropped.
BulletinText SplitBulletin(QByteArrayView bytes, const QDateTime& receivedUtc);
// The same for lines as the store keeps them.
BulletinText SplitBulletin(const QList<QByteArray>& lines, const QDateTime& receivedUtc);

// "WODL45 EDZW 071200" (optionally followed by a correction group such as
// "CCA"); the time is left unresolved.
std::optional<Heading> ParseHeading(QByteArrayView folded);

// Figures in folded prose: the highest Beaufort figure of a wind text (gust
// phrases "BOEEN VON n BEAUFORT" apart) and the highest gust figure.
struct WindFigures
{
    std::optional<int> MeanMax;
    std::optional<int> GustMax;
};
WindFigures ReadWindFigures(QByteArrayView folded);

// The highest figure of a sea-state text in metres ("2,5 METER"; "UNTER
// 0,5 METER" counts as 0.5).
std::optional<double> ReadHighestMetres(QByteArrayView folded);

// A run of 1 to 9 decimal digits and nothing else, as a number.
std::optional<int> Digits(QByteArrayView text);

// Lines joined by one blank, each without its outer blanks.
QByteArray JoinRaw(const QList<QByteArrayView>& raw);

} // namespace bulletins
