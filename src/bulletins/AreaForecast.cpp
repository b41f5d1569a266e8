/*
 * Turns the lines of an FQEN50 or FQEN51 area forecast into an AreaForecast in a single pass.
 * Reader works as a small state machine: a period line starts a period, and a line with a colon
 * names an area and gives it an entry for that period. A Wind:, Sicht/Wetter: or Seegang: line
 * opens a field that gathers wrapped lines until a blank line, another field, an area or a period
 * closes it into the entry. Before the first period only WETTERLAGE text is kept, and whatever
 * cannot be placed goes into Issues.
 */
#include "bulletins/AreaForecast.h"

#include "bulletins/Times.h"

namespace bulletins {

namespace {
constexpr char kTitle50[] = "SEEWETTERBERICHT FUER NORD- UND OSTSEE";
constexpr char kTitle51[] = "SEEWETTERBERICHT DEUTSCHE NORD- UND OSTSEEKUESTE";
constexpr char kFooter[] = "WINDSTAERKE IN BEAUFORT, LUFTDRUCK IN HEKTOPASCAL";

enum class Field { None, Wind, Weather, Sea };

// Matches "WIND:" and the others at the line's start, or a line that is just the name without its
// colon; textStart gets the prefix length including the colon.
Field FieldOf(QByteArrayView folded, qsizetype& textStart)
{
    static const struct
    {
        const char* prefix;
        Field field;
    } fields[] = {{"WIND:", Field::Wind}, {"SICHT/WETTER:", Field::Weather}, {"SEEGANG:", Field::Sea}};
    for (const auto& f : fields) {
        if (folded.startsWith(f.prefix) || folded == QByteArrayView(f.prefix).chopped(1)) {
            textStart = qsizetype(qstrlen(f.prefix));
            return f.field;
        }
    }
    return Field::None;
}

// "VORHERSAGE FUER MITTWOCH" and "AUSSICHTEN FUER DONNERSTAG": the period.
QByteArray PeriodOf(QByteArrayView folded)
{
    // Only a prefix followed by something counts, so a bare "VORHERSAGE FUER " yields empty and is
    // not a period.
    for (const char* prefix : {"VORHERSAGE FUER ", "AUSSICHTEN FUER "}) {
        if (folded.startsWith(prefix) && folded.size() > qsizetype(qstrlen(prefix)))
            return folded.sliced(qsizetype(qstrlen(prefix))).toByteArray();
    }
    return {};
}

// The two coast group titles end the current area, so a field right after them is not put into the
// previous area.
bool IsGroupLine(QByteArrayView folded)
{
    return folded == "NORDSEEKUESTE" || folded == "OSTSEEKUESTE";
}

// The part of the raw line after the field's colon.
QByteArrayView FieldText(QByteArrayView raw)
{
    const qsizetype colon = raw.indexOf(':');
    return colon < 0 ? QByteArrayView() : raw.sliced(colon + 1).trimmed();
}

class Reader
{
public:
    explicit Reader(const BulletinText& text) : text_(text)
    {
        result_.Head = text.Head;
        result_.Type = AreaForecastType(text);
    }

    AreaForecast Read()
    {
        // The heading line is skipped, and once the end marker or footer is seen the remaining
        // lines are ignored.
        for (qsizetype i = 0; i < text_.Lines.size(); ++i) {
            if (i != text_.HeadingLine && !ended_)
                Take(text_.Lines[i]);
        }
        Finish();
        return std::move(result_);
    }

private:
    void Note(ProblemKind kind, QByteArrayView where, QByteArrayView text)
    {
        result_.Issues.append({kind, where.toByteArray(), text.toByteArray()});
    }

    void Take(const Line& line)
    {
        const QByteArrayView f = line.Folded;
        if (f.isEmpty()) {
            CloseField();
            return;
        }
        if (f == "=" || f == kFooter) {
            CloseField();
            ended_ = true;
            return;
        }
        // A date line sets the issue time only before the first period; later ones go on to the
        // tests below.
        if (const QDateTime issued = ReadUtcDateLine(f); issued.isValid() && result_.Periods.isEmpty()) {
            result_.IssuedUtc = issued;
            return;
        }
        if (f == "WETTERLAGE") {
            situation_ = true;
            return;
        }
        if (const QByteArray period = PeriodOf(f); !period.isEmpty()) {
            CloseField();
            situation_ = false;
            area_ = -1;
            // A period name seen before is stored as the whole folded line. Two "MITTWOCH"
            // headings thus give "MITTWOCH" and, say, "AUSSICHTEN FUER MITTWOCH", and the periods,
            // which also serve as JSON keys, stay distinct.
            result_.Periods.append(result_.Periods.contains(period) ? f.toByteArray() : period);
            return;
        }
        // Before the first period, lines are collected only after WETTERLAGE; the title, office
        // and other prose are dropped.
        if (result_.Periods.isEmpty()) {
            if (situation_)
                situationRaw_.append(line.Raw);
            return; // title, office, prose
        }
        // Fields are tested before colon lines because "Wind:" has a colon too and would otherwise
        // be taken for an area name.
        qsizetype start = 0;
        if (const Field field = FieldOf(f, start); field != Field::None) {
            OpenField(field, line);
            return;
        }
        if (IsGroupLine(f)) {
            CloseField();
            area_ = -1;
            return;
        }
        if (line.Colon) {
            CloseField();
            StartArea(line);
            return;
        }
        // A line without a colon continues the open field; when no field is open it is noted as
        // unreadable.
        if (field_ != Field::None)
            fieldRaw_.append(line.Raw);
        else
            Note(ProblemKind::UnreadableText, {}, line.Raw);
    }

