// nimbolo-export: the ship observations of bulletin files as GPX, KML,
// GeoJSON or CSV, for chart plotters, maps and spreadsheets.
#include "history/HistoryReader.h"
#include "observations/AtomicFile.h"
#include "observations/CoastlineMask.h"
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "synop/Synop.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {
const char kUsage[] = "Usage: nimbolo-export --format gpx|kml|geojson|csv [--since SPAN|TIME] [-o FILE]\n"
                      "                      [--language NAME] [BULLETIN-FILE...]\n"
                      "\n"
                      "Writes the ship observations (FM 13 SHIP reports after \"BBXX\") of the given\n"
                      "bulletin files as one file: GPX 1.1 or KML (a waypoint per observation, a\n"
                      "track per ship), GeoJSON (RFC 7946) or CSV. \"-\" names standard input; a\n"
                      "file may also hold bare reports after a \"BBXX\" line. A report that comes\n"
                      "in several bulletins is one observation. Without a file, the observations\n"
                      "of the program's history are meant.\n"
                      "\n"
                      "Options:\n"
                      "  --format F         gpx, kml, geojson or csv\n"
                      "  --since S          only observations made at or after S: a span back from\n"
                      "                     now (90m, 24h, 7d) or a time in UTC (2026-12-15T06:00Z)\n"
                      "  -o FILE            write FILE (replaced whole, never half written)\n"
                      "                     instead of standard output\n"
                      "  --language NAME    texts of the decoded lines in GPX and KML descriptions,\n"
                      "                     from NAME.srf beside this program (default: English)\n"
                      "  --help             show this help\n"
                      "\n"
                      "The day of month of each report is completed from the time its file was\n"
                      "last written (standard input: now).\n"
                      "\n"
                      "Exit status: 0 when observations were written, 1 when there were none, or\n"
                      "none with a position for GPX, KML and GeoJSON (a valid empty file is\n"
                      "written all the same), 2 on a usage or file error,\n"
                      "3 when there is no history to read.\n";

const CommandLineTool kTool("nimbolo-export");
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::optional<ExportFormat> format;
    QString since;
    QString output;
    QString language = QStringLiteral("English");
    QStringList inputs;
    ArgumentReader arguments;
    while (arguments.Next()) {
        const QString argument = arguments.Current();
        if (!arguments.IsOption()) {
            inputs.append(argument);
            continue;
        }
        if (AnswersHelpOrVersion(arguments, "nimbolo-export", kUsage)) {
            return 0;
        }
        QString* target = arguments.Is("--since")      ? &since
                          : arguments.Is("-o")         ? &output
                          : arguments.Is("--language") ? &language
                                                       : nullptr;
        QString value;
        if (!target && !arguments.Is("--format"))
            return kTool.UsageError(QStringLiteral("unknown option ") + argument);
        if (!arguments.Value(value) || value.isEmpty())
            return kTool.UsageError(argument + QStringLiteral(" needs a value"));
        if (target) {
            *target = value;
            continue;
        }
        format = ExportFormatFromName(value);
        if (!format)
            return kTool.UsageError(QStringLiteral("unknown format ") + value +
                                    QStringLiteral(" (gpx, kml, geojson, csv)"));
    }
    if (!format)
        return kTool.UsageError(QStringLiteral("--format is missing"));
    ExportFilter filter;
    if (!since.isEmpty()) {
        filter.since = ParseSpanOrUtcTime(since);
        if (!filter.since.isValid())
            return kTool.UsageError(QStringLiteral("cannot read the time ") + since);
    }
    // Without files, the ship reports of the program's history; read only,
    // so a running program's writing goes on undisturbed.
    THistoryReader history;
    if (inputs.isEmpty()) {
        const QString db = ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite");
        if (!QFileInfo::exists(db) || !history.Open(db))
            return kTool.Fail(3, QStringLiteral("no history to read at ") + db);
    }

    TSynop texts(ProgramFolderPath());
    const QString srf = FindFileIgnoringCase(ProgramFolderPath(), language + QStringLiteral(".srf"));
    if (srf.isEmpty() || !texts.LoadTextFile(srf))
        return kTool.Fail(2,
                          QStringLiteral("no decoder texts %1.srf in %2").arg(language, ProgramFolderPath()));

    ObservationStore store(1 << 30);
    // The land check where the chart's coastlines are installed.
    const CoastlineMask coastlines(TheLandData());
    const LandMask* land = coastlines.Available() ? &coastlines : nullptr;
    store.SetLandMask(land);
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        QDateTime written;
        if (!ReadInput(input, content, &written))
            return kTool.Fail(2, QStringLiteral("cannot read ") + InputName(input));
        store.Add(ObservationsFromBulletin(content, written, land));
    }
    if (history.IsOpen()) {
        HistoryFilter bulletins;
        bulletins.FromUtc =
            filter.since.isValid() ? filter.since.addDays(-1) : QDateTime(); // reports precede their bulletin
        const bool read = history.ForEach(bulletins, [&store, land](const HistoryEntry& e) {
            if (e.Text.contains("BBXX"))
                store.Add(ObservationsFromBulletin(e.Text, e.FirstReceivedUtc, land));
            return true;
        });
        if (!read)
            return kTool.Fail(3, QStringLiteral("cannot read the history: ") + history.LastError().text());
    }
    const QList<ShipObservation> records = FilterObservations(store.Records(), filter);
    const QByteArray bytes = ExportObservations(records, *format, &texts);
    if (output.isEmpty()) {
        WriteStandardOutput(bytes);
        std::fflush(stdout);
    } else {
        QString error;
        if (!WriteFileAtomically(output, bytes, &error))
            return kTool.Fail(2, QStringLiteral("cannot write %1: %2").arg(output, error));
    }
    // Reports without a place give no waypoint: a file without one is no export.
    if (ExportedCount(records, *format) == 0)
        return kTool.Fail(1, QStringLiteral("no ship observations"));
    return 0;
}
