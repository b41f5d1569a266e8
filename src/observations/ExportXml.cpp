// GPX 1.1 and KML 2.2: waypoints (placemarks) and one track per ship. Written
// by hand rather than through a stream writer: a GPX of ten thousand
// observations with their decoded lines is a few megabytes, and its text goes
// from Windows-1252 straight to escaped UTF-8.
#include "observations/Export.h"
#include "observations/ExportText.h"
#include "synop/Synop.h"

using namespace ExportText;

namespace {
void AppendPointAttributes(std::string& out, const ShipObservation& obs)
{
    out += " lat=\"";
    AppendNumber(out, *obs.LatitudeDeg);
    out += "\" lon=\"";
    // GPX 1.1 takes -180 <= lon < 180: the 180th meridian is written as -180.
    const double lon = *obs.LongitudeDeg;
    AppendNumber(out, lon >= 180.0 ? lon - 360.0 : lon);
    out += '"';
}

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
    AppendTime(text, time, 'T', true);
    return text;
}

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
    std::string text;
    AppendXmlDescription(text, obs, texts);
    out.append(size_t(indent), ' ');
    out += "<description><![CDATA[";
    for (const char c : text) {
        if (c == '\n')
            out += "<br>";
        out += c;
    }
    out += "]]></description>\n";
}

// A document begun with its XML declaration, its buffer sized for the
// records (the decoded lines make a description five times longer).
std::string XmlDocument(const QList<ShipObservation>& records, TSynop* texts)
{
    std::string out;
    out.reserve(size_t(records.size()) * (texts ? 1500 : 300) + 512);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    return out;
}

QByteArray Finished(const std::string& out)
{
    return QByteArray(out.data(), qsizetype(out.size()));
}
} // namespace

QByteArray ExportGpx(const QList<ShipObservation>& records, TSynop* texts)
{
    // Descriptions are read by plotters and mix with English labels.
    const PointDecimalsScope point(texts);
    std::string out = XmlDocument(records, texts);
    out += "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"PC Nimbolo\">\n";
    out += " <metadata>\n";
    AppendXmlElement(out, 2, "name", "Ship observations");
    out += " </metadata>\n";

    // A waypoint's children in the order the schema gives: time, name, desc, type.
    for (const ShipObservation& obs : records) {
        if (!obs.HasPosition())
            continue;
        out += " <wpt";
        AppendPointAttributes(out, obs);
        out += ">\n";
        if (obs.TimeUtc.isValid())
            AppendXmlElement(out, 2, "time", Time(obs.TimeUtc));
        AppendXmlElement(out, 2, "name", NameBytes(obs));
        AppendDescription(out, 2, "desc", obs, texts);
        AppendXmlElement(out, 2, "type", "ship observation");
        out += " </wpt>\n";
    }
    for (const QList<const ShipObservation*>& track : Tracks(records)) {
        out += " <trk>\n";
        AppendXmlElement(out, 2, "name", NameBytes(*track.first()));
        out += "  <trkseg>\n";
        for (const ShipObservation* obs : track) {
            out += "   <trkpt";
            AppendPointAttributes(out, *obs);
            out += ">\n";
            AppendXmlElement(out, 4, "time", Time(obs->TimeUtc));
            out += "   </trkpt>\n";
        }
        out += "  </trkseg>\n";
        out += " </trk>\n";
    }
    out += "</gpx>\n";
    return Finished(out);
}

QByteArray ExportKml(const QList<ShipObservation>& records, TSynop* texts)
{
    const PointDecimalsScope point(texts);
    std::string out = XmlDocument(records, texts);
    out += "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";
    out += " <Document>\n";
    AppendXmlElement(out, 2, "name", "Ship observations");

    out += "  <Folder>\n";
    AppendXmlElement(out, 3, "name", "Observations");
    for (const ShipObservation& obs : records) {
        if (!obs.HasPosition())
            continue;
        out += "   <Placemark>\n";
        AppendXmlElement(out, 4, "name", NameBytes(obs));
        AppendKmlDescription(out, 4, obs, texts);
        if (obs.TimeUtc.isValid()) {
            out += "    <TimeStamp>\n";
            AppendXmlElement(out, 5, "when", Time(obs.TimeUtc));
            out += "    </TimeStamp>\n";
        }
        out += "    <Point>\n";
        AppendXmlElement(out, 5, "coordinates", KmlPoint(obs));
        out += "    </Point>\n";
        out += "   </Placemark>\n";
    }
    out += "  </Folder>\n";

    out += "  <Folder>\n";
    AppendXmlElement(out, 3, "name", "Tracks");
    for (const QList<const ShipObservation*>& track : Tracks(records)) {
        out += "   <Placemark>\n";
        AppendXmlElement(out, 4, "name", NameBytes(*track.first()));
        out += "    <TimeSpan>\n";
        AppendXmlElement(out, 5, "begin", Time(track.first()->TimeUtc));
        AppendXmlElement(out, 5, "end", Time(track.last()->TimeUtc));
        out += "    </TimeSpan>\n";
        out += "    <LineString>\n";
        AppendXmlElement(out, 5, "tessellate", "1");
        std::string points;
        for (const ShipObservation* obs : track) {
            if (!points.empty())
                points += ' ';
            points += KmlPoint(*obs);
        }
        AppendXmlElement(out, 5, "coordinates", points);
        out += "    </LineString>\n";
        out += "   </Placemark>\n";
    }
    out += "  </Folder>\n";
    out += " </Document>\n";
    out += "</kml>\n";
    return Finished(out);
}
