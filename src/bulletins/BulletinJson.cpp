// The JSON form of a reading. Written by hand so members keep the bulletin's
// order (areas as the bulletin names them), which QJsonObject would sort.
#include "bulletins/Bulletin.h"

#include "bulletins/Times.h"
#include "platform/Ansi.h"

#include <cmath>

namespace bulletins {

namespace {
// Writes JSON into Out as it goes. first_ holds one flag per open bracket, and Separate puts ", "
// before every member or item but the first. Begin and End must pair: Begin('{'), Key("a"), value,
// Key("b"), value, End('}') gives {"a": …, "b": …}.
class Json
{
public:
    QByteArray Out;

    void Begin(char bracket)
    {
        Out += bracket;
        first_.append(true);
    }
    void End(char bracket)
    {
        Out += bracket;
        first_.removeLast();
    }
    void Key(const QByteArray& name)
    {
        Separate();
        String(name);
        Out += ": ";
    }
    // An array element: only the separator.
    void Item() { Separate(); }
    // Bulletin text is Windows-1252 and is converted to UTF-8 before escaping; Utf8 takes text
    // that already is UTF-8, such as a file path.
    void String(const QByteArray& windows1252) { Utf8(FromAnsi(windows1252).toUtf8()); }
    void Utf8(const QByteArray& utf8)
    {
        Out += '"';
        for (const char c : utf8) {
            switch (c) {
            case '"':
                Out += "\\\"";
                break;
            case '\\':
                Out += "\\\\";
                break;
            case '\n':
                Out += "\\n";
                break;
            case '\t':
                Out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    Out += "\\u00" +
                           QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
                else
                    Out += c;
            }
        }
        Out += '"';
    }
    // Empty text is written as null, not "".
    void StringOrNull(const QByteArray& text) { text.isEmpty() ? Null() : String(text); }
    void Null() { Out += "null"; }
    void Bool(bool value) { Out += value ? "true" : "false"; }
    void Number(std::optional<int> value) { value ? void(Out += QByteArray::number(*value)) : Null(); }
    void Number(std::optional<double> value)
    {
        // JSON has no NaN or infinity, so those become null; other values keep 6 significant
        // digits, e.g. 2.5 as "2.5".
        if (value && std::isfinite(*value))
            Out += QByteArray::number(*value, 'g', 6);
        else
            Null();
    }

