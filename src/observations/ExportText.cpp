/*
 * Turns ship observations into pieces of export text: Windows-1252 bytes become escaped UTF-8 for
 * XML, times are written in UTC, numbers are written without a locale, and records yield display
 * names and per-ship tracks. The XML helpers append into a caller's std::string and share one byte
 * table that is built on first use. The time and number helpers are templates instantiated here
 * for QByteArray and std::string, and their QString forms wrap them. AppendXmlDescription runs
 * FullDecoding only when a TSynop is given, and Tracks groups records by call sign before sorting
 * each group by time.
 */
#include "ExportText.h"

#include "observations/FullDecoding.h"
#include "observations/ObservationStore.h"
#include "platform/Ansi.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace ExportText {

namespace {
// What each Windows-1252 byte becomes in XML text: UTF-8, an entity, or
// U+FFFD for what XML 1.0 does not allow (and the bytes the code page leaves
// undefined).
struct XmlTable
{
    // Replacement text for each byte, indexed by the unsigned byte value; it is read only where
    // plain is false.
    std::array<QByteArray, 256> bytes;
    std::array<bool, 256> plain{}; // goes into the text as it is
    XmlTable()
    {
        // Only printable ASCII can be plain. Tab and line ends map to themselves but still take
        // the lookup path.
        for (int b = 0x20; b < 0x7F; ++b)
            plain[b] = b != '&' && b != '<' && b != '>' && b != '"';
        // This loop covers all 256 bytes, so the four markup characters first get their UTF-8 and
        // are then overwritten by the entities below; the order of the two steps matters.
        for (int b = 0; b < 256; ++b) {
            const char16_t u = AnsiToChar(static_cast<unsigned char>(b)).unicode();
            // The result is C0 controls other than tab, line feed and carriage return, plus U+007F
            // to U+009F.
            const bool control =
                (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u <= 0x9F);
            bytes[b] = control ? QByteArray("\xEF\xBF\xBD") : QString(QChar(u)).toUtf8();
        }
        bytes['&'] = "&amp;";
        bytes['<'] = "&lt;";
        bytes['>'] = "&gt;";
        bytes['"'] = "&quot;";
    }
};
} // namespace

void AppendXmlText(std::string& out, QByteArrayView ansi)
{
    // A function-local static, built once on the first call; C++ makes its initialisation
    // thread-safe.
    static const XmlTable table;
    // Runs of plain ASCII go in whole; only the rest is looked up.
    const char* run = ansi.data();
    const char* const end = ansi.data() + ansi.size();
    // For "a<b" the loop skips "a", copies it when it reaches "<", appends "&lt;", moves run past
    // the "<", and the final append copies "b".
    for (const char* p = run; p != end; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (table.plain[b])
            continue;
        out.append(run, size_t(p - run));
        const QByteArray& replacement = table.bytes[b];
        out.append(replacement.constData(), size_t(replacement.size()));
        run = p + 1;
    }
    // Flushes the trailing run; for an empty view run equals end and nothing is appended.
    out.append(run, size_t(end - run));
}

void AppendXmlElement(std::string& out, int indent, const char* name, QByteArrayView ansi)
{
    out.append(size_t(indent), ' ');
    out += '<';
    out += name;
    out += '>';
    AppendXmlText(out, ansi);
    out += "</";
    out += name;
    out += ">\n";
}

QByteArray SimplifiedReport(const ShipObservation& obs)
{
    // simplified() also trims both ends and collapses any run of whitespace into one blank.
    return obs.Report.simplified();
}

QString FromBytes(const QByteArray& bytes)
{
    return FromAnsi(bytes);
}

template <typename Text> void AppendTime(Text& out, const QDateTime& time, char separator, bool seconds)
{
    // Every field is read from the UTC conversion, so the text never carries a local offset.
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    // Writes the last two decimal digits, zero-padded; the year is written as two such halves, so
    // 2026 gives two(20) then two(26).
    auto two = [&out](int value) {
        out += char('0' + value / 10 % 10);
        out += char('0' + value % 10);
    };
    const int year = date.year();
    if (year < 1000 || year > 9999) { // never for a report; keep the text right all the same
        out += QByteArray::number(year).rightJustified(4, '0').constData();
    } else {
        two(year / 100);
        two(year % 100);
    }
    out += '-';
    two(date.month());
    out += '-';
    two(date.day());
    out += separator;
    two(clock.hour());
    out += ':';
    two(clock.minute());
    // Without seconds no "Z" is written either; FullDecoding uses this form and appends its own "
    // UTC".
    if (seconds) {
        out += ':';
        two(clock.second());
        out += 'Z';
    }
}

// Explicit instantiations: the template body is only in this file, so other files can use just
// these two text types.
template void AppendTime(QByteArray&, const QDateTime&, char, bool);
template void AppendTime(std::string&, const QDateTime&, char, bool);

