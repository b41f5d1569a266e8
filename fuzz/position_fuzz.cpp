// Any bytes as NMEA sentences and as gpsd lines: a reader either gives no
// position or one that exists on the globe, never a crash.
#include "position/Gpsd.h"
#include "position/Nmea.h"

#include <QTimeZone>

#include <cstddef>
#include <cstdint>

using namespace position;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QDateTime received(QDate(2026, 7, 3), QTime(12, 0), QTimeZone::utc());
    for (const QByteArray& line : bytes.split('\n')) {
        for (const NmeaReading& r : {ReadNmea(line, received), ReadGpsdLine(line, received)}) {
            if (r.Result != NmeaResult::Position)
                continue;
            if (!ValidLatLon(r.Position.LatitudeDeg, r.Position.LongitudeDeg) ||
                r.Position.Kind == Quality::NoFix)
                __builtin_trap();
        }
    }
    return 0;
}
