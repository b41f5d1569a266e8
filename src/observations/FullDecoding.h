#pragma once

#include "observations/ShipObservation.h"

#include <QByteArray>
#include <QList>

class TSynop;

// One line of the full decoding and the group it came from (Windows-1252).
struct DecodedLine
{
    enum Kind { Decoded, Doubtful, Note };
    QByteArray text;
    QByteArray raw;
    Kind kind = Decoded; // Doubtful: a plausibility mark; Note: a check that was skipped
};

// Every group of a report decoded, each line beside its group: the decoder's
// own lines where it has them, then waves, swell, ice accretion, wet bulb,
// sea ice, gusts and what no table covers, then the plausibility marks of
// the record. Texts come from the decoder's loaded table. obs is the record
// of the same report (its time, flags and land check).
QList<DecodedLine> FullDecoding(TSynop& synop, const ShipObservation& obs);
