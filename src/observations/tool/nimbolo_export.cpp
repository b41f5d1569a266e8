// nimbolo-export: the ship observations of bulletin files as GPX, KML,
// GeoJSON or CSV, for chart plotters, maps and spreadsheets.
#include "ExportSpool.h"
#include "history/HistoryReader.h"
#include "observations/CoastlineMask.h"
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "synop/Synop.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {
// Written unchanged to standard output by AnswersHelpOrVersion for --help or -h. The exit statuses
// it lists are the ones main returns through kTool.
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

// Puts the tool's name in front of each message on standard error. UsageError always returns 2;
// Fail returns the status it is given.
const CommandLineTool kTool("nimbolo-export");
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Stays empty until a known --format name is read. A repeated option replaces its earlier
    // value; this holds for --format, --since, -o and --language alike.
    std::optional<observations::ExportFormat> format;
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
        // The three options with a free text value are written straight into their variable
        // through this pointer. Only --format needs a name lookup, so for it target stays null and
        // the code falls through to ExportFormatFromName below.
        QString* target = arguments.Is("--since")      ? &since
                          : arguments.Is("-o")         ? &output
                          : arguments.Is("--language") ? &language
                                                       : nullptr;
        QString value;
        if (!target && !arguments.Is("--format"))
            return kTool.UsageError(QStringLiteral("unknown option ") + argument);
        // Is matches the whole argument, so the value here is the next argument. A missing value
        // or an empty one is a usage error.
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
    // There is no default format: a run without --format ends with status 2.
    if (!format)
        return kTool.UsageError(QStringLiteral("--format is missing"));
    ExportFilter filter;
    if (!since.isEmpty()) {
        // For example, "24h" gives the clock's now minus 86400 seconds. An unreadable text gives
        // an invalid time, which is a usage error and not an absent filter.
        filter.since = ParseSpanOrUtcTime(since);
        if (!filter.since.isValid())
            return kTool.UsageError(QStringLiteral("cannot read the time ") + since);
    }
    // Without files, the ship reports of the program's history; read only,
    // so a running program's writing goes on undisturbed.
    THistoryReader history;
    // The history is opened only when no file operand was given. With files it is left unopened,
    // and the IsOpen check below skips it.
    if (inputs.isEmpty()) {
        const QString db = ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite");
        if (!QFileInfo::exists(db) || !history.Open(db))
            return kTool.Fail(3, QStringLiteral("no history to read at ") + db);
    }

    TSynop texts(ProgramFolderPath());
    const QString srf = FindFileIgnoringCase(ProgramFolderPath(), language + QStringLiteral(".srf"));
    // A file that is not found (empty path) or does not load ends the run with status 2, before
    // any input is read.
    if (srf.isEmpty() || !texts.LoadTextFile(srf))
        return kTool.Fail(2,
                          QStringLiteral("no decoder texts %1.srf in %2").arg(language, ProgramFolderPath()));

    // The records go to a database on disk and come back in time order, so
    // that any amount of bulletins is exported in the same small memory.
    // The land check where the chart's coastlines are installed.
    const CoastlineMask coastlines(TheLandData());
    // Without coastlines the null pointer is passed on as it is, both to the decoding and to the
    // spool.
    const LandMask* land = coastlines.Available() ? &coastlines : nullptr;
    ExportSpool spool(land);
    QString error;
    if (!spool.Open(&error))
        return kTool.Fail(2, QStringLiteral("cannot make a scratch database: ") + error);
    // Each Add inside the callbacks sets this flag. Returning it from the callback stops reading
    // at the first database error. It is checked before the read result, so such a failure is
    // reported as a spool error and not as a read error.
    bool spooled = true;
    for (const QString& input : std::as_const(inputs)) {
        QFile file;
        QDateTime written;
        if (input == QLatin1String("-")) {
            if (!file.open(stdin, QIODevice::ReadOnly))
                return kTool.Fail(2, QStringLiteral("cannot read ") + InputName(input));
        } else {
            const QFileInfo info(input);
            file.setFileName(input);
            if (info.isDir() || !file.open(QIODevice::ReadOnly))
                return kTool.Fail(2, QStringLiteral("cannot read ") + InputName(input));
            // Only a regular file gives a modification time. For standard input or a pipe, written
            // stays invalid and becomes the clock's now below.
            if (info.isFile())
                written = info.lastModified().toUTC();
        }
        if (!written.isValid())
            written = TheClock().NowUtc();
        // Pieces of a quarter megabyte: their records (a kilobyte or more each,
        // twenty times the text) are all held at once.
        const bool read = ReadBulletinPieces(file, 256 << 10, [&](const QByteArray& piece) {
            // All reports of one input are completed with the same reference time. Each piece's
            // records go into the spool at once, so only one piece's records are held in memory.
            spooled = spool.Add(ObservationsFromBulletin(piece, written, land), &error);
            return spooled;
        });
        if (!spooled)
            return kTool.Fail(2, QStringLiteral("cannot keep the observations: ") + error);
        // A false read caused by the callback has already returned above, so this reports a device
        // failure. file.error() is checked as well as the reader's result.
        if (!read || file.error() != QFileDevice::NoError)
            return kTool.Fail(2, QStringLiteral("cannot read ") + InputName(input));
    }
    if (history.IsOpen()) {
        HistoryFilter bulletins;
        // Bulletins are chosen by reception time, but the filter applies to observation time. So
        // the history is read from a day earlier: 06:00 on one day reads from 06:00 the day
        // before, and the spool's filter drops what is still too early.
        bulletins.FromUtc =
            filter.since.isValid() ? filter.since.addDays(-1) : QDateTime(); // reports precede their bulletin
        const bool read = history.ForEach(bulletins, [&](const HistoryEntry& e) {
            // Entries without BBXX are skipped without decoding. For the others, the bulletin's
            // first reception time, not now, completes the report days.
            if (e.Text.contains("BBXX"))
                spooled = spool.Add(ObservationsFromBulletin(e.Text, e.FirstReceivedUtc, land), &error);
            return spooled;
        });
        if (!spooled)
            return kTool.Fail(2, QStringLiteral("cannot keep the observations: ") + error);
        if (!read)
            return kTool.Fail(3, QStringLiteral("cannot read the history: ") + history.LastError().text());
    }

    // Written as it is made: to standard output, or to a file that replaces
    // the old one only when it is whole.
    QSaveFile file(output);
    // Without the direct-write fallback, QSaveFile fails when it cannot make its temporary file,
    // instead of writing the target in place. The old file is therefore never left half replaced.
    file.setDirectWriteFallback(false);
    // With no -o the QSaveFile has an empty name and is never opened. The sink below writes to
    // standard output instead.
    if (!output.isEmpty() && !file.open(QIODevice::WriteOnly))
        return kTool.Fail(2, QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    // Each chunk the writer makes goes straight out, and a short write returns false to the
    // writer.
    ExportWriter writer(*format, &texts, [&](const char* data, qsizetype size) {
        if (output.isEmpty())
            return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
        return file.write(data, size) == size;
    });
    // Finish runs whether or not Write succeeded. On failure a partial file is discarded by
    // cancelWriting; what already reached standard output stays there.
    const bool made = spool.Write(writer, *format, filter, &error);
    const bool finished = writer.Finish();
    if (!made) {
        file.cancelWriting();
        return kTool.Fail(2, QStringLiteral("cannot read the observations back: ") + error);
    }
    if (output.isEmpty()) {
        // stdio buffers standard output, so a write error may only show at fflush.
        if (std::fflush(stdout) != 0 || !finished)
            return kTool.Fail(2, QStringLiteral("cannot write to standard output"));
    } else if (!finished || !file.commit()) {
        // The reason is read before cancelWriting, which drops the temporary file.
        const QString reason = file.errorString();
        file.cancelWriting();
        return kTool.Fail(2, QStringLiteral("cannot write %1: %2").arg(output, reason));
    }
    // Reports without a place give no waypoint: a file without one is no export.
    if (writer.Written() == 0)
        return kTool.Fail(1, QStringLiteral("no ship observations"));
    return 0;
}
