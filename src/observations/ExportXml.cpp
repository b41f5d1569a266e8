// GPX 1.1 and KML 2.2: waypoints (placemarks) and one track per ship.
#include "observations/Export.h"
#include "observations/ExportText.h"

#include <QXmlStreamWriter>

using namespace ExportText;

namespace {
void Text(QXmlStreamWriter& xml, const QString& name, const QString& text)
{
    xml.writeTextElement(name, XmlSafe(text));
}

void Coordinates(QXmlStreamWriter& xml, const ShipObservation& obs)
{
    xml.writeAttribute(QStringLiteral("lat"), Number(*obs.LatitudeDeg));
    xml.writeAttribute(QStringLiteral("lon"), Number(*obs.LongitudeDeg));
}

QString KmlPoint(const ShipObservation& obs)
{
    return Number(*obs.LongitudeDeg) + QLatin1Char(',') + Number(*obs.LatitudeDeg);
}
} // namespace

QByteArray ExportGpx(const QList<ShipObservation>& records, TSynop* texts)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.topografix.com/GPX/1/1"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("PC Nimbolo"));
    xml.writeStartElement(QStringLiteral("metadata"));
    Text(xml, QStringLiteral("name"), QStringLiteral("Ship observations"));
    xml.writeEndElement();

    // A waypoint's children in the order the schema gives: time, name, desc, type.
    for (const ShipObservation& obs : records) {
        if (!obs.HasPosition())
            continue;
        xml.writeStartElement(QStringLiteral("wpt"));
        Coordinates(xml, obs);
        if (obs.TimeUtc.isValid())
            Text(xml, QStringLiteral("time"), IsoTime(obs.TimeUtc));
        Text(xml, QStringLiteral("name"), Name(obs));
        Text(xml, QStringLiteral("desc"), Description(obs, texts));
        Text(xml, QStringLiteral("type"), QStringLiteral("ship observation"));
        xml.writeEndElement();
    }
    for (const QList<const ShipObservation*>& track : Tracks(records)) {
        xml.writeStartElement(QStringLiteral("trk"));
        Text(xml, QStringLiteral("name"), Name(*track.first()));
        xml.writeStartElement(QStringLiteral("trkseg"));
        for (const ShipObservation* obs : track) {
            xml.writeStartElement(QStringLiteral("trkpt"));
            Coordinates(xml, *obs);
            Text(xml, QStringLiteral("time"), IsoTime(obs->TimeUtc));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

QByteArray ExportKml(const QList<ShipObservation>& records, TSynop* texts)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("kml"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
    xml.writeStartElement(QStringLiteral("Document"));
    Text(xml, QStringLiteral("name"), QStringLiteral("Ship observations"));

    xml.writeStartElement(QStringLiteral("Folder"));
    Text(xml, QStringLiteral("name"), QStringLiteral("Observations"));
    for (const ShipObservation& obs : records) {
        if (!obs.HasPosition())
            continue;
        xml.writeStartElement(QStringLiteral("Placemark"));
        Text(xml, QStringLiteral("name"), Name(obs));
        Text(xml, QStringLiteral("description"), Description(obs, texts));
        if (obs.TimeUtc.isValid()) {
            xml.writeStartElement(QStringLiteral("TimeStamp"));
            Text(xml, QStringLiteral("when"), IsoTime(obs.TimeUtc));
            xml.writeEndElement();
        }
        xml.writeStartElement(QStringLiteral("Point"));
        Text(xml, QStringLiteral("coordinates"), KmlPoint(obs));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Folder"));
    Text(xml, QStringLiteral("name"), QStringLiteral("Tracks"));
    for (const QList<const ShipObservation*>& track : Tracks(records)) {
        xml.writeStartElement(QStringLiteral("Placemark"));
        Text(xml, QStringLiteral("name"), Name(*track.first()));
        xml.writeStartElement(QStringLiteral("TimeSpan"));
        Text(xml, QStringLiteral("begin"), IsoTime(track.first()->TimeUtc));
        Text(xml, QStringLiteral("end"), IsoTime(track.last()->TimeUtc));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("LineString"));
        Text(xml, QStringLiteral("tessellate"), QStringLiteral("1"));
        QStringList points;
        for (const ShipObservation* obs : track)
            points.append(KmlPoint(*obs));
        Text(xml, QStringLiteral("coordinates"), points.join(QLatin1Char(' ')));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeEndElement(); // Document
    xml.writeEndDocument();
    return out;
}
