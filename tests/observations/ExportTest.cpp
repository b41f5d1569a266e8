// The exports read back by a parser, in all four quadrants and a German locale.
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "platform/LocaleFacts.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "synop/Synop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
// One receive time for every record, so the dates the tests expect stay fixed whatever day the
// test runs.
const QDateTime kReceived(QDate(2026, 12, 15), QTime(19, 0), Qt::UTC);

// Four ships, one in each quadrant; DBBH twice, for a track. PHBT sends m/s.
QList<ShipObservation> Records()
{
    // The tests index the records by position: 0 and 1 are DBBH at 12h and later, 2 ZMFR, 3 MZBN2,
    // 4 PHBT, 5 the report without a place, and the exports are expected to keep this order.
    QList<ShipObservation> records;
    for (const QByteArray& report : {
             QByteArray("DBBH 15124 99543 10072 41496 82312 10123 20087 40198 22254 00115 20302"), // N E
             QByteArray("DBBH 15184 99553 10082 41496 80000 10110 40190"),                   // N E, later
             QByteArray("ZMFR 15124 99413 31748 41496 89915 10099 40094"),                   // S E
             QByteArray("MZBN2 15124 99530 50772 41497 82328 10075 20040 40110"),            // S W
             QByteArray("PHBT 15121 99408 70635 41798 40712 10245 20260 40205 22254 00230"), // N W
             QByteArray("NOPOS 15124 99/// ///// 41496 82312 10123"),                        // no place
         })
        records.append(ObservationFromReport(report, kReceived));
    return records;
}

// One waypoint, track point or placemark as the readers see it; coordinates is filled only for
// KML, and fields of elements that never appear stay empty or 0.
struct XmlPoint
{
    QString name;
    double lat = 0;
    double lon = 0;
    QString time;
    QString desc;
    QString coordinates;
};

// tracks holds one list per trk element with its points in document order; error holds the XML
// reader's message and stays empty when the parse succeeds.
struct GpxContent
{
    QList<XmlPoint> waypoints;
    QList<QList<XmlPoint>> tracks;
    QString error;
};

// Looks only at start elements. Each wpt or trkpt appends a point and re-aims point at it, and trk
// clears it, so time, name and desc fill the newest point, while a trk's own name, coming before
// its first trkpt, is dropped.
GpxContent ReadGpx(const QByteArray& bytes)
{
    GpxContent gpx;
    QXmlStreamReader xml(bytes);
    XmlPoint* point = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"gpx") {
            // EXPECT rather than ASSERT: a wrong namespace or version fails the test but the rest
            // of the file is still read.
            EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.topografix.com/GPX/1/1"));
            EXPECT_EQ(xml.attributes().value(QStringLiteral("version")), QStringLiteral("1.1"));
        } else if (name == u"wpt" || name == u"trkpt") {
            // A wpt goes to the waypoints; a trkpt goes to the track opened by the latest trk
            // element.
            QList<XmlPoint>& list = name == u"wpt" ? gpx.waypoints : gpx.tracks.last();
            list.append(XmlPoint());
            point = &list.last();
            // A missing or unparsable attribute reads as 0, so a lost latitude shows up as a wrong
            // value in the comparisons, not as an error here.
            point->lat = xml.attributes().value(QStringLiteral("lat")).toDouble();
            point->lon = xml.attributes().value(QStringLiteral("lon")).toDouble();
        } else if (name == u"trk") {
            gpx.tracks.append(QList<XmlPoint>());
            point = nullptr;
        } else if (name == u"time" && point) {
            // readElementText consumes everything up to the end tag, so the loop resumes after the
            // element.
            point->time = xml.readElementText();
        } else if (name == u"name" && point) {
            point->name = xml.readElementText();
        } else if (name == u"desc" && point) {
            point->desc = xml.readElementText();
        }
    }
    // atEnd also turns true on a parse error, so the loop stops and the message is kept for the
    // caller's assertion.
    if (xml.hasError())
        gpx.error = xml.errorString();
    return gpx;
}

