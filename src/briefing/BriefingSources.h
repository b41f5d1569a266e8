#pragma once

#include "briefing/Briefing.h"

#include <QDateTime>
#include <QList>

class THistoryReader;

namespace briefing {

// The bulletins a briefing uses from the history: the last issues of WODL45,
// FQEN50 and FQEN51 (enough to see since when a warning stands and what
// changed), the point forecasts of the last days and the ship reports of the
// last hours, each with its last reception. False when the history cannot be read.
bool SourcesFromHistory(THistoryReader& reader, const QDateTime& nowUtc, QList<Source>& sources);

} // namespace briefing
