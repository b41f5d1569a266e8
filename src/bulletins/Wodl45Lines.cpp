/*
 * Recognises and reads single lines of a WODL45 warning bulletin, each passed in already folded
 * and compared against upper-case wording. Every function looks at one line only and keeps no
 * state, so a caller can test a line against them in any order. ReadSeaWarning accepts only the
 * fixed English sentence form of the sea areas. The name functions at the end turn the enums into
 * fixed report words, and LevelFromMean turns a mean wind force into a warning level.
 */
#include "bulletins/Wodl45Lines.h"

#include <algorithm>

namespace bulletins {
namespace wodl45 {

// "NR. 436": the number, or -1 for an NR line whose number is unreadable.
std::optional<int> NrLine(QByteArrayView folded)
{
    // "NR" must be followed by a point or a blank, so a word that merely starts with NR is not
    // taken. Example: "NR. 436" leaves " 436", trimmed to "436", giving 436; "NR. X" gives -1,
    // which tells an unreadable number apart from no NR line at all.
    if (!folded.startsWith("NR"))
        return std::nullopt;
    QByteArrayView rest = QByteArrayView(folded).sliced(2);
    if (rest.startsWith('.'))
        rest = rest.sliced(1);
    else if (!rest.startsWith(' '))
        return std::nullopt;
    rest = rest.trimmed();
    const std::optional<int> number = Digits(rest);
    return number ? *number : -1;
}

bool IsKindLine(QByteArrayView folded)
{
    // A line starting "AMTLICHE " counts whatever follows; without it, the Hamburg suffix and a
    // warning or cancellation word are both needed.
    return folded.startsWith("AMTLICHE ") ||
           (folded.endsWith(kKindSuffix) && (folded.contains("WARNUNG") || folded.contains("AUFHEBUNG")));
}

KindWord KindFromLine(QByteArrayView folded, QByteArray& kindFolded)
{
    QByteArray kind = folded.toByteArray();
    if (kind.startsWith("AMTLICHE "))
        kind.remove(0, 9);
    // Without the suffix the kind is Unknown, and kindFolded still gets the line minus any
    // "AMTLICHE ".
    if (!kind.endsWith(kKindSuffix))
        return (kindFolded = kind), KindWord::Unknown;
    kind.chop(kKindSuffix.size());
    kindFolded = kind;
    // Blanks and hyphens go only for the comparison, so "STARKWIND-WARNUNG" and "STARKWIND
    // WARNUNG" both give StrongWind, while kindFolded keeps the written form.
    kind.replace(" ", "").replace("-", "");
    if (kind == "STARKWINDWARNUNG")
        return KindWord::StrongWind;
    if (kind == "STURMWARNUNG")
        return KindWord::Gale;
    if (kind == "ORKANWARNUNG")
        return KindWord::Hurricane;
    if (kind == "AUFHEBUNG/MELDUNG" || kind == "AUFHEBUNG")
        return KindWord::Cancellation;
    return KindWord::Unknown;
}

std::optional<Coast> CoastLine(QByteArrayView folded)
{
    if (folded == "FUER DIE DEUTSCHE NORDSEEKUESTE")
        return Coast::NorthSea;
    if (folded == "FUER DIE DEUTSCHE OSTSEEKUESTE")
        return Coast::Baltic;
    return std::nullopt;
}

// "HERAUSGEGEBEN AM MONTAG, DEN 02.10.2023 UM 23:50 UHR GZ"
bool ReadIssueLine(QByteArrayView folded, LegalTime& legal, int& namedWeekday)
{
    constexpr char prefix[] = "HERAUSGEGEBEN AM ";
    if (!folded.startsWith(prefix))
        return false;
    QByteArrayView rest = QByteArrayView(folded).sliced(sizeof(prefix) - 1);
    const qsizetype comma = rest.indexOf(", DEN ");
    // From here on the line counts as the issue line even when its date cannot be read; legal is
    // then left as it was.
    if (comma < 0)
        return true;
    namedWeekday = WeekdayFromName(rest.first(comma));
    // 6 skips ", DEN ". Trace: "MONTAG, DEN 02.10.2023 UM 23:50 UHR GZ" gives the weekday from
    // "MONTAG", the date from "02.10.2023" and the clock "23:50".
    rest = rest.sliced(comma + 6);
    const qsizetype um = rest.indexOf(" UM ");
    if (um < 0 || !(rest.endsWith(" UHR GZ") || rest.endsWith(" UHR GZ.")))
        return true;
    const QDate date = ReadDate(rest.first(um));
    QByteArrayView clock = rest.sliced(um + 4);
    // " UHR" is certain to be found, because the line was checked to end with " UHR GZ".
    clock = clock.first(clock.indexOf(" UHR"));
    const QTime time = clock.size() >= 4 ? ReadClock(clock) : QTime();
    legal = LegalToUtc(date, time);
    return true;
}

namespace {
bool IsCompass(QByteArrayView word)
{
    // A word longer than three letters counts only as "VARIABLE"; an empty word never counts.
    if (word.isEmpty() || word.size() > 3)
        return word == "VARIABLE";
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return c == 'N' || c == 'E' || c == 'S' || c == 'W'; });
}

bool IsFigure(QByteArrayView word, int& value)
{
    if (word.isEmpty() || word.size() > 2 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = *Digits(word);
    // One or two digits with a value of at most 12, so "13" is refused.
    return value <= 12;
}

} // namespace

// "<dir> [TO <dir>] <n> [TO <m>] [, GUSTS <g>] [timing words]." -> the mean.
// Anything else is not read.
std::optional<int> ReadSeaWarning(QByteArrayView folded)
{
    if (!folded.endsWith('.'))
        return std::nullopt;
    QByteArray sentence = folded.chopped(1).toByteArray();
    // The comma gets a blank before it, so "W 7, GUSTS 9" splits into "W", "7", ",", "GUSTS", "9".
    sentence.replace(",", " ,");
    const QList<QByteArray> words = sentence.split(' ');
    qsizetype i = 0;
    auto next = [&]() -> QByteArrayView {
        return i < words.size() ? QByteArrayView(words[i]) : QByteArrayView();
    };
    if (!IsCompass(next()))
        return std::nullopt;
    ++i;
    if (next() == "TO" && i + 1 < words.size() && IsCompass(words[i + 1]))
        i += 2;
    int mean = 0;
    if (!IsFigure(next(), mean))
        return std::nullopt;
    ++i;
    // For a range the upper figure wins: "6 TO 8" gives 8.
    if (next() == "TO" && i + 1 < words.size() && IsFigure(words[i + 1], mean))
        i += 2;
    int gust = 0;
    // The gust figure is consumed so that it does not fail the check on the trailing words below.
    if (next() == "," && i + 2 < words.size() && words[i + 1] == "GUSTS" && IsFigure(words[i + 2], gust))
        i += 3;
    // What is left must be words of capital letters only, such as "LATER". A digit, a stray mark
    // or a double blank (an empty word) rejects the sentence.
    for (; i < words.size(); ++i) {
        if (words[i].isEmpty() ||
            !std::all_of(words[i].begin(), words[i].end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            return std::nullopt;
    }
    return mean;
}

} // namespace wodl45

QByteArray KindName(KindWord kind)
{
    switch (kind) {
    case KindWord::StrongWind:
        return "STARKWIND";
    case KindWord::Gale:
        return "STURM";
    case KindWord::Hurricane:
        return "ORKAN";
    case KindWord::Cancellation:
        return "AUFHEBUNG";
    default:
        return "unknown";
    }
}

QByteArray StatusName(Status status)
{
    switch (status) {
    case Status::None:
        return "none";
    case Status::Warning:
        return "warning";
    default:
        return "unknown";
    }
}

QByteArray LevelName(Level level)
{
    switch (level) {
    case Level::None:
        return "none";
    case Level::StrongWind:
        return "strong wind";
    case Level::Gale:
        return "gale";
    case Level::Storm:
        return "storm";
    case Level::Hurricane:
        return "hurricane";
    default:
        return "unknown";
    }
}

// Example: 9 gives Gale. A mean below 6 gives Unknown rather than None.
Level LevelFromMean(int mean)
{
    if (mean >= 12)
        return Level::Hurricane;
    if (mean >= 10)
        return Level::Storm;
    if (mean >= 8)
        return Level::Gale;
    if (mean >= 6)
        return Level::StrongWind;
    return Level::Unknown;
}

} // namespace bulletins
