// GeoJSON (RFC 7946), CSV, and what all formats share.
#include "observations/Export.h"
#include "observations/ExportText.h"
#include "observations/Plausibility.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ExportText;

std::optional<ExportFormat> ExportFormatFromName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("gpx"))
        return ExportFormat::Gpx;
    if (lower == QLatin1String("kml"))
        return ExportFormat::Kml;
    if (lower == QLatin1String("geojson"))
        return ExportFormat::GeoJson;
    if (lower == QLatin1String("csv"))
        return ExportFormat::Csv;
    return std::nullopt;
}

QString ExportFormatExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Gpx:
        return QStringLiteral("gpx");
    case ExportFormat::Kml:
        return QStringLiteral("kml");
    case ExportFormat::GeoJson:
        return QStringLiteral("geojson");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    }
    return {};
}

ExportFormat ExportFormatForFile(const QString& path, qsizetype filterIndex)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (dot > slash + 1) {
        if (const std::optional<ExportFormat> named = ExportFormatFromName(path.mid(dot + 1)))
            return *named;
    }
    if (filterIndex >= 0 && filterIndex < qsizetype(std::size(kExportFormats)))
        return kExportFormats[filterIndex];
    return ExportFormat::Gpx;
}

QList<ShipObservation> FilterObservations(const QList<ShipObservation>& records, const ExportFilter& filter)
{
    QList<ShipObservation> kept;
    for (const ShipObservation& obs : records) {
        if (filter.since.isValid() && (!obs.TimeUtc.isValid() || obs.TimeUtc < filter.since))
            continue;
        if (filter.area) {
            if (!obs.HasPosition())
                continue;
            const ExportArea& a = *filter.area;
            const double lat = *obs.LatitudeDeg;
            const double lon = *obs.LongitudeDeg;
            const bool inLongitude =
                a.west <= a.east ? lon >= a.west && lon <= a.east : lon >= a.west || lon <= a.east;
            if (lat < a.south || lat > a.north || !inLongitude)
                continue;
        }
        kept.append(obs);
    }
    return kept;
}

QByteArray ExportObservations(const QList<ShipObservation>& records, ExportFormat format, TSynop* texts)
{
    switch (format) {
    case ExportFormat::Gpx:
        return ExportGpx(records, texts);
    case ExportFormat::Kml:
        return ExportKml(records, texts);
    case ExportFormat::GeoJson:
        return ExportGeoJson(records);
    case ExportFormat::Csv:
        return ExportCsv(records);
    }
    return {};
}

