// nimbolo-bulletin: reads maritime bulletins (warnings WODL45, area forecasts
// FQEN50/FQEN51, point forecasts such as FQEW57) on the command line, with
// the same readers as the program.
#include "TextReport.h"

#include "bulletins/Bulletin.h"
#include "platform/CommandLine.h"

#include <QCoreApplication>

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

const CommandLineTool kTool("nimbolo-bulletin");
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bool json = false;
    QDateTime received;
    QStringList inputs;
    ArgumentReader arguments;
    while (arguments.Next()) {
        QString value;
        if (!arguments.IsOption()) {
            inputs.append(arguments.Current());
        } else if (AnswersHelpOrVersion(arguments, "nimbolo-bulletin", kUsage)) {
            return 0;
        } else if (arguments.Is("--json")) {
            json = true;
        } else if (arguments.IsWithValue("--received")) {
            arguments.Value(value);
            // Reception times are always written in UTC with their "Z".
            if (value.trimmed().endsWith(QLatin1Char('Z')))
                received = ParseUtcTime(value);
            if (!received.isValid())
                return kTool.UsageError(
                    QStringLiteral("--received needs a time like 2026-10-07T12:05Z, not '%1'").arg(value));
        } else {
            return kTool.UsageError(QStringLiteral("unknown option ") + arguments.Current());
        }
    }
    if (inputs.isEmpty())
        return kTool.UsageError(QStringLiteral("no file given"));

    int status = 0;
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        QDateTime modified;
        if (!ReadInput(input, content, &modified)) {
            kTool.Warn(QStringLiteral("cannot read ") + input);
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
            kTool.Warn(QStringLiteral("%1: no bulletin these readers know (%2)")
                           .arg(input, QString::fromLatin1(heading)));
            if (bulletins::IsUnreadWarningType(reading.Head.Type))
                kTool.Warn(QStringLiteral("%1: %2 is a WARNING bulletin: read it word for word")
                               .arg(input, QString::fromLatin1(reading.Head.Type)));
            status = std::max(status, 1);
            continue;
        }
        WriteStandardOutput(json ? bulletins::ToJson(reading, input) + '\n' : TextReport(reading, input));
    }
    std::fflush(stdout);
    return status;
}
