#pragma once

#include "bulletins/Wodl45.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The fixed lines and the line grammar of WODL45, on folded lines.
namespace bulletins::wodl45 {

inline constexpr QByteArrayView kSeaHeader = "STRONG WIND, GALE AND STORM WARNINGS FOR SEA AREAS";
inline constexpr QByteArrayView kSeaList = "GERMAN BIGHT, WESTERN AND SOUTHERN BALTIC.";
inline constexpr QByteArrayView kCoastalHeader = "COASTAL AREA WARNINGS";
inline constexpr QByteArrayView kCoastalTitle =
    "STARKWIND-, STURM- UND ORKANWARNUNGEN FUER DEUTSCHE KUESTEN.";
inline constexpr QByteArrayView kClosing = "SEEWETTERDIENST HAMBURG";
inline constexpr QByteArrayView kKindSuffix = " DES SEEWETTERDIENSTES HAMBURG";
inline constexpr QByteArrayView kNoWarningNorth =
    "FUER DIE DEUTSCHE NORDSEEKUESTE BESTEHT KEINE STARKWIND-, STURM- ODER ORKANWARNUNG.";
inline constexpr QByteArrayView kNoWarningBaltic =
    "FUER DIE DEUTSCHE OSTSEEKUESTE BESTEHT KEINE STARKWIND-, STURM- ODER ORKANWARNUNG.";

// "NR. 436": the number, -1 for an NR line whose number is unreadable,
// nothing for another line.
std::optional<int> NrLine(QByteArrayView folded);
// "AMTLICHE <kind> DES SEEWETTERDIENSTES HAMBURG" (also without "AMTLICHE").
bool IsKindLine(QByteArrayView folded);
// The kind word of such a line; kindFolded gets the words between.
KindWord KindFromLine(QByteArrayView folded, QByteArray& kindFolded);
// "FUER DIE DEUTSCHE NORDSEEKUESTE" / "... OSTSEEKUESTE".
std::optional<Coast> CoastLine(QByteArrayView folded);
// "HERAUSGEGEBEN AM MONTAG, DEN 02.10.2023 UM 23:50 UHR GZ": false for
// another line; for this one, legal stays invalid when the time cannot be read.
bool ReadIssueLine(QByteArrayView folded, LegalTime& legal, int& namedWeekday);
// A sea-area warning sentence ("N TO NW 7 LATER."): its mean, or nothing
// when the sentence is not of that form.
std::optional<int> ReadSeaWarning(QByteArrayView folded);

} // namespace bulletins::wodl45
