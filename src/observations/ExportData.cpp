// GeoJSON (RFC 7946), CSV, and what all formats share.
#include "observations/Export.h"
#include "observations/ExportText.h"
#include "observations/Plausibility.h"

#include <string>

using namespace ExportText;

namespace {
// What a writer gathers before it hands the text on.
constexpr size_t kPiece = 1 << 20;
} // namespace

// Lower-cases the name and compares it whole against the four names, so "GeoJSON" finds GeoJson,
// while ".gpx" with its point, "json" or an empty name give no format.
std::optional<observations::ExportFormat> ExportFormatFromName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("gpx"))
        return observations::ExportFormat::Gpx;
    if (lower == QLatin1String("kml"))
        return observations::ExportFormat::Kml;
    if (lower == QLatin1String("geojson"))
        return observations::ExportFormat::GeoJson;
    if (lower == QLatin1String("csv"))
        return observations::ExportFormat::Csv;
    return std::nullopt;
}

QString ExportFormatExtension(observations::ExportFormat format)
{
    // Every enumerator has its case; the empty text after the switch is only returned for a value
    // cast from an integer outside the enum.
    switch (format) {
    case observations::ExportFormat::Gpx:
        return QStringLiteral("gpx");
    case observations::ExportFormat::Kml:
        return QStringLiteral("kml");
    case observations::ExportFormat::GeoJson:
        return QStringLiteral("geojson");
    case observations::ExportFormat::Csv:
        return QStringLiteral("csv");
    }
    return {};
}

observations::ExportFormat ExportFormatForFile(const QString& path, qsizetype filterIndex)
{
    // Both separators count, so a Windows path and a Unix path split the same way; lastIndexOf
    // gives -1 when a character is absent.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // The point must have at least one character of the file name before it. "C:\data\ships.KML"
    // gives "KML" and so KML; "/home/u/.gpx" (point right after the slash) and "/a.b/track" (point
    // in a folder) count as names without an extension.
    if (dot > slash + 1) {
        if (const std::optional<observations::ExportFormat> named = ExportFormatFromName(path.mid(dot + 1)))
            return *named;
    }
    // A negative index, or one of 4 or more, falls through to GPX.
    if (filterIndex >= 0 && filterIndex < qsizetype(std::size(kExportFormats)))
        return kExportFormats[filterIndex];
    return observations::ExportFormat::Gpx;
}

// Keeps the records' order. With a start time set, a record without a valid time is dropped; with
// an area set, a record without a position is dropped. All bounds are inclusive.
QList<ShipObservation> FilterObservations(const QList<ShipObservation>& records, const ExportFilter& filter)
{
    QList<ShipObservation> kept;
    for (const ShipObservation& obs : records) {
        if (filter.since.isValid() && (!obs.TimeUtc.isValid() || obs.TimeUtc < filter.since))
            continue;
        if (filter.area) {
            if (!obs.HasPosition())
                continue;
            const ExportArea& a = *filter.area;
            const double lat = *obs.LatitudeDeg;
            const double lon = *obs.LongitudeDeg;
            // Example: west 170, east -170 crosses the 180th meridian, so longitude 175 (at least
            // west) and -175 (at most east) are kept and 0 is dropped.
            const bool inLongitude =
                a.west <= a.east ? lon >= a.west && lon <= a.east : lon >= a.west || lon <= a.east;
            if (lat < a.south || lat > a.north || !inLongitude)
                continue;
        }
        kept.append(obs);
    }
    return kept;
}

qsizetype ExportedCount(const QList<ShipObservation>& records, observations::ExportFormat format)
{
    if (format == observations::ExportFormat::Csv)
        return records.size(); // a row for every record, with a place or without
    // For every format but CSV only records with a position count, matching what
    // GeoJsonFormat::Add accepts.
    return std::count_if(records.begin(), records.end(),
                         [](const ShipObservation& obs) { return obs.HasPosition(); });
}

// GPX and KML get XmlFormat; DataFormat gets every other format and picks CSV or GeoJSON. Begin
// writes the document head at construction, so it reaches the sink with the first flush.
ExportWriter::ExportWriter(observations::ExportFormat format, TSynop* texts, Sink sink)
    : format_(format == observations::ExportFormat::Gpx || format == observations::ExportFormat::Kml
                  ? XmlFormat(format, texts)
                  : DataFormat(format)),
      sink_(std::move(sink))
{
    // A quarter beyond a piece lets the buffer cross the flush threshold by one record (under 256
    // KiB) without growing.
    out_.reserve(kPiece + kPiece / 4);
    format_->Begin(out_);
}

