#include "history/BulletinText.h"

#include "history/HeadingLine.h"

#include <QCryptographicHash>

namespace {
bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

QByteArray TrimmedLine(const QByteArray& line)
{
    qsizetype b = 0, e = line.size();
    while (b < e && IsBlankByte(line[b]))
        ++b;
    while (e > b && IsBlankByte(line[e - 1]))
        --e;
    return line.mid(b, e - b);
}

bool IsFrameLine(const QByteArray& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith("ZCZC") || trimmed == "NNNN";
}

// A line of the text with its place in the bytes.
struct Line
{
    qsizetype Start = 0; // first byte
    qsizetype End = 0;   // one past the last byte before the line end
    qsizetype Next = 0;  // where the next line starts
};

// Lines the way every text file of the program is read: CR LF, lone CR or
// lone LF end a line, a zero byte ends the text.
QList<Line> LinesOf(const QByteArray& content)
{
    QList<Line> lines;
    qsizetype n = content.indexOf('\0');
    if (n < 0)
        n = content.size();
    qsizetype i = 0;
    while (i < n) {
        Line line;
        line.Start = i;
        while (i < n && content[i] != '\r' && content[i] != '\n')
            ++i;
        line.End = i;
        if (i < n && content[i] == '\r')
            ++i;
        if (i < n && content[i] == '\n' && (i == line.End || content[i - 1] == '\r'))
            ++i;
        line.Next = i;
        lines.append(line);
    }
    return lines;
}

bool IsSeparatorLine(const QByteArray& trimmed)
{
    if (trimmed.isEmpty())
        return true;
    for (const char c : trimmed) {
        if (c != '*')
            return false;
    }
    return true;
}
} // namespace

QByteArray JoinLines(const QList<QByteArray>& lines)
{
    QByteArray raw;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    raw.reserve(size);
    for (const QByteArray& line : lines)
        raw.append(line).append("\r\n");
    return raw;
}

QByteArray ComparableText(const QByteArray& raw)
{
    // CR LF, LF and the open-data form's CR CR LF are one line end each.
    QByteArray text = raw;
    text.replace("\r\r\n", "\n").replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        qsizetype e = line.size();
        while (e > 0 && IsBlankByte(line[e - 1]))
            --e;
        line.truncate(e);
    }
    qsizetype first = 0, last = lines.size();
    while (first < last && IsFrameLine(TrimmedLine(lines[first])))
        ++first;
    while (last > first && IsFrameLine(TrimmedLine(lines[last - 1])))
        --last;
    return lines.mid(first, last - first).join('\n');
}

QByteArray ContentHash(const QByteArray& raw)
{
    return QCryptographicHash::hash(ComparableText(raw), QCryptographicHash::Sha256);
}

int GarbledCount(const QByteArray& raw)
{
    int count = 0;
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        bool good;
        if (c < 0x20)
            good = c == '\t' || c == '\r' || c == '\n';
        else if (c < 0x7F)
            good = !(c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '_' || c == '`' ||
                     c == '{' || c == '|' || c == '}' || c == '~');
        else if (c < 0xC0)
            good = c == 0xB0; // the degree sign
        else
            good = c != 0xD7 && c != 0xF7; // letters with accents and umlauts, not x and /
        if (!good)
            ++count;
    }
    return count;
}

namespace {
QList<FileBulletin> SplitArchive(const QByteArray& content, const QList<Line>& lines)
{
    QList<FileBulletin> bulletins;
    QList<QByteArray> message;
    bool inside = false;
    for (const Line& line : lines) {
        const QByteArray text = content.mid(line.Start, line.End - line.Start);
        if (text == "begin") {
            message.clear();
            inside = true;
        } else if (text == "end") {
            if (inside && message.size() >= 3) // the store files nothing shorter
                bulletins.append({JoinLines(message), message[1]});
            inside = false;
        } else if (inside) {
            message.append(text);
        }
    }
    return bulletins;
}
} // namespace

QList<FileBulletin> SplitBulletinFile(const QByteArray& content)
{
    const QList<Line> lines = LinesOf(content);
    if (!lines.isEmpty() && content.mid(lines[0].Start, lines[0].End - lines[0].Start) == "begin")
        return SplitArchive(content, lines);

    struct Open
    {
        qsizetype FirstLine = -1;
        bool StartedByZczc = false;
        QByteArray Heading;
    };
    QList<FileBulletin> bulletins;
    Open current;
    auto close = [&](qsizetype endLine) {
        if (current.FirstLine < 0)
            return;
        qsizetype last = endLine;
        // Blank lines and rows of stars between bulletins belong to neither.
        while (last > current.FirstLine + 1 &&
               IsSeparatorLine(TrimmedLine(
                   content.mid(lines[last - 1].Start, lines[last - 1].End - lines[last - 1].Start))))
            --last;
        const qsizetype from = lines[current.FirstLine].Start;
        const qsizetype to = lines[last - 1].Next;
        bulletins.append({content.mid(from, to - from), current.Heading});
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray text = content.mid(lines[i].Start, lines[i].End - lines[i].Start);
        const QByteArray trimmed = TrimmedLine(text);
        const bool zczc = trimmed.startsWith("ZCZC");
        const bool heading = !zczc && ParseHeading(trimmed).Valid;
        // The heading follows its "ZCZC" line closely; further down it starts
        // the next bulletin.
        if (heading && current.StartedByZczc && current.Heading.isEmpty() && i - current.FirstLine <= 3) {
            current.Heading = text; // the heading under its "ZCZC" line
            continue;
        }
        if (!zczc && !heading)
            continue;
        close(i);
        current = Open{i, zczc, heading ? text : QByteArray()};
    }
    close(lines.size());
    return bulletins;
}
