#pragma once

#include <QString>

// The toolkit's own texts (the buttons of message boxes, the file and print
// dialogs) in the user's language: loads the toolkit's translation for a
// language code such as "de" or "nl" from the toolkit's translations folder
// and replaces the one loaded before. An empty or unknown code, or a missing
// file, leaves the toolkit's English. Returns whether a translation is in use.
bool UseToolkitLanguage(const QString& languageCode);
