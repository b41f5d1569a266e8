/*
 * Turns a parsed point forecast into the chart's model and derives the slider's times from it.
 * ForecastOfReading keeps each point that has a position and converts its rows, resolving
 * direction words to degrees. ForecastTimeline::Of collects the distinct times over all points.
 * StepAt finds a point's row for a slot by the same key Of merged on. AgeOfForecast compares the
 * timeline's last known time with now.
 */
#include "chart/ForecastTimeline.h"

#include "bulletins/PointForecast.h"
#include "platform/Ansi.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
// Words are checked against the sixteen points clockwise from north, so index times 22.5 gives
// degrees: index 4 gives 90. The word is trimmed and upper-cased first.
std::optional<double> CompassPoint(const QString& word)
{
    static const char* const names[] = {"N", "NNO", "NO", "ONO", "O", "OSO", "SO", "SSO",
                                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    QString w = word.trimmed().toUpper();
    // With E turned into O, "ENE" matches "ONO" and "SE" matches "SO".
    w.replace(QLatin1Char('E'), QLatin1Char('O')); // English east
    for (int i = 0; i < 16; ++i)
        if (w == QLatin1String(names[i]))
            return i * 22.5;
    return std::nullopt;
}
} // namespace

std::optional<double> DirectionDegrees(const QString& direction)
{
    const QStringList parts = direction.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // Three or more parts, as in "N-NE-E", give no direction rather than an average.
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    const std::optional<double> a = CompassPoint(parts.first());
    if (!a)
        return std::nullopt;
    if (parts.size() == 1)
        return a;
    const std::optional<double> b = CompassPoint(parts.last());
    if (!b)
        return std::nullopt;
    // Halfway the short way round: "NW-N" is 337.5, not 157.5.
    double diff = std::remainder(*b - *a, 360.0);
    double mid = *a + diff / 2;
    // Adding 360 before fmod keeps a negative mid in range: N-NNW gives a 0, b 337.5, diff -22.5,
    // mid -11.25, result 348.75. It also maps 360 to 0.
    return std::fmod(mid + 360.0, 360.0);
}

ForecastTimeline ForecastTimeline::Of(const ForecastSet& set)
{
    // One look-up per row: a garbled forecast of thousands of rows must not
    // compare every row with every slot.
    ForecastTimeline timeline;
    // Rows without a resolved time are gathered apart and appended after sorting, so they never
    // mix with the known times.
    QList<Slot> unknown;
    QHash<qint64, qsizetype> known;      // instant -> index in times
    QHash<QString, qsizetype> unknownAt; // written time -> index in unknown
    for (const ForecastPoint& p : set.points) {
        for (const ForecastStep& s : p.steps) {
            if (s.timeUtc.isValid()) {
                // Known times are keyed by the instant, so two points writing the same moment
                // differently share one slot.
                const qint64 key = s.timeUtc.toMSecsSinceEpoch();
                const auto it = known.constFind(key);
                if (it == known.cend()) {
                    known.insert(key, timeline.times.size());
                    timeline.times.append(Slot{s.timeUtc, s.when, s.cut});
                } else {
                    // A slot is marked cut if any point's row at that time is cut.
                    timeline.times[*it].cut = timeline.times[*it].cut || s.cut;
                }
            } else {
                // Rows of unknown time are merged only when their written text is identical.
                const auto it = unknownAt.constFind(s.when);
                if (it == unknownAt.cend()) {
                    unknownAt.insert(s.when, unknown.size());
                    unknown.append(Slot{s.timeUtc, s.when, s.cut});
                } else {
                    unknown[*it].cut = unknown[*it].cut || s.cut;
                }
            }
        }
    }
    std::stable_sort(timeline.times.begin(), timeline.times.end(),
                     [](const Slot& a, const Slot& b) { return a.timeUtc < b.timeUtc; });
    // lastUtc is read after sorting and before the unknown slots are appended, so it is the latest
    // resolved time.
    if (!timeline.times.isEmpty())
        timeline.lastUtc = timeline.times.last().timeUtc;
    timeline.times += unknown;
    return timeline;
}

// This is a linear search where the first match wins. A slot with a time matches rows at that
// instant; a slot without one matches only rows that also lack a time and have the same text, as
// Of merged them.
const ForecastStep* ForecastTimeline::StepAt(const ForecastPoint& p, const Slot& s)
{
    for (const ForecastStep& step : p.steps) {
        if (s.timeUtc.isValid() ? step.timeUtc == s.timeUtc
                                : (!step.timeUtc.isValid() && step.when == s.when))
            return &step;
    }
    return nullptr;
}

ForecastAge AgeOfForecast(const ForecastTimeline& timeline, const QDateTime& nowUtc, int hideAfterHours)
{
    // A missing time on either side, or a now not past the last step, counts as current.
    if (!timeline.lastUtc.isValid() || !nowUtc.isValid() || nowUtc <= timeline.lastUtc)
        return ForecastAge::Current;
    // For example, with the last step at 12:00 and 24 hours, the forecast is hidden only after
    // 12:00 the next day; at exactly that moment it is still outdated. Zero or negative hours
    // never hide it.
    if (hideAfterHours > 0 && nowUtc > timeline.lastUtc.addSecs(qint64(hideAfterHours) * 3600))
        return ForecastAge::Hidden;
    return ForecastAge::Outdated;
}

ForecastSet ForecastOfReading(const bulletins::PointForecast& forecast)
{
    ForecastSet set;
    const bulletins::Heading& head = forecast.Head;
    // The heading's time is used when the forecast names no issue time of its own.
    set.issuedUtc = forecast.IssuedUtc.isValid() ? forecast.IssuedUtc : head.Utc;
    if (head.Present())
        set.heading = FromAnsi(head.Type + ' ' + head.Office + ' ' + head.Time);
    for (const bulletins::ForecastPoint& point : forecast.Points) {
        if (!point.Latitude || !point.Longitude)
            continue; // nowhere to draw it
        ForecastPoint drawn;
        drawn.name = FromAnsi(point.Name);
        drawn.position = GeoPoint{*point.Latitude, *point.Longitude};
        for (const bulletins::PointStep& row : point.Steps) {
            ForecastStep step;
            step.timeUtc = row.Utc;
            step.raw = FromAnsi(row.Text);
            // when is the text before the first colon, trimmed; a row without a colon keeps its
            // whole text.
            step.when = step.raw.section(QLatin1Char(':'), 0, 0).trimmed();
            step.direction = FromAnsi(row.Directions);
            step.directionDegrees = DirectionDegrees(step.direction);
            // The upper figure of a range is preferred and the lower used when it stands alone;
            // the same holds for gusts.
            step.meanBft = row.MeanMax ? row.MeanMax : row.MeanMin;
            step.gustBft = row.GustMax ? row.GustMax : row.GustMin;
            step.waveM = row.WaveM;
            step.weather = FromAnsi(row.Weather);
            // Any state other than Complete marks the row cut.
            step.cut = row.State != bulletins::StepState::Complete;
            drawn.steps.append(step);
        }
        set.points.append(drawn);
    }
    return set;
}
