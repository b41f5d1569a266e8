/*
 * Turns the German text of an area-forecast field into typed terms, and renders those terms in
 * another language from a key/value vocabulary. ReadField cuts the field with SplitClauses, then
 * ReadClause splits each clause into folded words and drives Parser::Step until the words run out.
 * Only when every clause is read does ReadField gather the terms into figures such as force range,
 * highest gust, sea state and worst visibility. Rendering goes the other way: RenderField asks
 * RenderClause for each clause, which asks RenderTerm for each term, and an empty text at any
 * level leaves the whole clause untranslated rather than half shown. The table kWords is shared by
 * Phrase when parsing, by FindEntry when gathering figures, and by rendering through its keys
 * prefixed "Fc.".
 */
#include "bulletins/ForecastGrammar.h"

#include "bulletins/Text.h"
#include "platform/Ansi.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace bulletins {
namespace {

// What a vocabulary word adds to a field's figures.
enum class Role { Plain, Trend, Weather, Visibility };

struct Entry
{
    const char* Words; // folded, blank between words
    // Language-file key without the "Fc." prefix; Phrase copies it into Term.Key, and FindEntry
    // looks it up again from there.
    const char* Key;
    // Decides which figure list of FieldReading, if any, ReadField adds the word to.
    Role What;
    const char* Class; // visibility class for Role::Visibility
};

// Words and fixed phrases of the area forecasts, as DWD writes them. A word
// missing here makes its clause unread: add it together with its renderings
// in every language file (keys "Fc.<Key>").
const Entry kWords[] = {
    // time
    {"ANFANGS", "ANFANGS", Role::Plain, nullptr},
    {"SPAETER", "SPAETER", Role::Plain, nullptr},
    {"VORUEBERGEHEND", "VORUEBERGEHEND", Role::Plain, nullptr},
    {"ZEITWEISE", "ZEITWEISE", Role::Plain, nullptr},
    {"NACHTS", "NACHTS", Role::Plain, nullptr},
    {"TAGSUEBER", "TAGSUEBER", Role::Plain, nullptr},
    {"ALLMAEHLICH", "ALLMAEHLICH", Role::Plain, nullptr},
    {"LANGSAM", "LANGSAM", Role::Plain, nullptr},
    {"RASCH", "RASCH", Role::Plain, nullptr},
    // place
    {"STRICHWEISE", "STRICHWEISE", Role::Plain, nullptr},
    {"SONST", "SONST", Role::Plain, nullptr},
    {"NORDTEIL", "NORDTEIL", Role::Plain, nullptr},
    {"SUEDTEIL", "SUEDTEIL", Role::Plain, nullptr},
    {"OSTTEIL", "OSTTEIL", Role::Plain, nullptr},
    {"WESTTEIL", "WESTTEIL", Role::Plain, nullptr},
    {"UND", "UND", Role::Plain, nullptr},
    {"DABEI", "DABEI", Role::Plain, nullptr},
    // wind
    {"SCHWACHWINDIG", "SCHWACHWINDIG", Role::Plain, nullptr},
    {"WECHSELNDE RICHTUNGEN", "WECHSELNDE_RICHTUNGEN", Role::Plain, nullptr},
    {"NOERDLICHE WINDE", "NOERDLICHE_WINDE", Role::Plain, nullptr},
    {"NORDOESTLICHE WINDE", "NORDOESTLICHE_WINDE", Role::Plain, nullptr},
    {"OESTLICHE WINDE", "OESTLICHE_WINDE", Role::Plain, nullptr},
    {"SUEDOESTLICHE WINDE", "SUEDOESTLICHE_WINDE", Role::Plain, nullptr},
    {"SUEDLICHE WINDE", "SUEDLICHE_WINDE", Role::Plain, nullptr},
    {"SUEDWESTLICHE WINDE", "SUEDWESTLICHE_WINDE", Role::Plain, nullptr},
    {"WESTLICHE WINDE", "WESTLICHE_WINDE", Role::Plain, nullptr},
    {"NORDWESTLICHE WINDE", "NORDWESTLICHE_WINDE", Role::Plain, nullptr},
    {"ZUNEHMEND", "ZUNEHMEND", Role::Trend, nullptr},
    {"ABNEHMEND", "ABNEHMEND", Role::Trend, nullptr},
    {"ABFLAUEND", "ABFLAUEND", Role::Trend, nullptr},
    {"AUFFRISCHEND", "AUFFRISCHEND", Role::Trend, nullptr},
    // weather
    {"REGEN", "REGEN", Role::Weather, nullptr},
    {"SPRUEHREGEN", "SPRUEHREGEN", Role::Weather, nullptr},
    {"SCHAUER", "SCHAUER", Role::Weather, nullptr},
    {"REGENSCHAUER", "REGENSCHAUER", Role::Weather, nullptr},
    {"GEWITTER", "GEWITTER", Role::Weather, nullptr},
    {"SCHNEE", "SCHNEE", Role::Weather, nullptr},
    {"SCHNEEREGEN", "SCHNEEREGEN", Role::Weather, nullptr},
    {"SCHNEESCHAUER", "SCHNEESCHAUER", Role::Weather, nullptr},
    {"DIESIG", "DIESIG", Role::Weather, nullptr},
    {"NEBEL", "NEBEL", Role::Visibility, "NEBEL"},
    {"NEBELFELDER", "NEBELFELDER", Role::Visibility, "NEBEL"},
    {"KUESTENNEBEL", "KUESTENNEBEL", Role::Visibility, "NEBEL"},
    {"KUESTENNEBELFELDER", "KUESTENNEBELFELDER", Role::Visibility, "NEBEL"},
    // visibility
    {"GUTE SICHT", "GUTE_SICHT", Role::Visibility, "GUT"},
    {"MITTLERE SICHT", "MITTLERE_SICHT", Role::Visibility, "MITTEL"},
    {"SCHLECHTE SICHT", "SCHLECHTE_SICHT", Role::Visibility, "SCHLECHT"},
    {"MIT GUTER SICHT", "MIT_GUTER_SICHT", Role::Visibility, "GUT"},
    {"MIT MITTLERER SICHT", "MIT_MITTLERER_SICHT", Role::Visibility, "MITTEL"},
    {"MIT SCHLECHTER SICHT", "MIT_SCHLECHTER_SICHT", Role::Visibility, "SCHLECHT"},
    {"MIT SEHR SCHLECHTER SICHT", "MIT_SEHR_SCHLECHTER_SICHT", Role::Visibility, "NEBEL"},
};

// Exact folded words only, so compounds such as "NORDWESTDREHEND" or "WEST-" are matched through
// DirectionWith or by chopping the hyphen first.
const char* const kDirections[] = {"NORD", "NORDOST",  "OST",  "SUEDOST",
                                   "SUED", "SUEDWEST", "WEST", "NORDWEST"};

// Parts of sea areas the forecasts name for part of an area ("Humber anfangs 5").
const char* const kPartNames[] = {"HUMBER", "THEMSE",  "DOGGER",   "UTSIRA",
                                  "VIKING", "FORTIES", "BORNHOLM", "GOTLAND"};

// Gust words that open a Gusts term; the word itself becomes the term's Key and picks its
// rendering.
const char* const kGusts[] = {"BOEEN", "SCHAUERBOEEN", "GEWITTERBOEEN"};

// Orders the visibility classes from good (1) to fog (4) so ReadField can keep the worst; any
// other text ranks 0 and never wins.
int VisibilityRank(QByteArrayView cls)
{
    if (cls == "GUT")
        return 1;
    if (cls == "MITTEL")
        return 2;
    if (cls == "SCHLECHT")
        return 3;
    if (cls == "NEBEL")
        return 4;
    return 0;
}

bool IsDirection(QByteArrayView word)
{
    return std::any_of(std::begin(kDirections), std::end(kDirections),
                       [&](const char* d) { return word == d; });
}

bool IsGust(QByteArrayView word)
{
    return std::any_of(std::begin(kGusts), std::end(kGusts), [&](const char* g) { return word == g; });
}

bool IsPartName(QByteArrayView word)
{
    return std::any_of(std::begin(kPartNames), std::end(kPartNames),
                       [&](const char* p) { return word == p; });
}

// A Beaufort force: at most two characters that Digits accepts, and no more than 12, so "13" or
// "005" leave the clause unread.
std::optional<int> Beaufort(QByteArrayView word)
{
    const std::optional<int> n = word.size() <= 2 ? Digits(word) : std::nullopt;
    if (n && *n <= 12)
        return n;
    return std::nullopt;
}

// "2", "2,5" (one digit after the comma); a sea state up to 20 m.
std::optional<double> Metres(QByteArrayView word)
{
    // Example "2,5": comma 1, whole "2" gives 2, tenth "5" adds 0.5, giving 2.5; "2,50" fails
    // because exactly one digit must follow the comma, and "21" fails the 20 m limit.
    const qsizetype comma = word.indexOf(',');
    const QByteArrayView whole = comma < 0 ? word : word.first(comma);
    const std::optional<int> w = whole.size() <= 2 ? Digits(whole) : std::nullopt;
    if (!w)
        return std::nullopt;
    double value = *w;
    if (comma >= 0) {
        const QByteArrayView tenth = word.sliced(comma + 1);
        const std::optional<int> t = tenth.size() == 1 ? Digits(tenth) : std::nullopt;
        if (!t)
            return std::nullopt;
        value += *t / 10.0;
    }
    if (value > 20)
        return std::nullopt;
    return value;
}

// A direction word with a suffix ("NORDWESTDREHEND" -> "NORDWEST").
std::optional<QByteArray> DirectionWith(QByteArrayView word, QByteArrayView suffix)
{
    // Example: word "NORDWESTDREHEND", suffix "DREHEND" leaves "NORDWEST", which is a direction; a
    // base outside kDirections yields nothing.
    if (!word.endsWith(suffix))
        return std::nullopt;
    const QByteArrayView base = word.first(word.size() - suffix.size());
    if (!IsDirection(base))
        return std::nullopt;
    return base.toByteArray();
}

struct Parser
{
    FieldKind Kind;
    // Views into the folded clause owned by ReadClause, so a Parser must not outlive that buffer;
    // terms copy what they keep with toByteArray.
    QList<QByteArrayView> W;
    qsizetype I = 0;
    // The terms read so far; ReadClause takes them only if every Step succeeds.
    QList<Term> Terms;