QString IsoTime(const QDateTime& time)
{
    QByteArray text;
    AppendTime(text, time, 'T', true);
    return QString::fromLatin1(text);
}

template <typename Text> void AppendNumber(Text& out, double value)
{
    // Values in tenths (positions, temperatures) are the rule: written by
    // hand; anything else the locale-free way with enough digits.
    const double tenths = value * 10.0;
    // The 1e9 bound keeps llround inside long long, and the equality accepts only values whose
    // tenfold is whole. For example, 7.2 gives 72 and writes "7.2", -180 gives -1800 and writes
    // "-180", and 0.25 gives 2.5 and takes the %g path.
    if (std::abs(tenths) < 1e9 && tenths == std::round(tenths)) {
        long long whole = std::llround(tenths);
        // The sign is written separately because -5 / 10 is 0 in integer division and the sign
        // would be lost; this way -0.5 prints "-0.5".
        if (whole < 0) {
            out += '-';
            whole = -whole;
        }
        out += QByteArray::number(whole / 10).constData();
        if (whole % 10 != 0) {
            out += '.';
            out += char('0' + whole % 10);
        }
        return;
    }
    // Up to ten significant digits with a point, switching to exponent notation for very large or
    // small values.
    out += QByteArray::number(value, 'g', 10).constData();
}
template void AppendNumber(QByteArray&, double);
template void AppendNumber(std::string&, double);

QString Number(double value)
{
    QByteArray text;
    AppendNumber(text, value);
    return QString::fromLatin1(text);
}

double RoundTenth(double value)
{
    // For example, 1019.84 becomes 10198.4, which rounds to 10198 and gives 1019.8; halves round
    // away from zero.
    return std::round(value * 10.0) / 10.0;
}

template <typename Text> void AppendReal(Text& out, double value)
{
    // The bound also keeps value * 10 inside long long for llround.
    if (!std::isfinite(value) || std::abs(value) >= 1e15) { // never a value of a report
        out += "0.0";
        return;
    }
    // Rounds once to whole tenths, so 1012.96 becomes 10130 and prints "1013.0"; -0.04 rounds to 0
    // and prints "0.0" with no sign.
    long long tenths = std::llround(value * 10.0);
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    out += QByteArray::number(tenths / 10).constData();
    out += '.';
    out += char('0' + tenths % 10);
}
template void AppendReal(QByteArray&, double);
template void AppendReal(std::string&, double);

QByteArray Real(double value)
{
    QByteArray text;
    AppendReal(text, value);
    return text;
}

void AppendXmlDescription(std::string& out, const ShipObservation& obs, TSynop* texts)
{
    if (texts) {
        // Each decoded line ends with a line break, and a blank line separates the decoding from
        // the raw report; with null texts only the report is written.
        for (const DecodedLine& line : FullDecoding(*texts, obs)) {
            AppendXmlText(out, line.text);
            out += '\n';
        }
        out += '\n';
    }
    AppendXmlText(out, SimplifiedReport(obs));
}

QByteArray NameBytes(const ShipObservation& obs)
{
    return obs.CallSign.isEmpty() ? obs.Report.left(obs.Report.indexOf(' ')) : obs.CallSign;
}

QString Name(const ShipObservation& obs)
{
    return FromBytes(NameBytes(obs));
}

QList<QList<const ShipObservation*>> Tracks(const QList<ShipObservation>& records)
{
    // Maps a call sign to its place in tracks, so tracks follow the order of each ship's first
    // usable record.
    QHash<QByteArray, qsizetype> index;
    QList<QList<const ShipObservation*>> tracks;
    for (const ShipObservation& obs : records) {
        // Only records with both a position and a valid time can be put on a track; records whose
        // call sign IsAnonymous reports are left out.
        if (!obs.HasPosition() || !obs.TimeUtc.isValid() || ObservationStore::IsAnonymous(obs.CallSign))
            continue;
        auto it = index.find(obs.CallSign);
        if (it == index.end()) {
            it = index.insert(obs.CallSign, tracks.size());
            tracks.append(QList<const ShipObservation*>());
        }
        // Stores addresses into records, so the result stays usable only while the caller's list
        // lives and is not changed.
        tracks[*it].append(&obs);
    }
    for (QList<const ShipObservation*>& track : tracks) {
        // stable_sort keeps records with equal times in their input order.
        std::stable_sort(track.begin(), track.end(), [](const ShipObservation* a, const ShipObservation* b) {
            return a->TimeUtc < b->TimeUtc;
        });
    }
    // A single point makes no line, so ships with fewer than two usable records are dropped after
    // grouping.
    tracks.removeIf([](const QList<const ShipObservation*>& track) { return track.size() < 2; });
    return tracks;
}

} // namespace ExportText
