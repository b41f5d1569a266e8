#pragma once

#include "position/Fix.h"

#include <QByteArray>
#include <QDateTime>

namespace position {

enum class NmeaResult {
    Position,    // a fix
    NoFix,       // a valid sentence that says the receiver has no position
    Ignored,     // a valid sentence of another kind (GSV, VTG, ...)
    BadChecksum, // wrong or missing checksum
    Malformed,   // not an NMEA sentence, or fields that cannot be read
};

struct NmeaReading
{
    NmeaResult Result = NmeaResult::Malformed;
    Fix Position; // only with NmeaResult::Position
};

// One sentence ("$GPRMC,...*hh", with or without the line end). receivedUtc
// becomes the fix's reception time, and gives GGA's time its date.
NmeaReading ReadNmea(QByteArray sentence, const QDateTime& receivedUtc);

// The checksum of the characters between '$' (or '!') and '*'.
quint8 NmeaChecksum(QByteArrayView body);

} // namespace position
