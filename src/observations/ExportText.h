#pragma once

// Helpers shared by the export formats.
#include "observations/ShipObservation.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TSynop;

namespace ExportText {
// Text that any XML 1.0 reader takes: control characters (other than tab
// and line ends) from garbled radio text become U+FFFD; the writer escapes
// "&" and "<" itself.
QString XmlSafe(const QString& text);
// An 8-bit text of the program (Windows-1252) for a file.
QString FromBytes(const QByteArray& bytes);
// "2026-12-15T12:00:00Z".
QString IsoTime(const QDateTime& time);
// A number with a point, as short as it goes ("7.2", "-180", "1019.8").
QString Number(double value);
// Rounded to a tenth (converted values carry no more precision).
double RoundTenth(double value);
// The description of a record: its full decoding, when texts are given, and
// the report as received.
QString Description(const ShipObservation& obs, TSynop* texts);
// The call sign, or the report's first group.
QString Name(const ShipObservation& obs);
// Records that make up each ship's track: two or more with a place and a
// time, anonymous call signs left out; in time order.
QList<QList<const ShipObservation*>> Tracks(const QList<ShipObservation>& records);
} // namespace ExportText
