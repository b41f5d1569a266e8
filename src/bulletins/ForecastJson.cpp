// The reading aid as JSON (nimbolo-bulletin --read).
#include "bulletins/AreaForecast.h"
#include "bulletins/ForecastGrammar.h"
#include "platform/Ansi.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace bulletins {
namespace {

// Decodes bulletin text, which is Windows-1252, for JSON strings.
QJsonValue Text(const QByteArray& windows1252)
{
    return FromAnsi(windows1252);
}

// For keys and words the grammar spells in ASCII.
QJsonValue Latin(const QByteArray& ascii)
{
    return QString::fromLatin1(ascii);
}

QJsonArray Words(const QList<QByteArray>& words)
{
    QJsonArray out;
    for (const QByteArray& w : words)
        out.append(Latin(w));
    return out;
}

QString KindName(TermKind kind)
{
    switch (kind) {
    case TermKind::Word:
        return QStringLiteral("word");
    case TermKind::Place:
        return QStringLiteral("place");
    case TermKind::Direction:
        return QStringLiteral("direction");
    case TermKind::Turning:
        return QStringLiteral("turning");
    case TermKind::Veering:
        return QStringLiteral("veering");
    case TermKind::Force:
        return QStringLiteral("force");
    case TermKind::Gusts:
        return QStringLiteral("gusts");
    case TermKind::Metres:
        return QStringLiteral("metres");
    }
    return {};
}

// Includes only what applies to the kind: "word" when the term has a key, Bft figures for force
// and gusts, metres for sea state.
QJsonObject TermJson(const Term& t)
{
    QJsonObject o{{QStringLiteral("kind"), KindName(t.Kind)}};
    if (!t.Key.isEmpty())
        o.insert(QStringLiteral("word"), Latin(t.Key));
    if (!t.Directions.isEmpty())
        o.insert(QStringLiteral("directions"), Words(t.Directions));
    if (t.Kind == TermKind::Force || t.Kind == TermKind::Gusts) {
        o.insert(QStringLiteral("bft_min"), t.Min);
        o.insert(QStringLiteral("bft_max"), t.Max);
        o.insert(QStringLiteral("about"), t.About);
    }
    if (t.Kind == TermKind::Metres) {
        o.insert(QStringLiteral("m_min"), t.MinM);
        o.insert(QStringLiteral("m_max"), t.MaxM);
        o.insert(QStringLiteral("below"), t.Below);
    }
    return o;
}

QString FieldName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Wind:
        return QStringLiteral("wind");
    case FieldKind::Weather:
        return QStringLiteral("weather");
    case FieldKind::Sea:
        return QStringLiteral("sea");
    }
    return {};
}

// Null in the JSON when the figure was not set, e.g. no gust named or the field not fully read.
template <typename T> QJsonValue Maybe(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

} // namespace

// A known clause can still have a null "text" when the vocabulary lacks one of its words, while
// its "reading" is then the term list.
QJsonObject FieldJson(const FieldReading& field, const Vocabulary& words)
{
    QJsonArray clauses;
    for (const Clause& c : field.Clauses) {
        QJsonValue reading;
        if (c.Known) {
            QJsonArray terms;
            for (const Term& t : c.Terms)
                terms.append(TermJson(t));
            reading = terms;
        }
        const QString text = RenderClause(c, words);
        clauses.append(
            QJsonObject{{QStringLiteral("de"), Text(c.De)},
                        {QStringLiteral("known"), c.Known},
                        {QStringLiteral("reading"), reading},
                        {QStringLiteral("text"), text.isEmpty() ? QJsonValue() : QJsonValue(text)}});
    }
    // A field without clauses counts as known, so its directions and trends come out as empty
    // arrays rather than null.
    const bool known = field.AllKnown();
    return QJsonObject{
        {QStringLiteral("field"), FieldName(field.Kind)},
        {QStringLiteral("de"), Text(field.De)},
        {QStringLiteral("known"), known},
        {QStringLiteral("clauses"), clauses},
        {QStringLiteral("text"), RenderField(field, words)},
        {QStringLiteral("directions"), known ? QJsonValue(Words(field.Directions)) : QJsonValue()},
        {QStringLiteral("bft_min"), Maybe(field.ForceMin)},
        {QStringLiteral("bft_max"), Maybe(field.ForceMax)},
        {QStringLiteral("gust_max"), Maybe(field.GustMax)},
        {QStringLiteral("trends"), known ? QJsonValue(Words(field.Trends)) : QJsonValue()},
        {QStringLiteral("sea_max_m"), Maybe(field.SeaMaxM)},
        {QStringLiteral("visibility"), field.Visibility.isEmpty() ? QJsonValue() : Latin(field.Visibility)},
    };
}

