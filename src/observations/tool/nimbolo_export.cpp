// nimbolo-export: the ship observations of bulletin files as GPX, KML,
// GeoJSON or CSV, for chart plotters, maps and spreadsheets.
#include "history/HistoryReader.h"
#include "observations/AtomicFile.h"
#include "observations/CoastlineMask.h"
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "synop/Synop.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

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
                      "Exit status: 0 when observations were written, 1 when there were none (a\n"
                      "valid empty file is written all the same), 2 on a usage or file error,\n"
                      "3 when there is no history to read.\n";

int Fail(int status, const QString& message, bool usage = false)
{
    std::fprintf(stderr, "nimbolo-export: %s\n", qPrintable(message));
    if (usage)
        std::fprintf(stderr, "Try 'nimbolo-export --help'.\n");
    return status;
}

// A file, a pipe or standard input, read to its end.
bool ReadInput(const QString& name, QByteArray& content, QDateTime& written)
{
    QFile file;
    bool opened;
    if (name == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
        written = TheClock().NowUtc();
    } else {
        const QFileInfo info(name);
        file.setFileName(name);
        opened = !info.isDir() && file.open(QIODevice::ReadOnly);
        written = info.exists() && info.isFile() ? info.lastModified().toUTC() : TheClock().NowUtc();
    }
    if (!opened)
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return true;
}

// "90m", "24h", "7d" back from now, or an ISO time in UTC.
QDateTime ParseSince(const QString& text)
{
    static const QRegularExpression span(QStringLiteral("^(\\d{1,6})([mhd])$"));
    const QRegularExpressionMatch match = span.match(text);
    if (match.hasMatch()) {
        const qint64 count = match.captured(1).toLongLong();
        const qint64 unit = match.captured(2) == QLatin1String("m")   ? 60
                            : match.captured(2) == QLatin1String("h") ? 3600
                                                                      : 86400;
        return TheClock().NowUtc().addSecs(-count * unit);
    }
    QString iso = text;
    if (iso.endsWith(QLatin1Char('Z')) || iso.endsWith(QLatin1Char('z')))
        iso.chop(1);
    for (const QString& format : {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        QDateTime time = QDateTime::fromString(iso, format);
        if (time.isValid()) {
            time.setTimeZone(QTimeZone::utc());
            return time;
        }
    }
    return {};
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    std::optional<ExportFormat> format;
    QString since;
    QString output;
    QString language = QStringLiteral("English");
    QStringList inputs;
    bool optionsDone = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsDone || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            inputs.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsDone = true;
            continue;
        }
        if (argument == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const bool takesValue = argument == QLatin1String("--format") ||
                                argument == QLatin1String("--since") || argument == QLatin1String("-o") ||
                                argument == QLatin1String("--language");
        if (!takesValue)
            return Fail(2, QStringLiteral("unknown option ") + argument, true);
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return Fail(2, argument + QStringLiteral(" needs a value"), true);
        const QString value = arguments[++i];
        if (argument == QLatin1String("--format")) {
            format = ExportFormatFromName(value);
            if (!format)
                return Fail(2,
                            QStringLiteral("unknown format ") + value +
                                QStringLiteral(" (gpx, kml, geojson, csv)"),
                            true);
        } else if (argument == QLatin1String("--since")) {
            since = value;
        } else if (argument == QLatin1String("-o")) {
            output = value;
        } else {
            language = value;
        }
    }
    if (!format)
        return Fail(2, QStringLiteral("--format is missing"), true);
    ExportFilter filter;
    if (!since.isEmpty()) {
        filter.since = ParseSince(since);
        if (!filter.since.isValid())
            return Fail(2, QStringLiteral("cannot read the time ") + since, true);
    }
    // Without files, the ship reports of the program's history; read only,
    // so a running program's writing goes on undisturbed.
    THistoryReader history;
    if (inputs.isEmpty()) {
        const QString db = ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite");
        if (!QFileInfo::exists(db) || !history.Open(db))
            return Fail(3, QStringLiteral("no history to read at ") + db);
    }

    TSynop texts(ProgramFolderPath());
    const QString srf = FindFileIgnoringCase(ProgramFolderPath(), language + QStringLiteral(".srf"));
    if (srf.isEmpty() || !texts.LoadTextFile(srf))
        return Fail(2, QStringLiteral("no decoder texts %1.srf in %2").arg(language, ProgramFolderPath()));

    ObservationStore store(1 << 30);
    // The land check where the chart's coastlines are installed.
    const CoastlineMask coastlines(TheLandData());
    const LandMask* land = coastlines.Available() ? &coastlines : nullptr;
    store.SetLandMask(land);
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        QDateTime written;
        if (!ReadInput(input, content, written))
            return Fail(2, QStringLiteral("cannot read ") +
                               (input == QLatin1String("-") ? QStringLiteral("standard input") : input));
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
            return Fail(3, QStringLiteral("cannot read the history: ") + history.LastError().text());
    }
    const QList<ShipObservation> records = FilterObservations(store.Records(), filter);
    const QByteArray bytes = ExportObservations(records, *format, &texts);
    if (output.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    } else {
        QString error;
        if (!WriteFileAtomically(output, bytes, &error))
            return Fail(2, QStringLiteral("cannot write %1: %2").arg(output, error));
    }
    if (records.isEmpty())
        return Fail(1, QStringLiteral("no ship observations"));
    return 0;
}
