/*
 * Turns received bytes into lines and reads recurring pieces of bulletin text. SplitBulletin
 * copies each line's raw bytes and its folded form into one Storage buffer and keeps only views
 * into it, so the lines are valid only while that buffer lives unchanged. Frame then cuts the
 * lines down to the transmission and finds the heading. Fold applies the same folding to other
 * text. ParseHeading, ReadWindFigures and ReadHighestMetres read folded text, the latter two
 * through the Tokens scanner.
 */
#include "bulletins/Text.h"

#include "bulletins/Times.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bulletins {

namespace {
// Per byte: 0 drops to a blank, otherwise the upper-case byte; the umlauts
// and ß are expanded by the caller.
constexpr std::array<unsigned char, 256> MakeUpperTable()
{
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        unsigned char c = static_cast<unsigned char>(b);
        // Control bytes, the space, 0x7F and 0xA0 map to 0 and so end up as blanks.
        if (b <= 0x20 || b == 0x7F || b == 0xA0)
            c = 0;
        else if (b >= 'a' && b <= 'z')
            c = static_cast<unsigned char>(b - 0x20);
        else if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
            c = static_cast<unsigned char>(b - 0x20); // Latin-1 letters
        table[std::size_t(b)] = c;
    }
    return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    // Any byte from 0x80 up counts as a letter, so folded Latin-1 letters stay inside words.
    return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
} // namespace

namespace {
// Folds text into out, which has room for twice its size (an umlaut becomes
// two letters); returns the folded size.
qsizetype FoldInto(QByteArrayView text, char* const begin)
{
    char* o = begin;
    // blank marks a pending gap. A run of blank bytes becomes one space, written only before the
    // next visible byte, so leading and trailing blanks vanish: "  deutsche  bucht" folds to
    // "DEUTSCHE BUCHT".
    bool blank = false;
    for (char ch : text) {
        const unsigned char c = kUpper[static_cast<unsigned char>(ch)];
        if (c == 0) {
            blank = o != begin;
            continue;
        }
        if (blank) {
            *o++ = ' ';
            blank = false;
        }
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        // Four upper-case bytes expand to two ASCII letters each; other bytes from 0x80 up are
        // kept.
        switch (c) {
        case 0xC4:
            *o++ = 'A';
            *o++ = 'E';
            break;
        case 0xD6:
            *o++ = 'O';
            *o++ = 'E';
            break;
        case 0xDC:
            *o++ = 'U';
            *o++ = 'E';
            break;
        case 0xDF:
            *o++ = 'S';
            *o++ = 'S';
            break;
        default:
            *o++ = char(c);
        }
    }
    // One trailing colon is dropped along with the blanks before it: "27.09.26, 00 UTC:" folds to
    // "27.09.26, 00 UTC".
    if (o != begin && o[-1] == ':') {
        --o;
        while (o != begin && o[-1] == ' ')
            --o;
    }
    return o - begin;
}
} // namespace

QByteArray Fold(QByteArrayView text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    out.truncate(FoldInto(text, out.data()));
    return out;
}

