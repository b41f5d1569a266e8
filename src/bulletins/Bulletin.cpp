/*
 * Hands a bulletin's text to the reader for its kind, and lets callers ask the reading for its
 * problems and name without caring which reader ran. Identify tries warnings first, then area
 * forecasts, then point forecasts, so a text that passes several tests is read as the first. Only
 * the member that matches Kind is filled.
 */
#include "bulletins/Bulletin.h"

namespace bulletins {

const Problems& BulletinReading::Issues() const
{
    // A function-static empty list gives an unknown kind a reference that outlives the call.
    static const Problems none;
    switch (Kind) {
    case BulletinKind::Warnings:
        return Warnings.Issues;
    case BulletinKind::AreaForecast:
        return Forecast.Issues;
    case BulletinKind::PointForecast:
        return Points.Issues;
    default:
        return none;
    }
}

QByteArray BulletinReading::Name() const
{
    switch (Kind) {
    case BulletinKind::Warnings:
        return "WODL45";
    case BulletinKind::AreaForecast:
        return Forecast.Type;
    case BulletinKind::PointForecast:
        // A point forecast without a heading has no type to show, so it gets a generic name.
        return Head.Present() ? Head.Type : QByteArray("point forecast");
    default:
        return {};
    }
}

BulletinKind Identify(const BulletinText& text)
{
    if (LooksLikeWodl45(text))
        return BulletinKind::Warnings;
    if (!AreaForecastType(text).isEmpty())
        return BulletinKind::AreaForecast;
    if (LooksLikePointForecast(text))
        return BulletinKind::PointForecast;
    return BulletinKind::Unknown;
}

bool IsUnreadWarningType(QByteArrayView headingType)
{
    return headingType == "WWXX60" || headingType == "WOBQ61" || headingType == "WOEN69";
}

BulletinReading ReadBulletin(const BulletinText& text)
{
    BulletinReading reading;
    reading.Kind = Identify(text);
    reading.Head = text.Head;
    switch (reading.Kind) {
    case BulletinKind::Warnings:
        reading.Warnings = ReadWodl45(text);
        break;
    case BulletinKind::AreaForecast:
        reading.Forecast = ReadAreaForecast(text);
        break;
    case BulletinKind::PointForecast:
        reading.Points = ReadPointForecast(text);
        break;
    case BulletinKind::Unknown:
        break;
    }
    return reading;
}

BulletinReading ReadBulletin(QByteArrayView bytes, const QDateTime& receivedUtc)
{
    return ReadBulletin(SplitBulletin(bytes, receivedUtc));
}

} // namespace bulletins
