#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bulletins {

// The reading aid for the fields of the area forecasts ("Wind:",
// "Sicht/Wetter:", "Seegang:"). A field is cut into clauses at commas and
// full stops (not at the comma inside "2,5"); a clause is read only when the
// grammar knows every word of it, otherwise it stays German and is marked
// unread. A field with an unread clause gets no figures: a half-read wind is
// worse than none.
enum class FieldKind { Wind, Weather, Sea };

enum class TermKind {
    Word,      // a word or fixed phrase of the vocabulary: Key ("ANFANGS", "MIT_SCHLECHTER_SICHT")
    Place,     // a part of an area named as the bulletin spells it ("HUMBER"): Key, rendered as is
    Direction, // "SUEDWEST" or "SUEDWEST BIS WEST": Directions
    Turning,   // "NORDWESTDREHEND", "WEST- BIS NORDWESTDREHEND", "DREHEND AUF WEST": Directions
    Veering,   // "RECHTDREHEND" (Key) or "RUECKDREHEND", optionally "AUF" Directions
    Force,     // Bft: Min (== Max without range), About for "UM"
    Gusts,     // Key "BOEEN", "SCHAUERBOEEN", "GEWITTERBOEEN"; Min/Max/About in Bft
    Metres,    // sea state: MinM/MaxM, Below for "UNTER"
};

struct Term
{
    TermKind Kind = TermKind::Word;
    QByteArray Key;
    QList<QByteArray> Directions; // folded direction words ("NORDWEST")
    int Min = 0;
    int Max = 0;
    bool About = false;
    double MinM = 0;
    double MaxM = 0;
    bool Below = false;
    bool operator==(const Term&) const = default;
};

struct Clause
{
    QByteArray De; // the clause verbatim, without its comma or full stop
    bool Known = false;
    QList<Term> Terms; // empty when not known
};

struct FieldReading
{
    FieldKind Kind = FieldKind::Wind;
    QByteArray De; // the whole field verbatim
    QList<Clause> Clauses;
    bool AllKnown() const;

    // Figures, set only when every clause was read.
    QList<QByteArray> Directions;   // of the first wind named ("SUEDWEST", "WEST")
    std::optional<int> ForceMin;    // lowest Bft named
    std::optional<int> ForceMax;    // highest Bft named
    std::optional<int> GustMax;     // highest gust in Bft
    QByteArray GustKind;            // "BOEEN", "SCHAUERBOEEN", "GEWITTERBOEEN"
    QList<QByteArray> Trends;       // trend keys in order ("ZUNEHMEND", "RECHTDREHEND", "DREHEND")
    std::optional<double> SeaMaxM;  // highest sea state in metres
    QByteArray Visibility;          // worst class named: "GUT", "MITTEL", "SCHLECHT", "SEHR_SCHLECHT"
    QList<QByteArray> WeatherWords; // weather keys in order ("REGEN", "NEBELFELDER")
};

// Clause boundaries: a comma or full stop, except one between two digits.
QList<QByteArray> SplitClauses(QByteArrayView field);

Clause ReadClause(FieldKind kind, QByteArrayView clause);
FieldReading ReadField(FieldKind kind, QByteArrayView field);

// Looks up a key of the language files ("Fc.ANFANGS"); the empty text when
// the key is missing.
using Vocabulary = std::function<QString(const QString& key)>;

// key=value lines of a language file (Windows-1252), keys compared ignoring
// case, the first line of a key wins.
Vocabulary VocabularyFromLanguageFile(const QByteArray& bytes);

// A clause in the vocabulary's language; the empty text when the clause is
// unread or the vocabulary lacks a word of it (never half a clause).
QString RenderClause(const Clause& clause, const Vocabulary& words);

// The field in the vocabulary's language: rendered clauses joined by ", ",
// an unread one as «German» with the vocabulary's "not translated" mark.
QString RenderField(const FieldReading& field, const Vocabulary& words);

// The words of the general situation ("Wetterlage") the glossary knows, each
// once, in order: folded word and its key ("TIEF" -> "Fc.S.TIEF"). The prose
// itself is never translated.
struct GlossaryWord
{
    QByteArray De;  // as in the text
    QByteArray Key; // language-file key
};
QList<GlossaryWord> SituationGlossary(QByteArrayView situation);

struct AreaForecast;

// A clause the grammar does not read, as met in the forecasts: the same
// clause (folded) in the same kind of field counts once with its number.
struct UnreadClause
{
    QByteArray De; // as first met
    FieldKind Kind = FieldKind::Wind;
    int Count = 0;
    QDateTime LastUtc; // issue time of the newest forecast it was met in
    QByteArray Where;  // "FQEN50 DEUTSCHE BUCHT DONNERSTAG" of that forecast
};
void CollectUnread(const AreaForecast& forecast, QList<UnreadClause>& into);

// The JSON form of a field: "field", "de", "known", "clauses" (each "de",
// "known", "reading" (null when unread), "text" (null when not rendered)),
// and the figures (null when not read).
QJsonObject FieldJson(const FieldReading& field, const Vocabulary& words);

// One JSON object (UTF-8, one line) in the form of nimbolo-bulletin --read:
// "file", "bulletin", "language", "issued_utc", "situation" ("de",
// "glossary"), "areas" in bulletin order, each "name", "place" and "periods"
// (each "period" and its "fields").
QByteArray ReadingAidJson(const AreaForecast& forecast, const Vocabulary& words, const QString& language,
                          const QString& file = QString());

} // namespace bulletins