namespace {
// Writes one line into the storage: the raw text at raw, its folding at
// folded; both pointers move on.
Line MakeLine(QByteArrayView bytes, char*& raw, char*& folded)
{
    char* const begin = raw;
    if (!bytes.contains('\x01') && !bytes.contains('\x03') && !bytes.contains('\r')) {
        std::memcpy(raw, bytes.data(), size_t(bytes.size()));
        raw += bytes.size();
    } else {
        for (char c : bytes) {
            *raw = c;
            // Every byte is written, but raw only moves past the kept ones, so the next byte
            // overwrites a dropped one.
            raw += c != '\x01' && c != '\x03' && c != '\r';
        }
    }
    while (raw != begin && (raw[-1] == ' ' || raw[-1] == '\t'))
        --raw;
    Line line;
    line.Raw = QByteArrayView(begin, raw - begin);
    // Colon is taken from the trimmed raw text, since folding removes a trailing colon.
    line.Colon = line.Raw.endsWith(':');
    const qsizetype size = FoldInto(line.Raw, folded);
    line.Folded = QByteArrayView(folded, size);
    folded += size;
    return line;
}

bool StartsWord(QByteArrayView folded, QByteArrayView word)
{
    return folded.startsWith(word) && (folded.size() == word.size() || folded[word.size()] == ' ');
}

void Frame(BulletinText& text, const QDateTime& receivedUtc)
{
    text.ReceivedUtc = receivedUtc;
    QList<Line>& lines = text.Lines;
    // The bulletin starts after the last "ZCZC" before its "NNNN": a start
    // that broke off is followed by a new one.
    qsizetype start = -1;
    // Lines ZCZC, noise, ZCZC, text, NNNN leave start at 2 and stop the scan at the NNNN. An NNNN
    // before any ZCZC does not stop the scan.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (StartsWord(lines[i].Folded, "ZCZC"))
            start = i;
        else if (StartsWord(lines[i].Folded, "NNNN") && start >= 0)
            break;
    }
    if (start >= 0) {
        // This drops the ZCZC line too. With no ZCZC, every line stays and Framed stays false.
        lines.remove(0, start + 1);
        text.Framed = true;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first NNNN that is left ends the text: it and every line after it are removed.
        if (StartsWord(lines[i].Folded, "NNNN")) {
            lines.resize(i);
            text.Closed = true;
            break;
        }
    }
    // The heading opens the text; a garbled line or two of the radio may
    // come before it.
    int nonEmpty = 0;
    // HeadingLine indexes the lines as trimmed above, and ParseHeading sees no more than three
    // non-empty lines.
    for (qsizetype i = 0; i < lines.size() && nonEmpty < 3; ++i) {
        if (lines[i].Folded.isEmpty())
            continue;
        ++nonEmpty;
        if (std::optional<Heading> heading = ParseHeading(lines[i].Folded)) {
            heading->Utc = ResolveDayHourMinute(heading->Day, heading->Hour, heading->Minute, receivedUtc);
            text.Head = *heading;
            text.HeadingLine = int(i);
            break;
        }
    }
}
} // namespace

BulletinText SplitBulletin(QByteArrayView bytes, const QDateTime& receivedUtc)
{
    BulletinText text;
    const qsizetype size = bytes.size();
    // Raw lines take at most the input's size, their foldings twice that.
    text.Storage = QByteArray(size * 3, Qt::Uninitialized);
    char* raw = text.Storage.data();
    char* folded = raw + size;
    text.Lines.reserve(size / 24 + 8); // lines are rarely shorter
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            text.Lines.append(MakeLine(bytes.sliced(start, i - start), raw, folded));
            start = i + 1;
        } else if (c == '\r') {
            // CR LF and CR CR LF end one line; a lone CR ends one too.
            qsizetype j = i;
            while (j < size && bytes[j] == '\r')
                ++j;
            text.Lines.append(MakeLine(bytes.sliced(start, i - start), raw, folded));
            // i lands on the LF, or else on the last CR of the run, so "A CR CR LF B" and "A CR CR
            // B" both give the lines A and B.
            i = (j < size && bytes[j] == '\n') ? j : j - 1;
            start = i + 1;
        }
    }
    // A last line without a line end still counts, and a final line end adds no empty line.
    if (start < size)
        text.Lines.append(MakeLine(bytes.sliced(start), raw, folded));
    Frame(text, receivedUtc);
    return text;
}

BulletinText SplitBulletin(const QList<QByteArray>& lines, const QDateTime& receivedUtc)
{
    BulletinText text;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size();
    text.Storage = QByteArray(size * 3, Qt::Uninitialized);
    char* raw = text.Storage.data();
    char* folded = raw + size;
    text.Lines.reserve(lines.size());
    // Each entry is one line as given: a newline inside it does not split it, though MakeLine
    // still drops its CR bytes.
    for (const QByteArray& line : lines)
        text.Lines.append(MakeLine(line, raw, folded));
    Frame(text, receivedUtc);
    return text;
}

