#pragma once

#include <QString>

// The folder of the program file, ending in '/': language files, decoder
// texts, help pages and the logo are looked up here.
QString ProgramFolderPath();

// Where the program writes its files ("Wetter.dat", "log.txt", the raw
// folders): the program folder in a portable layout, the user's data folder
// when the program folder cannot be written (an installed program). Ends in '/'.
QString ChooseDataFolder(const QString& programFolder);

// Looks for a file in a folder ignoring letter case; returns its full path,
// or an empty string when there is none. An exact match wins.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