// Collects each Placemark's name, when, description and first coordinate pair; elements outside a
// Placemark, such as a folder's name, are ignored.
QList<XmlPoint> ReadKmlPlacemarks(const QByteArray& bytes, QString& error)
{
    QList<XmlPoint> placemarks;
    QXmlStreamReader xml(bytes);
    bool inPlacemark = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Checked before the start-element filter, since the continue below would otherwise skip
        // every end tag.
        if (xml.isEndElement() && xml.name() == u"Placemark")
            inPlacemark = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"kml") {
            EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.opengis.net/kml/2.2"));
        } else if (xml.name() == u"Placemark") {
            placemarks.append(XmlPoint());
            inPlacemark = true;
        } else if (!inPlacemark) {
            // Keeps a document or folder name after a placemark from overwriting that placemark's
            // name.
            continue;
        } else if (xml.name() == u"name")
            placemarks.last().name = xml.readElementText();
        else if (xml.name() == u"when")
            placemarks.last().time = xml.readElementText();
        else if (xml.name() == u"description")
            placemarks.last().desc = xml.readElementText();
        else if (xml.name() == u"coordinates") {
            // A point is "lon,lat"; a track "lon,lat lon,lat ...".
            const QString text = xml.readElementText();
            // The whole text is kept so the track test can compare every pair.
            placemarks.last().coordinates = text;
            // Example: "7.2,54.3 8.2,55.3" gives the first pair "7.2,54.3", so lon 7.2 and lat
            // 54.3; a track thus reads as its first point.
            const QStringList first = text.split(QLatin1Char(' ')).value(0).split(QLatin1Char(','));
            placemarks.last().lon = first.value(0).toDouble();
            placemarks.last().lat = first.value(1).toDouble();
        }
    }
    if (xml.hasError())
        error = xml.errorString();
    return placemarks;
}
} // namespace

