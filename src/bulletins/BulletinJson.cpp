// The JSON form of a reading. Written by hand so members keep the bulletin's
// order (areas as the bulletin names them), which QJsonObject would sort.
#include "bulletins/Bulletin.h"

#include "bulletins/Times.h"
#include "platform/Ansi.h"

#include <cmath>

namespace bulletins {

namespace {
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
    void StringOrNull(const QByteArray& text) { text.isEmpty() ? Null() : String(text); }
    void Null() { Out += "null"; }
    void Bool(bool value) { Out += value ? "true" : "false"; }
    void Number(std::optional<int> value) { value ? void(Out += QByteArray::number(*value)) : Null(); }
    void Number(std::optional<double> value)
    {
        if (value && std::isfinite(*value))
            Out += QByteArray::number(*value, 'g', 6);
        else
            Null();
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

QByteArray UtcUnlessAmbiguous(const LegalTime& legal)
{
    return legal.Ambiguous ? QByteArray() : FormatUtc(legal.Utc);
}

void WriteWarnings(Json& j, const Wodl45Reading& r)
{
    j.Key("sea");
    j.Begin('{');
    for (const SeaAreaReading& area : r.Sea) {
        j.Key(area.Where->Id);
        j.Begin('{');
        j.Key("status");
        j.String(StatusName(area.State));
        j.Key("mean_max");
        j.Number(area.MeanMax);
        j.Key("text");
        j.StringOrNull(area.Text);
        j.End('}');
    }
    j.End('}');
    j.Key("coasts");
    j.Begin('{');
    for (const CoastReading& coast : r.Coasts) {
        j.Key(coast.Which == Coast::NorthSea ? "NORDSEE" : "OSTSEE");
        j.Begin('{');
        j.Key("status");
        j.String(StatusName(coast.State));
        if (coast.Found) {
            j.Key("nr");
            j.Number(coast.Number);
            j.Key("kind");
            j.String(KindName(coast.Kind));
            j.Key("issued_gz");
            j.StringOrNull(FormatLegal(coast.Issued.Date, coast.Issued.Time));
            j.Key("issued_utc");
            j.StringOrNull(UtcUnlessAmbiguous(coast.Issued));
            j.Key("sections");
            j.Begin('{');
            for (const SectionReading& section : coast.Sections) {
                j.Key(section.Where->Id);
                j.Begin('{');
                j.Key("status");
                j.String(StatusName(section.State));
                j.Key("mean_max");
                j.Number(section.MeanMax);
                j.Key("gust_max");
                j.Number(section.GustMax);
                j.Key("text");
                j.StringOrNull(section.Text);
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
    j.Key("forecast");
    j.Begin('{');
    j.Key("issued_utc");
    j.StringOrNull(FormatUtc(f.IssuedUtc));
    j.Key("periods");
    j.Begin('[');
    for (const QByteArray& period : f.Periods) {
        j.Item();
        j.String(period);
    }
    j.End(']');
    j.Key("areas");
    j.Begin('{');
    for (const ForecastArea& area : f.Areas) {
        j.Key(area.Name);
        j.Begin('{');
        for (const ForecastEntry& entry : area.Entries) {
            j.Key(f.Periods.value(entry.Period));
            j.Begin('{');
            j.Key("mean_max");
            j.Number(entry.MeanMax);
            j.Key("wind");
            j.String(entry.Wind);
            j.Key("sea_max_m");
            j.Number(entry.SeaMaxM);
            j.End('}');
        }
        j.End('}');
    }
    j.End('}');
    j.End('}');
}

void WritePoints(Json& j, const PointForecast& p)
{
    j.Key("issued_utc");
    j.StringOrNull(FormatUtc(p.IssuedUtc));
    j.Key("points");
    j.Begin('[');
    for (const ForecastPoint& point : p.Points) {
        j.Item();
        j.Begin('{');
        j.Key("name");
        j.String(point.Name);
        j.Key("lat");
        j.Number(point.Latitude);
        j.Key("lon");
        j.Number(point.Longitude);
        j.Key("water_temp_c");
        j.Number(point.WaterTempC);
        j.Key("steps");
        j.Begin('[');
        for (const PointStep& step : point.Steps) {
            j.Item();
            j.Begin('{');
            j.Key("state");
            j.String(StepStateName(step.State));
            j.Key("day");
            j.StringOrNull(WeekdayShort(step.Weekday));
            j.Key("day_of_month");
            j.Number(step.DayOfMonth > 0 ? std::optional<int>(step.DayOfMonth) : std::nullopt);
            j.Key("hour");
            j.Number(step.Hour >= 0 ? std::optional<int>(step.Hour) : std::nullopt);
            j.Key("time_utc");
            j.StringOrNull(FormatUtc(step.Utc));
            j.Key("directions");
            j.StringOrNull(step.Directions);
            j.Key("mean_min");
            j.Number(step.MeanMin);
            j.Key("mean_max");
            j.Number(step.MeanMax);
            j.Key("gust_min");
            j.Number(step.GustMin);
            j.Key("gust_max");
            j.Number(step.GustMax);
            j.Key("wave_m");
            j.Number(step.WaveM);
            j.Key("weather");
            j.StringOrNull(step.Weather);
            j.Key("text");
            j.String(step.Text);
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
    if (!file.isEmpty()) {
        j.Key("file");
        j.Utf8(file.toUtf8());
    }
    j.Key("bulletin");
    j.StringOrNull(reading.Name());
    j.Key("heading_time");
    j.StringOrNull(reading.Head.Time);
    j.Key("heading_utc");
    j.StringOrNull(FormatUtc(reading.Head.Utc));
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
    j.Key("problems");
    j.Begin('[');
    for (const Problem& problem : reading.Issues()) {
        j.Item();
        j.String(DescribeProblem(problem));
    }
    j.End(']');
    j.End('}');
    return j.Out;
}

} // namespace bulletins
