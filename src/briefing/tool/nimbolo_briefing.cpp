// nimbolo-briefing: the "My waters" page from bulletin files or the history,
// as plain text, JSON or PDF.
#include "briefing/Briefing.h"
#include "briefing/BriefingPage.h"
#include "briefing/BriefingSources.h"
#include "history/HistoryReader.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "store/WetterData.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {
const char kUsage[] = "Usage: nimbolo-briefing [--areas A,B] [--position LAT,LON] [--radius NM]\n"
                      "                        [--language xx] [--format pdf|txt|json] [-o FILE]\n"
                      "                        [--history FILE] [--now T] [--received T] [FILE...]\n"
                      "\n"
                      "One page for the skipper: warnings in force, the general situation, the\n"
                      "forecast per area and period with the reading aid beside DWD's German,\n"
                      "the changes against the previous issue, the point forecast nearest the\n"
                      "own position, the ship reports within the radius of the last 6 hours\n"
                      "and every source with its reception. A part whose bulletin\n"
                      "is missing or stale says so. Without files it reads the history.\n"
                      "\n"
                      "Options:\n"
                      "  --areas A,B       sea areas and coast sections by name (\"Deutsche Bucht\",\n"
                      "                    \"German Bight\"); default: those within the radius\n"
                      "  --position LAT,LON  own position in degrees (north, east positive);\n"
                      "                    default: the one entered by hand in the chart\n"
                      "  --radius NM       for the areas around the position (default 60)\n"
                      "  --language xx     en, es, fr, nl or de (default en)\n"
                      "  --format F        txt (default), json or pdf (pdf needs -o)\n"
                      "  -o FILE           write to FILE instead of standard output\n"
                      "  --history FILE    the history file (default: the program's own)\n"
                      "  --now T           the time of the briefing, e.g. 2026-10-15T09:30Z\n"
                      "  --received T      reception time of the files (default: each file's\n"
                      "                    modification time)\n"
                      "\n"
                      "Exit status: 0 when the briefing was written, 1 when the history cannot\n"
                      "be read or the file not written, 2 on a usage or file error.\n";

const CommandLineTool kTool("nimbolo-briefing");

} // namespace

