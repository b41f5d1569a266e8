#pragma once

#include <QString>

#include <optional>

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
// Where the store lies (the file, or the registry key), for messages.
QString RegStoreLocation();

// A setting declared once, by the module that owns it: where it lives, its
// name, its type and its value while none is stored. Every write goes
// through the store above (written whole, atomically, by QSettings).
// Numbers are stored in decimal and truth as "true"/"false", as the program
// always wrote them; a stored text that is not of the type reads as the
// default.
template <typename T> struct StoredSetting
{
    const char* Key;  // kSettingsKey, kLocalesKey, ...
    const char* Name; // the value's name
    T Default{};

    // The stored value; the default when none is stored or it is unreadable.
    T Read() const;
    // Whether a readable value is stored.
    bool IsStored() const;
    bool Write(const T& value) const;
    bool Remove() const;
};

extern template struct StoredSetting<int>;
extern template struct StoredSetting<bool>;
extern template struct StoredSetting<QString>;

// Tests point the store at a folder of their own (never the user's settings).
void SetRegistryFolderForTests(const QString& folder);
