#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace bulletins {

// The sea areas and coast sections the bulletins name.
enum class PlaceKind {
    WarningSeaArea,  // the three sea areas of WODL45 (also in FQEN50)
    ForecastSeaArea, // the further sea areas of FQEN50
    NorthSeaSection, // coast sections of the North Sea coast
    BalticSection,   // coast sections of the Baltic coast
};

struct Place
{
    // Folded name that identifies the place everywhere (the WODL45 name for
    // its sea areas, the 2026 name for the coast sections).
    QByteArray Id;
    PlaceKind Kind;
    QByteArray English;        // label for the chart and the windows
    QList<QByteArray> Aliases; // further folded spellings ("DEUTSCHE BUCHT")
    // Approximate position for a label: the middle of a sea area, the coast
    // of a section. Degrees, east and north positive.
    double Latitude;
    double Longitude;
};

// Every place, sea areas first, then the North Sea and the Baltic sections in
// the order of the bulletins.
const QList<Place>& Gazetteer();
const Place* FindPlace(QByteArrayView id);

// Which kinds a lookup accepts (bits of 1 << PlaceKind).
using PlaceKinds = unsigned;
constexpr PlaceKinds KindBit(PlaceKind kind)
{
    return 1u << unsigned(kind);
}
constexpr PlaceKinds kAnyPlace = 0xF;

struct NameMatch
{
    const Place* Where = nullptr; // nullptr: no match
    QByteArray Spelling;          // the name or alias it matched, folded
    bool Doubt = false;           // matched at edit distance 1
};

// Matches a folded name: exactly, by an alias, or, for names of 8 letters or
// more, at edit distance 1 ("read with doubt"), unless two names are that
// close.
NameMatch MatchPlace(QByteArrayView folded, PlaceKinds kinds = kAnyPlace);

// Levenshtein distance, but stops counting above limit (returns limit + 1).
int EditDistance(QByteArrayView a, QByteArrayView b, int limit);

} // namespace bulletins
