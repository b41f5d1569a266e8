#pragma once

#include "bulletins/ForecastGrammar.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace position {
class PositionHub;
}

namespace briefing {

// A bulletin as received: its bytes (Windows-1252) and when.
struct Source
{
    QByteArray Text;
    QDateTime ReceivedUtc;
};

struct OwnPosition
{
    double Latitude = 0;
    double Longitude = 0;
    QString Origin;   // where it comes from ("entered by hand", "GPS")
    QDateTime FixUtc; // when it was taken or entered; invalid when not known
};

struct Request
{
    QList<QByteArray> Areas; // gazetteer ids; empty: those within the radius of the position
    std::optional<OwnPosition> Position;
    double RadiusNm = 60;
    QDateTime NowUtc;
    QTimeZone Local = QTimeZone::systemTimeZone();
    // Broadcast times (UTC) of the receiver's catalogue per type ("WODL45"),
    // for missed slots and the next broadcast; see ParseSlots.
    QHash<QByteArray, QList<QTime>> Slots;
    // False when the bulletins are not what the receiver heard over the last
    // day (files given by hand): no slot is then called missed.
    bool ReceptionKnown = true;
    // Ship reports within RadiusNm of the position observed this long before
    // NowUtc are listed.
    qint64 ShipWindowSecs = 6 * 3600;
    // The texts of a ship report's doubt marks by their key in the decoder
    // tables ("FLAGPRESSURE"); without it the marks' English names.
    bulletins::Vocabulary MarkTexts;
};

// "05:05h, 06:05h" (the catalogue's form) as times; "---" gives none.
QList<QTime> ParseSlots(QByteArrayView text);

// One line of a block. German holds the official text beside the rendering.
struct Line
{
    QString Text;
    QString German;
    bool Unread = false;  // part of it is German only ("not translated")
    bool Unknown = false; // a state that could not be read: shown framed
    bool Warning = false; // a warning in force
};

// A block of the page. A block whose source is missing or stale keeps its
// place and says so in Note.
struct Block
{
    QByteArray Id; // "head", "reception", "warnings", "situation", "forecast", "changes", "outlook",
                   // "points", "ships", "foot"
    QString Title;
    QString Note;
    QList<Line> Lines;
};

struct Briefing
{
    QString Language;
    QList<Block> Blocks;
    QList<QByteArray> Areas; // the areas it covers
    const Block* Find(QByteArrayView id) const;
};

// Names as the user writes them ("Deutsche Bucht", "German Bight",
// "westliche ostsee") to gazetteer ids; names no place matches go to unknown.
QList<QByteArray> ResolveAreas(const QStringList& names, QStringList* unknown);
// The sea areas and coast sections within radius of a position.
QList<QByteArray> AreasWithin(double latitude, double longitude, double radiusNm);

// The briefing from the bulletins given (any order, any types; those it does
// not use are ignored), texts in the vocabulary's language.
Briefing Compose(const Request& request, const QList<Source>& sources, const bulletins::Vocabulary& words,
                 const QString& language);

// Plain text (UTF-8) and JSON (UTF-8, one object).
QByteArray ToText(const Briefing& briefing);
QByteArray ToJson(const Briefing& briefing);

// "54.2,7.9" or "54.2 7.9" (degrees, north and east positive) as a position
// entered by hand; none when it is no position.
std::optional<OwnPosition> HandEnteredPosition(const QString& latLon, const QDateTime& enteredUtc = {});

// The own position the briefing uses: the one given (command line), else the
// position hub's (its source; the age counts from the fix's reception), else
// the one entered by hand in the chart.
std::optional<OwnPosition> BriefingPosition(const QString& given = QString());
// The hub BriefingPosition asks; nullptr: none (the tool, or the program
// once its hub is gone).
void UsePositionHub(const position::PositionHub* hub);

} // namespace briefing
