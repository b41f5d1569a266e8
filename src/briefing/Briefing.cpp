/*
 * Turns received bulletin texts into a briefing made of titled blocks. Compose first collects ship
 * reports, counting each report only once. It then reads each source into a Read with an effective
 * time and a heading, sorts them newest first, and takes the areas from the request or from the
 * radius around the own position. Ten block builders then run in a fixed order over these lists,
 * and ToText and ToJson render the result. Every visible word goes through the Vocabulary, which
 * falls back to the key itself. Free helpers parse reception slots, resolve area names and find
 * the own position: a hand entry first, then the hub set by UsePositionHub, then the stored chart
 * setting.
 */
#include "briefing/Briefing.h"

#include "bulletins/Bulletin.h"
#include "bulletins/Gazetteer.h"
#include "chart/ChartSettings.h"
#include "observations/ObservationBuilder.h"
#include "observations/Plausibility.h"
#include "platform/Ansi.h"
#include "position/PositionHub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace bulletins;

namespace briefing {
namespace {

// A bulletin older than this is stale for the briefing: the next issue is overdue.
constexpr qint64 kWarningsStaleSecs = 7 * 3600;
// Forecasts are judged stale after 13 hours, against 7 hours for warnings; Missing compares with a
// strict greater-than.
constexpr qint64 kForecastStaleSecs = 13 * 3600;

// Haversine great-circle distance, scaled by the Earth's mean radius in nautical miles. The min
// keeps rounding from pushing the root above 1, which would leave asin undefined. Example: one
// degree of latitude along a meridian gives about 60 nm.
double DistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double rad = M_PI / 180;
    const double dlat = (lat2 - lat1) * rad;
    const double dlon = (lon2 - lon1) * rad;
    const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * std::asin(std::min(1.0, std::sqrt(a))) * 3440.065;
}

// Initial true bearing from point 1 to point 2. atan2 returns values from -180 to 180; adding 360
// and taking fmod maps them into 0 to 360. Example: a target due west gives -90, which becomes
// 270.
double BearingDeg(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double rad = M_PI / 180;
    const double y = std::sin((lon2 - lon1) * rad) * std::cos(lat2 * rad);
    const double x = std::cos(lat1 * rad) * std::sin(lat2 * rad) -
                     std::sin(lat1 * rad) * std::cos(lat2 * rad) * std::cos((lon2 - lon1) * rad);
    return std::fmod(std::atan2(y, x) / rad + 360, 360);
}

// One recognised bulletin. TimeUtc orders reads and decides which receptions count as the same
// issue; ReceivedUtc is used for reception ages and for matching reception slots.
struct Read
{
    BulletinReading Reading;
    QDateTime ReceivedUtc;
    QDateTime TimeUtc; // the bulletin's own time: heading, else issue, else reception
    QByteArray Heading;
};

class Composer
{
public:
    // Only references to the request and the vocabulary are kept, so the Composer must not outlive
    // them. reads_, ships_ and areas_ are filled by Compose before any block builder reads them.
    Composer(const Request& request, const Vocabulary& words) : request_(request), words_(words) {}

    // An empty translation falls back to the key itself, so a missing vocabulary entry shows the
    // key instead of a blank.
    QString T(const char* key) const
    {
        const QString text = words_(QString::fromLatin1(key));
        return text.isEmpty() ? QString::fromLatin1(key) : text;
    }

    // A figure with the language's decimal separator; decimals < 0: as few
    // as it needs (2, 2.5).
    QString Number(double value, int decimals = -1) const
    {
        // Format 'g' with 6 significant digits drops trailing zeros (2.50 becomes "2.5"). Only the
        // '.' is replaced, and only when the vocabulary supplies a separator.
        QString text = decimals >= 0 ? QString::number(value, 'f', decimals) : QString::number(value, 'g', 6);
        const QString separator = words_(QStringLiteral("Fc.DecimalSeparator"));
        if (!separator.isEmpty())
            text.replace(QLatin1Char('.'), separator);
        return text;
    }

    QString Utc(const QDateTime& t) const
    {
        return t.isValid() ? t.toUTC().toString(QStringLiteral("dd.MM. HH:mm")) + QStringLiteral(" UTC")
                           : T("Briefing.NotKnown");
    }

    QString Age(const QDateTime& t) const
    {
        // Whole minutes from t to now; a t in the future clamps to 0. Example: 8130 s gives 135
        // min, filled in as hours 2 and minutes "15", zero-padded to two digits.
        if (!t.isValid() || !request_.NowUtc.isValid())
            return T("Briefing.NotKnown");
        const qint64 minutes = std::max<qint64>(0, t.secsTo(request_.NowUtc) / 60);
        return T("Briefing.Age").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }

    // The place's name in the briefing's language (the warnings' names, then
    // the briefing's own for the forecast areas, then the gazetteer's label);
    // a name no place matches as the bulletin wrote it.
    QString AreaName(const Place* place, const QByteArray& folded) const
    {
        if (place) {
            QByteArray id = place->Id;
            // Vocabulary keys cannot hold spaces, so an id such as "A B" is looked up as
            // "Warnings.Area.A_B" and then "Briefing.Area.A_B".
            id.replace(' ', '_');
            for (const char* prefix : {"Warnings.Area.", "Briefing.Area."}) {
                const QString shown = words_(QString::fromLatin1(prefix + id));
                if (!shown.isEmpty())
                    return shown;
            }
            return FromAnsi(place->English);
        }
        const QByteArray& name = folded;
        QStringList words;
        // Each word keeps its first letter and lowers the rest, and the three joining words are
        // lowered entirely. Example: "NORD BIS SUED" gives "Nord bis Sued". An empty name gives an
        // empty result.
        for (const QByteArray& w : name.split(' ')) {
            if (w == "UND" || w == "BIS" || w == "VON")
                words << QString::fromLatin1(w).toLower();
            else
                words << QString::fromLatin1(w.left(1) + w.mid(1).toLower());
        }
        return words.join(QLatin1Char(' '));
    }

