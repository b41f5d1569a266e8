#pragma once

#include "store/WetterData.h"

#include <QString>

// What the user is told about the archive, in the current language: at the
// start when it could not be read or is damaged, at the end when it could not
// be written or was saved under another name. Empty when there is nothing to
// say.
QString ArchiveLoadText(const ArchiveLoad& load);
QString ArchiveSaveText(const ArchiveSave& save);
