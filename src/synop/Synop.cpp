/*
 * Loads a language's KEY=text table from a decoder text file, indexes its keys folded to capitals,
 * and answers lookups for the decoder's labels, texts and code figures. The constructor calls
 * LoadTexts, which calls LoadTextFile; that splits the file into Texts, and BuildIndex rebuilds
 * index_ from Texts and empties the Label, Text and Code caches. Every lookup folds its key with
 * the same capitals table through Find. FindReport locates the report around a caret using 1-based
 * scans backwards and forwards over the view's text, then normalises the slice between them.
 */
#include "Synop.h"

#include "platform/Ansi.h"
#include "platform/Folders.h"
#include "platform/LocaleFacts.h"
#include "platform/TextLines.h"
#include "synop/SynopReports.h"

#include <QFile>

#include <array>
#include <cstring>

TSynop* Synop = nullptr;

namespace {
// Keys compare ignoring letter case; the table folds every Windows-1252
// small letter to its capital so that keys with accented letters match too.
constexpr std::array<unsigned char, 256> MakeCapitals()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = static_cast<unsigned char>(c - 0x20);
    // Small letters in this run sit 0x20 above their capitals, e.g. 0xE9 becomes 0xC9; 0xF7 is
    // left as it is.
    for (int c = 0xE0; c <= 0xFE; ++c) {
        if (c != 0xF7)
            table[c] = static_cast<unsigned char>(c - 0x20);
    }
    // These small letters lie outside that run, so each is paired with its capital one by one.
    table[0x9A] = 0x8A;
    table[0x9C] = 0x8C;
    table[0x9E] = 0x8E;
    table[0xFF] = 0x9F;
    return table;
}
// Built at compile time, so the table is ready before any lookup.
constexpr std::array<unsigned char, 256> kCapitals = MakeCapitals();

QByteArray Folded(QByteArrayView key)
{
    QByteArray folded(key.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < key.size(); ++i)
        folded[i] = static_cast<char>(kCapitals[static_cast<unsigned char>(key[i])]);
    return folded;
}

// The index is 1-based: "BBXX" at index 1 of a 4-byte text passes, since 1 + 4 - 1 = 4 fits the
// size.
bool HasAt(const QByteArray& text, qsizetype index, const char* what, qsizetype length)
{
    return index >= 1 && index + length - 1 <= text.size() &&
           std::memcmp(text.constData() + index - 1, what, length) == 0;
}

// Returns the first position at or after index that is no separator, or size + 1 when only
// separators remain.
qsizetype SkipSeparators(const QByteArray& text, qsizetype index)
{
    while (index <= text.size() && TSynop::IsSeparator(text[index - 1]))
        ++index;
    return index;
}

// A caller must pass index >= 1; for index 1 the byte before is never read.
bool StartsLine(const QByteArray& text, qsizetype index)
{
    return index == 1 || text[index - 2] == '\n' || text[index - 2] == '\r';
}

// Scans backwards from index for the "=" (or ";") that closed the previous
// report, the "BBXX" that opens the bulletin's reports, or the line that
// begins this report where the "=" before it was lost.
qsizetype FindReportStart(const QByteArray& text, qsizetype index)
{
    if (index < 1)
        return -1;
    // A caret past the text starts the scan at its last byte.
    index = std::min(index, text.size());
    for (qsizetype i = index; i >= 1; --i) {
        // At each position a closing character wins over "BBXX", and "BBXX" over a line start.
        // E.g. "A=  B" from index 5: '=' is met at 2, and separators are skipped from 3 to give 5.
        if (ClosesReport(text[i - 1]))
            return SkipSeparators(text, i + 1);
        if (HasAt(text, i, "BBXX", 4))
            return SkipSeparators(text, i + 4);
        // StartsShipReport takes 0-based offsets, hence i - 1.
        if (StartsLine(text, i) && StartsShipReport(text, i - 1))
            return SkipSeparators(text, i);
    }
    return -1;
}

// Scans forwards for the report's closing "=" (or ";"); a line that begins
// the next report ends it just before that line; a "BBXX" on the way means
// the report was never closed.
// 'first' is where the report begins: its own line is no next report.
qsizetype FindReportEnd(const QByteArray& text, qsizetype index, qsizetype first)
{
    if (index < 1)
        index = 1;
    for (qsizetype i = index; i <= text.size(); ++i) {
        if (ClosesReport(text[i - 1]))
            return i;
        if (HasAt(text, i, "BBXX", 4))
            return -1;
        // With first at -1 only i > index restricts this; the result is the 1-based position of
        // the line break before the new line.
        if (i > index && i > first && StartsLine(text, i) && StartsShipReport(text, i - 1))
            return i - 1;
    }
    return -1;
}