    QString Day(const QByteArray& period) const
    {
        const QString text = words_(QStringLiteral("Briefing.Day.") + QString::fromLatin1(period));
        // Without a translation the period label is shown capitalised, e.g. "MONTAG" gives
        // "Montag".
        return text.isEmpty() ? QString::fromLatin1(period.left(1) + period.mid(1).toLower()) : text;
    }

    QString Level(bulletins::Level level) const
    {
        // The level's name, with spaces turned into underscores, forms the key under
        // "Briefing.Level.".
        return T(QByteArray("Briefing.Level.") + LevelName(level).replace(' ', '_'));
    }

    // A null place is never wanted, so unmatched bulletin areas are left out of every block.
    bool Wanted(const Place* place) const { return place && areas_.contains(place->Id); }

    // Collects all reads of the type, newest first, then drops any entry whose TimeUtc equals the
    // one before it, so each issue appears once however often it was received. skip 0 is the
    // newest issue and 1 the previous one; null comes back when there are too few. Because the
    // sort is stable and reads_ is already ordered, the surviving copy is the one that comes first
    // in reads_.
    const Read* Newest(QByteArrayView type, int skip = 0) const
    {
        QList<const Read*> found;
        for (const Read& r : reads_)
            if (r.Reading.Name() == type)
                found.append(&r);
        std::stable_sort(found.begin(), found.end(),
                         [](const Read* a, const Read* b) { return a->TimeUtc > b->TimeUtc; });
        // the same issue received twice counts once
        QList<const Read*> issues;
        for (const Read* r : found)
            if (issues.isEmpty() || issues.last()->TimeUtc != r->TimeUtc)
                issues.append(r);
        return skip < issues.size() ? issues[skip] : nullptr;
    }

    // "no FQEN51 received" or "no FQEN51 since 06.10. 17:00 UTC" or empty.
    QString Missing(QByteArrayView type, const Read* newest, qint64 staleSecs) const
    {
        if (!newest)
            return T("Briefing.NoneReceived").arg(QString::fromLatin1(type));
        // Staleness needs a known now, so without NowUtc only a missing type is reported. Example:
        // a warnings issue 8 h old exceeds 7 h and gives "none since"; one exactly 7 h old gives
        // no note.
        if (request_.NowUtc.isValid() && newest->TimeUtc.secsTo(request_.NowUtc) > staleSecs)
            return T("Briefing.NoneSince").arg(QString::fromLatin1(type), Utc(newest->TimeUtc));
        return {};
    }

    Briefing Compose(const QList<Source>& sources, const QString& language);

private:
    Block Head() const;
    Block Reception() const;
    Block Warnings() const;
    Block Situation(const Read* forecast) const;
    Block Forecast(const QList<const Read*>& forecasts) const;
    Block Changes(const QList<const Read*>& forecasts) const;
    Block Outlook(const QList<const Read*>& forecasts) const;
    Block Points() const;
    Block Ships() const;
    Block Foot() const;

