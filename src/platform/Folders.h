#pragma once

#include <QString>

// The folder of the program file, ending in '/': language files, decoder
// texts, help pages and the logo are looked up here.
QString ProgramFolderPath();

// The language file of a language code ("de", "en", "es", "fr", "nl") in the
// program folder; empty for a code we have no file for.
QString LanguageFileOfCode(const QString& code);

// Where the program writes its files ("Wetter.dat", "log.txt", the raw
// folders): the program folder in a portable layout, the user's data folder
// when the program folder cannot be written or lies under a system prefix
// (an installed program, even when run as root). Ends in '/'.
QString ChooseDataFolder(const QString& programFolder);

// Whether a folder lies under a system prefix (/usr, /opt, ...): an
// installed program's files, never a place for the user's data.
bool UnderSystemPrefix(const QString& folder);

// Looks for a file in a folder ignoring letter case; returns its full path,
// or an empty string when there is none. An exact match wins.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
