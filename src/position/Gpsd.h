#pragma once

#include "position/Nmea.h"

#include <QByteArray>
#include <QDateTime>

namespace position {

// Asks gpsd for JSON reports of every device.
inline constexpr char kGpsdWatch[] = "?WATCH={\"enable\":true,\"json\":true}\n";
inline constexpr quint16 kGpsdPort = 2947;

// One line of gpsd's JSON protocol. TPV with mode 2 or 3 and a latitude and
// longitude is a position; mode 0 or 1 is no fix; other classes are ignored;
// a line that is not a JSON object is malformed.
NmeaReading ReadGpsdLine(QByteArrayView line, const QDateTime& receivedUtc);

} // namespace position
