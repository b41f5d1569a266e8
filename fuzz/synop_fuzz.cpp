// Finds and decodes a ship report in arbitrary bytes. The first two bytes
// choose the caret; the rest is the text of the view, also read as a file of
// bulletins whose reports become observation records.
#include "observations/Export.h"
#include "observations/FullDecoding.h"
#include "observations/ObservationBuilder.h"
#include "synop/Synop.h"
#include "synop/SynopReports.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
TSynop& Decoder()
{
    // A small table so that the lookups and their fallbacks both run.
    static QTemporaryDir folder;
    static TSynop* synop = [] {
        QFile file(folder.path() + QStringLiteral("/english.srf"));
        if (file.open(QIODevice::WriteOnly))
            file.write("SEC0GRP1HDR=Ship\r\nsec1grpbn8=overcast\r\nUNKNOWN=?\r\nMISSING=n/a\r\n"
                       "SEC0GRP2IW4=kn\r\nSEC1GRP6RRR990=trace=0.0 mm\r\nSEC1GRP6HDR2=in\r\n");
        file.close();
        return new TSynop(folder.path() + QLatin1Char('/'));
    }();
    return *synop;
}

QDateTime Received()
{
    static const QDateTime received(QDate(2026, 12, 31), QTime(23, 0), Qt::UTC);
    return received;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int caret = (int(data[0]) << 8 | int(data[1])) - 16;
    const QByteArray text(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    TSynop& synop = Decoder();
    QByteArray report;
    int start = -7;
    int end = -7;
    synop.FindReport(text, caret, report, start, end);
    if (!report.isEmpty()) {
        if (start < 1 || end > text.size() || start > end)
            __builtin_trap();
        synop.Decode(report); // may give no line: a report can open with "333"
    }
    // Whatever the finder says, the decoder takes any bytes.
    synop.Decode(text);
    for (const FoundReport& found : FindShipReports(text)) {
        if (found.start < 0 || found.end > text.size() || found.start > found.end)
            __builtin_trap();
        // Closed by "=" or ";", or by the line that starts the next report;
        // a report cut off by its bulletin's end ends after its last group.
        if (!found.cutOff &&
            (found.end >= text.size() ||
             !(ClosesReport(text[found.end]) || text[found.end] == '\n' || text[found.end] == '\r')))
            __builtin_trap();
        if (found.tooLong != found.report.isEmpty() || found.report.size() > kMaxReportLength)
            __builtin_trap();
        synop.Decode(found.report);
        // The record of the same report, its full decoding and its export.
        const ShipObservation obs = ObservationFromReport(found.report, Received());
        for (const ShipObservation::Span& span : obs.Raw) {
            if (span.at < 0 || span.length < 0 || span.at + span.length > obs.Report.size())
                __builtin_trap();
        }
        if (obs.LatitudeDeg && (*obs.LatitudeDeg < -90 || *obs.LatitudeDeg > 90))
            __builtin_trap();
        FullDecoding(synop, obs);
        ExportGpx({obs}, &synop);
        ExportGeoJson({obs});
    }
    ObservationsFromBulletin(text, Received());
    return 0;
}