    void StartArea(const Line& line)
    {
        const NameMatch match = MatchPlace(line.Folded);
        if (!match.Where)
            Note(ProblemKind::UnknownName, {}, line.Raw);
        else if (match.Doubt)
            Note(ProblemKind::DoubtfulName, match.Where->Id, line.Raw);
        // The name is the gazetteer's spelling when a place matched, else the folded line. An area
        // already listed under that name is reused, so each area appears once.
        const QByteArray name = match.Where ? match.Spelling : line.Folded.toByteArray();
        area_ = -1;
        for (qsizetype a = 0; a < result_.Areas.size(); ++a) {
            if (result_.Areas[a].Name == name)
                area_ = int(a);
        }
        if (area_ < 0) {
            ForecastArea area;
            area.Where = match.Where;
            area.Name = name;
            area.Doubt = match.Doubt;
            result_.Areas.append(area);
            area_ = int(result_.Areas.size() - 1);
        }
        ForecastArea& area = result_.Areas[area_];
        const int period = int(result_.Periods.size() - 1);
        // A second area line in the same period adds no entry; the fields that follow then land in
        // the entry already there.
        if (!area.Entries.isEmpty() && area.Entries.last().Period == period) {
            Note(ProblemKind::Repeated, name, line.Raw);
            return;
        }
        ForecastEntry entry;
        entry.Period = period;
        area.Entries.append(entry);
    }

    void OpenField(Field field, const Line& line)
    {
        CloseField();
        // A field with no current area, for example right after a period line, is unreadable;
        // field_ stays None, so its wrapped lines are noted as unreadable as well.
        if (area_ < 0) {
            Note(ProblemKind::UnreadableText, {}, line.Raw);
            return;
        }
        field_ = field;
        fieldRaw_ = {FieldText(line.Raw)};
    }

    void CloseField()
    {
        if (field_ == Field::None || area_ < 0) {
            field_ = Field::None;
            return;
        }
        // StartArea leaves every current area with an entry for the current period, so last() is
        // that entry; the raw lines are stored as they stand, and the figures are read from the
        // folded text.
        ForecastEntry& entry = result_.Areas[area_].Entries.last();
        const QByteArray text = JoinRaw(fieldRaw_);
        switch (field_) {
        case Field::Wind:
            entry.Wind = text;
            entry.MeanMax = ReadWindFigures(Fold(text)).MeanMax;
            break;
        case Field::Weather:
            entry.Weather = text;
            break;
        case Field::Sea:
            entry.Sea = text;
            entry.SeaMaxM = ReadHighestMetres(Fold(text));
            break;
        case Field::None:
            break;
        }
        field_ = Field::None;
    }

    void Finish()
    {
        CloseField();
        result_.Situation = JoinRaw(situationRaw_);
        if (!result_.Head.Present())
            Note(ProblemKind::MissingPart, {}, "heading");
        if (!result_.IssuedUtc.isValid())
            Note(ProblemKind::MissingPart, {}, "dd.mm.yyyy, hhmm UTC");
        if (result_.Periods.isEmpty())
            Note(ProblemKind::MissingPart, {}, "Vorhersage fuer ...");
        // A text with a heading counts as cut off when neither the end marker nor the footer was
        // seen and the text itself was not closed.
        if (result_.Head.Present() && !ended_ && !text_.Closed)
            Note(ProblemKind::CutOff, {}, {});
        for (const ForecastArea& area : std::as_const(result_.Areas)) {
            for (const ForecastEntry& entry : area.Entries) {
                if (entry.Wind.isEmpty())
                    Note(ProblemKind::MissingPart, area.Name, "Wind:");
                // Seegang is expected only in FQEN50; FQEN51 entries may lack it.
                if (result_.Type == "FQEN50" && entry.Sea.isEmpty())
                    Note(ProblemKind::MissingPart, area.Name, "Seegang:");
            }
        }
    }

    const BulletinText& text_;
    AreaForecast result_;
    QList<QByteArrayView> situationRaw_;
    QList<QByteArrayView> fieldRaw_;
    Field field_ = Field::None;
    int area_ = -1;
    bool situation_ = false;
    bool ended_ = false;
};
} // namespace

QByteArray AreaForecastType(const BulletinText& text)
{
    const QByteArray& type = text.Head.Type;
    // The heading decides first; the open-data headings FQDL50 and FQDL51 map to FQEN50 and
    // FQEN51.
    if (type == "FQEN50" || type == "FQDL50")
        return "FQEN50";
    if (type == "FQEN51" || type == "FQDL51")
        return "FQEN51";
    // Without a heading: the title, or a period with an area and its wind.
    bool period = false;
    const Place* area = nullptr;
    for (const Line& line : text.Lines) {
        if (line.Folded == kTitle50)
            return "FQEN50";
        if (line.Folded == kTitle51)
            return "FQEN51";
        // Each period line forgets the area. After it, the first colon line that matches a place
        // without doubt becomes the area, and a following "WIND:" line decides by that place's
        // kind: a North Sea or Baltic section gives FQEN51, and any other place gives FQEN50.
        if (!PeriodOf(line.Folded).isEmpty()) {
            period = true;
            area = nullptr;
        } else if (period && line.Colon && !area) {
            const NameMatch match = MatchPlace(line.Folded);
            area = match.Doubt ? nullptr : match.Where;
        } else if (area && line.Folded.startsWith("WIND:")) {
            const bool coast =
                area->Kind == PlaceKind::NorthSeaSection || area->Kind == PlaceKind::BalticSection;
            return coast ? "FQEN51" : "FQEN50";
        }
    }
    return {};
}

AreaForecast ReadAreaForecast(const BulletinText& text)
{
    return Reader(text).Read();
}

} // namespace bulletins
