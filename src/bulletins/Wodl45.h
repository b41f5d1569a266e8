#pragma once

#include "bulletins/Gazetteer.h"
#include "bulletins/Text.h"
#include "bulletins/Times.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace bulletins {

// What a bulletin says about one area. Unknown is a state of its own: the
// reader could not read it, and that alerts.
enum class Status { None, Warning, Unknown };

// The level of a warning: from DWD's kind word on the coasts, from the mean
// wind for the sea areas (6-7 strong wind, 8-9 gale, 10-11 storm, 12
// hurricane). Unknown: a warning whose level could not be read.
enum class Level { None, StrongWind, Gale, Storm, Hurricane, Unknown };

// DWD's kind word of a coast block.
enum class KindWord { Missing, StrongWind, Gale, Hurricane, Cancellation, Unknown };

struct SeaAreaReading
{
    const Place* Where = nullptr; // GERMAN BIGHT, WESTERN BALTIC, SOUTHERN BALTIC
    Status State = Status::Unknown;
    Level Strength = Level::Unknown;
    std::optional<int> MeanMax;
    QByteArray Text;     // verbatim, wrapped lines joined by one blank; empty when not found
    bool Doubt = false;  // the name was read with doubt
    bool CutOff = false; // the text ends before its sentence does
};

struct SectionReading
{
    const Place* Where = nullptr;
    Status State = Status::Unknown;
    Level Strength = Level::Unknown;
    std::optional<int> MeanMax;
    std::optional<int> GustMax;
    QByteArray Text;     // verbatim; empty when the block does not name the section
    bool Listed = false; // the block names it
    bool Doubt = false;
    // The text ends before its sentence does: the figures are "at least".
    bool CutOff = false;
};

enum class Coast { NorthSea, Baltic };

struct CoastReading
{
    Coast Which = Coast::NorthSea;
    bool Found = false; // a block for this coast was in the text
    Status State = Status::Unknown;
    Level Strength = Level::Unknown;
    std::optional<int> Number; // "NR."
    KindWord Kind = KindWord::Missing;
    QByteArray KindText; // the kind as written ("STARKWIND-Warnung")
    LegalTime Issued;    // from "herausgegeben am ... GZ"; invalid when not read
    QByteArray Body;     // the no-warning sentence or the sections, verbatim
    // Every section of this coast in gazetteer order; Listed ones carry text.
    QList<SectionReading> Sections;
};

struct Wodl45Reading
{
    Heading Head;               // absent for a piece without heading
    QList<SeaAreaReading> Sea;  // always the three areas, in bulletin order
    QList<CoastReading> Coasts; // always North Sea, Baltic
    Problems Issues;
    // Any area in warning or unknown: the user must be told.
    bool MustAlert() const;
};

// Whether the text holds WODL45 content: its heading, its sea-area part or a
// coast block ("NR." with "AMTLICHE ... DES SEEWETTERDIENSTES HAMBURG").
bool LooksLikeWodl45(const BulletinText& text);

Wodl45Reading ReadWodl45(const BulletinText& text);
Wodl45Reading ReadWodl45(QByteArrayView bytes, const QDateTime& receivedUtc);

// "STARKWIND", "STURM", "ORKAN", "AUFHEBUNG" or "unknown" (also for Missing).
QByteArray KindName(KindWord kind);
// "none", "warning", "unknown".
QByteArray StatusName(Status status);
// "none", "strong wind", "gale", "storm", "hurricane", "unknown".
QByteArray LevelName(Level level);
Level LevelFromMean(int mean);

} // namespace bulletins