// Merges the unread clauses of every non-empty field of the forecast into into, keyed by field
// kind and folded text; Count grows once per occurrence, even within one forecast.
void CollectUnread(const AreaForecast& forecast, QList<UnreadClause>& into)
{
    for (const ForecastArea& area : forecast.Areas) {
        for (const ForecastEntry& e : area.Entries) {
            // References into e, valid for this loop only.
            const struct
            {
                FieldKind kind;
                const QByteArray& text;
            } parts[] = {{FieldKind::Wind, e.Wind}, {FieldKind::Weather, e.Weather}, {FieldKind::Sea, e.Sea}};
            for (const auto& part : parts) {
                if (part.text.isEmpty())
                    continue;
                for (const Clause& c : ReadField(part.kind, part.text).Clauses) {
                    if (c.Known)
                        continue;
                    const QByteArray folded = Fold(c.De);
                    auto it = std::find_if(into.begin(), into.end(), [&](const UnreadClause& u) {
                        return u.Kind == part.kind && Fold(u.De) == folded;
                    });
                    // A new entry is appended and the iterator taken anew, since append may
                    // reallocate and invalidate the one from find_if.
                    if (it == into.end()) {
                        into.append({c.De, part.kind, 0, {}, {}});
                        it = into.end() - 1;
                    }
                    ++it->Count;
                    // Only a strictly newer issue time moves Where, so forecasts with the same
                    // time keep the first place met.
                    if (!it->LastUtc.isValid() || forecast.IssuedUtc > it->LastUtc) {
                        it->LastUtc = forecast.IssuedUtc;
                        it->Where = forecast.Type + ' ' + area.Name + ' ' + forecast.Periods.value(e.Period);
                    }
                }
            }
        }
    }
}

// Builds the whole reading aid in one pass; each field is read and rendered here, nothing is
// cached.
QByteArray ReadingAidJson(const AreaForecast& forecast, const Vocabulary& words, const QString& language,
                          const QString& file)
{
    QJsonArray glossary;
    // A glossary word the vocabulary lacks gets an empty "text", not null.
    for (const GlossaryWord& g : SituationGlossary(forecast.Situation))
        glossary.append(QJsonObject{{QStringLiteral("de"), Text(g.De)},
                                    {QStringLiteral("text"), words(QString::fromLatin1(g.Key))}});
    QJsonArray areas;
    for (const ForecastArea& area : forecast.Areas) {
        QJsonArray periods;
        for (const ForecastEntry& e : area.Entries) {
            QJsonArray fields;
            // Fields appear in the order wind, weather, sea, and only those with text.
            if (!e.Wind.isEmpty())
                fields.append(FieldJson(ReadField(FieldKind::Wind, e.Wind), words));
            if (!e.Weather.isEmpty())
                fields.append(FieldJson(ReadField(FieldKind::Weather, e.Weather), words));
            if (!e.Sea.isEmpty())
                fields.append(FieldJson(ReadField(FieldKind::Sea, e.Sea), words));
            periods.append(QJsonObject{{QStringLiteral("period"), Latin(forecast.Periods.value(e.Period))},
                                       {QStringLiteral("fields"), fields}});
        }
        // "place" is null when the area has no known location.
        areas.append(
            QJsonObject{{QStringLiteral("name"), Text(area.Name)},
                        {QStringLiteral("place"),
                         area.Where ? QJsonValue(QString::fromLatin1(area.Where->Id)) : QJsonValue()},
                        {QStringLiteral("periods"), periods}});
    }
    // QJsonObject keeps keys sorted, so the output order differs from the order written here.
    QJsonObject o{
        {QStringLiteral("bulletin"), Latin(forecast.Type)},
        {QStringLiteral("language"), language},
        {QStringLiteral("issued_utc"),
         forecast.IssuedUtc.isValid() ? QJsonValue(forecast.IssuedUtc.toString(Qt::ISODate)) : QJsonValue()},
        {QStringLiteral("situation"), QJsonObject{{QStringLiteral("de"), Text(forecast.Situation)},
                                                  {QStringLiteral("glossary"), glossary}}},
        {QStringLiteral("areas"), areas},
    };
    // "file" is left out entirely, not set to null, when no file is given.
    if (!file.isEmpty())
        o.insert(QStringLiteral("file"), file);
    // Compact form keeps the object on one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace bulletins
