/*
 * Feeds the chart window in the running program. NewestForecast keeps only the most recently
 * issued point forecast among the bulletins passed to Add. ChartSourcesFor builds the chart's
 * source callbacks over the observation store. The plots callback and the export callback share
 * one list of the records behind the last plots handed out, so the export's indexes must refer to
 * the plots from the latest plots() call.
 */
#include "chart/ChartFeeds.h"

#include "bulletins/PointForecast.h"
#include "bulletins/Text.h"
#include "chart/ShipPlots.h"
#include "observations/AtomicFile.h"
#include "observations/Export.h"
#include "observations/ObservationService.h"
#include "platform/Clock.h"
#include "translation/Localize.h"

#include <memory>

bool NewestForecast::Add(const QList<QByteArray>& lines, const QDateTime& receivedUtc)
{
    const bulletins::BulletinText text = bulletins::SplitBulletin(lines, receivedUtc);
    if (!bulletins::LooksLikePointForecast(text))
        return false;
    const bulletins::PointForecast forecast = bulletins::ReadPointForecast(text);
    // The issue time falls back from the forecast's own issue time to the bulletin head's time,
    // then to the receipt time, so even a bulletin with neither can be ordered.
    QDateTime issued = forecast.IssuedUtc.isValid() ? forecast.IssuedUtc : forecast.Head.Utc;
    if (!issued.isValid())
        issued = receivedUtc;
    // Only a strictly older forecast is refused: one with an equal issue time replaces the kept
    // one.
    if (issuedUtc_.isValid() && issued < issuedUtc_)
        return false;
    set_ = ForecastOfReading(forecast);
    issuedUtc_ = issued;
    return true;
}

ChartSources ChartSourcesFor(ObservationService& observations, TSynop* texts, const NewestForecast& forecast)
{
    // The records behind the plots last handed out, in their order: the
    // export gets indexes into those plots.
    auto shown = std::make_shared<QList<ShipObservation>>();
    ChartSources sources;
    // Each call clears and refills the shared list alongside the plots, so index i of the returned
    // vector and of the list name the same record; records that yield no plot are left out of
    // both.
    sources.plots = [&observations, texts, shown] {
        shown->clear();
        std::vector<StationPlot> plots;
        // Records from 24 hours before the clock's now onward, e.g. at 12:00 UTC everything since
        // 12:00 UTC the day before.
        const QDateTime since = TheClock().NowUtc().addSecs(-24 * 3600);
        for (const ShipObservation& obs : observations.Store().Records(since)) {
            if (std::optional<StationPlot> plot = PlotOfObservation(obs, texts)) {
                plots.push_back(std::move(*plot));
                shown->append(obs);
            }
        }
        return plots;
    };
    sources.forecast = [&forecast] { return forecast.Set(); };
    const QString filters = Translate(QStringLiteral("ShipObs.ExportFilters"));
    sources.exportFilter = filters;
    sources.exportPlots = [shown, texts, filters](const std::vector<int>& plots, const QString& path,
                                                  const QString& filter, QString& error) {
        QList<ShipObservation> records;
        // Indexes outside the last plots handed out are skipped, not treated as an error.
        for (const int index : plots) {
            if (index >= 0 && index < shown->size())
                records.append(shown->at(index));
        }
        const observations::ExportFormat format =
            ExportFormatForFile(path, filters.split(QStringLiteral(";;")).indexOf(filter));
        return WriteFileAtomically(path, ExportObservations(records, format, texts), &error);
    };
    return sources;
}
