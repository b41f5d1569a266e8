#pragma once

#include "bulletins/Gazetteer.h"
#include "bulletins/Text.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

namespace bulletins {

// One area in one period of an area forecast.
struct ForecastEntry
{
    int Period = 0;                // index into AreaForecast::Periods
    QByteArray Wind;               // the "Wind:" field verbatim, wrapped lines joined by one blank
    std::optional<int> MeanMax;    // its highest Beaufort figure; none for "Schwachwindig."
    QByteArray Weather;            // "Sicht/Wetter:" verbatim
    QByteArray Sea;                // "Seegang:" verbatim (FQEN50 only)
    std::optional<double> SeaMaxM; // its highest figure in metres
};

struct ForecastArea
{
    const Place* Where = nullptr; // nullptr: a name the gazetteer does not know
    QByteArray Name;              // folded, as the bulletin spells it ("DEUTSCHE BUCHT")
    bool Doubt = false;           // the name was read with doubt (Name is the gazetteer's spelling)
    QList<ForecastEntry> Entries; // in period order
};

// FQEN50 (sea areas of North Sea and Baltic) and FQEN51 (German coast
// sections). The open-data files carry "FQDL50/FQDL51 DWHA" as heading; the
// bulletin is known by its title and areas as well.
struct AreaForecast
{
    Heading Head;
    QByteArray Type;           // "FQEN50" or "FQEN51"
    QDateTime IssuedUtc;       // from "07.10.2026, 0800 UTC:"; invalid when not read
    QByteArray Situation;      // "Wetterlage:" verbatim
    QList<QByteArray> Periods; // "MITTWOCH", "DONNERSTAG", ...
    QList<ForecastArea> Areas; // in bulletin order, each once
    Problems Issues;
};

// "FQEN50", "FQEN51", or empty when the text is no such forecast.
QByteArray AreaForecastType(const BulletinText& text);
AreaForecast ReadAreaForecast(const BulletinText& text);

} // namespace bulletins