    const Request& request_;
    const Vocabulary& words_;
    QList<Read> reads_;
    QList<ShipObservation> ships_;
    QList<QByteArray> areas_;
};

Block Composer::Head() const
{
    Block b{"head", T("Briefing.Title"), {}, {}};
    QStringList names;
    // Each area is named with an empty folded name, so an id for which FindPlace gives no place
    // shows as an empty label.
    for (const QByteArray& id : areas_)
        names << AreaName(FindPlace(id), {});
    b.Lines.append({T("Briefing.Areas") + QStringLiteral(": ") +
                        (names.isEmpty() ? T("Briefing.NoAreas") : names.join(QStringLiteral(", "))),
                    {}});
    if (request_.NowUtc.isValid()) {
        // The local clock time is shown in request_.Local next to the UTC date and time.
        const QDateTime local = request_.NowUtc.toTimeZone(request_.Local);
        b.Lines.append({T("Briefing.Time") + QStringLiteral(": ") +
                            request_.NowUtc.toString(QStringLiteral("dd.MM.yyyy HH:mm")) +
                            QStringLiteral(" UTC (") + local.toString(QStringLiteral("HH:mm")) +
                            QLatin1Char(' ') + T("Briefing.Local") + QLatin1Char(')'),
                        {}});
    }
    if (request_.Position) {
        const OwnPosition& p = *request_.Position;
        // Coordinates are shown without sign, with the hemisphere letter and two decimals. The
        // origin "entered by hand" is the marker set by HandEnteredPosition and BriefingPosition,
        // and it is translated here.
        b.Lines.append({T("Briefing.Position") + QStringLiteral(": ") +
                            QStringLiteral("%1%2 %3%4")
                                .arg(std::abs(p.Latitude), 0, 'f', 2)
                                .arg(p.Latitude < 0 ? 'S' : 'N')
                                .arg(std::abs(p.Longitude), 0, 'f', 2)
                                .arg(p.Longitude < 0 ? 'W' : 'E') +
                            QStringLiteral(", ") +
                            (p.Origin == QLatin1String("entered by hand") ? T("Briefing.ByHand") : p.Origin) +
                            QStringLiteral(", ") + Age(p.FixUtc),
                        {}});
    } else {
        b.Lines.append({T("Briefing.Position") + QStringLiteral(": ") + T("Briefing.NoPosition"), {}});
    }
    return b;
}

Block Composer::Reception() const
{
    Block b{"reception", T("Briefing.Reception"), {}, {}};
    for (const char* type : {"WODL45", "FQEN50", "FQEN51"}) {
        const Read* r = Newest(type);
        if (!r) {
            b.Lines.append({T("Briefing.NoneReceived").arg(QString::fromLatin1(type)), {}, false, true});
            continue;
        }
        QString line = QStringLiteral("%1: %2, %3 %4 (%5)")
                           .arg(QString::fromLatin1(type), QString::fromLatin1(r->Heading),
                                T("Briefing.Received"), Utc(r->ReceivedUtc), Age(r->ReceivedUtc));
        // Slots holds the scheduled UTC times for each type; a type with no entry gets an empty
        // list, and its slot count is skipped.
        const QList<QTime> times = request_.Slots.value(type);
        if (!times.isEmpty() && request_.NowUtc.isValid() && request_.ReceptionKnown) {
            // a slot of the last 24 h counts as missed when nothing of the type came from 15 min before to 45
            // min after it
            int missed = 0, total = 0;
            const QDateTime now = request_.NowUtc.toUTC();
            for (int d = -1; d <= 0; ++d) {
                for (const QTime& slot : times) {
                    const QDateTime at(now.date().addDays(d), slot, QTimeZone::utc());
                    // Only slots from more than 24 h ago up to 90 min ago are judged. Example: now
                    // 12:00 with slots 06:00 and 11:00: today 06:00 counts, today 11:00 is too
                    // recent, yesterday 06:00 is exactly 24 h ago and is skipped, and yesterday
                    // 11:00 counts, so total is 2.
                    if (at > now.addSecs(-90 * 60) || at <= now.addDays(-1))
                        continue;
                    ++total;
                    // Every reception of the type counts, not only the newest issue, so an issue
                    // received once and repeated later can cover several slots.
                    const bool heard = std::any_of(reads_.begin(), reads_.end(), [&](const Read& o) {
                        return o.Reading.Name() == type && o.ReceivedUtc >= at.addSecs(-15 * 60) &&
                               o.ReceivedUtc <= at.addSecs(45 * 60);
                    });
                    missed += heard ? 0 : 1;
                }
            }
            line += QStringLiteral("; ") + T("Briefing.Missed").arg(missed).arg(total);
        } else if (!request_.ReceptionKnown) {
            line += QStringLiteral("; ") + T("Briefing.MissedNotKnown");
        }
        b.Lines.append({line, {}, false, false});
    }
    const QList<QTime> warningSlots = request_.Slots.value("WODL45");
    if (!warningSlots.isEmpty() && request_.NowUtc.isValid()) {
        const QDateTime now = request_.NowUtc.toUTC();
        QDateTime next;
        // Searches today first and then tomorrow; the loop stops after the first day that has a
        // slot later than now. Example: now 22:00 with slots 05:00 and 17:00 finds nothing today
        // and takes 05:00 tomorrow.
        for (int d = 0; d <= 1 && !next.isValid(); ++d)
            for (const QTime& slot : warningSlots) {
                const QDateTime at(now.date().addDays(d), slot, QTimeZone::utc());
                if (at > now && (!next.isValid() || at < next))
                    next = at;
            }
        if (next.isValid())
            b.Lines.append({T("Briefing.NextWarnings") + QLatin1Char(' ') + Utc(next), {}});
    }
    return b;
}

Block Composer::Warnings() const
{
    Block b{"warnings", T("Briefing.Warnings"), {}, {}};
    const Read* newest = Newest("WODL45");
    b.Note = Missing("WODL45", newest, kWarningsStaleSecs);
    if (!newest)
        return b;
    const Wodl45Reading& w = newest->Reading.Warnings;
    // Since when: back through the older issues while the area's text stays the same.
    auto since = [&](auto same) {
        QDateTime from = newest->TimeUtc;
        for (int k = 1; const Read* older = Newest("WODL45", k); ++k) {
            if (!same(older->Reading.Warnings))
                break;
            from = older->TimeUtc;
        }
        return from;
    };
    // One line per area, naming the newest issue and its reception age as the source. The raw
    // German text is always kept. An unknown state marks the line Unknown, and a warning marks it
    // Warning and adds the level and the since time.
    auto add = [&](const Place* place, Status state, bulletins::Level level, const QByteArray& text,
                   QDateTime from) {
        Line line;
        line.German = FromAnsi(text);
        const QString source =
            QString::fromLatin1(newest->Heading) + QStringLiteral(", ") + Age(newest->ReceivedUtc);
        if (state == Status::Unknown) {
            line.Unknown = true;
            line.Text = AreaName(place, {}) + QStringLiteral(": ") + T("Briefing.WarningUnknown") +
                        QStringLiteral(" (") + source + QLatin1Char(')');
        } else if (state == Status::Warning) {
            line.Warning = true;
            line.Text = AreaName(place, {}) + QStringLiteral(": ") + Level(level) + QStringLiteral(", ") +
                        T("Briefing.Since") + QLatin1Char(' ') + Utc(from) + QStringLiteral(" (") + source +
                        QLatin1Char(')');
        } else {
            line.Text = AreaName(place, {}) + QStringLiteral(": ") + T("Briefing.NoWarning") +
                        QStringLiteral(" (") + source + QLatin1Char(')');
        }
        b.Lines.append(line);
    };
    // Collects the ids this issue addressed; wanted areas missing from it get a "not covered" line
    // at the end.
    QList<QByteArray> covered;
    for (const SeaAreaReading& s : w.Sea) {
        if (!Wanted(s.Where))
            continue;
        covered << s.Where->Id;
        const QDateTime from = since([&](const Wodl45Reading& o) {
            return std::any_of(o.Sea.begin(), o.Sea.end(), [&](const SeaAreaReading& x) {
                // For sea areas, an older issue matches when any of its entries has the same
                // place, state and folded text.
                return x.Where == s.Where && x.State == s.State && Fold(x.Text) == Fold(s.Text);
            });
        });
        add(s.Where, s.State, s.Strength, s.Text, from);
    }
    for (const CoastReading& c : w.Coasts) {
        for (const SectionReading& s : c.Sections) {
            if (!Wanted(s.Where))
                continue;
            covered << s.Where->Id;
            const QDateTime from = since([&](const Wodl45Reading& o) {
                // For coast sections, the first section with this place decides; an older issue
                // that lacks the place ends the run.
                for (const CoastReading& oc : o.Coasts)
                    for (const SectionReading& x : oc.Sections)
                        if (x.Where == s.Where)
                            return x.State == s.State && Fold(x.Text) == Fold(s.Text);
                return false;
            });
            // A section without its own text shows the body of its coast.
            add(s.Where, s.State, s.Strength, s.Text.isEmpty() ? c.Body : s.Text, from);
        }
    }
    for (const QByteArray& id : areas_)
        if (!covered.contains(id))
            b.Lines.append(
                {AreaName(FindPlace(id), {}) + QStringLiteral(": ") + T("Briefing.NotCovered"), {}});
    return b;
}

Block Composer::Situation(const Read* forecast) const
{
    Block b{"situation", T("Briefing.Situation"), {}, {}};
    if (!forecast || forecast->Reading.Forecast.Situation.isEmpty()) {
        b.Note = T("Briefing.NoSituation");
        return b;
    }
    const QByteArray& text = forecast->Reading.Forecast.Situation;
    b.Lines.append({{}, FromAnsi(text)});
    QStringList glossary;
    for (const GlossaryWord& g : SituationGlossary(text)) {
        const QString word = words_(QString::fromLatin1(g.Key));
        if (!word.isEmpty())
            glossary << FromAnsi(g.De) + QStringLiteral(" = ") + word;
    }
    if (!glossary.isEmpty())
        b.Lines.append(
            {T("Briefing.Glossary") + QStringLiteral(": ") + glossary.join(QStringLiteral("; ")), {}});
    return b;
}

Block Composer::Forecast(const QList<const Read*>& forecasts) const
{
    Block b{"forecast", T("Briefing.Forecast"), {}, {}};
    QStringList notes;
    for (const char* type : {"FQEN50", "FQEN51"}) {
        const QString note = Missing(type, Newest(type), kForecastStaleSecs);
        bool needed = false;
        for (const QByteArray& id : areas_) {
            const Place* p = FindPlace(id);
            // A type's note is shown only if some wanted area depends on it: FQEN50 serves places
            // of the two sea-area kinds, and FQEN51 every other kind, which is what the comparison
            // of the two booleans expresses.
            needed |= p && ((QByteArrayView(type) == "FQEN50") ==
                            (p->Kind == PlaceKind::WarningSeaArea || p->Kind == PlaceKind::ForecastSeaArea));
        }
        if (needed && !note.isEmpty())
            notes << note;
    }
    b.Note = notes.join(QStringLiteral("; "));
    // forecasts holds the newest issue of each type, so at most one issue per type is listed.
    for (const Read* r : forecasts) {
        const AreaForecast& f = r->Reading.Forecast;
        for (const ForecastArea& area : f.Areas) {
            if (!Wanted(area.Where))
                continue;
            for (const ForecastEntry& e : area.Entries) {
                const QString head = AreaName(area.Where, area.Name) + QStringLiteral(", ") +
                                     Day(f.Periods.value(e.Period)) + QStringLiteral(": ");
                // Wind, sea and weather are each read and rendered on their own line; empty fields
                // are skipped.
                const struct
                {
                    FieldKind kind;
                    const QByteArray& text;
                    const char* label;
                } parts[] = {{FieldKind::Wind, e.Wind, "Briefing.Wind"},
                             {FieldKind::Sea, e.Sea, "Briefing.Sea"},
                             {FieldKind::Weather, e.Weather, "Briefing.Weather"}};
                for (const auto& part : parts) {
                    if (part.text.isEmpty())
                        continue;
                    const FieldReading field = ReadField(part.kind, part.text);
                    QString text = head + T(part.label) + QStringLiteral(": ") + RenderField(field, words_);
                    // The maximum in brackets is added only for a fully read wind that has a
                    // ForceMax, with the gust only when one was read.
                    if (field.AllKnown() && part.kind == FieldKind::Wind && field.ForceMax) {
                        text += QStringLiteral(" [") + T("Briefing.Max") + QLatin1Char(' ') +
                                QString::number(*field.ForceMax) + QStringLiteral(" Bft");
                        if (field.GustMax)
                            text += QStringLiteral(", ") + T("Briefing.Gusts") + QLatin1Char(' ') +
                                    QString::number(*field.GustMax);
                        text += QLatin1Char(']');
                    }
                    // The raw text goes with every line, and a field not fully read is flagged so
                    // the reader can check the original.
                    b.Lines.append({text, FromAnsi(part.text), !field.AllKnown()});
                }
            }
        }
    }
    // The "no forecast for these areas" note is used only when there are no lines and no missing
    // or stale note already explains the gap.
    if (b.Lines.isEmpty() && b.Note.isEmpty())
        b.Note = T("Briefing.NoForecastForAreas");
    return b;
}

Block Composer::Changes(const QList<const Read*>& forecasts) const
{
    Block b{"changes", T("Briefing.Changes"), {}, {}};
    bool compared = false;
    for (const Read* r : forecasts) {
        // Each newest forecast is compared with the previous distinct issue of its type. Entries
        // are paired by the same place and the same period label, not by position, so reordered
        // periods still match.
        const Read* previous = Newest(r->Reading.Name(), 1);
        if (!previous)
            continue;
        compared = true;
        const AreaForecast& now = r->Reading.Forecast;
        const AreaForecast& before = previous->Reading.Forecast;
        for (const ForecastArea& area : now.Areas) {
            if (!Wanted(area.Where))
                continue;
            for (const ForecastEntry& e : area.Entries) {
                const QByteArray period = now.Periods.value(e.Period);
                for (const ForecastArea& old : before.Areas) {
                    if (old.Where != area.Where)
                        continue;
                    for (const ForecastEntry& o : old.Entries) {
                        if (before.Periods.value(o.Period) != period)
                            continue;
                        const FieldReading wa = ReadField(FieldKind::Wind, e.Wind),
                                           wb = ReadField(FieldKind::Wind, o.Wind);
                        const QString head = AreaName(area.Where, area.Name) + QStringLiteral(", ") +
                                             Day(period) + QStringLiteral(": ");
                        // A change of maximum force is reported only when both winds were fully
                        // read, both have a ForceMax and the values differ. The old value comes
                        // first, e.g. "Max 5 → 7 Bft".
                        if (wa.AllKnown() && wb.AllKnown() && wa.ForceMax != wb.ForceMax && wa.ForceMax &&
                            wb.ForceMax)
                            b.Lines.append(
                                {head + T("Briefing.Max") +
                                     QStringLiteral(" %1 \u2192 %2 Bft").arg(*wb.ForceMax).arg(*wa.ForceMax),
                                 {}});
                        const FieldReading sa = ReadField(FieldKind::Sea, e.Sea),
                                           sb = ReadField(FieldKind::Sea, o.Sea);
                        if (sa.AllKnown() && sb.AllKnown() && sa.SeaMaxM && sb.SeaMaxM &&
                            *sa.SeaMaxM != *sb.SeaMaxM)
                            b.Lines.append({head + T("Briefing.Sea") +
                                                QStringLiteral(" %1 \u2192 %2 m")
                                                    .arg(Number(*sb.SeaMaxM), Number(*sa.SeaMaxM)),
                                            {}});
                        // When either wind was not fully read and the folded texts differ, both
                        // raw texts are shown as an unread change.
                        if ((!wa.AllKnown() || !wb.AllKnown()) && Fold(e.Wind) != Fold(o.Wind))
                            b.Lines.append({head + T("Briefing.WindChangedUnread"),
                                            FromAnsi(o.Wind) + QStringLiteral(" \u2192 ") + FromAnsi(e.Wind),
                                            true});
                    }
                }
            }
        }
    }
    // With no previous issue at all, the block carries a note; when a comparison was made and
    // found nothing, it carries a "no changes" line.
    if (!compared)
        b.Note = T("Briefing.NoPrevious");
    else if (b.Lines.isEmpty())
        b.Lines.append({T("Briefing.NoChanges"), {}});
    return b;
}

Block Composer::Outlook(const QList<const Read*>& forecasts) const
{
    // The forecasts read here carry their outlook as the last period.
    Block b{"outlook", T("Briefing.Outlook"), {}, {}};
    for (const Read* r : forecasts) {
        const AreaForecast& f = r->Reading.Forecast;
        // A forecast with fewer than two periods has no separate outlook and is skipped.
        if (f.Periods.size() < 2)
            continue;
        b.Lines.append(
            {T("Briefing.OutlookIs").arg(Day(f.Periods.last()), QString::fromLatin1(r->Reading.Name())), {}});
    }
    if (b.Lines.isEmpty())
        b.Note = T("Briefing.NoOutlook");
    return b;
}

Block Composer::Points() const
{
    Block b{"points", T("Briefing.Points"), {}, {}};
    if (!request_.Position) {
        b.Note = T("Briefing.NoPosition");
        return b;
    }
    const OwnPosition& own = *request_.Position;
    const Read* best = nullptr;
    const ForecastPoint* nearest = nullptr;
    double distance = 0;
    // Searches every point forecast read, not only the newest, and skips points without both
    // coordinates. A tie in distance goes to the read with the newer TimeUtc; best is set together
    // with nearest, so it is non-null whenever the tie test reaches it.
    for (const Read& r : reads_) {
        if (r.Reading.Kind != BulletinKind::PointForecast)
            continue;
        for (const ForecastPoint& p : r.Reading.Points.Points) {
            if (!p.Latitude || !p.Longitude)
                continue;
            const double d = DistanceNm(own.Latitude, own.Longitude, *p.Latitude, *p.Longitude);
            if (!nearest || d < distance || (d == distance && r.TimeUtc > best->TimeUtc)) {
                nearest = &p;
                best = &r;
                distance = d;
            }
        }
    }
    if (!nearest) {
        b.Note = T("Briefing.NoPoints");
        return b;
    }
    // Distance and bearing are rounded to whole numbers and followed by the bulletin heading and
    // its time.
    b.Lines.append(
        {QStringLiteral("%1 (%2 nm, %3\u00B0), %4 %5")
             .arg(FromAnsi(nearest->Name))
             .arg(distance, 0, 'f', 0)
             .arg(BearingDeg(own.Latitude, own.Longitude, *nearest->Latitude, *nearest->Longitude), 0, 'f', 0)
             .arg(QString::fromLatin1(best->Heading), Utc(best->TimeUtc)),
         {}});
    // One line per step. Complete steps fill in time, directions, mean force, with "?" when
    // absent, and the optional gust and wave parts. Other steps show the unread text and are
    // flagged; the raw text is kept either way.
    for (const PointStep& s : nearest->Steps)
        b.Lines.append({s.State == StepState::Complete
                            ? QStringLiteral("%1: %2 %3 Bft%4%5")
                                  .arg(Utc(s.Utc), FromAnsi(s.Directions))
                                  .arg(s.MeanMax ? QString::number(*s.MeanMax) : QStringLiteral("?"))
                                  .arg(s.GustMax ? QStringLiteral(", ") + T("Briefing.Gusts") +
                                                       QLatin1Char(' ') + QString::number(*s.GustMax)
                                                 : QString())
                                  .arg(s.WaveM ? QStringLiteral(", %1 m").arg(Number(*s.WaveM)) : QString())
                            : T("Briefing.RowUnread"),
                        FromAnsi(s.Text), s.State != StepState::Complete});
    return b;
}

// Beaufort force of a wind speed in knots.
int Beaufort(double knots)
{
    // Rounds to whole knots and counts the upper bounds reached, capped at 12. Example: 15.4 kn
    // rounds to 15, which passes 1, 4, 7 and 11 but not 17, giving force 4; 0.4 kn gives 0; 64 kn
    // or more gives 12.
    static const int kUpper[] = {1, 4, 7, 11, 17, 22, 28, 34, 41, 48, 56, 64};
    const long kn = std::lround(knots);
    int force = 0;
    while (force < 12 && kn >= kUpper[force])
        ++force;
    return force;
}

Block Composer::Ships() const
{
    // The window is shown in whole hours by integer division, e.g. 10 800 s shows as 3.
    Block b{"ships",
            T("Briefing.Ships").arg(request_.RadiusNm, 0, 'f', 0).arg(request_.ShipWindowSecs / 3600),
            {},
            {}};
    if (!request_.Position) {
        b.Note = T("Briefing.NoPosition");
        return b;
    }
    const OwnPosition& own = *request_.Position;
    struct Near
    {
        const ShipObservation* obs;
        double distance;
    };
    QList<Near> near;
    int recent = 0;
    for (const ShipObservation& o : ships_) {
        // Nil reports and reports without position or time are never counted.
        if (o.Nil || !o.HasPosition() || !o.TimeUtc.isValid())
            continue;
        // An observation time ahead of the briefing by more than the slack of
        // a report's hour is no report of the last hours.
        if (request_.NowUtc.isValid() && (o.TimeUtc.secsTo(request_.NowUtc) > request_.ShipWindowSecs ||
                                          request_.NowUtc.secsTo(o.TimeUtc) > 3600))
            continue;
        // recent counts every report in the window, however far away, so that "none received" can
        // be told apart from "none nearby".
        ++recent;
        const double d = DistanceNm(own.Latitude, own.Longitude, *o.LatitudeDeg, *o.LongitudeDeg);
        if (d <= request_.RadiusNm)
            near.append({&o, d});
    }
    // No report at all of the last hours is a source missing; reports, but
    // none near, is what the sea around says.
    if (recent == 0) {
        b.Note = T("Briefing.NoShipsReceived").arg(request_.ShipWindowSecs / 3600);
        return b;
    }
    if (near.isEmpty()) {
        b.Lines.append(
            {T("Briefing.NoShips").arg(request_.RadiusNm, 0, 'f', 0).arg(request_.ShipWindowSecs / 3600),
             {}});
        return b;
    }
    // Nearest first; at equal distance the newer report comes first.
    std::stable_sort(near.begin(), near.end(), [](const Near& x, const Near& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.obs->TimeUtc > y.obs->TimeUtc;
    });
    constexpr int kMostLines = 12; // the page stays one page
    // At most kMostLines reports are shown; the rest are counted in the "more ships" line.
    for (qsizetype i = 0; i < near.size() && i < kMostLines; ++i) {
        const ShipObservation& o = *near[i].obs;
        QStringList parts;
        parts << Utc(o.TimeUtc) + QLatin1Char(' ') + QString::fromLatin1(o.CallSign);
        parts << QStringLiteral("%1 nm, %2\u00B0")
                     .arg(near[i].distance, 0, 'f', 0)
                     .arg(BearingDeg(own.Latitude, own.Longitude, *o.LatitudeDeg, *o.LongitudeDeg), 0, 'f',
                          0);
        QString wind = T("Briefing.Wind") + QLatin1Char(' ');
        // Calm replaces the whole "Wind " prefix. Degrees are zero-padded to three digits, e.g. 5
        // becomes "005°", and an absent degree value shows as 000.
        switch (o.WindDirection) {
        case DirectionKind::Calm:
            wind = T("Briefing.Calm");
            break;
        case DirectionKind::Variable:
            wind += T("Briefing.Variable");
            break;
        case DirectionKind::Degrees:
            wind += QStringLiteral("%1\u00B0").arg(o.WindDirectionDeg.value_or(0), 3, 10, QLatin1Char('0'));
            break;
        case DirectionKind::Missing:
            wind += QStringLiteral("?");
            break;
        }
        // Speed is added unless calm, as rounded knots and force; e.g. 15.4 kn gives "15 kn (4
        // Bft)".
        if (o.WindSpeedKn && o.WindDirection != DirectionKind::Calm)
            wind += QStringLiteral(" %1 kn (%2 Bft)")
                        .arg(std::lround(*o.WindSpeedKn))
                        .arg(Beaufort(*o.WindSpeedKn));
        // The wind part is dropped only when both direction and speed are missing.
        if (o.WindDirection != DirectionKind::Missing || o.WindSpeedKn)
            parts << wind;
        // Takes the larger of the period gust and the 10-minute gust, or whichever one is present.
        const std::optional<double> gust =
            o.GustPeriodKn && (!o.Gust10MinKn || *o.GustPeriodKn > *o.Gust10MinKn) ? o.GustPeriodKn
                                                                                   : o.Gust10MinKn;
        if (gust)
            parts << T("Briefing.Gusts") + QStringLiteral(" %1 kn").arg(std::lround(*gust));
        if (o.SeaLevelPressureHpa) {
            QString pressure = Number(*o.SeaLevelPressureHpa, 1) + QStringLiteral(" hPa");
            // the tendency's characteristic gives the sign: 0 to 3 higher, 4 the same, 5 to 8 lower
            if (o.PressureChangeHpa && o.TendencyCode >= '0' && o.TendencyCode <= '8') {
                // Example: a change of 1.2 with code '2' shows "+1.2", with code '7' "-1.2" (the
                // minus comes from the number itself), and with code '4' "0.0".
                const double change = o.TendencyCode == '4'   ? 0.0
                                      : o.TendencyCode <= '3' ? *o.PressureChangeHpa
                                                              : -*o.PressureChangeHpa;
                pressure += QStringLiteral(" (%1%2 hPa/3 h)")
                                .arg(change > 0 ? QStringLiteral("+") : QString(), Number(change, 1));
            }
            parts << pressure;
        }
        if (const std::optional<double> waves = o.WaveHeightM())
            parts << T("Briefing.Waves") + QLatin1Char(' ') + Number(*waves, 1) + QStringLiteral(" m");
        if (o.VisibilityM) {
            // a code stands for a range: its lower bound, and below the smallest step "under"
            const double m = *o.VisibilityM;
            // Below 1000 m the value is shown in whole metres, otherwise in km with as few
            // decimals as needed; e.g. 4000 gives "≥ 4 km", and 0 gives "< 100 m".
            const QString amount = m < 1000 ? QStringLiteral("%1 m").arg(m, 0, 'f', 0)
                                            : Number(m / 1000) + QStringLiteral(" km");
            parts << T("Briefing.Visibility") +
                         (m == 0 ? QStringLiteral(" < 100 m") : QStringLiteral(" \u2265 ") + amount);
        }
        QStringList marks;
        // MarkTexts is optional. Without it, or when it gives an empty text, the flag's name is
        // shown with underscores turned into spaces. Any flag marks the whole line Unknown.
        for (ObsFlag flag : o.Flags) {
            const QString text =
                request_.MarkTexts ? request_.MarkTexts(QString::fromLatin1(FlagTextKey(flag))) : QString();
            marks << (text.isEmpty()
                          ? QString::fromLatin1(FlagName(flag)).replace(QLatin1Char('_'), QLatin1Char(' '))
                          : text);
        }
        Line line{parts.join(QStringLiteral(", ")), {}};
        if (!marks.isEmpty()) {
            line.Text += QStringLiteral("; ") + T("Briefing.Doubtful") + QStringLiteral(": ") +
                         marks.join(QStringLiteral(", "));
            line.Unknown = true;
        }
        b.Lines.append(line);
    }
    if (near.size() > kMostLines)
        b.Lines.append({T("Briefing.MoreShips").arg(near.size() - kMostLines), {}});
    return b;
}

Block Composer::Foot() const
{
    Block b{"foot", T("Briefing.Sources"), {}, {}};
    // Lists every recognised source, newest first, because reads_ is sorted.
    for (const Read& r : reads_)
        b.Lines.append({QString::fromLatin1(r.Heading) + QStringLiteral(", ") + T("Briefing.Received") +
                            QLatin1Char(' ') + Utc(r.ReceivedUtc),
                        {}});
    b.Lines.append({T("Briefing.Prevails"), {}});
    return b;
}

Briefing Composer::Compose(const QList<Source>& sources, const QString& language)
{
    // Ship reports: every bulletin may carry them; a report that came in two
    // bulletins counts once.
    QSet<QByteArray> seen;
    // Ship reports are deduplicated by their report text across all sources, and only texts
    // containing "BBXX" are parsed for them.
    for (const Source& s : sources) {
        if (!s.Text.contains("BBXX"))
            continue;
        for (ShipObservation& o : ObservationsFromBulletin(s.Text, s.ReceivedUtc)) {
            if (!seen.contains(o.Report)) {
                seen.insert(o.Report);
                ships_.append(std::move(o));
            }
        }
    }
    for (const Source& s : sources) {
        Read r;
        r.Reading = ReadBulletin(s.Text, s.ReceivedUtc);
        // Unrecognised bulletins are left out of reads_, but their ship reports were already
        // collected above.
        if (r.Reading.Kind == BulletinKind::Unknown)
            continue;
        r.ReceivedUtc = s.ReceivedUtc;
        // The effective time prefers the heading's time, then an area forecast's issue time, and
        // finally the reception time.
        r.TimeUtc = r.Reading.Head.Utc.isValid() ? r.Reading.Head.Utc
                    : r.Reading.Kind == BulletinKind::AreaForecast && r.Reading.Forecast.IssuedUtc.isValid()
                        ? r.Reading.Forecast.IssuedUtc
                        : s.ReceivedUtc;
        // The heading's type, office and time, joined by spaces; a bulletin without a heading uses
        // its reading name.
        r.Heading = r.Reading.Head.Present()
                        ? r.Reading.Head.Type + ' ' + r.Reading.Head.Office + ' ' + r.Reading.Head.Time
                        : r.Reading.Name();
        reads_.append(r);
    }
    // The stable sort keeps source order among equal times, and that order decides which duplicate
    // Newest keeps.
    std::stable_sort(reads_.begin(), reads_.end(),
                     [](const Read& a, const Read& b) { return a.TimeUtc > b.TimeUtc; });
    areas_ = request_.Areas;
    // Areas given in the request take precedence. Without them, a known position selects the
    // gazetteer places within the radius; without either, areas_ stays empty.
    if (areas_.isEmpty() && request_.Position)
        areas_ = AreasWithin(request_.Position->Latitude, request_.Position->Longitude, request_.RadiusNm);

    QList<const Read*> forecasts;
    for (const char* type : {"FQEN50", "FQEN51"})
        if (const Read* r = Newest(type))
            forecasts << r;
    // The situation comes from the first entry: the newest FQEN50 if there is one, otherwise the
    // newest FQEN51.
    const Read* situation = forecasts.isEmpty() ? nullptr : forecasts.first();

    Briefing out;
    out.Language = language;
    out.Areas = areas_;
    // The block order is fixed, and Find looks blocks up by their Id.
    out.Blocks = {Head(),
                  Reception(),
                  Warnings(),
                  Situation(situation),
                  Forecast(forecasts),
                  Changes(forecasts),
                  Outlook(forecasts),
                  Points(),
                  Ships(),
                  Foot()};
    return out;
}

} // namespace

