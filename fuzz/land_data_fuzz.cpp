// Reads arbitrary bytes as the chart's land data and asks the land check of
// whatever was accepted: a broken file is refused, never read past its end.
#include "geo/LandData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LandReadResult result = ReadLandData(bytes);
    if (!result.data) {
        if (result.error.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    for (const GeoPoint p : {GeoPoint{56.2, 9.3}, GeoPoint{0, 0}, GeoPoint{-89, 180}, GeoPoint{75, 45}})
        IsLand(*result.data, p.lat, p.lon);
    return 0;
}
