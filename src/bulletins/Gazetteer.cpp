/*
 * Holds the fixed list of sea areas and coast sections the bulletins name, and resolves folded
 * names against it. Gazetteer builds the list once. FindPlace and MatchPlace return pointers into
 * that same list, so a Place pointer stays valid for the rest of the program. MatchPlace scans the
 * list twice: exact names and aliases first, then near misses measured by EditDistance.
 */
#include "bulletins/Gazetteer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bulletins {

const QList<Place>& Gazetteer()
{
    using K = PlaceKind;
    // A function-local static, built on the first call and shared by every later one. The list
    // order decides which entry a scan meets first.
    static const QList<Place> places = {
        {"GERMAN BIGHT", K::WarningSeaArea, "German Bight", {"DEUTSCHE BUCHT"}, 54.5, 7.5},
        {"WESTERN BALTIC", K::WarningSeaArea, "Western Baltic", {"WESTLICHE OSTSEE"}, 54.7, 11.2},
        {"SOUTHERN BALTIC", K::WarningSeaArea, "Southern Baltic", {"SUEDLICHE OSTSEE"}, 54.9, 14.8},
        {"SUEDWESTLICHE NORDSEE", K::ForecastSeaArea, "Southwestern North Sea", {}, 52.8, 3.0},
        {"FISCHER", K::ForecastSeaArea, "Fisher", {}, 56.5, 6.5},
        {"SKAGERRAK", K::ForecastSeaArea, "Skagerrak", {}, 57.9, 9.3},
        {"KATTEGAT", K::ForecastSeaArea, "Kattegat", {}, 56.8, 11.6},
        {"BELTE UND SUND", K::ForecastSeaArea, "Belts and Sound", {}, 55.5, 11.4},
        {"SUEDOESTLICHE OSTSEE", K::ForecastSeaArea, "Southeastern Baltic", {}, 55.4, 18.8},
        {"OSTFRIESISCHE KUESTE", K::NorthSeaSection, "East Frisian coast", {}, 53.7, 7.3},
        {"ELBMUENDUNG", K::NorthSeaSection, "Elbe estuary", {}, 53.9, 8.6},
        {"HELGOLAND", K::NorthSeaSection, "Heligoland", {"SEEGEBIET HELGOLAND"}, 54.18, 7.89},
        {"NORDFRIESISCHE KUESTE", K::NorthSeaSection, "North Frisian coast", {}, 54.6, 8.5},
        {"ELBE VON HAMBURG BIS CUXHAVEN", K::NorthSeaSection, "Elbe from Hamburg to Cuxhaven", {}, 53.7, 9.4},
        {"FLENSBURG BIS FEHMARN", K::BalticSection, "Flensburg to Fehmarn", {}, 54.6, 10.2},
        {"OESTLICH FEHMARN BIS RUEGEN", K::BalticSection, "East of Fehmarn to Ruegen", {}, 54.2, 12.0},
        {"BODDENGEWAESSER OST UND OESTLICH RUEGEN",
         K::BalticSection,
         "Bodden waters east and east of Ruegen",
         {"OESTLICH RUEGEN"},
         54.3,
         13.9},
    };
    return places;
}

const Place* FindPlace(QByteArrayView id)
{
    for (const Place& place : Gazetteer()) {
        // Only the Id is compared, never an alias.
        if (place.Id == id)
            return &place;
    }
    return nullptr;
}

int EditDistance(QByteArrayView a, QByteArrayView b, int limit)
{
    // The distance is at least the length difference, so 5 letters against 8 with a limit of 1
    // stop here.
    if (std::abs(a.size() - b.size()) > limit)
        return limit + 1;
    // One row of the Levenshtein table: row[j] is the distance between the first i bytes of a and
    // the first j bytes of b, and diagonal holds the previous row's row[j-1].
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[std::size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        int best = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + cost});
            diagonal = above;
            best = std::min(best, row[std::size_t(j)]);
        }
        // No cell of a later row can fall below this row's minimum, so the result already exceeds
        // limit.
        if (best > limit)
            return limit + 1;
    }
    return std::min(row.back(), limit + 1);
}

namespace {
int LetterCount(QByteArrayView name)
{
    return int(std::count_if(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}
} // namespace

NameMatch MatchPlace(QByteArrayView folded, PlaceKinds kinds)
{
    if (folded.isEmpty())
        return {};
    // Every exact name and alias is tried before any near miss, so an exact hit on a later place
    // beats a near miss on an earlier one.
    for (const Place& place : Gazetteer()) {
        if (!(kinds & KindBit(place.Kind)))
            continue;
        if (place.Id == folded)
            return NameMatch{&place, place.Id, false};
        for (const QByteArray& alias : place.Aliases) {
            if (alias == folded)
                return NameMatch{&place, alias, false};
        }
    }
    NameMatch close;
    for (const Place& place : Gazetteer()) {
        if (!(kinds & KindBit(place.Kind)))
            continue;
        QList<QByteArray> spellings = place.Aliases;
        spellings.prepend(place.Id);
        for (const QByteArray& spelling : std::as_const(spellings)) {
            // SKAGERAK reads as SKAGERRAK with Doubt set. FISHER is never tried against FISCHER,
            // which has only 7 letters.
            if (LetterCount(spelling) < 8 || EditDistance(spelling, folded, 1) != 1)
                continue;
            // Two places within one edit: the garble could be either.
            if (close.Where && close.Where != &place)
                return {};
            if (!close.Where)
                close = NameMatch{&place, spelling, true};
        }
    }
    return close;
}

} // namespace bulletins