    // Past the last word this gives an empty view, so look-ahead comparisons simply fail instead
    // of reading out of range.
    QByteArrayView At(qsizetype k) const { return I + k < W.size() ? W[I + k] : QByteArrayView(); }

    // "D" or "D BIS D" from position k; the words taken.
    qsizetype Directions(qsizetype k, QList<QByteArray>& out) const
    {
        if (!IsDirection(At(k)))
            return 0;
        out = {At(k).toByteArray()};
        // Only "D BIS D" takes three words; a dangling "BIS" is left for the next Step.
        if (At(k + 1) == "BIS" && IsDirection(At(k + 2))) {
            out.append(At(k + 2).toByteArray());
            return 3;
        }
        return 1;
    }

    // "[UM] N [BIS M]" from position k into term; the words taken.
    qsizetype Figures(qsizetype k, Term& term) const
    {
        // Sets About on term even when no number follows; callers then drop or overwrite the term.
        qsizetype taken = 0;
        if (At(k) == "UM") {
            term.About = true;
            ++taken;
        }
        const std::optional<int> a = Beaufort(At(k + taken));
        if (!a)
            return 0;
        // A single figure sets both ends, so "5" reads as Min 5, Max 5.
        term.Min = term.Max = *a;
        ++taken;
        if (At(k + taken) == "BIS") {
            const std::optional<int> b = Beaufort(At(k + taken + 1));
            // A range must not fall: "6 BIS 5" makes the whole figure unread rather than swapped.
            if (!b || *b < *a)
                return 0;
            term.Max = *b;
            taken += 2;
        }
        return taken;
    }

