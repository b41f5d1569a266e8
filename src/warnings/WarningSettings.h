#pragma once

#include "platform/Registry.h"

#include <QString>

namespace warnings {

// The sea areas the user picked: their ids, sorted and joined by ",", or
// "-" for a choice of none. The briefing reads them too.
inline const StoredSetting<QString> kMyAreasSetting{kSettingsKey, "WarningAreas"};

} // namespace warnings