ExportWriter::~ExportWriter() = default;

void ExportWriter::Add(const ShipObservation& obs)
{
    // written_ counts only records the format accepted, which is what Written reports.
    if (format_->Add(out_, obs))
        ++written_;
    Flush(false);
}

void ExportWriter::AddTrack(const QByteArray& name, const std::vector<TrackPoint>& points)
{
    // A track of fewer than two points is dropped here, before the format sees it.
    if (points.size() < 2)
        return;
    format_->AddTrack(out_, name, points);
    Flush(false);
}

bool ExportWriter::Finish()
{
    // A second Finish writes no second document end and returns the same result.
    if (!finished_) {
        finished_ = true;
        format_->End(out_);
        Flush(true);
    }
    return !failed_;
}

qsizetype ExportWriter::Written() const
{
    return written_;
}

void ExportWriter::Flush(bool all)
{
    // A final flush hands on any non-empty rest; otherwise the buffer waits until it holds a whole
    // piece (2^20 bytes).
    if (out_.size() < (all ? 1 : kPiece))
        return;
    // After one refusal the sink is never called again, but the buffer is still cleared, so memory
    // stays bounded while the writing goes on to its end.
    if (!failed_ && !sink_(out_.data(), qsizetype(out_.size())))
        failed_ = true;
    out_.clear();
}

QByteArray ExportObservations(const QList<ShipObservation>& records, observations::ExportFormat format,
                              TSynop* texts)
{
    QByteArray bytes;
    // This sink never refuses, so the result of Finish is not needed here.
    ExportWriter writer(format, texts, [&bytes](const char* data, qsizetype size) {
        bytes.append(data, size);
        return true;
    });
    for (const ShipObservation& obs : records)
        writer.Add(obs);
    if (format == observations::ExportFormat::Gpx || format == observations::ExportFormat::Kml) {
        for (const QList<const ShipObservation*>& track : Tracks(records)) {
            std::vector<ExportWriter::TrackPoint> points;
            points.reserve(size_t(track.size()));
            for (const ShipObservation* obs : track)
                points.push_back({*obs->LatitudeDeg, *obs->LongitudeDeg, obs->TimeUtc});
            // The track takes its name from its first record.
            writer.AddTrack(NameBytes(*track.first()), points);
        }
    }
    writer.Finish();
    return bytes;
}

