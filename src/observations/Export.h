#pragma once

#include "observations/ShipObservation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSynop;

// Files for other programs: chart plotters (GPX 1.1, KML), maps (GeoJSON,
// RFC 7946) and spreadsheets (CSV). All are UTF-8, with a point as decimal
// separator and times in UTC (ISO 8601), whatever the user's locale.
namespace observations {
enum class ExportFormat { Gpx, Kml, GeoJson, Csv };
}

// "gpx", "kml", "geojson", "csv" (any letter case).
std::optional<observations::ExportFormat> ExportFormatFromName(const QString& name);
QString ExportFormatExtension(observations::ExportFormat format);
// The formats in the order the file dialogs offer them.
inline constexpr observations::ExportFormat kExportFormats[] = {
    observations::ExportFormat::Gpx, observations::ExportFormat::Kml, observations::ExportFormat::GeoJson,
    observations::ExportFormat::Csv};
// The format of a file the user named: its extension decides; a name without
// a known one takes the dialog's filter (an index into kExportFormats), and
// GPX where there is none.
observations::ExportFormat ExportFormatForFile(const QString& path, qsizetype filterIndex);

// A part of the chart: latitudes south..north, longitudes west..east (west
// above east crosses the 180th meridian).
struct ExportArea
{
    double south = -90;
    double west = -180;
    double north = 90;
    double east = 180;
};

struct ExportFilter
{
    QDateTime since;                // invalid: all times
    std::optional<ExportArea> area; // none: everywhere
};

QList<ShipObservation> FilterObservations(const QList<ShipObservation>& records, const ExportFilter& filter);

// A file of the format written piece by piece, so that a file of any size
// takes no more memory than one piece: the records one by one in the order
// they are to appear, then (GPX, KML) each ship's track, then Finish. The
// text goes to the sink in pieces of about a megabyte; a sink that refuses
// one (a full disk) stops the writing and Finish says so.
class ExportWriter
{
public:
    using Sink = std::function<bool(const char* data, qsizetype size)>;
    struct TrackPoint
    {
        double latitudeDeg = 0;
        double longitudeDeg = 0;
        QDateTime timeUtc;
    };

    // texts, when given, adds the full decoding to the descriptions (GPX,
    // KML); it is used for decoding and so not const.
    ExportWriter(observations::ExportFormat format, TSynop* texts, Sink sink);
    ~ExportWriter();
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    // A waypoint (placemark, feature) for a record with a place; a CSV row
    // for every record.
    void Add(const ShipObservation& obs);
    // A ship's track (GPX and KML; the other formats have none): two or more
    // points in time order, after every record.
    void AddTrack(const QByteArray& name, const std::vector<TrackPoint>& points);
    // Closes the document and hands over the rest. False when the sink
    // refused a piece.
    bool Finish();
    // Observations written: the records with a place, for CSV every record.
    qsizetype Written() const;

    class Format;

private:
    void Flush(bool all);
    std::unique_ptr<Format> format_;
    Sink sink_;
    std::string out_;
    bool failed_ = false;
    bool finished_ = false;
    qsizetype written_ = 0;
};

// The records as a file. GPX and KML give a waypoint (placemark) per record
// with a place, and a track (line) per ship with two or more; GeoJSON a
// point per record with a place; CSV a row per record. texts, when given,
// adds the full decoding to the descriptions (GPX, KML); it is used for
// decoding and so not const.
QByteArray ExportObservations(const QList<ShipObservation>& records, observations::ExportFormat format,
                              TSynop* texts = nullptr);
// How many observations a file of the format holds: the records with a
// place, and for CSV every record.
qsizetype ExportedCount(const QList<ShipObservation>& records, observations::ExportFormat format);
QByteArray ExportGpx(const QList<ShipObservation>& records, TSynop* texts);
QByteArray ExportKml(const QList<ShipObservation>& records, TSynop* texts);
QByteArray ExportGeoJson(const QList<ShipObservation>& records);
QByteArray ExportCsv(const QList<ShipObservation>& records);
