// Any bytes as an FQEN50/FQEN51: every entry points at a period that exists
// and each area comes once.
#include "bulletins/AreaForecast.h"

#include <QSet>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>

using namespace bulletins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // One receive time, built once, is used for every input.
    static const QDateTime received(QDate(2026, 10, 7), QTime(9, 0), QTimeZone::utc());
    const BulletinText text = SplitBulletin(bytes, received);
    const AreaForecast f = ReadAreaForecast(text);
    QSet<QByteArray> names;
    for (const ForecastArea& area : f.Areas) {
        if (names.contains(area.Name))
            __builtin_trap();
        names.insert(area.Name);
        // Periods are indices into f.Periods. Starting at -1 lets the first entry name period 0,
        // and each later entry must name a strictly later one: periods 0 then 2 pass, but 2 then 2
        // traps.
        int previous = -1;
        for (const ForecastEntry& entry : area.Entries) {
            if (entry.Period < 0 || entry.Period >= f.Periods.size() || entry.Period <= previous)
                __builtin_trap();
            previous = entry.Period;
            // MeanMax is optional, and when present it must lie in 0 to 12.
            if (entry.MeanMax && (*entry.MeanMax < 0 || *entry.MeanMax > 12))
                __builtin_trap();
        }
    }
    // The result is ignored; the call runs the type check on the same arbitrary text.
    AreaForecastType(text);
    return 0;
}