    bool Phrase()
    {
        // longest fixed phrase first
        qsizetype best = 0;
        const Entry* found = nullptr;
        for (const Entry& e : kWords) {
            const QList<QByteArray> words = QByteArray(e.Words).split(' ');
            // Entries not longer than the best match so far are skipped, so the longest phrase
            // wins and among equal lengths the earlier entry.
            if (words.size() <= best)
                continue;
            bool all = true;
            for (qsizetype k = 0; k < words.size() && all; ++k)
                all = At(k) == words[k];
            if (all) {
                best = words.size();
                found = &e;
            }
        }
        if (!found)
            return false;
        Term t;
        t.Key = found->Key;
        Terms.append(t);
        // Consumes every word of the matched phrase, e.g. 3 for "MIT GUTER SICHT".
        I += best;
        return true;
    }

    // Tries the forms in a fixed order: turning and veering in every field, then the field's own
    // figures, then place names, then the vocabulary; it returns false when nothing fits, which
    // makes the clause unread.
    bool Step()
    {
        const QByteArrayView w = At(0);
        Term t;
        // "WEST- BIS NORDWESTDREHEND"
        if (w.endsWith('-') && IsDirection(w.chopped(1)) && At(1) == "BIS") {
            if (const auto to = DirectionWith(At(2), "DREHEND")) {
                t.Kind = TermKind::Turning;
                t.Directions = {w.chopped(1).toByteArray(), *to};
                Terms.append(t);
                I += 3;
                return true;
            }
            return false;
        }
        if (const auto to = DirectionWith(w, "DREHEND")) {
            t.Kind = TermKind::Turning;
            t.Directions = {*to};
            Terms.append(t);
            I += 1;
            return true;
        }
        // "DREHEND AUF WEST BIS NORDWEST" takes 2 words plus the three taken by Directions, five
        // in all.
        if (w == "DREHEND" && At(1) == "AUF") {
            const qsizetype n = Directions(2, t.Directions);
            if (!n)
                return false;
            t.Kind = TermKind::Turning;
            Terms.append(t);
            I += 2 + n;
            return true;
        }
        // The bare word is a full term; "AUF" commits to directions, and without any the clause is
        // unread.
        if (w == "RECHTDREHEND" || w == "RUECKDREHEND") {
            t.Kind = TermKind::Veering;
            t.Key = w.toByteArray();
            qsizetype n = 1;
            if (At(1) == "AUF") {
                const qsizetype d = Directions(2, t.Directions);
                if (!d)
                    return false;
                n = 2 + d;
            }
            Terms.append(t);
            I += n;
            return true;
        }
        // Directions come before Figures, so "SUEDWEST 5" is read in two Steps: a Direction term,
        // then a Force term.
        if (Kind == FieldKind::Wind) {
            if (const qsizetype n = Directions(0, t.Directions)) {
                t.Kind = TermKind::Direction;
                Terms.append(t);
                I += n;
                return true;
            }
            if (const qsizetype n = Figures(0, t)) {
                t.Kind = TermKind::Force;
                Terms.append(t);
                I += n;
                return true;
            }
            // Example "SCHAUERBOEEN VON 8 BEAUFORT": n becomes 2 after "VON", Figures takes 1 word
            // (n 3), "BEAUFORT" makes n 4, giving Min = Max = 8 and Key SCHAUERBOEEN.
            if (IsGust(w)) {
                qsizetype n = 1;
                if (At(n) == "VON")
                    ++n;
                const qsizetype f = Figures(n, t);
                if (!f)
                    return false;
                n += f;
                if (At(n) == "BEAUFORT")
                    ++n;
                t.Kind = TermKind::Gusts;
                t.Key = w.toByteArray();
                Terms.append(t);
                I += n;
                return true;
            }
        }
        // Example "1 BIS 2,5 METER" gives MinM 1 and MaxM 2.5 over four words; the comma survives
        // because SplitClauses does not cut between digits.
        if (Kind == FieldKind::Sea) {
            qsizetype n = 0;
            if (At(0) == "UNTER") {
                t.Below = true;
                n = 1;
            }
            if (const auto a = Metres(At(n))) {
                t.MinM = t.MaxM = *a;
                ++n;
                // After "UNTER" no range is read, so "UNTER 1 BIS 2 METER" is unread.
                if (!t.Below && At(n) == "BIS") {
                    const auto b = Metres(At(n + 1));
                    if (!b || *b < *a)
                        return false;
                    t.MaxM = *b;
                    n += 2;
                }
                // A number without "METER" fails the clause rather than falling through to the
                // vocabulary.
                if (At(n) != "METER")
                    return false;
                t.Kind = TermKind::Metres;
                Terms.append(t);
                I += n + 1;
                return true;
            }
        }
        // Place names are read in wind and sea fields only; in a weather field such a word must
        // come from the vocabulary or the clause stays unread.
        if (Kind != FieldKind::Weather && IsPartName(w)) {
            t.Kind = TermKind::Place;
            t.Key = w.toByteArray();
            Terms.append(t);
            I += 1;
            return true;
        }
        // The vocabulary comes last so that its words never shadow the structured forms above.
        return Phrase();
    }
};

// Linear search of kWords by key; keys are unique, so the first hit is the only one.
const Entry* FindEntry(QByteArrayView key)
{
    for (const Entry& e : kWords)
        if (key == e.Key)
            return &e;
    return nullptr;
}

// Replaces "%1", "%2", … in the vocabulary text with args; a missing text or any empty argument
// yields the empty text, which RenderClause passes up as an untranslated clause.
QString Fill(const Vocabulary& words, const QString& key, const QStringList& args)
{
    QString text = words(key);
    if (text.isEmpty())
        return {};
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i].isEmpty())
            return {};
        text.replace(QLatin1Char('%') + QString::number(i + 1), args[i]);
    }
    return text;
}