QList<QTime> ParseSlots(QByteArrayView text)
{
    QList<QTime> out;
    for (const QByteArray& part : text.toByteArray().split(',')) {
        // Each comma-separated part must be "HH:mm" followed by a literal h, e.g. "05:00h, 17:00h"
        // gives two times. Parts that do not parse are dropped without a report.
        const QTime t = QTime::fromString(QString::fromLatin1(part.trimmed()), QStringLiteral("HH:mm'h'"));
        if (t.isValid())
            out.append(t);
    }
    return out;
}

const Block* Briefing::Find(QByteArrayView id) const
{
    // Returns the first block with a matching id, or null when none matches.
    for (const Block& b : Blocks)
        if (b.Id == id)
            return &b;
    return nullptr;
}

QList<QByteArray> ResolveAreas(const QStringList& names, QStringList* unknown)
{
    QList<QByteArray> out;
    for (const QString& name : names) {
        const QByteArray folded = Fold(name.trimmed().toLatin1());
        const Place* found = nullptr;
        // An exact match on the folded English name comes first, and when several places match,
        // the last one wins. Only otherwise is MatchPlace used, and only an answer without doubt
        // is accepted.
        for (const Place& p : Gazetteer())
            if (Fold(p.English) == folded)
                found = &p;
        if (!found) {
            const NameMatch m = MatchPlace(folded);
            if (!m.Doubt)
                found = m.Where;
        }
        // Names that cannot be resolved go to unknown when a list was passed. Ids are kept once,
        // in the order first seen.
        if (!found) {
            if (unknown)
                unknown->append(name);
        } else if (!out.contains(found->Id)) {
            out.append(found->Id);
        }
    }
    return out;
}