namespace {
const char* DirectionName(DirectionKind kind)
{
    switch (kind) {
    case DirectionKind::Calm:
        return "calm";
    case DirectionKind::Variable:
        return "variable";
    case DirectionKind::Degrees:
        return "degrees";
    case DirectionKind::Missing:
        break;
    }
    // Missing and any value outside the enum both give "missing".
    return "missing";
}

const char* UnitName(WindUnit unit)
{
    switch (unit) {
    case WindUnit::Knots:
        return "kn";
    case WindUnit::MetresPerSecond:
        return "m/s";
    case WindUnit::Unknown:
        break;
    }
    // Unknown gives an empty text, which GeoJSON writes as null and CSV as an empty field.
    return "";
}

std::optional<double> HighestGustKn(const ShipObservation& obs)
{
    // The larger of the two gusts when both are known: 35 and 42 give 42; with one it is that one,
    // with none nullopt.
    if (obs.Gust10MinKn && obs.GustPeriodKn)
        return std::max(*obs.Gust10MinKn, *obs.GustPeriodKn);
    return obs.Gust10MinKn ? obs.Gust10MinKn : obs.GustPeriodKn;
}

QStringList FlagNames(const ShipObservation& obs)
{
    QStringList names;
    for (const ObsFlag flag : obs.Flags)
        names.append(QLatin1String(FlagName(flag)));
    return names;
}

QStringList CheckNames(const ShipObservation& obs)
{
    QStringList names;
    // Walks every check from 0 up to Count, so the names come in enum order and only checks that
    // ran are named.
    for (int check = 0; check < int(ObsCheck::Count); ++check) {
        if (obs.Ran(ObsCheck(check)))
            names.append(QLatin1String(CheckName(ObsCheck(check))));
    }
    return names;
}

// GeoJSON written by hand: QJsonDocument writes 1013.0 as 1013, and a
// reader that types a field by its first values then takes it for an
// integer and cuts every later 10.5 to 10.
void AppendJsonString(std::string& out, const QString& text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    // Bytes of 0x80 and above are copied unchanged, so multi-byte UTF-8 stays whole.
    for (const char c : utf8) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Writes "{" on construction and "}" only on End, which must be called; keys are written without
// escaping, so they must be plain literals.
class JsonObjectWriter
{
public:
    explicit JsonObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    void Key(const char* key)
    {
        // Every key after the first gets a ", " before it.
        out_ += first_ ? "\"" : ", \"";
        first_ = false;
        out_ += key;
        out_ += "\": ";
    }
    void Real(const char* key, const std::optional<double>& value)
    {
        Key(key);
        if (value)
            AppendReal(out_, *value);
        else
            out_ += "null";
    }
    void Integer(const char* key, const std::optional<int>& value)
    {
        Key(key);
        // Integers through std::to_string keep no decimal point; reals go through AppendReal,
        // which keeps 1013.0 a real.
        out_ += value ? std::to_string(*value) : std::string("null");
    }
    void String(const char* key, const QString& value)
    {
        Key(key);
        AppendJsonString(out_, value);
    }
    void NullableString(const char* key, const QString& value)
    {
        // An empty text becomes null, not "".
        if (value.isEmpty()) {
            Key(key);
            out_ += "null";
        } else {
            String(key, value);
        }
    }
    void Strings(const char* key, const QStringList& values)
    {
        Key(key);
        out_ += '[';
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            AppendJsonString(out_, values[i]);
        }
        out_ += ']';
    }
    void End() { out_ += '}'; }

private:
    std::string& out_;
    bool first_ = true;
};

// Needs a record with a position, since both coordinates are dereferenced; GeoJsonFormat::Add
// checks that first.
void AppendFeature(std::string& out, const ShipObservation& obs)
{
    out += "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [";
    // Longitude first, as RFC 7946 has it.
    AppendReal(out, *obs.LongitudeDeg);
    out += ", ";
    AppendReal(out, *obs.LatitudeDeg);
    out += "]}, \"properties\": ";
    JsonObjectWriter p(out);
    p.String("call_sign", Name(obs));
    p.NullableString("time", obs.TimeUtc.isValid() ? IsoTime(obs.TimeUtc) : QString());
    p.Integer("wind_dir_deg", obs.WindDirectionDeg);
    p.String("wind_dir", QLatin1String(DirectionName(obs.WindDirection)));
    p.Integer("wind_speed", obs.WindSpeed);
    p.NullableString("wind_unit", QLatin1String(UnitName(obs.Unit)));
    p.Real("wind_speed_kn", obs.WindSpeedKn);
    p.Real("gust_kn", HighestGustKn(obs));
    p.Real("pressure_hpa", obs.SeaLevelPressureHpa);
    p.Real("pressure_change_hpa", obs.PressureChangeHpa);
    p.Real("air_temp_c", obs.AirTempC);
    p.Real("dew_point_c", obs.DewPointC);
    p.Real("sea_temp_c", obs.SeaTempC);
    p.Real("visibility_m", obs.VisibilityM);
    p.Real("wave_height_m", obs.WaveHeightM());
    p.Real("wind_wave_period_s", obs.WindWavePeriodS);
    // The swell array is written raw after its key, since JsonObjectWriter has no array of
    // objects; it may stay empty, "[]".
    p.Key("swell");
    out += '[';
    bool firstSwell = true;
    for (const SwellSystem& system : obs.Swell) {
        // A system is skipped only when direction, period and height are all missing; one with
        // just a period is still written, its other fields null.
        if (system.direction == DirectionKind::Missing && !system.periodS && !system.heightM)
            continue;
        if (!firstSwell)
            out += ", ";
        firstSwell = false;
        JsonObjectWriter s(out);
        s.Integer("dir_deg", system.directionDeg);
        s.Real("period_s", system.periodS);
        s.Real("height_m", system.heightM);
        s.End();
    }
    out += ']';
    p.Strings("flags", FlagNames(obs));
    p.Strings("checks", CheckNames(obs));
    p.String("raw", FromBytes(SimplifiedReport(obs)));
    p.End();
    // Closes the feature opened at its start, after the properties object's own End.
    out += '}';
}

// RFC 4180: a field with a comma, quote or line end is quoted, quotes doubled.
// A text that a spreadsheet would take for a formula (= + - @, or a tab or
// line end before one) starts with an apostrophe: it stays text.
QByteArray CsvField(const QString& text)
{
    // Example: "-3" becomes "'-3", "a,b" becomes "\"a,b\"", and say "hi" becomes "\"say
    // \"\"hi\"\"\"". The apostrophe comes first, so a quoted field starts with a quote then the
    // apostrophe.
    QByteArray utf8 = text.toUtf8();
    // Only the first byte decides; numbers go through CsvNumber instead, so a negative latitude
    // keeps its minus sign.
    if (!utf8.isEmpty() && QByteArray("=+-@\t\r").contains(utf8.at(0)))
        utf8.prepend('\'');
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r'))
        utf8 = '"' + utf8.replace("\"", "\"\"") + '"';
    return utf8;
}

QByteArray CsvNumber(const std::optional<double>& value)
{
    // A missing value leaves the field empty between its commas.
    return value ? Real(*value) : QByteArray();
}

QByteArray CsvNumber(const std::optional<int>& value)
{
    return value ? QByteArray::number(*value) : QByteArray();
}
} // namespace

