// nimbolo-bulletin: reads maritime bulletins (warnings WODL45, area forecasts
// FQEN50/FQEN51, point forecasts such as FQEW57) on the command line, with
// the same readers as the program.
#include "TextReport.h"

#include "bulletins/Bulletin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace {
const char kUsage[] = "Usage: nimbolo-bulletin [--json] [--received yyyy-mm-ddThh:mmZ] FILE...\n"
                      "\n"
                      "Reads each file as one bulletin: the gale warnings WODL45, the area\n"
                      "forecasts FQEN50 and FQEN51, and point forecasts in radio form (FQEW57).\n"
                      "Each is known by its heading and by its content, so a piece without a\n"
                      "heading is read too; whatever cannot be read is reported as unknown.\n"
                      "\"-\" reads standard input.\n"
                      "\n"
                      "Options:\n"
                      "  --json          print one JSON object (UTF-8, one line) per file\n"
                      "  --received T    the time of reception in UTC, e.g. 2026-10-07T12:05Z;\n"
                      "                  it resolves the heading's day and time (ddhhmm).\n"
                      "                  Default: the file's modification time (for standard\n"
                      "                  input: now)\n"
                      "  --help          show this help\n"
                      "\n"
                      "must_alert is true when a warnings bulletin has an area in warning or\n"
                      "not read; a forecast alone never alerts.\n"
                      "\n"
                      "Exit status: 0 when every file was answered (unknown parts included), 1\n"
                      "when a file holds no bulletin these readers know, 2 on a usage or file\n"
                      "error.\n";

int UsageError(const QString& message)
{
    std::fprintf(stderr, "nimbolo-bulletin: %s\n", qPrintable(message));
    std::fprintf(stderr, "Try 'nimbolo-bulletin --help'.\n");
    return 2;
}

QDateTime ParseReceived(const QString& text)
{
    if (!text.endsWith(QLatin1Char('Z')))
        return {};
    for (const QString& format :
         {QStringLiteral("yyyy-MM-ddTHH:mm"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        QDateTime time = QDateTime::fromString(text.chopped(1), format);
        if (time.isValid()) {
            time.setTimeZone(QTimeZone::utc());
            return time;
        }
    }
    return {};
}

bool ReadInput(const QString& name, QByteArray& content, QDateTime& modified)
{
    QFile file;
    bool opened;
    if (name == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
        modified = QDateTime::currentDateTimeUtc();
    } else {
        const QFileInfo info(name);
        file.setFileName(name);
        opened = info.isFile() && file.open(QIODevice::ReadOnly);
        modified = info.lastModified().toUTC();
    }
    if (!opened)
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void Print(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    bool json = false;
    QDateTime received;
    QStringList inputs;
    bool optionsDone = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsDone || !argument.startsWith(QLatin1String("--"))) {
            inputs.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsDone = true;
        } else if (argument == QLatin1String("--help")) {
            Print(kUsage);
            return 0;
        } else if (argument == QLatin1String("--json")) {
            json = true;
        } else if (argument == QLatin1String("--received") ||
                   argument.startsWith(QLatin1String("--received="))) {
            QString value;
            if (argument.contains(QLatin1Char('=')))
                value = argument.section(QLatin1Char('='), 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            received = ParseReceived(value);
            if (!received.isValid())
                return UsageError(
                    QStringLiteral("--received needs a time like 2026-10-07T12:05Z, not '%1'").arg(value));
        } else {
            return UsageError(QStringLiteral("unknown option ") + argument);
        }
    }
    if (inputs.isEmpty())
        return UsageError(QStringLiteral("no file given"));

    int status = 0;
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        QDateTime modified;
        if (!ReadInput(input, content, modified)) {
            std::fprintf(stderr, "nimbolo-bulletin: cannot read %s\n", qPrintable(input));
            status = 2;
            continue;
        }
        const bulletins::BulletinReading reading =
            bulletins::ReadBulletin(content, received.isValid() ? received : modified);
        if (reading.Kind == bulletins::BulletinKind::Unknown) {
            const QByteArray heading =
                reading.Head.Present()
                    ? reading.Head.Type + ' ' + reading.Head.Office + ' ' + reading.Head.Time
                    : QByteArray("no heading");
            std::fprintf(stderr, "nimbolo-bulletin: %s: no bulletin these readers know (%s)\n",
                         qPrintable(input), heading.constData());
            if (bulletins::IsUnreadWarningType(reading.Head.Type))
                std::fprintf(stderr,
                             "nimbolo-bulletin: %s: %s is a WARNING bulletin: read it word for word\n",
                             qPrintable(input), reading.Head.Type.constData());
            status = std::max(status, 1);
            continue;
        }
        Print(json ? bulletins::ToJson(reading, input) + '\n' : TextReport(reading, input));
    }
    std::fflush(stdout);
    return status;
}
