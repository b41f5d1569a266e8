#include "chart/BulletinLayers.h"

#include "bulletins/PointForecast.h"
#include "bulletins/Text.h"
#include "chart/ShipPlots.h"
#include "observations/CoastlineMask.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"

BulletinLayers ReadBulletinLayers(const QList<QPair<QByteArray, QDateTime>>& texts,
                                  std::shared_ptr<const LandData> land)
{
    BulletinLayers layers;
    // Through the store, as in the window: repeats go, tracks get their speed
    // check, positions on land their mark.
    ObservationStore ships;
    const CoastlineMask mask(std::move(land));
    if (mask.Available())
        ships.SetLandMask(&mask);
    QDateTime newestForecast;
    bool haveForecast = false;
    for (const auto& [bytes, receivedUtc] : texts) {
        ships.Add(ObservationsFromBulletin(bytes, receivedUtc));
        const bulletins::BulletinText text = bulletins::SplitBulletin(QByteArrayView(bytes), receivedUtc);
        if (!bulletins::LooksLikePointForecast(text))
            continue;
        const bulletins::PointForecast forecast = bulletins::ReadPointForecast(text);
        QDateTime issued = forecast.IssuedUtc.isValid() ? forecast.IssuedUtc : forecast.Head.Utc;
        if (!issued.isValid())
            issued = receivedUtc;
        // The newest forecast is drawn; of two of one time, the later file.
        if (!haveForecast || issued >= newestForecast) {
            layers.forecast = ForecastOfReading(forecast);
            newestForecast = issued;
            haveForecast = true;
        }
    }
    layers.plots = PlotsOfObservations(ships.Records());
    return layers;
}
