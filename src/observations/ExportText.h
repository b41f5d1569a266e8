#pragma once

// Helpers shared by the export formats.
#include "observations/Export.h"
#include "observations/ShipObservation.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>

class TSynop;

// What each format writes, for ExportWriter.
class ExportWriter::Format
{
public:
    virtual ~Format() = default;
    virtual void Begin(std::string& out) = 0;
    // False when the record gives nothing in this format (no place).
    virtual bool Add(std::string& out, const ShipObservation& obs) = 0;
    virtual void AddTrack(std::string&, const QByteArray&, const std::vector<ExportWriter::TrackPoint>&) {}
    virtual void End(std::string& out) = 0;
};

namespace ExportText {
// GPX or KML (ExportXml.cpp); GeoJSON or CSV (ExportData.cpp).
std::unique_ptr<ExportWriter::Format> XmlFormat(observations::ExportFormat format, TSynop* texts);
std::unique_ptr<ExportWriter::Format> DataFormat(observations::ExportFormat format);
// Appends Windows-1252 text as UTF-8 that any XML 1.0 reader takes: "&",
// "<", ">" and '"' escaped, control characters (other than tab and line
// ends) from garbled radio text as U+FFFD. The XML writers build into a
// std::string: its appends stay inline, and a GPX of ten thousand
// observations takes a million of them.
void AppendXmlText(std::string& out, QByteArrayView ansi);
// <name>text</name> on a line of its own, indented.
void AppendXmlElement(std::string& out, int indent, const char* name, QByteArrayView ansi);
// The report as sent, its line breaks as single blanks.
QByteArray SimplifiedReport(const ShipObservation& obs);
// An 8-bit text of the program (Windows-1252) for a file.
QString FromBytes(const QByteArray& bytes);
// "2026-12-15T12:00:00Z".
QString IsoTime(const QDateTime& time);
// Appends a time in UTC: date, the separator, hours and minutes, and with
// seconds "...:ss" and a "Z".
template <typename Text> void AppendTime(Text& out, const QDateTime& time, char separator, bool seconds);
// A number with a point, as short as it goes ("7.2", "-180", "1019.8").
QString Number(double value);
template <typename Text> void AppendNumber(Text& out, double value);
// Rounded to a tenth (converted values carry no more precision).
double RoundTenth(double value);
// A real value rounded to a tenth, always with its tenth ("1013.0", "-0.5"):
// readers that type a column by its first values must see a real number.
template <typename Text> void AppendReal(Text& out, double value);
QByteArray Real(double value);
// The description of a record, escaped for XML: its full decoding, when
// texts are given, and the report as received.
void AppendXmlDescription(std::string& out, const ShipObservation& obs, TSynop* texts);
// The call sign, or the report's first group (Windows-1252).
QByteArray NameBytes(const ShipObservation& obs);
QString Name(const ShipObservation& obs);
// Records that make up each ship's track: two or more with a place and a
// time, anonymous call signs left out; in time order.
QList<QList<const ShipObservation*>> Tracks(const QList<ShipObservation>& records);
} // namespace ExportText
