#pragma once

#include "platform/Registry.h"

#include <QString>

// The own position entered by hand on the chart: decimal degrees with a
// point, "lat lon" (read back the same in every language). The briefing
// reads it too.
inline const StoredSetting<QString> kChartOwnPositionSetting{kSettingsKey, "ChartOwnPosition"};