std::optional<Heading> ParseHeading(QByteArrayView folded)
{
    // TTAAii CCCC ddhhmm [BBB]
    if (folded.size() < 18 || (folded.size() != 18 && (folded.size() != 22 || folded[18] != ' ')))
        return std::nullopt;
    for (int i = 0; i < 18; ++i) {
        const char c = folded[i];
        // Indexes 0–3 and 7–10 are letters, 6 and 11 are blanks, and the rest are digits: "FQEN50
        // ABCD 270530" gives Type FQEN50, Office ABCD, Day 27, Hour 5, Minute 30.
        const bool ok = (i < 4 || (i >= 7 && i < 11)) ? (c >= 'A' && c <= 'Z')
                        : (i == 6 || i == 11)         ? c == ' '
                                                      : IsDigit(c);
        if (!ok)
            return std::nullopt;
    }
    Heading heading;
    heading.Type = folded.first(6).toByteArray();
    heading.Office = folded.sliced(7, 4).toByteArray();
    heading.Time = folded.sliced(12, 6).toByteArray();
    if (folded.size() == 22)
        heading.Bbb = folded.sliced(19, 3).toByteArray();
    // Digits cannot fail here because the loop checked every figure. Day, hour and minute are not
    // range-checked.
    heading.Day = *Digits(folded.sliced(12, 2));
    heading.Hour = *Digits(folded.sliced(14, 2));
    heading.Minute = *Digits(folded.sliced(16, 2));
    return heading;
}

namespace {
struct Token
{
    QByteArrayView Text;
    enum { Word, Number, Decimal, Stop } Kind;
};

// Words, whole numbers, decimal numbers ("2,5", "2.5") and clause stops.
template <typename F> void Tokens(QByteArrayView text, F&& take)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char c = text[i];
        if (IsLetter(c)) {
            qsizetype j = i;
            while (j < n && IsLetter(text[j]))
                ++j;
            take(Token{text.sliced(i, j - i), Token::Word});
            i = j;
        } else if (IsDigit(c)) {
            qsizetype j = i;
            while (j < n && IsDigit(text[j]))
                ++j;
            bool decimal = false;
            // A comma or dot is a decimal mark only between digits: "2,5" is one Decimal, while
            // "6, " gives Number 6 and a Stop.
            if (j + 1 < n && (text[j] == ',' || text[j] == '.') && IsDigit(text[j + 1])) {
                decimal = true;
                j += 1;
                while (j < n && IsDigit(text[j]))
                    ++j;
            }
            take(Token{text.sliced(i, j - i), decimal ? Token::Decimal : Token::Number});
            i = j;
        } else {
            // Other characters, blanks and hyphens among them, only separate tokens, so "6-7"
            // gives two Numbers.
            if (c == ',' || c == '.' || c == ';')
                take(Token{text.sliced(i, 1), Token::Stop});
            ++i;
        }
    }
}

bool IsUnitWord(QByteArrayView word)
{
    static const QByteArrayView units[] = {"METER", "M",  "UHR", "HPA",     "GRAD", "C",
                                           "KM",    "SM", "KN",  "PROZENT", "Z"};
    for (const QByteArrayView unit : units) {
        if (word == unit)
            return true;
    }
    return false;
}

double DecimalValue(QByteArrayView text)
{
    QByteArray copy = text.toByteArray();
    copy.replace(',', '.');
    return copy.toDouble();
}
} // namespace

