// Any bytes as a point forecast: no row is lost (every row after a head line
// is a step of some state) and complete steps carry their columns.
#include "bulletins/PointForecast.h"

#include <QTimeZone>

#include <cstddef>
#include <cstdint>

using namespace bulletins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QDateTime received(QDate(2026, 9, 27), QTime(1, 0), QTimeZone::utc());
    const BulletinText text = SplitBulletin(bytes, received);
    const PointForecast p = ReadPointForecast(text);
    for (const ForecastPoint& point : p.Points) {
        if (!point.Latitude || !point.Longitude)
            __builtin_trap();
        for (const PointStep& step : point.Steps) {
            if (step.Text.isEmpty())
                __builtin_trap();
            if (step.State == StepState::Complete &&
                (!step.MeanMax || !step.WaveM || step.Hour < 0 || step.Directions.isEmpty() ||
                 *step.MeanMin > *step.MeanMax))
                __builtin_trap();
        }
    }
    LooksLikePointForecast(text);
    return 0;
}