// Example Min 5, Max 6, About false: Fill of "Fc.ForceRange" with {"5","6"}; a single force
// without "UM" is the bare number and needs no vocabulary.
QString Figures(const Term& t, const Vocabulary& words)
{
    const QString a = QString::number(t.Min);
    const QString b = QString::number(t.Max);
    if (t.Min == t.Max)
        return t.About ? Fill(words, QStringLiteral("Fc.ForceAbout"), {a}) : a;
    return Fill(words, t.About ? QStringLiteral("Fc.ForceAboutRange") : QStringLiteral("Fc.ForceRange"),
                {a, b});
}

// A missing direction name gives an empty string, which leaves the result empty for one direction
// and makes Fill fail for two, so the clause falls back to German.
QString DirectionsText(const QList<QByteArray>& dirs, const Vocabulary& words)
{
    QStringList names;
    for (const QByteArray& d : dirs)
        names.append(words(QStringLiteral("Fc.Dir.") + QString::fromLatin1(d)));
    if (names.size() == 1)
        return names[0];
    return Fill(words, QStringLiteral("Fc.DirRange"), names);
}

// Example 2.0 gives "2" and 2.5 gives "2.5"; the dot is then replaced by the vocabulary's
// separator, and stays a dot when it has none.
QString MetresNumber(double m, const Vocabulary& words)
{
    QString text = QString::number(m, 'f', m == static_cast<int>(m) ? 0 : 1);
    const QString separator = words(QStringLiteral("Fc.DecimalSeparator"));
    if (!separator.isEmpty())
        text.replace(QLatin1Char('.'), separator);
    return text;
}

