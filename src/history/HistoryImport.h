#pragma once

#include "history/History.h"

#include <QString>

struct ImportCounts
{
    int Found = 0;
    int Added = 0;
    int Copies = 0; // garbled copies of bulletins kept before
    int Known = 0;
    int Failed = 0;
    // Dated by the file's time: their heading has no time of issue (the
    // others are dated by their heading, the file's time giving month and
    // year only).
    int DatedByFile = 0;
};

// Puts the bulletins of a saved text file, a raw copy or a bulletin file into
// the history (source: file; received: when the file was last written), in
// one transaction. False with the reason when the file cannot be read or the
// history is off.
bool ImportBulletinFile(THistory& history, const QString& path, ImportCounts& counts, QString& error);
