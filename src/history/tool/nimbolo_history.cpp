// nimbolo-history: imports bulletin files into the history and exports
// bulletins from it, on the same database file as the program.
#include "history/HistoryExport.h"
#include "history/HistoryImport.h"
#include "history/HistoryReader.h"
#include "history/HistoryTexts.h"
#include "history/Schema.h"
#include "history/SearchQuery.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "store/WetterData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {
// The help text handed to AnswersHelpOrVersion, which main calls for each argument so that --help
// is answered wherever it stands.
const char kUsage[] =
    "Usage: nimbolo-history [--db FILE] import FILE...\n"
    "       nimbolo-history [--db FILE] export [--since TIME] [--until TIME] [--type TYPE]\n"
    "                       [--query WORDS] [--format json|csv] [--output FILE]\n"
    "\n"
    "import  puts the bulletins of saved text files, raw copies, bulletin files and\n"
    "        archive files into the history: each bulletin begins at its \"ZCZC\" line\n"
    "        or its heading line; one or several may follow each other in a file.\n"
    "        A bulletin already in the history is not added again.\n"
    "export  writes the bulletins the filters find, newest first, to standard output\n"
    "        (or --output FILE): JSON (an array of objects, the default) or CSV\n"
    "        (UTF-8, header row). Times are UTC.\n"
    "\n"
    "Options:\n"
    "  --db FILE        the history file (default: the program's own history.sqlite)\n"
    "  --since TIME     issued at or after TIME: 30m, 24h, 7d, 2w back from now, or a\n"
    "                   UTC date or time such as 2026-10-01 or 2026-10-01T06:00\n"
    "  --until TIME     issued before TIME (same forms)\n"
    "  --type TYPE      message type 1 to 20 or its heading (16, WODL45); may be\n"
    "                   given more than once or as a list: --type 4,16\n"
    "  --warnings       warning bulletins only\n"
    "  --query WORDS    search as the History window does: words must all stand in\n"
    "                   the text, \"quotes\" make a phrase, a trailing * a prefix;\n"
    "                   a word of 3 letters or more also finds the words that\n"
    "                   contain it (Kueste: Nordseekueste); spellings with and\n"
    "                   without umlauts find each other\n"
    "  --format F       json or csv\n"
    "  --output FILE    write to FILE instead of standard output\n"
    "  --help           show this help\n"
    "\n"
    "Exit status: 0 on success, 1 when the history or a file could not be used,\n"
    "2 on a usage error.\n";

// The tool's name for its messages; usage errors, warnings and failures below all go through it.
const CommandLineTool kTool("nimbolo-history");

// Reads a comma list such as "4,16" or "4,wodl45". Each part is a number, or a heading compared
// without case against TypeHeadings[1..kTypeCount]. Types found are appended to `types`, so a
// repeated --type adds to the earlier ones. Any part that is neither gives false.
bool ParseTypes(const QString& text, QList<int>& types)
{
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        int type = part.trimmed().toInt(&ok);
        if (!ok) {
            // -1 stays when no heading matches, so the range check below rejects the part. If two
            // headings matched, the last would win.
            type = -1;
            for (int t = 1; t <= kTypeCount; ++t) {
                if (part.trimmed().compare(QLatin1String(TypeHeadings[t]), Qt::CaseInsensitive) == 0)
                    type = t;
            }
        }
        // This catches numbers such as 0 or kTypeCount + 1 as well as unknown headings.
        if (type < 1 || type > kTypeCount)
            return false;
        types.append(type);
    }
    // For text without parts (",,"), this is still true when an earlier --type already filled the
    // list.
    return !types.isEmpty();
}