// Each kind takes its text from keys prefixed "Fc."; an empty result marks the term, and so its
// clause, as not renderable.
QString RenderTerm(const Term& t, const Vocabulary& words)
{
    switch (t.Kind) {
    case TermKind::Word:
        return words(QStringLiteral("Fc.") + QString::fromLatin1(t.Key));
    case TermKind::Place:
        // Place names are not translated, only recased: "HUMBER" becomes "Humber".
        return QString::fromLatin1(t.Key.left(1) + t.Key.mid(1).toLower());
    case TermKind::Direction:
        return DirectionsText(t.Directions, words);
    case TermKind::Turning:
        return Fill(words, QStringLiteral("Fc.Turning"), {DirectionsText(t.Directions, words)});
    case TermKind::Veering:
        // Veering without directions uses the key as read; with them it uses the key plus "_AUF",
        // e.g. "Fc.RECHTDREHEND_AUF".
        if (t.Directions.isEmpty())
            return words(QStringLiteral("Fc.") + QString::fromLatin1(t.Key));
        return Fill(words, QStringLiteral("Fc.") + QString::fromLatin1(t.Key) + QStringLiteral("_AUF"),
                    {DirectionsText(t.Directions, words)});
    case TermKind::Force:
        return Figures(t, words);
    case TermKind::Gusts:
        return Fill(words, QStringLiteral("Fc.") + QString::fromLatin1(t.Key), {Figures(t, words)});
    case TermKind::Metres: {
        QString m = t.MinM == t.MaxM ? Fill(words, QStringLiteral("Fc.Metres"), {MetresNumber(t.MinM, words)})
                                     : Fill(words, QStringLiteral("Fc.MetresRange"),
                                            {MetresNumber(t.MinM, words), MetresNumber(t.MaxM, words)});
        return t.Below ? Fill(words, QStringLiteral("Fc.Below"), {m}) : m;
    }
    }
    return {};
}