class ExportTest : public CoreFixture
{
protected:
    // The separator is forced to "." so each test starts alike on any machine; TearDown puts the
    // process-wide default locale back to C, since the German test changes it.
    void SetUp() override { SetDecimalSeparatorForTests(QStringLiteral(".")); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Decoder handed to the GPX and KML exports in the tests that check the decoded lines in
    // descriptions.
    TSynop texts{QStringLiteral(NIMBOLO_RUNTIME_DIR "/")};
};

TEST_F(ExportTest, GpxWaypointsAndTracks)
{
    const GpxContent gpx = ReadGpx(ExportGpx(Records(), &texts));
    ASSERT_TRUE(gpx.error.isEmpty()) << gpx.error.toStdString();
    // Six records but five waypoints, the placeless one left out.
    ASSERT_EQ(gpx.waypoints.size(), 5); // the report without a place has no waypoint
    struct Expected
    {
        const char* name;
        double lat;
        double lon;
        const char* time;
    };
    // In record order; south and west come out negative, and times are UTC with a Z suffix.
    const Expected expected[] = {
        {"DBBH", 54.3, 7.2, "2026-12-15T12:00:00Z"},    {"DBBH", 55.3, 8.2, "2026-12-15T18:00:00Z"},
        {"ZMFR", -41.3, 174.8, "2026-12-15T12:00:00Z"}, {"MZBN2", -53.0, -77.2, "2026-12-15T12:00:00Z"},
        {"PHBT", 40.8, -63.5, "2026-12-15T12:00:00Z"},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 54.3 parsed from the file matches
    // the literal.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gpx.waypoints[i].name, QLatin1String(expected[i].name)) << i;
        EXPECT_DOUBLE_EQ(gpx.waypoints[i].lat, expected[i].lat) << i;
        EXPECT_DOUBLE_EQ(gpx.waypoints[i].lon, expected[i].lon) << i;
        EXPECT_EQ(gpx.waypoints[i].time, QLatin1String(expected[i].time)) << i;
    }
    // The description: the decoded lines, then the report as received.
    const QString& desc = gpx.waypoints[0].desc;
    EXPECT_TRUE(desc.contains(QStringLiteral("Wind waves: 3 s, 1.0 m\n"))) << desc.toStdString();
    EXPECT_TRUE(desc.contains(QStringLiteral("Position: N54.3\u00B0 E7.2\u00B0\n")));
    EXPECT_TRUE(
        desc.endsWith(QStringLiteral("\n\nDBBH 15124 99543 10072 41496 82312 10123 20087 40198 22254 00115 "
                                     "20302")));

    // One track: DBBH's two reports in time order.
    ASSERT_EQ(gpx.tracks.size(), 1);
    // Only DBBH has two placed reports, so only it gets a track, its points in time order, 12h
    // before 18h.
    ASSERT_EQ(gpx.tracks[0].size(), 2);
    EXPECT_DOUBLE_EQ(gpx.tracks[0][0].lat, 54.3);
    EXPECT_DOUBLE_EQ(gpx.tracks[0][1].lat, 55.3);
    EXPECT_EQ(gpx.tracks[0][1].time, QStringLiteral("2026-12-15T18:00:00Z"));
}

TEST_F(ExportTest, KmlPlacemarksLongitudeFirst)
{
    QString error;
    const QList<XmlPoint> placemarks = ReadKmlPlacemarks(ExportKml(Records(), &texts), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Five point placemarks in record order, then the track as the last one, index 5.
    ASSERT_EQ(placemarks.size(), 6); // five points and DBBH's track
    EXPECT_EQ(placemarks[3].name, QStringLiteral("MZBN2"));
    EXPECT_DOUBLE_EQ(placemarks[3].lat, -53.0);
    EXPECT_DOUBLE_EQ(placemarks[3].lon, -77.2);
    EXPECT_EQ(placemarks[3].time, QStringLiteral("2026-12-15T12:00:00Z"));
    EXPECT_EQ(placemarks[5].name, QStringLiteral("DBBH"));
    // Each pair longitude first, pairs separated by a space.
    EXPECT_EQ(placemarks[5].coordinates, QStringLiteral("7.2,54.3 8.2,55.3"));
    EXPECT_EQ(placemarks[4].name, QStringLiteral("PHBT"));
    // 12 m/s times 3600/1852 is 23.33 kn, shown to one decimal as 23.3.
    EXPECT_TRUE(placemarks[4].desc.contains(QStringLiteral("Wind speed: 12 m/s (measured) (23.3 kn)")));
}

TEST_F(ExportTest, GeoJsonPropertiesAsNamed)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ExportGeoJson(Records()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject collection = document.object();
    EXPECT_EQ(collection.value("type").toString(), QStringLiteral("FeatureCollection"));
    EXPECT_FALSE(collection.contains("crs")); // RFC 7946 has no other systems
    const QJsonArray features = collection.value("features").toArray();
    // Five features: the placeless record has no geometry and is left out.
    ASSERT_EQ(features.size(), 5);
    for (const QJsonValue& value : features) {
        const QJsonObject feature = value.toObject();
        EXPECT_EQ(feature.value("type").toString(), QStringLiteral("Feature"));
        EXPECT_EQ(feature.value("geometry").toObject().value("type").toString(), QStringLiteral("Point"));
        // Every key must be present in every feature even when its value is null, so readers see
        // one set of columns.
        for (const char* key : {"call_sign", "time", "wind_dir_deg", "wind_speed_kn", "pressure_hpa",
                                "air_temp_c", "dew_point_c", "sea_temp_c", "wave_height_m", "flags", "raw"})
            EXPECT_TRUE(feature.value("properties").toObject().contains(QLatin1String(key))) << key;
    }
    auto properties = [&features](int i) { return features[i].toObject().value("properties").toObject(); };
    auto coordinates = [&features](int i) {
        return features[i].toObject().value("geometry").toObject().value("coordinates").toArray();
    };
    // Longitude before latitude.
    EXPECT_EQ(coordinates(3), (QJsonArray{-77.2, -53.0}));
    EXPECT_EQ(coordinates(2), (QJsonArray{174.8, -41.3}));

    const QJsonObject dbbh = properties(0);
    EXPECT_EQ(dbbh.value("call_sign").toString(), QStringLiteral("DBBH"));
    EXPECT_EQ(dbbh.value("time").toString(), QStringLiteral("2026-12-15T12:00:00Z"));
    // Exact EXPECT_EQ on doubles holds because the JSON parser yields the nearest double to the
    // written number, the same as the C++ literal.
    EXPECT_EQ(dbbh.value("wind_dir_deg").toDouble(), 230);
    EXPECT_EQ(dbbh.value("wind_speed_kn").toDouble(), 12);
    EXPECT_EQ(dbbh.value("pressure_hpa").toDouble(), 1019.8);
    EXPECT_EQ(dbbh.value("air_temp_c").toDouble(), 12.3);
    EXPECT_EQ(dbbh.value("dew_point_c").toDouble(), 8.7);
    EXPECT_EQ(dbbh.value("sea_temp_c").toDouble(), 11.5);
    EXPECT_EQ(dbbh.value("wave_height_m").toDouble(), 1.0);
    EXPECT_EQ(dbbh.value("flags").toArray(), QJsonArray());
    EXPECT_EQ(dbbh.value("raw").toString(),
              QStringLiteral("DBBH 15124 99543 10072 41496 82312 10123 20087 40198 22254 00115 20302"));

    // These keys are present (checked above) but hold JSON null.
    EXPECT_TRUE(properties(1).value("wind_dir_deg").isNull());  // calm
    EXPECT_TRUE(properties(2).value("wind_dir_deg").isNull());  // variable
    EXPECT_TRUE(properties(1).value("wave_height_m").isNull()); // not sent
    const QJsonObject phbt = properties(4);
    // Converted from the sent 12 m/s and rounded to one decimal.
    EXPECT_EQ(phbt.value("wind_speed_kn").toDouble(), 23.3); // 12 m/s
    EXPECT_EQ(phbt.value("flags").toArray(), QJsonArray{QStringLiteral("dew_point_above_air_temp")});
}

TEST_F(ExportTest, CsvWithHeaderPointsAndUtcTimes)
{
    const QByteArray csv = ExportCsv(Records());
    QList<QByteArray> rows = csv.split('\n');
    // A text ending in '\n' splits into a last empty element; taking it off checks the final line
    // end.
    ASSERT_EQ(rows.takeLast(), ""); // ends with a line end
    // Header plus all six records, the placeless one included.
    ASSERT_EQ(rows.size(), 7);
    for (QByteArray& row : rows) {
        // Each line must end in CRLF; dropping the '\r' lets the fields compare without it.
        ASSERT_TRUE(row.endsWith('\r'));
        row.chop(1);
    }
    const QList<QByteArray> header = rows[0].split(',');
    const QList<QByteArray> phbt = rows[5].split(',');
    ASSERT_EQ(phbt.size(), header.size());
    // Looks columns up by header name, so the test holds whatever the column order.
    auto field = [&header](const QList<QByteArray>& row, const char* name) {
        return row[header.indexOf(name)];
    };
    EXPECT_EQ(field(phbt, "call_sign"), "PHBT");
    EXPECT_EQ(field(phbt, "time_utc"), "2026-12-15T12:00:00Z");
    EXPECT_EQ(field(phbt, "latitude"), "40.8");
    EXPECT_EQ(field(phbt, "longitude"), "-63.5");
    // wind_speed keeps the value as sent with its unit in wind_unit; only wind_speed_kn is
    // converted.
    EXPECT_EQ(field(phbt, "wind_speed"), "12");
    EXPECT_EQ(field(phbt, "wind_unit"), "m/s");
    EXPECT_EQ(field(phbt, "wind_speed_kn"), "23.3");
    EXPECT_EQ(field(phbt, "flags"), "dew_point_above_air_temp");
    // The report without a place still has its row.
    EXPECT_EQ(field(rows[6].split(','), "latitude"), "");
    EXPECT_EQ(field(rows[6].split(','), "air_temp_c"), "12.3");
}

TEST_F(ExportTest, GermanLocaleKeepsThePoint)
{
    // setDefault is process-wide; TearDown restores C.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetDecimalSeparatorForTests(QStringLiteral(","));
    const QList<ShipObservation> records = Records();
    for (const observations::ExportFormat format :
         {observations::ExportFormat::Gpx, observations::ExportFormat::Kml,
          observations::ExportFormat::GeoJson, observations::ExportFormat::Csv}) {
        // Every format, with no decoder: 54.3 is a latitude and 1019.8 DBBH's pressure, and
        // neither may take the comma.
        const QByteArray bytes = ExportObservations(records, format, nullptr);
        EXPECT_TRUE(bytes.contains("54.3")) << ExportFormatExtension(format).toStdString();
        EXPECT_FALSE(bytes.contains("54,3")) << ExportFormatExtension(format).toStdString();
        EXPECT_FALSE(bytes.contains("1019,8")) << ExportFormatExtension(format).toStdString();
    }
    // The decoded lines in a description keep the point too: plotters read
    // them, and they mix with English labels. The decoder itself (the
    // dialog) keeps the user's separator.
    const GpxContent gpx = ReadGpx(ExportGpx(records, &texts));
    EXPECT_DOUBLE_EQ(gpx.waypoints.value(0).lat, 54.3);
    EXPECT_TRUE(gpx.waypoints.value(0).desc.contains(QStringLiteral("1019.8 hPa")));
    QString error;
    EXPECT_TRUE(ReadKmlPlacemarks(ExportKml(records, &texts), error)
                    .value(0)
                    .desc.contains(QStringLiteral("1019.8 hPa")));
    // The decoder called directly uses the user's separator, the contrast the check below makes.
    texts.Decode("DBBH 15124 99543 10072 41496 82312 40198");
    EXPECT_TRUE(texts.Lines.contains("Pressure at sea level: 1019,8 hPa"))
        << texts.Lines.join('|').constData();
}

TEST_F(ExportTest, TheAntimeridianAndRealNumbers)
{
    QList<ShipObservation> records = {
        ObservationFromReport("ZMFR 15124 99413 11800 41496 82312 10100 40130", kReceived)}; // 180 E
    // The report's longitude parses as +180.
    ASSERT_EQ(records[0].LongitudeDeg, 180.0);
    const GpxContent gpx = ReadGpx(ExportGpx(records, nullptr));
    // GPX 1.1 allows longitudes from -180 up to but not including 180, and -180 is the same
    // meridian.
    EXPECT_DOUBLE_EQ(gpx.waypoints.value(0).lon, -180.0); // GPX 1.1: lon < 180
    // Whole values keep ".0" (1013.0, 10.0, 180.0), so type-guessing readers take them as real
    // numbers; the GeoPackage check at the end relies on this.
    EXPECT_TRUE(ExportGeoJson(records).contains("\"pressure_hpa\": 1013.0,"));
    EXPECT_TRUE(ExportGeoJson(records).contains("\"air_temp_c\": 10.0,"));
    EXPECT_TRUE(ExportGeoJson(records).contains("[180.0, 41.3]"));
    EXPECT_TRUE(ExportCsv(records).contains(",41.3,180.0,")) << ExportCsv(records).constData();
    EXPECT_TRUE(ExportCsv(records).contains(",1013.0,"));
    // ExportedCount counts what the file holds: one waypoint here.
    EXPECT_EQ(ExportedCount(records, observations::ExportFormat::Gpx), 1);
    const QList<ShipObservation> placeless = {
        ObservationFromReport("NOPOS 15124 99/// ///// 41496 82312 10123", kReceived)};
    // KML has no placemark without a place, while CSV keeps its row, hence 0 and 1.
    EXPECT_EQ(ExportedCount(placeless, observations::ExportFormat::Kml), 0);
    EXPECT_EQ(ExportedCount(placeless, observations::ExportFormat::Csv), 1);
}

TEST_F(ExportTest, GarbledTextIsEscaped)
{
    ShipObservation obs = Records()[0];
    // XML specials, a quote, the control byte 0x01 and the byte 0x81, both of which XML 1.0 text
    // cannot carry as they stand.
    obs.CallSign = "A&B<C>\x01"
                   "D\"E\x81";
    // "]]>" would end a CDATA section early, and "&amp;" must come back as those five characters,
    // not as "&".
    obs.Report = "A&B<C \x01\x02 ]]> &amp;";
    for (const observations::ExportFormat format :
         {observations::ExportFormat::Gpx, observations::ExportFormat::Kml}) {
        const QByteArray bytes = ExportObservations({obs}, format, nullptr);
        QXmlStreamReader xml(bytes);
        QStringList names;
        QStringList descriptions;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"name")
                names.append(xml.readElementText());
            else if (xml.isStartElement() && xml.name() == u"desc")
                descriptions.append(xml.readElementText());
            else if (xml.isStartElement() && xml.name() == u"description") {
                // HTML in CDATA: the text escaped, so a viewer shows it as it is.
                EXPECT_TRUE(xml.readNext() == QXmlStreamReader::Characters && xml.isCDATA());
                QString html = xml.text().toString();
                // No raw '<' inside the CDATA: the HTML is escaped.
                EXPECT_FALSE(html.contains(QLatin1Char('<'))) << html.toStdString();
                // "&amp;" goes last: the report's "&amp;" is written as "&amp;amp;" and undoes to
                // "&amp;"; decoding it first would turn that into "&amp;" and then wrongly into
                // "&".
                html.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                descriptions.append(html);
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // 0x01 and 0x81 each become U+FFFD; the rest comes back as written.
        EXPECT_TRUE(names.contains(QStringLiteral("A&B<C>\uFFFDD\"E\uFFFD")));
        EXPECT_TRUE(descriptions.contains(QStringLiteral("A&B<C \uFFFD\uFFFD ]]> &amp;")));
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(ExportGeoJson({obs}), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // JSON can carry control characters escaped, so the raw report survives unchanged.
    EXPECT_EQ(json["features"][0]["properties"]["raw"].toString(),
              QStringLiteral("A&B<C \x01\x02 ]]> &amp;"));
    const QByteArray csv = ExportCsv({obs});
    // Quoted because the field holds a quote, which is doubled; 0x01 stays, and 0x81 is taken as
    // Latin-1 and written as its UTF-8 bytes C2 81.
    EXPECT_TRUE(csv.contains("\"A&B<C>\x01"
                             "D\"\"E\xC2\x81\""))
        << csv.constData(); // quoted, quote doubled
}

TEST_F(ExportTest, CsvTextThatLooksLikeAFormulaStaysText)
{
    // Cells starting with =, + , - or @ get a leading apostrophe so spreadsheets keep them as
    // text; the HYPERLINK case is also quoted, its quotes doubled, apostrophe inside the quotes;
    // an = further in is left alone.
    const struct
    {
        const char* name;
        const char* cell;
    } cases[] = {
        {"=1+2", "'=1+2"},
        {"+SUM(A1)", "'+SUM(A1)"},
        {"-2+3", "'-2+3"},
        {"@A1", "'@A1"},
        {"=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
        {"DBBH", "DBBH"},
        {"A=1", "A=1"},
    };
    for (const auto& c : cases) {
        ShipObservation obs = Records()[0];
        obs.CallSign = c.name;
        const QList<QByteArray> lines = ExportCsv({obs}).split('\n');
        ASSERT_GE(lines.size(), 2);
        // call_sign is the first column, so the first data line starts with that cell and a comma.
        EXPECT_TRUE(lines[1].startsWith(QByteArray(c.cell) + ','))
            << c.name << " -> " << lines[1].constData();
    }
    // Numbers stay numbers, minus signs and all.
    ShipObservation cold = Records()[0];
    // A numeric field keeps its minus sign with no apostrophe; the guard is for text only.
    cold.AirTempC = -3.5;
    EXPECT_TRUE(ExportCsv({cold}).contains(",-3.5,"));
}

TEST_F(ExportTest, FilterBySinceAndArea)
{
    const QList<ShipObservation> records = Records();
    ExportFilter since;
    since.since = QDateTime(QDate(2026, 12, 15), QTime(13, 0), Qt::UTC);
    // Only DBBH's 18h report is at or after 13:00; all others are at 12h.
    ASSERT_EQ(FilterObservations(records, since).size(), 1);
    EXPECT_EQ(FilterObservations(records, since)[0].TimeUtc.time().hour(), 18);

    ExportFilter north;
    // Latitudes 40 to 60, longitudes -70 to 10: DBBH at 7.2 and 8.2, PHBT at -63.5.
    north.area = ExportArea{40, -70, 60, 10};
    EXPECT_EQ(FilterObservations(records, north).size(), 3); // both DBBH and PHBT
    ExportFilter pacific;                                    // across the 180th meridian
    // The western bound 170 lies east of the eastern -70, so the box wraps across 180: ZMFR at
    // 174.8 and MZBN2 at -77.2 fall inside, and latitudes -60 to 0 keep PHBT out.
    pacific.area = ExportArea{-60, 170, 0, -70};
    QStringList names;
    for (const ShipObservation& obs : FilterObservations(records, pacific))
        names.append(QString::fromLatin1(obs.CallSign));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ZMFR"), QStringLiteral("MZBN2")}));

    EXPECT_EQ(ExportFormatFromName(QStringLiteral("GeoJSON")), observations::ExportFormat::GeoJson);
    // A name with no format gives an empty optional.
    EXPECT_FALSE(ExportFormatFromName(QStringLiteral("shp")).has_value());
}

namespace {
// Runs a GDAL tool; its output, or the error that stopped it.
bool RunGdal(const QString& tool, const QStringList& arguments, QByteArray& out)
{
    QProcess process;
    // stderr is merged in so out carries GDAL's messages for the ERROR check and the failure
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable(tool), arguments);
    // Gives up after 60 s; false also when the process never started.
    if (!process.waitForFinished(60000))
        return false;
    out = process.readAll();
    // Success needs a normal exit with code 0; out is filled either way so callers can print it.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

// Every format through the readers other programs use: GDAL's drivers for
// GPX, KML, GeoJSON and CSV (no GPX or KML schema ships with a package
// here, so the GPX and KML are also checked by xmllint for well-formedness
// and by hand for the GPX 1.1 longitude range).
TEST_F(ExportTest, EveryFormatReadByGdal)
{
    // Skipped, not failed, where GDAL's tools are not on the PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty())
        GTEST_SKIP() << "GDAL (ogrinfo, ogr2ogr from gdal-bin) is not installed";
    QList<ShipObservation> records = Records();
    // A second report at 180 E, at 18h, for the longitude range check and a whole-number pressure
    // after 1019.8.
    records.append(ObservationFromReport("ZMFR 15184 99413 11800 41496 82312 10105 40130", kReceived));
    TempFolder folder;
    // Tells GDAL's CSV driver which columns are the coordinates and to guess field types, so
    // air_temp_c can come out Real.
    const QString csvOptions = QStringLiteral(
        "-oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude -oo AUTODETECT_TYPE=YES");
    struct Case
    {
        observations::ExportFormat format;
        const char* expect; // in ogrinfo's summary
    };
    // Six placed records of seven; the placeless one is in neither file.
    const Case cases[] = {
        {observations::ExportFormat::Gpx, "Feature Count: 6"},       // waypoints (and the tracks layer)
        {observations::ExportFormat::Kml, "Feature Count: 6"},       // the observations folder
        {observations::ExportFormat::GeoJson, "pressure_hpa: Real"}, // 1019.8 first, 1013.0 later alike
        {observations::ExportFormat::Csv, "air_temp_c: Real"},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("obs.") + ExportFormatExtension(c.format);
        folder.Write(name, ExportObservations(records, c.format, &texts));
        // -ro opens read-only, -al lists every layer, -so prints only the summary with counts and
        // field types.
        QStringList arguments = {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-so")};
        if (c.format == observations::ExportFormat::Csv)
            arguments += csvOptions.split(QLatin1Char(' '));
        arguments.append(folder.FilePath(name));
        QByteArray out;
        ASSERT_TRUE(RunGdal(QStringLiteral("ogrinfo"), arguments, out))
            << name.toStdString() << out.constData();
        EXPECT_TRUE(out.contains(c.expect)) << name.toStdString() << "\n" << out.constData();
        EXPECT_FALSE(out.contains("ERROR")) << out.constData();
        // xmllint --noout checks well-formedness only, printing nothing when the file is fine.
        if ((c.format == observations::ExportFormat::Gpx || c.format == observations::ExportFormat::Kml) &&
            !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
            QProcess xmllint;
            xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), folder.FilePath(name)});
            ASSERT_TRUE(xmllint.waitForFinished(30000));
            EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().constData();
        }
    }
    // Every waypoint, including the 180 E report written as -180, must lie in GPX 1.1's range.
    for (const XmlPoint& point : ReadGpx(folder.Read(QStringLiteral("obs.gpx"))).waypoints)
        EXPECT_TRUE(point.lon >= -180 && point.lon < 180) << point.lon;

    // A GeoPackage layer made from one export takes a later one: 10.5 stays
    // 10.5 even where the first file's values were whole.
    records = {ObservationFromReport("ZMFR 15124 99413 11800 41496 82312 10100 40130", kReceived)};
    folder.Write(QStringLiteral("first.geojson"), ExportGeoJson(records));
    // -nln gives both ogr2ogr calls the same layer name, so -append adds to the layer the first
    // file created, with field types taken from that file.
    records = {ObservationFromReport("ZMFR 15184 99423 11800 41496 82312 10105 40135", kReceived)};
    folder.Write(QStringLiteral("later.geojson"), ExportGeoJson(records));
    const QString gpkg = folder.FilePath(QStringLiteral("obs.gpkg"));
    QByteArray out;
    ASSERT_TRUE(RunGdal(QStringLiteral("ogr2ogr"),
                        {QStringLiteral("-f"), QStringLiteral("GPKG"), gpkg,
                         folder.FilePath(QStringLiteral("first.geojson")), QStringLiteral("-nln"),
                         QStringLiteral("ships")},
                        out))
        << out.constData();
    ASSERT_TRUE(RunGdal(QStringLiteral("ogr2ogr"),
                        {QStringLiteral("-append"), gpkg, folder.FilePath(QStringLiteral("later.geojson")),
                         QStringLiteral("-nln"), QStringLiteral("ships")},
                        out))
        << out.constData();
    // Reads the ships layer back to check the appended values kept their fractions.
    ASSERT_TRUE(
        RunGdal(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), gpkg, QStringLiteral("ships")}, out));
    EXPECT_TRUE(out.contains("air_temp_c (Real) = 10.5")) << out.constData();
    EXPECT_TRUE(out.contains("pressure_hpa (Real) = 1013.5")) << out.constData();
}
