// GPX 1.1 and KML 2.2: waypoints (placemarks) and one track per ship. Written
// by hand rather than through a stream writer: a GPX of ten thousand
// observations with their decoded lines is a few megabytes, and its text goes
// from Windows-1252 straight to escaped UTF-8, a record at a time.
#include "observations/Export.h"
#include "observations/ExportText.h"
#include "synop/Synop.h"

using namespace ExportText;

namespace {
// Writes both attributes with their leading blanks and quotes; values go through AppendNumber, so
// whole tenths stay short.
void AppendPointAttributes(std::string& out, double lat, double lon)
{
    out += " lat=\"";
    AppendNumber(out, lat);
    out += "\" lon=\"";
    // GPX 1.1 takes -180 <= lon < 180: the 180th meridian is written as -180.
    AppendNumber(out, lon >= 180.0 ? lon - 360.0 : lon);
    out += '"';
}

void AppendPointAttributes(std::string& out, const ShipObservation& obs)
{
    // Dereferences both optional coordinates, so callers must check HasPosition first, as both Add
    // methods do.
    AppendPointAttributes(out, *obs.LatitudeDeg, *obs.LongitudeDeg);
}

// KML coordinates are longitude first, then latitude, joined by a comma with no altitude. Unlike
// GPX, the longitude is written without shifting.
std::string KmlPoint(const ShipObservation& obs)
{
    std::string point;
    AppendNumber(point, *obs.LongitudeDeg);
    point += ',';
    AppendNumber(point, *obs.LatitudeDeg);
    return point;
}

std::string Time(const QDateTime& time)
{
    std::string text;
    // The full form with seconds and "Z" is used for GPX time and for KML when, begin and end.
    AppendTime(text, time, 'T', true);
    return text;
}

// Like AppendXmlElement, but its content is the record's escaped description rather than a given
// text.
void AppendDescription(std::string& out, int indent, const char* name, const ShipObservation& obs,
                       TSynop* texts)
{
    out.append(size_t(indent), ' ');
    out += '<';
    out += name;
    out += '>';
    AppendXmlDescription(out, obs, texts);
    out += "</";
    out += name;
    out += ">\n";
}

// A KML description is HTML to the programs that show it: the text goes in
// escaped (so a "<" in a report is never markup) inside CDATA, its line ends
// as breaks. Escaped text holds no ">", so no "]]>" ends the section early.
void AppendKmlDescription(std::string& out, int indent, const ShipObservation& obs, TSynop* texts)
{
    // The description is built in its own string first, so its line ends can be turned into breaks
    // while it is copied.
    std::string text;
    AppendXmlDescription(text, obs, texts);
    out.append(size_t(indent), ' ');
    out += "<description><![CDATA[";
    // Each line feed is preceded by "<br>" and kept as well, so the HTML shows breaks while the
    // file stays line by line.
    for (const char c : text) {
        if (c == '\n')
            out += "<br>";
        out += c;
    }
    out += "]]></description>\n";
}

void AppendTrackPoint(std::string& out, const ExportWriter::TrackPoint& point)
{
    // Track points sit at indent three inside trkseg, and their time sits at indent four.
    out += "   <trkpt";
    AppendPointAttributes(out, point.latitudeDeg, point.longitudeDeg);
    out += ">\n";
    // Every track point gets a time, unlike a waypoint, whose time element is written only when
    // the time is valid.
    AppendXmlElement(out, 4, "time", Time(point.timeUtc));
    out += "   </trkpt>\n";
}

std::string KmlPoint(const ExportWriter::TrackPoint& point)
{
    std::string text;
    AppendNumber(text, point.longitudeDeg);
    text += ',';
    AppendNumber(text, point.latitudeDeg);
    return text;
}

// Writes a GPX document: the metadata in Begin, one wpt per placed record in Add, one trk per ship
// in AddTrack, and the closing tag in End. The GPX schema puts all wpt elements before any trk.
class GpxFormat : public ExportWriter::Format
{
public:
    // Descriptions are read by plotters and mix with English labels.
    explicit GpxFormat(TSynop* texts) : texts_(texts), point_(texts) {}