// Words of the general situation a reader of the German prose needs most.
const char* const kSituationWords[] = {
    "TIEF",
    "HOCH",
    "RANDTIEF",
    "STURMTIEF",
    "ORKANTIEF",
    "TIEFDRUCKGEBIET",
    "HOCHDRUCKGEBIET",
    "HOCHDRUCKBRUECKE",
    "HOCHDRUCKZONE",
    "TIEFDRUCKRINNE",
    "RINNE",
    "TROG",
    "KEIL",
    "ZWISCHENHOCH",
    "FRONT",
    "KALTFRONT",
    "WARMFRONT",
    "OKKLUSION",
    "FRONTENSYSTEM",
    "AUSLAEUFER",
    "VERTIEFUNG",
    "ABSCHWAECHUNG",
    "VERSTAERKUNG",
    "ZIEHT",
    "WANDERT",
    "VERLAGERT",
    "SCHWAECHT",
    "NORDWAERTS",
    "OSTWAERTS",
    "SUEDWAERTS",
    "WESTWAERTS",
    "NORDOSTWAERTS",
    "SUEDOSTWAERTS",
    "SUEDWESTWAERTS",
    "NORDWESTWAERTS",
    "QUASISTATIONAER",
};

} // namespace

// True for a field with no clauses, since all_of holds on an empty range.
bool FieldReading::AllKnown() const
{
    return std::all_of(Clauses.begin(), Clauses.end(), [](const Clause& c) { return c.Known; });
}

QList<QByteArray> SplitClauses(QByteArrayView field)
{
    QList<QByteArray> out;
    QByteArray current;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // Example "2,5": the comma has digits on both sides, so it stays inside the clause; the
        // first and last characters never count as between.
        const bool between = i > 0 && i + 1 < field.size() && isDigit(field[i - 1]) && isDigit(field[i + 1]);
        if ((c == ',' || c == '.') && !between) {
            const QByteArray piece = current.simplified();
            if (!piece.isEmpty())
                out.append(piece);
            current.clear();
        } else {
            current += c;
        }
    }
    const QByteArray piece = current.simplified();
    if (!piece.isEmpty())
        out.append(piece);
    return out;
}

Clause ReadClause(FieldKind kind, QByteArrayView clause)
{
    Clause c;
    c.De = clause.toByteArray().simplified();
    const QByteArray folded = Fold(c.De);
    // Words are split at single blanks of the folded text; empty runs are skipped, so any doubled
    // blanks do no harm.
    Parser p{kind, {}, 0, {}};
    qsizetype start = 0;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        if (i == folded.size() || folded[i] == ' ') {
            if (i > start)
                p.W.append(QByteArrayView(folded).sliced(start, i - start));
            start = i + 1;
        }
    }
    // A clause without words stays unread, with Known false.
    if (p.W.isEmpty())
        return c;
    // One failing Step leaves the clause unread with no terms, never partly read.
    while (p.I < p.W.size())
        if (!p.Step())
            return c;
    c.Known = true;
    c.Terms = p.Terms;
    return c;
}

FieldReading ReadField(FieldKind kind, QByteArrayView field)
{
    FieldReading r;
    r.Kind = kind;
    r.De = field.toByteArray().simplified();
    // Each piece is read on its own, so an unread clause does not stop the clauses after it from
    // being read.
    for (const QByteArray& piece : SplitClauses(field))
        r.Clauses.append(ReadClause(kind, piece));
    // No figures at all unless every clause was read and there is at least one.
    if (r.Clauses.isEmpty() || !r.AllKnown())
        return r;
    // The worst visibility rank seen so far; 0 ranks below every class.
    int visibility = 0;
    for (const Clause& c : std::as_const(r.Clauses)) {
        for (const Term& t : c.Terms) {
            switch (t.Kind) {
            case TermKind::Direction:
                // Only the first Direction term counts; later winds of the field do not replace
                // it.
                if (r.Directions.isEmpty())
                    r.Directions = t.Directions;
                break;
            case TermKind::Force:
                // value_or seeds the first force with its own figure; example "4 BIS 5, SPAETER 6"
                // gives ForceMin 4 and ForceMax 6.
                r.ForceMin = std::min(r.ForceMin.value_or(t.Min), t.Min);
                r.ForceMax = std::max(r.ForceMax.value_or(t.Max), t.Max);
                break;
            case TermKind::Gusts:
                // Strict greater keeps the kind named first among gusts of equal force.
                if (!r.GustMax || t.Max > *r.GustMax) {
                    r.GustMax = t.Max;
                    r.GustKind = t.Key;
                }
                break;
            case TermKind::Turning:
                r.Trends.append("DREHEND");
                break;
            case TermKind::Veering:
                r.Trends.append(t.Key);
                break;
            case TermKind::Metres:
                r.SeaMaxM = std::max(r.SeaMaxM.value_or(t.MaxM), t.MaxM);
                break;
            case TermKind::Word:
                if (const Entry* e = FindEntry(t.Key)) {
                    if (e->What == Role::Trend)
                        r.Trends.append(t.Key);
                    // Fog classes (rank 4) count as weather too, so NEBELFELDER appears both here
                    // and as Visibility.
                    if (e->What == Role::Weather ||
                        (e->What == Role::Visibility && VisibilityRank(e->Class) == 4))
                        r.WeatherWords.append(t.Key);
                    // Example "MITTLERE SICHT, SPAETER NEBELFELDER": rank 2, then 4, so Visibility
                    // ends as "NEBEL".
                    if (e->What == Role::Visibility && VisibilityRank(e->Class) > visibility) {
                        visibility = VisibilityRank(e->Class);
                        r.Visibility = e->Class;
                    }
                }
                break;
            case TermKind::Place:
                break;
            }
        }
    }
    return r;
}

