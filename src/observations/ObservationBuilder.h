#pragma once

#include "observations/ShipObservation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

class LandMask;

// The record of one ship report, normalised as FindShipReports or
// TSynop::FindReport give it, read by the same group walk as the decoder's
// lines. receivedUtc resolves the day of month to a full date. The
// plausibility checks of the single report run on it (land only with land
// data); the check against the ship's previous report is the store's.
ShipObservation ObservationFromReport(const QByteArray& report, const QDateTime& receivedUtc,
                                      const LandMask* land = nullptr);

// The records of every ship report in a bulletin's bytes (any number of
// "BBXX" blocks), in text order. "NIL" reports and texts too long to be a
// report give none.
QList<ShipObservation> ObservationsFromBulletin(const QByteArray& bulletin, const QDateTime& receivedUtc,
                                                const LandMask* land = nullptr);

// The full date and hour in UTC of an observation sent as day of month and
// hour: the latest such time at or before reception + 12 hours (a clock that
// runs a little ahead must not move an observation back a month). Invalid
// when day or hour cannot be, or no month of the last three has that day.
QDateTime ResolveObservationTime(int day, int hour, const QDateTime& receivedUtc);