QList<QByteArray> AreasWithin(double latitude, double longitude, double radiusNm)
{
    QList<QByteArray> out;
    // Every gazetteer place whose reference point lies within the radius, inclusive, in gazetteer
    // order.
    for (const Place& p : Gazetteer())
        if (DistanceNm(latitude, longitude, p.Latitude, p.Longitude) <= radiusNm)
            out.append(p.Id);
    return out;
}

Briefing Compose(const Request& request, const QList<Source>& sources, const Vocabulary& words,
                 const QString& language)
{
    Composer composer(request, words);
    return composer.Compose(sources, language);
}

QByteArray ToText(const Briefing& briefing)
{
    QString out;
    for (const Block& b : briefing.Blocks) {
        out += b.Title + QLatin1Char('\n') + QString(b.Title.size(), QLatin1Char('=')) + QLatin1Char('\n');
        if (!b.Note.isEmpty())
            out += QStringLiteral("[! ") + b.Note + QStringLiteral(" !]\n");
        for (const Line& l : b.Lines) {
            QString text = l.Text;
            if (l.Unknown)
                text = QStringLiteral("[?? ") + text + QStringLiteral(" ??]");
            else if (l.Warning)
                text = QStringLiteral("!! ") + text;
            // An empty text line is left out, but its German original is still printed, indented
            // after "DE:".
            if (!text.isEmpty())
                out += text + QLatin1Char('\n');
            if (!l.German.isEmpty())
                out += QStringLiteral("    DE: ") + l.German + QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray ToJson(const Briefing& briefing)
{
    QJsonArray blocks;
    for (const Block& b : briefing.Blocks) {
        QJsonArray lines;
        for (const Line& l : b.Lines)
            lines.append(
                QJsonObject{{QStringLiteral("text"), l.Text},
                            {QStringLiteral("de"), l.German.isEmpty() ? QJsonValue() : QJsonValue(l.German)},
                            {QStringLiteral("unread"), l.Unread},
                            {QStringLiteral("unknown"), l.Unknown},
                            {QStringLiteral("warning"), l.Warning}});
        blocks.append(
            QJsonObject{{QStringLiteral("block"), QString::fromLatin1(b.Id)},
                        {QStringLiteral("title"), b.Title},
                        {QStringLiteral("note"), b.Note.isEmpty() ? QJsonValue() : QJsonValue(b.Note)},
                        {QStringLiteral("lines"), lines}});
    }
    QJsonArray areas;
    for (const QByteArray& a : briefing.Areas)
        areas.append(QString::fromLatin1(a));
    return QJsonDocument(QJsonObject{{QStringLiteral("language"), briefing.Language},
                                     {QStringLiteral("areas"), areas},
                                     {QStringLiteral("blocks"), blocks}})
        .toJson(QJsonDocument::Compact);
}

std::optional<OwnPosition> HandEnteredPosition(const QString& latLon, const QDateTime& enteredUtc)
{
    QStringList parts = latLon.split(QLatin1Char(','));
    if (parts.size() != 2)
        parts = latLon.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    bool okLat = false, okLon = false;
    const double lat = parts[0].trimmed().toDouble(&okLat);
    const double lon = parts[1].trimmed().toDouble(&okLon);
    if (!okLat || !okLon || std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    return OwnPosition{lat, lon, QStringLiteral("entered by hand"), enteredUtc};
}

} // namespace briefing

namespace briefing {
namespace {
// Null until UsePositionHub is called. The hub is not owned and must outlive any BriefingPosition
// call made while it is set.
const position::PositionHub* ownPositionHub = nullptr;
}

void UsePositionHub(const position::PositionHub* hub)
{
    ownPositionHub = hub;
}

std::optional<OwnPosition> BriefingPosition(const QString& given)
{
    // A given text that does not parse yields nullopt and does not fall back to the hub or the
    // setting.
    if (!given.isEmpty())
        return HandEnteredPosition(given);
    if (ownPositionHub) {
        const position::OwnPosition now = ownPositionHub->Current();
        // A manual hub position is mapped to the "entered by hand" marker, so Head translates it
        // the same way as a hand entry.
        if (now.Valid())
            return OwnPosition{now.Position.LatitudeDeg, now.Position.LongitudeDeg,
                               now.From == position::Source::Manual
                                   ? QStringLiteral("entered by hand")
                                   : QString::fromLatin1(position::SourceName(now.From)),
                               now.Position.ReceivedUtc};
    }
    // The stored chart setting is the last resort; when nothing is stored, there is no position.
    if (!kChartOwnPositionSetting.IsStored())
        return std::nullopt;
    return HandEnteredPosition(kChartOwnPositionSetting.Read());
}

} // namespace briefing