namespace {
class GeoJsonFormat : public ExportWriter::Format
{
public:
    void Begin(std::string& out) override { out += "{\"type\": \"FeatureCollection\", \"features\": ["; }
    bool Add(std::string& out, const ShipObservation& obs) override
    {
        // A record without a position is neither written nor counted.
        if (!obs.HasPosition())
            return false;
        // Each feature goes on its own line; only features after the first get a comma before
        // them.
        out += first_ ? "\n" : ",\n";
        first_ = false;
        AppendFeature(out, obs);
        return true;
    }
    // With no records the file is the head and "\n]}\n": an empty FeatureCollection.
    void End(std::string& out) override { out += "\n]}\n"; }

private:
    bool first_ = true;
};

class CsvFormat : public ExportWriter::Format
{
public:
    void Begin(std::string& out) override
    {
        // 24 columns; the fields of every row must follow this same order and count. Lines end in
        // CR LF as RFC 4180 has them.
        out += "call_sign,time_utc,latitude,longitude,wind_dir_deg,wind_dir,wind_speed,wind_unit,"
               "wind_speed_kn,gust_kn,pressure_hpa,pressure_change_hpa,air_temp_c,dew_point_c,sea_temp_c,"
               "visibility_m,wave_height_m,wind_wave_period_s,swell_dir_deg,swell_period_s,swell_height_m,"
               "flags,checks,raw\r\n";
    }
    bool Add(std::string& out, const ShipObservation& obs) override
    {
        // The time and the direction name skip CsvField since they hold no comma, quote or line
        // end. Only the first swell system has columns.
        const QList<QByteArray> fields = {
            CsvField(Name(obs)),
            obs.TimeUtc.isValid() ? IsoTime(obs.TimeUtc).toLatin1() : QByteArray(),
            CsvNumber(obs.LatitudeDeg),
            CsvNumber(obs.LongitudeDeg),
            CsvNumber(obs.WindDirectionDeg),
            DirectionName(obs.WindDirection),
            CsvNumber(obs.WindSpeed),
            CsvField(QLatin1String(UnitName(obs.Unit))),
            CsvNumber(obs.WindSpeedKn),
            CsvNumber(HighestGustKn(obs)),
            CsvNumber(obs.SeaLevelPressureHpa),
            CsvNumber(obs.PressureChangeHpa),
            CsvNumber(obs.AirTempC),
            CsvNumber(obs.DewPointC),
            CsvNumber(obs.SeaTempC),
            CsvNumber(obs.VisibilityM),
            CsvNumber(obs.WaveHeightM()),
            CsvNumber(obs.WindWavePeriodS),
            CsvNumber(obs.Swell[0].directionDeg),
            CsvNumber(obs.Swell[0].periodS),
            CsvNumber(obs.Swell[0].heightM),
            CsvField(FlagNames(obs).join(QLatin1Char(';'))),
            CsvField(CheckNames(obs).join(QLatin1Char(';'))),
            CsvField(FromBytes(SimplifiedReport(obs))),
        };
        const QByteArray row = fields.join(',');
        out.append(row.constData(), size_t(row.size()));
        out += "\r\n";
        // Every record gives a row, with a position or without, matching ExportedCount.
        return true;
    }
    // CSV has no closing text.
    void End(std::string&) override {}
};
} // namespace

std::unique_ptr<ExportWriter::Format> ExportText::DataFormat(observations::ExportFormat format)
{
    // Any format other than CSV gets GeoJSON here; the ExportWriter constructor sends GPX and KML
    // to XmlFormat before this is reached.
    if (format == observations::ExportFormat::Csv)
        return std::make_unique<CsvFormat>();
    return std::make_unique<GeoJsonFormat>();
}

QByteArray ExportGeoJson(const QList<ShipObservation>& records)
{
    // No texts are passed: only the GPX and KML descriptions use the full decoding.
    return ExportObservations(records, observations::ExportFormat::GeoJson, nullptr);
}

QByteArray ExportCsv(const QList<ShipObservation>& records)
{
    return ExportObservations(records, observations::ExportFormat::Csv, nullptr);
}