WindFigures ReadWindFigures(QByteArrayView folded)
{
    WindFigures figures;
    bool gust = false;
    std::optional<int> pending;
    // A number waits in pending until the next token shows what it was. A unit word such as M or
    // UHR drops it; anything else files it as mean or gust by the current flag, keeping the
    // highest.
    auto settle = [&](bool isUnit) {
        if (!pending)
            return;
        if (!isUnit) {
            std::optional<int>& target = gust ? figures.GustMax : figures.MeanMax;
            if (!target || *pending > *target)
                target = *pending;
        }
        pending.reset();
    };
    Tokens(folded, [&](const Token& token) {
        switch (token.Kind) {
        case Token::Word:
            // The number settles before the short-word check, so "M" still drops a wave height.
            if (pending)
                settle(IsUnitWord(token.Text));
            if (token.Text.size() < 3)
                break;
            // Example "WEST 6, BOEEN 8 BEAUFORT": the comma files 6 as MeanMax, BOEEN sets gust,
            // and BEAUFORT files 8 as GustMax before clearing the flag.
            if ((token.Text.back() == 'N' && (token.Text.endsWith("BOEEN") || token.Text.endsWith("BOEN"))) ||
                token.Text == "GUSTS")
                gust = true;
            else if (token.Text == "BEAUFORT" || token.Text == "BFT")
                gust = false;
            break;
        case Token::Number: {
            settle(false);
            const std::optional<int> value = Digits(token.Text);
            // Only one or two figures up to 12 can be a force; other numbers just settle the
            // number before them.
            if (value && *value <= 12 && token.Text.size() <= 2)
                pending = value;
            break;
        }
        case Token::Decimal:
            settle(false);
            break;
        case Token::Stop:
            settle(false);
            gust = false;
            break;
        }
    });
    settle(false);
    return figures;
}

std::optional<double> ReadHighestMetres(QByteArrayView folded)
{
    std::optional<double> highest;
    Tokens(folded, [&](const Token& token) {
        if (token.Kind != Token::Number && token.Kind != Token::Decimal)
            return;
        const double value = DecimalValue(token.Text);
        // Any number below 100 counts, with or without a unit: "2,5 BIS 3 METER" gives 3.
        if (value < 100 && (!highest || value > *highest))
            highest = value;
    });
    return highest;
}

std::optional<int> Digits(QByteArrayView text)
{
    // At most 9 digits are read, so the value stays within int.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

QByteArray JoinRaw(const QList<QByteArrayView>& raw)
{
    qsizetype size = 0;
    for (const QByteArrayView line : raw)
        size += line.size() + 1;
    QByteArray out(size, Qt::Uninitialized);
    char* const begin = out.data();
    char* o = begin;
    for (const QByteArrayView line : raw) {
        const QByteArrayView trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (o != begin)
            *o++ = ' ';
        std::memcpy(o, trimmed.data(), size_t(trimmed.size()));
        o += trimmed.size();
    }
    out.truncate(o - begin);
    return out;
}

QByteArray DescribeProblem(const Problem& problem)
{
    QByteArray text;
    switch (problem.Kind) {
    case ProblemKind::UnknownName:
        text = "unknown name";
        break;
    case ProblemKind::DoubtfulName:
        text = "name read with doubt";
        break;
    case ProblemKind::UnreadableText:
        text = "text not understood";
        break;
    case ProblemKind::CutOff:
        text = "text cut off";
        break;
    case ProblemKind::MissingPart:
        text = "missing";
        break;
    case ProblemKind::BadTime:
        text = "time not readable";
        break;
    case ProblemKind::AmbiguousTime:
        text = "time ambiguous (clock change)";
        break;
    case ProblemKind::WeekdayMismatch:
        text = "weekday does not match the date";
        break;
    case ProblemKind::Contradiction:
        text = "contradicting parts";
        break;
    case ProblemKind::Repeated:
        text = "given twice with different texts";
        break;
    }
    // Where "SUEDL.IRL.", kind CutOff and Text "SO 27. 06" give: SUEDL.IRL.: text cut off: "SO 27.
    // 06".
    if (!problem.Where.isEmpty())
        text = problem.Where + ": " + text;
    if (!problem.Text.isEmpty())
        text += ": \"" + problem.Text + '"';
    return text;
}

} // namespace bulletins
