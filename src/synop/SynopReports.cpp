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

// Where the report that starts at 'from' ends.
struct Closing
{
    qsizetype at = -1;     // its "=" or ";"; or, cut off, just past its text
    bool cutOff = false;   // the bulletin ended before anything closed it
    bool nextLine = false; // a line that begins the next report closed it
};

// Scans from 'from' (the end of the report before); 'first' is the report's
// first group.
Closing FindClosing(const QByteArray& text, qsizetype from, qsizetype first)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (ClosesReport(c))
            return {i, false, false};
        if (c == 'B' && HasAt(text, i, "BBXX"))
            return {i, true, false};
        if (c == '\n' || c == '\r') {
            if (EndsBulletin(text, i + 1))
                return {i, true, false};
            if (i >= first && StartsShipReport(text, i + 1))
                return {i, false, true};
        }
    }
    return {text.size(), true, false};
}

bool IsGroupText(QByteArrayView token)
{
    for (const char c : token) {
        if (!IsCapital(c) && !IsFigure(c) && c != '/')
            return false;
    }
    return true;
}
} // namespace

bool StartsShipReport(const QByteArray& text, qsizetype at)
{
    at = SkipBlanks(text, at);
    qsizetype end = TokenEnd(text, at);
    // An identifier: a call sign, a buoy's number or "SHIP".
    if (end - at < 3 || end - at > 10 || !IsGroupText(QByteArrayView(text.constData() + at, end - at)))
        return false;
    at = SkipBlanks(text, end);
    end = TokenEnd(text, at);
    if (end - at != 5)
        return false;
    for (qsizetype i = at; i < end; ++i) {
        if (!IsFigure(text[i]) && text[i] != '/')
            return false;
    }
    at = SkipBlanks(text, end);
    end = TokenEnd(text, at);
    if (end - at != 5 || text[at] != '9' || text[at + 1] != '9')
        return false;
    for (qsizetype i = at + 2; i < end; ++i) {
        if (!IsFigure(text[i]))
            return false;
    }
    return true;
}

QList<FoundReport> FindShipReports(const QByteArray& text)
{
    QList<FoundReport> found;
    qsizetype searchFrom = 0;
    for (qsizetype bbxx = text.indexOf("BBXX", searchFrom); bbxx >= 0;
         bbxx = text.indexOf("BBXX", searchFrom)) {
        qsizetype at = bbxx + 4;
        for (;;) {
            qsizetype first = at;
            while (first < text.size() && TSynop::IsSeparator(text[first]) && !ClosesReport(text[first]))
                ++first;
            if (first >= text.size())
                break;
            const Closing closing = FindClosing(text, at, first);
            if (closing.at <= first) {
                if (!closing.cutOff) { // "==" or a lone "=": nothing between
                    at = closing.at + 1;
                    continue;
                }
                at = closing.at;
                break;
            }
            FoundReport report;
            report.start = first;
            report.end = closing.at;
            report.cutOff = closing.cutOff;
            if (closing.at - first > kMaxReportLength) {
                report.tooLong = true;
            } else {
                report.report = Normalized(text, first, closing.at);
                if (report.report.isEmpty() || !LooksLikeReport(report.report)) {
                    at = closing.at;
                    break;
                }
            }
            if (report.cutOff) {
                // Only up to its last group: what follows is the next bulletin's.
                while (report.end > first && TSynop::IsSeparator(text[report.end - 1]))
                    --report.end;
            }
            found.append(std::move(report));
            if (closing.cutOff) {
                at = closing.at;
                break;
            }
            at = closing.nextLine ? closing.at : closing.at + 1;
        }
        searchFrom = std::max(at, bbxx + 4);
    }
    return found;
}

QByteArray RestampShipReports(const QByteArray& text, const QDateTime& utc)
{
    if (!utc.isValid())
        return text;
    const QDateTime at = utc.toUTC();
    const int day = at.date().day();
    const int hour = at.time().hour();
    const char stamp[4] = {char('0' + day / 10), char('0' + day % 10), char('0' + hour / 10),
                           char('0' + hour % 10)};
    QByteArray out = text;
    for (const FoundReport& found : FindShipReports(text)) {
        // The second group of the report as it stands in the text.
        qsizetype i = found.start;
        while (i < text.size() && !TSynop::IsSeparator(text[i]))
            ++i;
        while (i < text.size() && TSynop::IsSeparator(text[i]) && !ClosesReport(text[i]))
            ++i;
        if (i + 5 > text.size() || (i + 5 < text.size() && !TSynop::IsSeparator(text[i + 5])))
            continue;
        bool figures = true;
        for (qsizetype k = i; k < i + 4; ++k)
            figures = figures && IsFigure(text[k]);
        if (figures)
            std::memcpy(out.data() + i, stamp, 4);
    }
    return out;
}
