#pragma once

#include <QString>

// The per-user settings store. Key paths and value names keep the shape of the
// registry they stood in on Windows ("Software\Ostrella\PC Nimbolo\Settings");
// underneath it is QSettings for organisation "Ostrella", application
// "PC Nimbolo": the registry on Windows, an INI file under the user's config
// folder elsewhere.
enum class RegRoot { CurrentUser };

inline constexpr char kProgramKey[] = "Software\\Ostrella\\PC Nimbolo";
inline constexpr char kSettingsKey[] = "Software\\Ostrella\\PC Nimbolo\\Settings";
inline constexpr char kLocalesKey[] = "Software\\Ostrella\\PC Nimbolo\\Locales";

// Sets value to the stored string (empty when missing); true only when a
// non-empty value was read.
bool ReadRegKeySZ(RegRoot root, const QString& keyPath, const QString& valueName, QString& value);
// Stores one string value; false when the store cannot be written.
bool WriteRegKeySZ(RegRoot root, const QString& keyPath, const QString& valueName, const QString& value);
// Removes one value; true when it existed and is gone.
bool DeleteRegValue(RegRoot root, const QString& keyPath, const QString& valueName);

bool RegValueExists(RegRoot root, const QString& keyPath, const QString& valueName);
// Whether the store can take writes at all.
bool RegStoreWritable();

// Tests point the store at a folder of their own (never the user's settings).
void SetRegistryFolderForTests(const QString& folder);