// Each inner separator becomes one blank without merging runs, so "A\r\nB" gives "A  B"; a closing
// '=' is a separator and is stripped.
QByteArray NormalizeReport(QByteArrayView slice)
{
    qsizetype from = 0;
    qsizetype to = slice.size();
    while (from < to && TSynop::IsSeparator(slice[from]))
        ++from;
    while (to > from && TSynop::IsSeparator(slice[to - 1]))
        --to;
    QByteArray report(to - from, Qt::Uninitialized);
    for (qsizetype i = from; i < to; ++i)
        report[i - from] = TSynop::IsSeparator(slice[i]) ? ' ' : slice[i];
    return report;
}

QByteArray ReplaceDecimalPoints(const QByteArray& text, const QByteArray& separator)
{
    // The text comes back unchanged when there is nothing to replace.
    if (separator == "." || !text.contains('.'))
        return text;
    QByteArray result = text;
    return result.replace('.', separator);
}
} // namespace

TSynop::TSynop(const QString& programDir)
{
    ProgramDir = programDir.isEmpty() ? ProgramFolderPath() : programDir;
    // Ensures file names can be appended directly to the folder.
    if (!ProgramDir.endsWith(QLatin1Char('/')))
        ProgramDir += QLatin1Char('/');
    LoadTexts(QStringLiteral("english"));
}

void TSynop::LoadTexts(const QString& language)
{
    Language = language;
    const QString path = FindFileIgnoringCase(ProgramDir, Language + QStringLiteral(".srf"));
    // A file that cannot be read is treated like a missing one.
    if (!path.isEmpty() && LoadTextFile(path))
        return;
    // Language becomes "english" even when english.srf is missing too, though the table then stays
    // as before.
    Language = QStringLiteral("english");
    const QString english = FindFileIgnoringCase(ProgramDir, Language + QStringLiteral(".srf"));
    if (!english.isEmpty())
        LoadTextFile(english);
}

bool TSynop::LoadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Texts is replaced only after the file opened.
    Texts = SplitLines(file.readAll());
    BuildIndex();
    return true;
}

void TSynop::BuildIndex()
{
    // The cached labels, texts and codes came from the old table, so they must be cleared with it.
    labels_.clear();
    texts_.clear();
    codes_.clear();
    index_.clear();
    index_.reserve(Texts.size());
    for (const QByteArray& line : std::as_const(Texts)) {
        // Lines without '=' are skipped; text after the first '=' may itself hold '=', and the key
        // is not trimmed.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = Folded(QByteArrayView(line.constData(), eq));
        // With duplicate keys the first line wins.
        if (!index_.contains(key))
            index_.insert(key, line.mid(eq + 1));
    }
}

const QByteArray* TSynop::Find(QByteArrayView key) const
{
    // Keys are short; fold them on the stack so that a lookup allocates nothing.
    char buffer[64];
    QByteArray heap;
    const char* folded = buffer;
    // fromRawData wraps the buffer without copying, which is sound because the buffer outlives the
    // lookup.
    if (key.size() <= qsizetype(sizeof buffer)) {
        for (qsizetype i = 0; i < key.size(); ++i)
            buffer[i] = static_cast<char>(kCapitals[static_cast<unsigned char>(key[i])]);
    } else {
        heap = Folded(key);
        folded = heap.constData();
    }
    const auto it = index_.constFind(QByteArray::fromRawData(folded, key.size()));
    // The pointer stays valid until the next BuildIndex.
    return it == index_.constEnd() ? nullptr : &it.value();
}

QByteArray TSynop::LookupText(QByteArrayView key) const
{
    const QByteArray* text = Find(key);
    return text ? *text : QByteArray();
}

// An entry with empty text counts as missing.
QByteArray TSynop::LookupCode(QByteArrayView key) const
{
    const QByteArray* text = Find(key);
    if (text && !text->isEmpty())
        return *text;
    return Unknown();
}

QByteArray TSynop::Unknown() const
{
    const QByteArray* text = Find("UNKNOWN");
    if (text && !text->isEmpty())
        return *text;
    return QByteArrayLiteral("???");
}

QByteArray TSynop::LookupLabel(QByteArrayView key) const
{
    // A missing key gives just ": ".
    QByteArray label = LookupText(key);
    label += ": ";
    return label;
}

QByteArray TSynop::LocalizeDecimals(const QByteArray& text) const
{
    if (PointDecimals)
        return text;
    return ReplaceDecimalPoints(text, AnsiDecimalSeparator());
}

QByteArray AnsiDecimalSeparator()
{
    const QString separator = LocaleDecimalSeparator();
    QByteArray bytes = ToAnsi(separator);
    // ToAnsi marks a character outside the code page with '?'; a number with
    // a question mark in it would be worse than one with a point.
    if (bytes.isEmpty() || bytes.count('?') != separator.count(QLatin1Char('?')))
        return QByteArrayLiteral(".");
    return bytes;
}

void TSynop::AddMissing(const QByteArray& label)
{
    Lines.append(label + Text("MISSING"));
}