namespace {
QJsonValue Json(const std::optional<double>& value)
{
    return value ? QJsonValue(RoundTenth(*value)) : QJsonValue(QJsonValue::Null);
}

QJsonValue Json(const std::optional<int>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

const char* DirectionName(DirectionKind kind)
{
    switch (kind) {
    case DirectionKind::Calm:
        return "calm";
    case DirectionKind::Variable:
        return "variable";
    case DirectionKind::Degrees:
        return "degrees";
    case DirectionKind::Missing:
        break;
    }
    return "missing";
}

const char* UnitName(WindUnit unit)
{
    switch (unit) {
    case WindUnit::Knots:
        return "kn";
    case WindUnit::MetresPerSecond:
        return "m/s";
    case WindUnit::Unknown:
        break;
    }
    return "";
}

std::optional<double> HighestGustKn(const ShipObservation& obs)
{
    if (obs.Gust10MinKn && obs.GustPeriodKn)
        return std::max(*obs.Gust10MinKn, *obs.GustPeriodKn);
    return obs.Gust10MinKn ? obs.Gust10MinKn : obs.GustPeriodKn;
}

QJsonObject Properties(const ShipObservation& obs)
{
    QJsonObject p;
    p.insert(QStringLiteral("call_sign"), Name(obs));
    p.insert(QStringLiteral("time"), obs.TimeUtc.isValid() ? QJsonValue(IsoTime(obs.TimeUtc)) : QJsonValue());
    p.insert(QStringLiteral("wind_dir_deg"), Json(obs.WindDirectionDeg));
    p.insert(QStringLiteral("wind_dir"), QLatin1String(DirectionName(obs.WindDirection)));
    p.insert(QStringLiteral("wind_speed"), Json(obs.WindSpeed));
    p.insert(QStringLiteral("wind_unit"),
             obs.Unit == WindUnit::Unknown ? QJsonValue() : QJsonValue(QLatin1String(UnitName(obs.Unit))));
    p.insert(QStringLiteral("wind_speed_kn"), Json(obs.WindSpeedKn));
    p.insert(QStringLiteral("gust_kn"), Json(HighestGustKn(obs)));
    p.insert(QStringLiteral("pressure_hpa"), Json(obs.SeaLevelPressureHpa));
    p.insert(QStringLiteral("pressure_change_hpa"), Json(obs.PressureChangeHpa));
    p.insert(QStringLiteral("air_temp_c"), Json(obs.AirTempC));
    p.insert(QStringLiteral("dew_point_c"), Json(obs.DewPointC));
    p.insert(QStringLiteral("sea_temp_c"), Json(obs.SeaTempC));
    p.insert(QStringLiteral("visibility_m"), Json(obs.VisibilityM));
    p.insert(QStringLiteral("wave_height_m"), Json(obs.WaveHeightM()));
    p.insert(QStringLiteral("wind_wave_period_s"), Json(obs.WindWavePeriodS));
    QJsonArray swell;
    for (const SwellSystem& system : obs.Swell) {
        if (system.direction == DirectionKind::Missing && !system.periodS && !system.heightM)
            continue;
        QJsonObject s;
        s.insert(QStringLiteral("dir_deg"), Json(system.directionDeg));
        s.insert(QStringLiteral("period_s"), Json(system.periodS));
        s.insert(QStringLiteral("height_m"), Json(system.heightM));
        swell.append(s);
    }
    p.insert(QStringLiteral("swell"), swell);
    QJsonArray flags;
    for (const ObsFlag flag : obs.Flags)
        flags.append(QLatin1String(FlagName(flag)));
    p.insert(QStringLiteral("flags"), flags);
    p.insert(QStringLiteral("raw"), FromBytes(SimplifiedReport(obs)));
    return p;
}

// RFC 4180: a field with a comma, quote or line end is quoted, quotes doubled.
// A text that a spreadsheet would take for a formula (= + - @, or a tab or
// line end before one) starts with an apostrophe: it stays text.
QByteArray CsvField(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (!utf8.isEmpty() && QByteArray("=+-@\t\r").contains(utf8.at(0)))
        utf8.prepend('\'');
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r'))
        utf8 = '"' + utf8.replace("\"", "\"\"") + '"';
    return utf8;
}

QByteArray CsvNumber(const std::optional<double>& value)
{
    return value ? Number(RoundTenth(*value)).toLatin1() : QByteArray();
}

QByteArray CsvNumber(const std::optional<int>& value)
{
    return value ? QByteArray::number(*value) : QByteArray();
}
} // namespace

QByteArray ExportGeoJson(const QList<ShipObservation>& records)
{
    QJsonArray features;
    for (const ShipObservation& obs : records) {
        if (!obs.HasPosition())
            continue;
        QJsonObject geometry;
        geometry.insert(QStringLiteral("type"), QStringLiteral("Point"));
        // Longitude first, as RFC 7946 has it.
        geometry.insert(QStringLiteral("coordinates"), QJsonArray{*obs.LongitudeDeg, *obs.LatitudeDeg});
        QJsonObject feature;
        feature.insert(QStringLiteral("type"), QStringLiteral("Feature"));
        feature.insert(QStringLiteral("geometry"), geometry);
        feature.insert(QStringLiteral("properties"), Properties(obs));
        features.append(feature);
    }
    QJsonObject collection;
    collection.insert(QStringLiteral("type"), QStringLiteral("FeatureCollection"));
    collection.insert(QStringLiteral("features"), features);
    return QJsonDocument(collection).toJson(QJsonDocument::Indented);
}

QByteArray ExportCsv(const QList<ShipObservation>& records)
{
    QByteArray out =
        "call_sign,time_utc,latitude,longitude,wind_dir_deg,wind_dir,wind_speed,wind_unit,"
        "wind_speed_kn,gust_kn,pressure_hpa,pressure_change_hpa,air_temp_c,dew_point_c,sea_temp_c,"
        "visibility_m,wave_height_m,wind_wave_period_s,swell_dir_deg,swell_period_s,swell_height_m,"
        "flags,raw\r\n";
    for (const ShipObservation& obs : records) {
        QStringList flags;
        for (const ObsFlag flag : obs.Flags)
            flags.append(QLatin1String(FlagName(flag)));
        const QList<QByteArray> fields = {
            CsvField(Name(obs)),
            obs.TimeUtc.isValid() ? IsoTime(obs.TimeUtc).toLatin1() : QByteArray(),
            obs.LatitudeDeg ? Number(*obs.LatitudeDeg).toLatin1() : QByteArray(),
            obs.LongitudeDeg ? Number(*obs.LongitudeDeg).toLatin1() : QByteArray(),
            CsvNumber(obs.WindDirectionDeg),
            DirectionName(obs.WindDirection),
            CsvNumber(obs.WindSpeed),
            CsvField(QLatin1String(UnitName(obs.Unit))),
            CsvNumber(obs.WindSpeedKn),
            CsvNumber(HighestGustKn(obs)),
            CsvNumber(obs.SeaLevelPressureHpa),
            CsvNumber(obs.PressureChangeHpa),
            CsvNumber(obs.AirTempC),
            CsvNumber(obs.DewPointC),
            CsvNumber(obs.SeaTempC),
            CsvNumber(obs.VisibilityM),
            CsvNumber(obs.WaveHeightM()),
            CsvNumber(obs.WindWavePeriodS),
            CsvNumber(obs.Swell[0].directionDeg),
            CsvNumber(obs.Swell[0].periodS),
            CsvNumber(obs.Swell[0].heightM),
            CsvField(flags.join(QLatin1Char(';'))),
            CsvField(FromBytes(SimplifiedReport(obs))),
        };
        out += fields.join(',');
        out += "\r\n";
    }
    return out;
}