    void Begin(std::string& out) override
    {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out += "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"PC Nimbolo\">\n";
        out += " <metadata>\n";
        AppendXmlElement(out, 2, "name", "Ship observations");
        out += " </metadata>\n";
    }
    // A waypoint's children in the order the schema gives: time, name, desc, type.
    bool Add(std::string& out, const ShipObservation& obs) override
    {
        // Records without a position give no waypoint; false tells the caller nothing was written.
        if (!obs.HasPosition())
            return false;
        out += " <wpt";
        AppendPointAttributes(out, obs);
        out += ">\n";
        // A time that is not valid leaves the waypoint without a time element rather than with an
        // empty one.
        if (obs.TimeUtc.isValid())
            AppendXmlElement(out, 2, "time", Time(obs.TimeUtc));
        AppendXmlElement(out, 2, "name", NameBytes(obs));
        AppendDescription(out, 2, "desc", obs, texts_);
        AppendXmlElement(out, 2, "type", "ship observation");
        out += " </wpt>\n";
        return true;
    }
    void AddTrack(std::string& out, const QByteArray& name,
                  const std::vector<ExportWriter::TrackPoint>& points) override
    {
        out += " <trk>\n";
        AppendXmlElement(out, 2, "name", name);
        out += "  <trkseg>\n";
        for (const ExportWriter::TrackPoint& point : points)
            AppendTrackPoint(out, point);
        out += "  </trkseg>\n";
        out += " </trk>\n";
    }
    void End(std::string& out) override { out += "</gpx>\n"; }

private:
    TSynop* texts_;
    PointDecimalsScope point_;
};

// Writes two folders: one with a placemark per placed observation, then one for tracks.
// BeginTracks opens the tracks folder on the first AddTrack or at End, so every Add has to come
// before the first AddTrack.
class KmlFormat : public ExportWriter::Format
{
public:
    explicit KmlFormat(TSynop* texts) : texts_(texts), point_(texts) {}

    void Begin(std::string& out) override
    {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out += "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";
        out += " <Document>\n";
        // Begin leaves the observations folder open; BeginTracks closes it.
        AppendXmlElement(out, 2, "name", "Ship observations");
        out += "  <Folder>\n";
        AppendXmlElement(out, 3, "name", "Observations");
    }
    bool Add(std::string& out, const ShipObservation& obs) override
    {
        if (!obs.HasPosition())
            return false;
        out += "   <Placemark>\n";
        AppendXmlElement(out, 4, "name", NameBytes(obs));
        AppendKmlDescription(out, 4, obs, texts_);
        if (obs.TimeUtc.isValid()) {
            out += "    <TimeStamp>\n";
            AppendXmlElement(out, 5, "when", Time(obs.TimeUtc));
            out += "    </TimeStamp>\n";
        }
        out += "    <Point>\n";
        AppendXmlElement(out, 5, "coordinates", KmlPoint(obs));
        out += "    </Point>\n";
        out += "   </Placemark>\n";
        return true;
    }
    // front() and back() require points to be non-empty.
    void AddTrack(std::string& out, const QByteArray& name,
                  const std::vector<ExportWriter::TrackPoint>& points) override
    {
        BeginTracks(out);
        out += "   <Placemark>\n";
        AppendXmlElement(out, 4, "name", name);
        out += "    <TimeSpan>\n";
        AppendXmlElement(out, 5, "begin", Time(points.front().timeUtc));
        AppendXmlElement(out, 5, "end", Time(points.back().timeUtc));
        out += "    </TimeSpan>\n";
        out += "    <LineString>\n";
        // With tessellate set to 1, the line follows the ground between points.
        AppendXmlElement(out, 5, "tessellate", "1");
        std::string coordinates;
        for (const ExportWriter::TrackPoint& point : points) {
            // Coordinate tuples are separated by single blanks, with none before the first.
            if (!coordinates.empty())
                coordinates += ' ';
            coordinates += KmlPoint(point);
        }
        AppendXmlElement(out, 5, "coordinates", coordinates);
        out += "    </LineString>\n";
        out += "   </Placemark>\n";
    }
    void End(std::string& out) override
    {
        // Runs even when no track was added, so the tracks folder always exists (possibly empty)
        // and the tags stay balanced.
        BeginTracks(out);
        out += "  </Folder>\n";
        out += " </Document>\n";
        out += "</kml>\n";
    }

private:
    // The observations' folder closed, the tracks' opened, once.
    void BeginTracks(std::string& out)
    {
        // The flag makes the folder switch happen once, however many tracks follow and whether or
        // not End comes after them.
        if (inTracks_)
            return;
        inTracks_ = true;
        out += "  </Folder>\n";
        out += "  <Folder>\n";
        AppendXmlElement(out, 3, "name", "Tracks");
    }

    TSynop* texts_;
    PointDecimalsScope point_;
    bool inTracks_ = false;
};
} // namespace

std::unique_ptr<ExportWriter::Format> ExportText::XmlFormat(observations::ExportFormat format, TSynop* texts)
{
    // Every format other than KML gets the GPX writer.
    if (format == observations::ExportFormat::Kml)
        return std::make_unique<KmlFormat>(texts);
    return std::make_unique<GpxFormat>(texts);
}

QByteArray ExportGpx(const QList<ShipObservation>& records, TSynop* texts)
{
    // Both exports go through ExportObservations and differ only in the format they pass.
    return ExportObservations(records, observations::ExportFormat::Gpx, texts);
}

QByteArray ExportKml(const QList<ShipObservation>& records, TSynop* texts)
{
    return ExportObservations(records, observations::ExportFormat::Kml, texts);
}