// An empty view gives false.
bool TSynop::HasNonDigit(QByteArrayView text)
{
    for (const char c : text) {
        if (!IsDigit(c))
            return true;
    }
    return false;
}

void TSynop::FindReport(const QByteArray& text, int caret, QByteArray& report, int& start, int& end) const
{
    report.clear();
    if (text.isEmpty())
        return;
    // caret - 1 is the 1-based position of the character before the caret, and both scans begin
    // there; caret 0 gives -1, so no start is found.
    const qsizetype first = FindReportStart(text, qsizetype(caret) - 1);
    const qsizetype last = FindReportEnd(text, caret, first);
    // Written even when a scan fails, as -1.
    start = int(first);
    end = int(last);
    if (first != -1 && last != -1 && first <= last)
        report = NormalizeReport(QByteArrayView(text.constData() + first - 1, last - first + 1));
}

char TSynop::At(const QByteArray& group, int pos)
{
    return pos >= 1 && pos <= group.size() ? group[pos - 1] : '\0';
}

QByteArrayView TSynop::Field(const QByteArray& group, int from, int to)
{
    // from past the end gives an empty view, and to is clipped: "12345" with 4..6 gives "45". from
    // must be at least 1.
    if (from > group.size())
        return {};
    return QByteArrayView(group.constData() + from - 1, std::min<qsizetype>(to, group.size()) - from + 1);
}

int TSynop::Value(QByteArrayView digits)
{
    // Figures only are expected: "123" gives 123, and empty gives 0.
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

QByteArray TSynop::Code(const char* prefix, QByteArrayView code) const
{
    // Code figures are at most three characters; remember their texts, but
    // only so many that odd input cannot make the memory grow without end.
    const bool cacheable = code.size() <= 3;
    CodeKey cacheKey{prefix, 0};
    if (cacheable) {
        // Length goes above bit 24 and up to three bytes go below, so "0" and "00" differ. "12"
        // packs as (2 << 24) | ('1' << 16) | ('2' << 8).
        cacheKey.code = quint32(code.size()) << 24;
        for (qsizetype i = 0; i < code.size(); ++i)
            cacheKey.code |= quint32(static_cast<unsigned char>(code[i])) << (8 * (2 - i));
        const auto it = codes_.find(cacheKey);
        if (it != codes_.end())
            return it->second;
    }
    char buffer[64];
    const size_t length = std::strlen(prefix);
    QByteArray text;
    // A key too long for the buffer is built on the heap instead.
    if (length + code.size() > sizeof buffer) {
        text = LookupCode(QByteArray(prefix) + code.toByteArray());
    } else {
        std::memcpy(buffer, prefix, length);
        if (!code.isEmpty()) // an empty field may have no data pointer at all
            std::memcpy(buffer + length, code.data(), code.size());
        text = LookupCode(QByteArrayView(buffer, qsizetype(length) + code.size()));
    }
    // Past 4096 entries the text is still returned but no longer stored.
    if (cacheable && codes_.size() < 4096)
        codes_.emplace(cacheKey, text);
    return text;
}

QByteArray TSynop::Code(const char* prefix, char code) const
{
    // '\0' is what At gives past the end of a group.
    if (code == '\0')
        return Unknown();
    return Code(prefix, QByteArrayView(&code, 1));
}

const QByteArray& TSynop::Label(const char* key) const
{
    // Keyed by the literal's address, not its text.
    auto it = labels_.find(key);
    if (it == labels_.end())
        it = labels_.emplace(key, LookupLabel(QByteArrayView(key))).first;
    return it->second;
}

const QByteArray& TSynop::Text(const char* key) const
{
    auto it = texts_.find(key);
    if (it == texts_.end())
        it = texts_.emplace(key, LookupText(QByteArrayView(key))).first;
    return it->second;
}

QByteArray TSynop::StartLine(const char* labelKey) const
{
    const QByteArray& label = Label(labelKey);
    QByteArray line;
    line.reserve(label.size() + 120); // one allocation for the whole line as a rule
    line += label;
    return line;
}

void TSynop::AppendNumber(QByteArray& line, int value)
{
    char buffer[16];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // 0u - unsigned(value) gives the magnitude even for the lowest int, and 16 bytes hold ten
    // figures and a sign.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    line.append(p, end - p);
}

void TSynop::AppendTenths(QByteArray& line, int tenths) const
{
    // The sign is written separately because AppendNumber(0) drops it: -5 tenths gives "-", "0",
    // separator, "5", i.e. "-0.5".
    if (tenths < 0)
        line += '-';
    const int magnitude = tenths < 0 ? -tenths : tenths;
    AppendNumber(line, magnitude / 10);
    line += separator_;
    line += char('0' + magnitude % 10);
}

QByteArray TSynop::Localized(const QByteArray& text) const
{
    // Uses the separator fetched once for the decode rather than asking the locale again.
    return ReplaceDecimalPoints(text, separator_);
}