// Parses the options into a briefing::Request, then takes the sources from the history when no
// file is named and from the files otherwise. It composes the page in the chosen language and
// writes it as PDF, JSON or text. Each failure returns at once through kTool with the exit status
// the usage text gives.
int main(int argc, char* argv[])
{
    // QGuiApplication needs a platform plugin even for PDF output; offscreen lets it start without
    // a display, and a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString areas, position, language = QStringLiteral("en"), format = QStringLiteral("txt"), output, db;
    double radius = 60;
    // now defaults to the moment of the run; received stays invalid unless --received is given, in
    // which case it replaces each file's modification time.
    QDateTime now = QDateTime::currentDateTimeUtc(), received;
    QStringList inputs;
    ArgumentReader arguments;
    while (arguments.Next()) {
        QString v;
        if (!arguments.IsOption()) {
            // Anything that is not an option is an input file, read later in the order given.
            inputs.append(arguments.Current());
        } else if (AnswersHelpOrVersion(arguments, "nimbolo-briefing", kUsage)) {
            return 0;
        } else if (arguments.IsWithValue("--areas")) {
            arguments.Value(areas);
        } else if (arguments.IsWithValue("--position")) {
            // A missing value, or one that HandEnteredPosition rejects, ends with a usage error
            // before anything is read.
            if (!arguments.Value(position) || !briefing::HandEnteredPosition(position))
                return kTool.UsageError(QStringLiteral("--position needs LAT,LON in degrees, e.g. 54.2,7.9"));
        } else if (arguments.IsWithValue("--radius")) {
            bool ok = false;
            arguments.Value(v);
            radius = v.toDouble(&ok);
            // Accepted is 0 < radius <= 2000: "abc" fails the conversion, "0" and "2500" fail the
            // range, and "60" passes.
            if (!ok || radius <= 0 || radius > 2000)
                return kTool.UsageError(QStringLiteral("--radius needs nautical miles, not '%1'").arg(v));
        } else if (arguments.IsWithValue("--language")) {
            arguments.Value(language);
            // A code is valid exactly when it maps to a language file; the file itself is read
            // only after all options are parsed.
            if (LanguageFileOfCode(language).isEmpty())
                return kTool.UsageError(
                    QStringLiteral("--language is en, es, fr, nl or de, not '%1'").arg(language));
        } else if (arguments.IsWithValue("--format")) {
            arguments.Value(format);
            if (format != QLatin1String("txt") && format != QLatin1String("json") &&
                format != QLatin1String("pdf"))
                return kTool.UsageError(QStringLiteral("--format is pdf, txt or json"));
        } else if (arguments.Is("-o") || arguments.IsWithValue("--output")) {
            if (!arguments.Value(output) || output.isEmpty())
                return kTool.UsageError(QStringLiteral("-o needs a file"));
        } else if (arguments.IsWithValue("--history")) {
            arguments.Value(db);
        } else if (arguments.IsWithValue("--now") || arguments.IsWithValue("--received")) {
            // --now and --received share one branch; isNow picks the variable that gets the parsed
            // time, and a repeated option overwrites the earlier value.
            const bool isNow = arguments.IsWithValue("--now");
            arguments.Value(v);
            const QDateTime t = ParseUtcTime(v);
            if (!t.isValid())
                return kTool.UsageError(QStringLiteral("a time like 2026-10-15T09:30Z, not '%1'").arg(v));
            (isNow ? now : received) = t;
        } else {
            return kTool.UsageError(QStringLiteral("unknown option ") + arguments.Current());
        }
    }
    // A PDF cannot go to standard output, so it needs -o; txt and json may go to either.
    if (format == QLatin1String("pdf") && output.isEmpty())
        return kTool.UsageError(QStringLiteral("--format pdf needs -o FILE"));

    briefing::Request request;
    request.NowUtc = now;
    request.RadiusNm = radius;
    request.Position = briefing::BriefingPosition(position);
    // Only a position given with --position gets this run's time as its fix; a default position
    // from BriefingPosition keeps whatever FixUtc it came with.
    if (request.Position && !position.isEmpty())
        request.Position->FixUtc = now; // given now, for this briefing
    // The broadcast slots of the three bulletin types are parsed from their TypeBroadcastTimes
    // entries and keyed by type name.
    request.Slots.insert("WODL45", briefing::ParseSlots(TypeBroadcastTimes[16]));
    request.Slots.insert("FQEN50", briefing::ParseSlots(TypeBroadcastTimes[4]));
    request.Slots.insert("FQEN51", briefing::ParseSlots(TypeBroadcastTimes[5]));
    // Files say nothing of what the receiver missed over the last day.
    request.ReceptionKnown = inputs.isEmpty();
    // Named areas win over the position. Every unknown name is collected, so "Foo,Bar" reports
    // both in one message as 'Foo', 'Bar'. Without names a position is required, since the areas
    // are then those within the radius.
    if (!areas.isEmpty()) {
        QStringList unknown;
        request.Areas = briefing::ResolveAreas(areas.split(QLatin1Char(','), Qt::SkipEmptyParts), &unknown);
        if (!unknown.isEmpty())
            return kTool.UsageError(
                QStringLiteral("no sea area or coast section is called '%1'").arg(unknown.join("', '")));
    } else if (!request.Position) {
        return kTool.UsageError(QStringLiteral("say which areas (--areas) or give a position (--position)"));
    }

    QList<briefing::Source> sources;
    // The history is read only when no file is named. Its default path is history.sqlite in the
    // chosen data folder, and a missing or unreadable history exits with 1.
    if (inputs.isEmpty()) {
        if (db.isEmpty())
            db = ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite");
        if (!QFileInfo::exists(db))
            return kTool.Fail(1, QStringLiteral("no history at %1").arg(db));
        THistoryReader reader;
        if (!reader.Open(db) || !briefing::SourcesFromHistory(reader, now, sources))
            return kTool.Fail(
                1, QStringLiteral("cannot read the history at %1: %2").arg(db, reader.LastError().text()));
    }
    // Each file becomes one source whose reception time is --received when given, else the file's
    // own modification time; a file that cannot be read exits with 2.
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        QDateTime modified;
        if (!ReadInput(input, content, &modified))
            return kTool.Fail(2, QStringLiteral("cannot read ") + input);
        sources.append({content, received.isValid() ? received : modified});
    }

    QByteArray table;
    // The vocabulary of the chosen language is required; without it nothing is composed.
    if (!ReadInput(LanguageFileOfCode(language), table, nullptr))
        return kTool.Fail(2, QStringLiteral("cannot read the language file ") + LanguageFileOfCode(language));
    // The texts of a ship report's doubt marks are the decoder's; without
    // its file they stay in English.
    QString marks = LanguageFileOfCode(language);
    // The mark file's path is the language file's with its last four characters replaced by
    // ".srf"; when it cannot be read, MarkTexts is left as it was.
    marks.replace(marks.size() - 4, 4, QStringLiteral(".srf"));
    QByteArray markTable;
    if (ReadInput(marks, markTable, nullptr))
        request.MarkTexts = bulletins::VocabularyFromLanguageFile(markTable);
    // The code goes to Compose lowercased, whatever case was typed.
    const briefing::Briefing page =
        briefing::Compose(request, sources, bulletins::VocabularyFromLanguageFile(table), language.toLower());

    // WritePdf writes the PDF straight to the output path, and the program returns here; the other
    // formats are built in memory first.
    if (format == QLatin1String("pdf")) {
        QString error;
        if (!briefing::WritePdf(page, output, &error))
            return kTool.Fail(1, QStringLiteral("cannot write %1: %2").arg(output, error));
        return 0;
    }
    // JSON gets a closing newline; text is written as ToText returns it.
    const QByteArray bytes =
        format == QLatin1String("json") ? briefing::ToJson(page) + '\n' : briefing::ToText(page);
    if (output.isEmpty()) {
        WriteStandardOutput(bytes);
        // Flushes anything the C library still buffers for standard output before returning.
        std::fflush(stdout);
        return 0;
    }
    // QSaveFile writes to a temporary file, and only commit() replaces the target, so a failed or
    // short write leaves an existing file at the path unchanged; any such failure exits with 1.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return kTool.Fail(1, QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    return 0;
}
