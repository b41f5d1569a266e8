// Any bytes as a point forecast: no row is lost (every row after a head line
// is a step of some state) and complete steps carry their columns. The chart's
// timeline of it holds every row's time once, known times in order before the
// unknown ones, and is built in a time linear in the rows (a limit far above
// what one pass takes, far below what comparing every row with every slot
// takes on a long garbled text).
#include "bulletins/PointForecast.h"
#include "chart/ForecastTimeline.h"

#include <QElapsedTimer>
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
    for (const bulletins::ForecastPoint& point : p.Points) {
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

    QElapsedTimer timer;
    timer.start();
    const ForecastSet set = ForecastOfReading(p);
    const ForecastTimeline timeline = ForecastTimeline::Of(set);
    if (timer.elapsed() > 2000)
        __builtin_trap();
    qsizetype rows = 0;
    for (const ::ForecastPoint& point : set.points)
        rows += point.steps.size();
    if (timeline.times.size() > rows || (rows > 0 && timeline.times.isEmpty()))
        __builtin_trap();
    bool unknownSeen = false;
    for (qsizetype i = 0; i < timeline.times.size(); ++i) {
        const ForecastTimeline::Slot& slot = timeline.times[i];
        if (!slot.timeUtc.isValid())
            unknownSeen = true;
        else if (unknownSeen || (i > 0 && !(timeline.times[i - 1].timeUtc < slot.timeUtc)))
            __builtin_trap();
    }
    return 0;
}