// Imports each file on its own. A failing file sets the status to 1 and the loop goes on with the
// next, so one bad file does not stop the rest.
int Import(THistory& history, const QStringList& files)
{
    if (files.isEmpty())
        return kTool.UsageError(QStringLiteral("import needs at least one file"));
    int status = 0;
    for (const QString& path : files) {
        ImportCounts counts;
        QString error;
        if (!ImportBulletinFile(history, path, counts, error)) {
            status = 1;
            // An error with the history off is one of the database, not of the file: every further
            // file would fail the same way, so the loop stops here.
            if (!history.IsOn())
                return 1; // the history said why
            kTool.Warn(path + QStringLiteral(": ") + error);
            continue;
        }
        std::printf("%s: %d found, %d added, %d garbled copies, %d already kept\n", qPrintable(path),
                    counts.Found, counts.Added, counts.Copies, counts.Known);
        if (counts.DatedByFile > 0)
            std::printf("%s: %d dated by the file's time (no time in their heading)\n", qPrintable(path),
                        counts.DatedByFile);
        // A file can be read and counted and still have bulletins that were not stored; that also
        // makes the exit status 1.
        if (counts.Failed > 0) {
            kTool.Warn(path + QStringLiteral(": %1 bulletins could not be stored").arg(counts.Failed));
            status = 1;
        }
        // An empty file only warns; it does not change the status.
        if (counts.Found == 0)
            kTool.Warn(path + QStringLiteral(": no bulletin (no \"ZCZC\" or heading line)"));
    }
    return status;
}