// Lines end at LF, CR or NUL, so CRLF leaves empty lines, which are skipped for lack of "=".
Vocabulary VocabularyFromLanguageFile(const QByteArray& bytes)
{
    QHash<QString, QString> table;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r' && bytes[end] != '\0')
            ++end;
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        const qsizetype eq = line.indexOf('=');
        // A line starting with "=" has no key and is skipped; the key is not trimmed, so blanks
        // before "=" become part of it.
        if (eq > 0) {
            const QString key = QString::fromLatin1(line.first(eq)).toCaseFolded();
            // The first line of a key wins; later duplicates are ignored.
            if (!table.contains(key))
                table.insert(key, FromAnsi(line.constData() + eq + 1, line.size() - eq - 1));
        }
        start = end + 1;
    }
    // The table is captured by value, so the returned lookup outlives bytes; a missing key gives
    // the empty string.
    return [table](const QString& key) { return table.value(key.toCaseFolded()); };
}

// Any term without text empties the whole clause, which RenderField then shows in German.
QString RenderClause(const Clause& clause, const Vocabulary& words)
{
    if (!clause.Known)
        return {};
    QStringList parts;
    for (const Term& t : clause.Terms) {
        const QString text = RenderTerm(t, words);
        if (text.isEmpty())
            return {};
        parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

QString RenderField(const FieldReading& field, const Vocabulary& words)
{
    QStringList parts;
    const QString mark = words(QStringLiteral("Fc.NotTranslated"));
    for (const Clause& c : field.Clauses) {
        const QString text = RenderClause(c, words);
        // Untranslated clauses appear as the German text in guillemets, followed by the
        // vocabulary's mark, or by English "not translated" when the vocabulary lacks it.
        if (text.isEmpty())
            parts.append(QStringLiteral("\u00AB%1\u00BB (%2)")
                             .arg(FromAnsi(c.De), mark.isEmpty() ? QStringLiteral("not translated") : mark));
        else
            parts.append(text);
    }
    QString out = parts.join(QStringLiteral(", "));
    // Only the first character is raised; when the field starts with an untranslated clause, that
    // character is the guillemet and nothing changes.
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    return out;
}

// Collects words as they appear, folds each and keeps those in kSituationWords, once each, in
// order of first appearance, with the spelling of that first appearance.
QList<GlossaryWord> SituationGlossary(QByteArrayView situation)
{
    QList<GlossaryWord> out;
    QByteArray word;
    auto flush = [&] {
        if (word.isEmpty())
            return;
        const QByteArray folded = Fold(word);
        for (const auto& s : kSituationWords) {
            if (folded == s && std::none_of(out.begin(), out.end(), [&](const GlossaryWord& g) {
                    // sliced(5) drops the "Fc.S." prefix so an earlier entry compares by its
                    // folded word.
                    return g.Key.sliced(5) == folded;
                })) {
                out.append({word, QByteArray("Fc.S.") + folded});
                break;
            }
        }
        word.clear();
    };
    for (const char c : situation) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0xC0 up count as letters, so Windows-1252 words with umlauts or ß stay whole
        // instead of being cut there.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0)
            word += c;
        else
            flush();
    }
    flush();
    return out;
}

} // namespace bulletins
