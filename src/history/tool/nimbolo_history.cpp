// nimbolo-history: imports bulletin files into the history and exports
// bulletins from it, on the same database file as the program.
#include "history/HistoryExport.h"
#include "history/HistoryImport.h"
#include "history/HistoryReader.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "store/WetterData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

namespace {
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
    "                   spellings with and without umlauts find each other\n"
    "  --format F       json or csv\n"
    "  --output FILE    write to FILE instead of standard output\n"
    "  --help           show this help\n"
    "\n"
    "Exit status: 0 on success, 1 when the history or a file could not be used,\n"
    "2 on a usage error.\n";

int UsageError(const QString& message)
{
    std::fprintf(stderr, "nimbolo-history: %s\n", qPrintable(message));
    std::fprintf(stderr, "Try 'nimbolo-history --help'.\n");
    return 2;
}

int Failure(const QString& message)
{
    std::fprintf(stderr, "nimbolo-history: %s\n", qPrintable(message));
    return 1;
}

// "24h" back from now, or a UTC date or date and time.
QDateTime ParseTime(const QString& text)
{
    static const QRegularExpression span(QStringLiteral("^(\\d{1,6})([mhdw])$"));
    const QRegularExpressionMatch m = span.match(text.trimmed());
    if (m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        const QChar unit = m.captured(2).at(0);
        const qint64 minutes = unit == u'm' ? n : unit == u'h' ? n * 60 : unit == u'd' ? n * 1440 : n * 10080;
        return TheClock().NowUtc().addSecs(-minutes * 60);
    }
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!time.isValid()) {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (date.isValid())
            time = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    if (time.isValid() && time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC); // a time without a zone is UTC, as everywhere in the history
    return time;
}

bool ParseTypes(const QString& text, QList<int>& types)
{
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        int type = part.trimmed().toInt(&ok);
        if (!ok) {
            type = -1;
            for (int t = 1; t <= kTypeCount; ++t) {
                if (part.trimmed().compare(QLatin1String(TypeHeadings[t]), Qt::CaseInsensitive) == 0)
                    type = t;
            }
        }
        if (type < 1 || type > kTypeCount)
            return false;
        types.append(type);
    }
    return !types.isEmpty();
}

int Import(THistory& history, const QStringList& files)
{
    if (files.isEmpty())
        return UsageError(QStringLiteral("import needs at least one file"));
    int status = 0;
    for (const QString& path : files) {
        ImportCounts counts;
        QString error;
        if (!ImportBulletinFile(history, path, counts, error)) {
            Failure(path + QStringLiteral(": ") + error);
            status = 1;
            if (!history.IsOn())
                return 1;
            continue;
        }
        std::printf("%s: %d found, %d added, %d garbled copies, %d already kept\n", qPrintable(path),
                    counts.Found, counts.Added, counts.Copies, counts.Known);
        if (counts.Found == 0)
            std::fprintf(stderr, "nimbolo-history: %s: no bulletin (no \"ZCZC\" or heading line)\n",
                         qPrintable(path));
    }
    return status;
}

int Export(const QString& path, const HistoryFilter& filter, ExportFormat format, const QString& output)
{
    THistoryReader reader;
    if (!reader.Open(path))
        return Failure(reader.LastError().text());
    QFile standardOutput;
    QSaveFile file(output);
    QIODevice* out = nullptr;
    if (output.isEmpty()) {
        if (!standardOutput.open(stdout, QIODevice::WriteOnly))
            return Failure(standardOutput.errorString());
        out = &standardOutput;
    } else {
        if (!file.open(QIODevice::WriteOnly))
            return Failure(output + QStringLiteral(": ") + file.errorString());
        out = &file;
    }
    THistoryExport writer(*out, format);
    const bool read = reader.ForEach(filter, [&](const HistoryEntry& e) { return writer.Add(e); });
    const bool written = writer.Finish();
    if (!read) {
        file.cancelWriting();
        return Failure(reader.LastError().text());
    }
    if (!written || (!output.isEmpty() && !file.commit()))
        return Failure((output.isEmpty() ? QStringLiteral("standard output") : output) +
                       QStringLiteral(": could not be written"));
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString db;
    QString command;
    QStringList files;
    HistoryFilter filter;
    ExportFormat format = ExportFormat::Json;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("--db")) {
            if (!value(db) || db.isEmpty())
                return UsageError(QStringLiteral("--db needs a file"));
        } else if (command.isEmpty() && (a == QLatin1String("import") || a == QLatin1String("export"))) {
            command = a;
        } else if (command == QLatin1String("export") && a == QLatin1String("--since")) {
            if (!value(v) || !(filter.FromUtc = ParseTime(v)).isValid())
                return UsageError(QStringLiteral("--since needs a time such as 24h or 2026-10-01"));
        } else if (command == QLatin1String("export") && a == QLatin1String("--until")) {
            if (!value(v) || !(filter.ToUtc = ParseTime(v)).isValid())
                return UsageError(QStringLiteral("--until needs a time such as 24h or 2026-10-01"));
        } else if (command == QLatin1String("export") && a == QLatin1String("--type")) {
            if (!value(v) || !ParseTypes(v, filter.Types))
                return UsageError(QStringLiteral("--type needs a type 1 to 20 or its heading"));
        } else if (command == QLatin1String("export") && a == QLatin1String("--warnings")) {
            filter.WarningsOnly = true;
        } else if (command == QLatin1String("export") && a == QLatin1String("--query")) {
            if (!value(filter.Text))
                return UsageError(QStringLiteral("--query needs words"));
        } else if (command == QLatin1String("export") && a == QLatin1String("--format")) {
            if (!value(v) || (v != QLatin1String("json") && v != QLatin1String("csv")))
                return UsageError(QStringLiteral("--format is json or csv"));
            format = v == QLatin1String("csv") ? ExportFormat::Csv : ExportFormat::Json;
        } else if (command == QLatin1String("export") && a == QLatin1String("--output")) {
            if (!value(output) || output.isEmpty())
                return UsageError(QStringLiteral("--output needs a file"));
        } else if (command == QLatin1String("import") && !a.startsWith(u'-')) {
            files.append(a);
        } else {
            return UsageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    if (command.isEmpty())
        return UsageError(QStringLiteral("say import or export"));
    if (db.isEmpty())
        db = ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite");
    if (command == QLatin1String("export") && !QFileInfo::exists(db))
        return Failure(QStringLiteral("no history at %1").arg(db));

    // The writer opens first: it brings an older file up to date (and sets a
    // damaged one aside) before anything reads it.
    THistory history;
    if (!history.Open(db))
        return 1; // the reason went to standard error
    if (command == QLatin1String("import"))
        return Import(history, files);
    history.Flush();
    return Export(db, filter, format, output);
}