int Export(const QString& path, const HistoryFilter& filter, history::ExportFormat format,
           const QString& output)
{
    // A read command: the file is read as it is, never renamed or migrated.
    THistoryReader reader;
    if (!reader.Open(path))
        return kTool.Fail(1, HistoryText::Reason(reader.LastError()));
    // A negative version means the layout could not be read at all. Any other version than
    // kSchemaVersion is refused, since this reader never changes the file.
    const int version = reader.LayoutVersion();
    if (version < 0)
        return kTool.Fail(1, path + QStringLiteral(": ") + HistoryText::Reason(reader.LastError()));
    if (version != kSchemaVersion)
        return kTool.Fail(1, path + QStringLiteral(": the history file is of another version of the program;"
                                                   " it is brought up to date when the program or an import"
                                                   " opens it"));
    // Both targets are built on every path, but only the one chosen below is opened.
    QFile standardOutput;
    QSaveFile file(output);
    QIODevice* out = nullptr;
    if (output.isEmpty()) {
        if (!standardOutput.open(stdout, QIODevice::WriteOnly))
            return kTool.Fail(1, standardOutput.errorString());
        out = &standardOutput;
    } else {
        if (!file.open(QIODevice::WriteOnly))
            return kTool.Fail(1, output + QStringLiteral(": ") + file.errorString());
        out = &file;
    }
    THistoryExport writer(*out, format);
    // Each entry the filter finds is streamed straight to the writer; the callback hands back what
    // writer.Add returns. Finish runs even when reading failed, so the writer closes its output
    // either way.
    const bool read = reader.ForEach(filter, [&](const HistoryEntry& e) { return writer.Add(e); });
    const bool written = writer.Finish();
    if (!read) {
        // The QSaveFile is dropped without commit, so an existing output file stays as it was.
        file.cancelWriting();
        return kTool.Fail(1, HistoryText::Reason(reader.LastError()));
    }
    // Commit is tried only for a file and only when writing went well. An uncommitted QSaveFile
    // discards its temporary file, so the target is replaced whole or not at all.
    if (!written || (!output.isEmpty() && !file.commit()))
        return kTool.Fail(1, (output.isEmpty() ? QStringLiteral("standard output") : output) +
                                 QStringLiteral(": could not be written"));
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString db;
    QString command;
    QStringList files;
    HistoryFilter filter;
    history::ExportFormat format = history::ExportFormat::Json;
    QString output;
    ArgumentReader arguments;
    while (arguments.Next()) {
        const QString& a = arguments.Current();
        // Worked out again for each argument from the command seen so far. Export options are
        // therefore accepted only after the word "export": in "--since 24h export", the --since
        // falls through to "unknown argument".
        const bool exporting = command == QLatin1String("export");
        QString v;
        if (AnswersHelpOrVersion(arguments, "nimbolo-history", kUsage)) {
            return 0;
        } else if (arguments.Is("--db")) {
            // --db is taken before or after the command.
            if (!arguments.Value(db) || db.isEmpty())
                return kTool.UsageError(QStringLiteral("--db needs a file"));
        } else if (command.isEmpty() && (a == QLatin1String("import") || a == QLatin1String("export"))) {
            command = a;
        } else if (exporting && arguments.Is("--since")) {
            // The parsed time is stored in the filter within the test; an invalid result is a
            // usage error.
            if (!arguments.Value(v) || !(filter.FromUtc = ParseSpanOrUtcTime(v)).isValid())
                return kTool.UsageError(QStringLiteral("--since needs a time such as 24h or 2026-10-01"));
        } else if (exporting && arguments.Is("--until")) {
            if (!arguments.Value(v) || !(filter.ToUtc = ParseSpanOrUtcTime(v)).isValid())
                return kTool.UsageError(QStringLiteral("--until needs a time such as 24h or 2026-10-01"));
        } else if (exporting && arguments.Is("--type")) {
            // ParseTypes appends to filter.Types, so several --type options add up.
            if (!arguments.Value(v) || !ParseTypes(v, filter.Types))
                return kTool.UsageError(QStringLiteral("--type needs a type 1 to 20 or its heading"));
        } else if (exporting && arguments.Is("--warnings")) {
            filter.WarningsOnly = true;
        } else if (exporting && arguments.Is("--query")) {
            if (!arguments.Value(filter.Text))
                return kTool.UsageError(QStringLiteral("--query needs words"));
        } else if (exporting && arguments.Is("--format")) {
            if (!arguments.Value(v) || (v != QLatin1String("json") && v != QLatin1String("csv")))
                return kTool.UsageError(QStringLiteral("--format is json or csv"));
            // The value was checked just above, so it can only be "json" or "csv" here.
            format = v == QLatin1String("csv") ? history::ExportFormat::Csv : history::ExportFormat::Json;
        } else if (exporting && arguments.Is("--output")) {
            if (!arguments.Value(output) || output.isEmpty())
                return kTool.UsageError(QStringLiteral("--output needs a file"));
        } else if (command == QLatin1String("import") && !arguments.IsOption()) {
            files.append(a);
        } else {
            return kTool.UsageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    if (command.isEmpty())
        return kTool.UsageError(QStringLiteral("say import or export"));
    if (db.isEmpty())
        db = ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite");
    // Only export checks up front that the file exists. Import leaves it to THistory::Open.
    if (command == QLatin1String("export") && !QFileInfo::exists(db))
        return kTool.Fail(1, QStringLiteral("no history at %1").arg(db));

    if (command == QLatin1String("export")) {
        // The query is parsed here only to check it; Export passes the filter's raw text on. For
        // "*" or a lone quote, NoWord is set, and the command stops with a usage error rather than
        // exporting nothing.
        const SearchQuery query = ParseSearchQuery(filter.Text);
        if (query.NoWord)
            return kTool.UsageError(QStringLiteral("--query holds no word to look for (letters or digits)"));
        // Words beyond kMaxQueryTokens only warn; the export still runs with the rest.
        if (query.LeftOut > 0)
            kTool.Warn(QStringLiteral("--query: %1 words left out (at most %2 are looked for)")
                           .arg(query.LeftOut)
                           .arg(kMaxQueryTokens));
        return Export(db, filter, format, output);
    }
    // The writer brings an older file up to date (and repairs a damaged one)
    // before it imports.
    THistory history;
    // History messages go through kTool.Warn; this is how a failed Open below has already
    // explained itself when main returns 1.
    history.Log = [](const QString& message) { kTool.Warn(message); };
    if (!history.Open(db))
        return 1; // the reason went to standard error
    return Import(history, files);
}
