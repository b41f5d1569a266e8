#include "SynopReports.h"

#include "Synop.h"

#include <cstring>

namespace {
bool IsCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsFigure(char c)
{
    return c >= '0' && c <= '9';
}

bool HasAt(const QByteArray& text, qsizetype at, const char* what)
{
    const qsizetype length = qsizetype(std::strlen(what));
    return at >= 0 && at + length <= text.size() && std::memcmp(text.constData() + at, what, length) == 0;
}

// The bytes of the token at 'at' (up to a blank, tab or line end).
qsizetype TokenEnd(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n')
        ++at;
    return at;
}

qsizetype SkipBlanks(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

// "TTAAii CCCC YYGGgg": the heading that opens a bulletin. The type may be
// letters only ("SYNOPS EDZW 151335").
bool IsHeadingLine(const QByteArray& text, qsizetype at)
{
    qsizetype end = TokenEnd(text, at);
    if (end - at != 6)
        return false;
    for (qsizetype i = at; i < at + 4; ++i) {
        if (!IsCapital(text[i]))
            return false;
    }
    if (!(IsCapital(text[at + 4]) || IsFigure(text[at + 4])) ||
        !(IsCapital(text[at + 5]) || IsFigure(text[at + 5])))
        return false;
    at = SkipBlanks(text, end);
    end = TokenEnd(text, at);
    if (end - at != 4)
        return false;
    for (qsizetype i = at; i < end; ++i) {
        if (!IsCapital(text[i]))
            return false;
    }
    at = SkipBlanks(text, end);
    end = TokenEnd(text, at);
    if (end - at != 6)
        return false;
    for (qsizetype i = at; i < end; ++i) {
        if (!IsFigure(text[i]))
            return false;
    }
    return true;
}

// Whether the line that starts at 'at' ends a bulletin or opens another one.
bool EndsBulletin(const QByteArray& text, qsizetype at)
{
    at = SkipBlanks(text, at);
    return HasAt(text, at, "NNNN") || HasAt(text, at, "ZCZC") || IsHeadingLine(text, at);
}

// A ship report has an identifier and then YYGGiw in five figures (or "NIL").
bool LooksLikeReport(const QByteArray& report)
{
    const qsizetype blank = report.indexOf(' ');
    if (blank < 0)
        return false;
    qsizetype at = blank;
    while (at < report.size() && report[at] == ' ')
        ++at;
    qsizetype end = at;
    while (end < report.size() && report[end] != ' ')
        ++end;
    const QByteArrayView second(report.constData() + at, end - at);
    if (second == "NIL")
        return true;
    if (second.size() != 5)
        return false;
    for (const char c : second) {
        if (!IsFigure(c) && c != '/')
            return false;
    }
    return true;
}

QByteArray Normalized(const QByteArray& text, qsizetype from, qsizetype to)
{
    while (from < to && TSynop::IsSeparator(text[from]))
        ++from;
    while (to > from && TSynop::IsSeparator(text[to - 1]))
        --to;
    QByteArray report(to - from, Qt::Uninitialized);
    for (qsizetype i = from; i < to; ++i)
        report[i - from] = TSynop::IsSeparator(text[i]) ? ' ' : text[i];
    return report;
}

// The closing "=" of the report that starts at 'from', or -1 when the report
// is not closed before its bulletin ends.
qsizetype FindClosing(const QByteArray& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=')
            return i;
        if (c == 'B' && HasAt(text, i, "BBXX"))
            return -1;
        if ((c == '\n' || c == '\r') && EndsBulletin(text, i + 1))
            return -1;
    }
    return -1;
}
} // namespace

QList<FoundReport> FindShipReports(const QByteArray& text)
{
    QList<FoundReport> found;
    qsizetype searchFrom = 0;
    for (qsizetype bbxx = text.indexOf("BBXX", searchFrom); bbxx >= 0;
         bbxx = text.indexOf("BBXX", searchFrom)) {
        qsizetype at = bbxx + 4;
        for (;;) {
            const qsizetype closing = FindClosing(text, at);
            if (closing < 0)
                break;
            qsizetype first = at;
            while (first < closing && TSynop::IsSeparator(text[first]))
                ++first;
            if (first == closing) { // "==" or a lone "=": nothing between
                at = closing + 1;
                continue;
            }
            FoundReport report;
            report.start = first;
            report.end = closing;
            if (closing - first > kMaxReportLength) {
                report.tooLong = true;
            } else {
                report.report = Normalized(text, first, closing);
                if (!LooksLikeReport(report.report))
                    break;
            }
            found.append(std::move(report));
            at = closing + 1;
        }
        searchFrom = std::max(at, bbxx + 4);
    }
    return found;
}
