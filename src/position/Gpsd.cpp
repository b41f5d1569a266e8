/*
 * Turns one gpsd JSON line into the same reading type an NMEA sentence gives, so both sources can
 * be handled alike.
 */
#include "position/Gpsd.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace position {

NmeaReading ReadGpsdLine(QByteArrayView line, const QDateTime& receivedUtc)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed().toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {NmeaResult::Malformed, {}};
    const QJsonObject o = doc.object();
    // Only TPV reports carry positions; reports of every other class are ignored.
    if (o.value(QLatin1String("class")).toString() != QLatin1String("TPV"))
        return {NmeaResult::Ignored, {}};
    const int mode = o.value(QLatin1String("mode")).toInt(0);
    const QJsonValue lat = o.value(QLatin1String("lat")), lon = o.value(QLatin1String("lon"));
    // A missing mode reads as 0; a mode below 2, or lat or lon not a number, means no fix.
    if (mode < 2 || !lat.isDouble() || !lon.isDouble())
        return {NmeaResult::NoFix, {}};
    NmeaReading out;
    Fix& fix = out.Position;
    fix.LatitudeDeg = lat.toDouble();
    fix.LongitudeDeg = lon.toDouble();
    if (!ValidLatLon(fix.LatitudeDeg, fix.LongitudeDeg))
        return {NmeaResult::Malformed, {}};
    fix.ReceivedUtc = receivedUtc;
    // A missing status counts as 1. Status 6 means estimated and 2 to 5 differential, and these
    // win over the 2D/3D split by mode.
    const int status = o.value(QLatin1String("status")).toInt(1);
    fix.Kind = status == 6                  ? Quality::Estimated
               : status >= 2 && status <= 5 ? Quality::Differential
               : mode == 3                  ? Quality::Fix3D
                                            : Quality::Fix2D;
    const QDateTime time =
        QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (time.isValid())
        fix.FixUtc = time.toUTC();
    if (o.value(QLatin1String("speed")).isDouble())
        fix.SpeedKn = o.value(QLatin1String("speed")).toDouble() * 3600.0 / 1852.0; // gpsd sends m/s
    if (o.value(QLatin1String("track")).isDouble())
        fix.CourseDeg = o.value(QLatin1String("track")).toDouble();
    out.Result = NmeaResult::Position;
    return out;
}

} // namespace position