    // A member: its key and its value.
    void Text(const QByteArray& key, const QByteArray& windows1252)
    {
        Key(key);
        String(windows1252);
    }
    void TextOrNull(const QByteArray& key, const QByteArray& windows1252)
    {
        Key(key);
        StringOrNull(windows1252);
    }
    template <typename T> void Field(const QByteArray& key, const T& value)
    {
        Key(key);
        Number(value);
    }
    // A member whose value is an object ('{') or an array ('[').
    void Open(const QByteArray& key, char bracket)
    {
        Key(key);
        Begin(bracket);
    }

private:
    void Separate()
    {
        if (!first_.last())
            Out += ", ";
        first_.last() = false;
    }
    QList<bool> first_;
};

// An ambiguous legal time gives no UTC, and TextOrNull then writes null.
QByteArray UtcUnlessAmbiguous(const LegalTime& legal)
{
    return legal.Ambiguous ? QByteArray() : FormatUtc(legal.Utc);
}

void WriteWarnings(Json& j, const Wodl45Reading& r)
{
    // Sea areas are keyed by their gazetteer id and coasts by NORDSEE or OSTSEE; number, kind,
    // issue time and sections are written only for a coast whose part was found.
    j.Open("sea", '{');
    for (const SeaAreaReading& area : r.Sea) {
        j.Open(area.Where->Id, '{');
        j.Text("status", StatusName(area.State));
        j.Field("mean_max", area.MeanMax);
        j.TextOrNull("text", area.Text);
        j.End('}');
    }
    j.End('}');
    j.Open("coasts", '{');
    for (const CoastReading& coast : r.Coasts) {
        j.Open(coast.Which == Coast::NorthSea ? "NORDSEE" : "OSTSEE", '{');
        j.Text("status", StatusName(coast.State));
        if (coast.Found) {
            j.Field("nr", coast.Number);
            j.Text("kind", KindName(coast.Kind));
            j.TextOrNull("issued_gz", FormatLegal(coast.Issued.Date, coast.Issued.Time));
            j.TextOrNull("issued_utc", UtcUnlessAmbiguous(coast.Issued));
            j.Open("sections", '{');
            for (const SectionReading& section : coast.Sections) {
                j.Open(section.Where->Id, '{');
                j.Text("status", StatusName(section.State));
                j.Field("mean_max", section.MeanMax);
                j.Field("gust_max", section.GustMax);
                j.TextOrNull("text", section.Text);
                j.End('}');
            }
            j.End('}');
        }
        j.End('}');
    }
    j.End('}');
}

void WriteForecast(Json& j, const AreaForecast& f)
{
    j.Open("forecast", '{');
    j.TextOrNull("issued_utc", FormatUtc(f.IssuedUtc));
    j.Open("periods", '[');
    for (const QByteArray& period : f.Periods) {
        j.Item();
        j.String(period);
    }
    j.End(']');
    j.Open("areas", '{');
    for (const ForecastArea& area : f.Areas) {
        // Areas are keyed by name and their entries by the period's text, in bulletin order; an
        // entry whose index lies outside Periods gets the key "".
        j.Open(area.Name, '{');
        for (const ForecastEntry& entry : area.Entries) {
            j.Open(f.Periods.value(entry.Period), '{');
            j.Field("mean_max", entry.MeanMax);
            j.Text("wind", entry.Wind);
            j.Field("sea_max_m", entry.SeaMaxM);
            j.End('}');
        }
        j.End('}');
    }
    j.End('}');
    j.End('}');
}

// Unlike the area forecast, which sits under "forecast", the issue time and points are members of
// the top object itself.
void WritePoints(Json& j, const PointForecast& p)
{
    j.TextOrNull("issued_utc", FormatUtc(p.IssuedUtc));
    j.Open("points", '[');
    for (const ForecastPoint& point : p.Points) {
        j.Item();
        j.Begin('{');
        j.Text("name", point.Name);
        j.Field("lat", point.Latitude);
        j.Field("lon", point.Longitude);
        j.Field("water_temp_c", point.WaterTempC);
        j.Open("steps", '[');
        for (const PointStep& step : point.Steps) {
            j.Item();
            j.Begin('{');
            j.Text("state", StepStateName(step.State));
            j.TextOrNull("day", WeekdayShort(step.Weekday));
            // Unset step values, a day of month of 0 or less or an hour below 0, become null.
            j.Field("day_of_month", step.DayOfMonth > 0 ? std::optional<int>(step.DayOfMonth) : std::nullopt);
            j.Field("hour", step.Hour >= 0 ? std::optional<int>(step.Hour) : std::nullopt);
            j.TextOrNull("time_utc", FormatUtc(step.Utc));
            j.TextOrNull("directions", step.Directions);
            j.Field("mean_min", step.MeanMin);
            j.Field("mean_max", step.MeanMax);
            j.Field("gust_min", step.GustMin);
            j.Field("gust_max", step.GustMax);
            j.Field("wave_m", step.WaveM);
            j.TextOrNull("weather", step.Weather);
            j.Text("text", step.Text);
            j.End('}');
        }
        j.End(']');
        j.End('}');
    }
    j.End(']');
}
} // namespace

QByteArray ToJson(const BulletinReading& reading, const QString& file)
{
    Json j;
    j.Begin('{');
    // Members come in a fixed order: file, bulletin name, heading time, the kind's own members,
    // must_alert, problems. An unknown kind writes only the common members, with a null bulletin
    // name.
    if (!file.isEmpty()) {
        j.Key("file");
        j.Utf8(file.toUtf8());
    }
    j.TextOrNull("bulletin", reading.Name());
    j.TextOrNull("heading_time", reading.Head.Time);
    j.TextOrNull("heading_utc", FormatUtc(reading.Head.Utc));
    switch (reading.Kind) {
    case BulletinKind::Warnings:
        WriteWarnings(j, reading.Warnings);
        break;
    case BulletinKind::AreaForecast:
        WriteForecast(j, reading.Forecast);
        break;
    case BulletinKind::PointForecast:
        WritePoints(j, reading.Points);
        break;
    case BulletinKind::Unknown:
        break;
    }
    j.Key("must_alert");
    j.Bool(reading.MustAlert());
    j.Open("problems", '[');
    // Each problem is written as the text DescribeProblem gives it.
    for (const Problem& problem : reading.Issues()) {
        j.Item();
        j.String(DescribeProblem(problem));
    }
    j.End(']');
    j.End('}');
    return j.Out;
}

} // namespace bulletins
