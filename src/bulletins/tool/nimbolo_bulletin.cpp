// nimbolo-bulletin: reads maritime bulletins (warnings WODL45, area forecasts
// FQEN50/FQEN51, point forecasts such as FQEW57) on the command line, with
// the same readers as the program.
#include "TextReport.h"

#include "bulletins/Bulletin.h"
#include "bulletins/ForecastGrammar.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {
const char kUsage[] = "Usage: nimbolo-bulletin [--json] [--received yyyy-mm-ddThh:mmZ] FILE...\n"
                      "       nimbolo-bulletin --read LANG [--received T] FILE...\n"
                      "\n"
                      "Reads each file as one bulletin: the gale warnings WODL45, the area\n"
                      "forecasts FQEN50 and FQEN51, and point forecasts in radio form (FQEW57).\n"
                      "Each is known by its heading and by its content, so a piece without a\n"
                      "heading is read too; whatever cannot be read is reported as unknown.\n"
                      "\"-\" reads standard input.\n"
                      "\n"
                      "Options:\n"
                      "  --json          print one JSON object (UTF-8, one line) per file\n"
                      "  --read LANG     the reading aid for area forecasts (FQEN50, FQEN51):\n"
                      "                  every field clause by clause with its reading and\n"
                      "                  its text in LANG (en, es, fr, nl, de), one JSON\n"
                      "                  object per file; a clause the grammar does not know\n"
                      "                  word for word is \"known\": false and stays German\n"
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
    QString readLanguage;
    QDateTime received;
    QStringList inputs;
    ArgumentReader arguments;
    // Options and file names may be mixed; every argument that is not an option is an input, and
    // the inputs keep their order.
    while (arguments.Next()) {
        QString value;
        if (!arguments.IsOption()) {
            inputs.append(arguments.Current());
        } else if (AnswersHelpOrVersion(arguments, "nimbolo-bulletin", kUsage)) {
            return 0;
        } else if (arguments.Is("--json")) {
            json = true;
        } else if (arguments.IsWithValue("--read")) {
            // The language is accepted only when LanguageFileOfCode finds a file for it. It is
            // kept as typed and lower-cased only when it is written into the reading aid.
            arguments.Value(readLanguage);
            if (LanguageFileOfCode(readLanguage).isEmpty())
                return kTool.UsageError(
                    QStringLiteral("--read needs a language (en, es, fr, nl, de), not '%1'")
                        .arg(readLanguage));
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
    // A command with options but no file is a usage error, raised before anything is read.
    if (inputs.isEmpty())
        return kTool.UsageError(QStringLiteral("no file given"));

    bulletins::Vocabulary words;
    // The language file is read once, before any bulletin; if it cannot be read, the program stops
    // with 2 and no file is processed.
    if (!readLanguage.isEmpty()) {
        QByteArray table;
        if (!ReadInput(LanguageFileOfCode(readLanguage), table, nullptr)) {
            kTool.Warn(QStringLiteral("cannot read the language file ") + LanguageFileOfCode(readLanguage));
            return 2;
        }
        words = bulletins::VocabularyFromLanguageFile(table);
    }

    int status = 0;
    // Each file is handled on its own. A file that cannot be read sets the status to 2 and the
    // loop goes on to the next.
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
            // A second warning is given when the heading names a warning type that these readers
            // do not read, so that the bulletin is not passed over unseen.
            if (bulletins::IsUnreadWarningType(reading.Head.Type))
                kTool.Warn(QStringLiteral("%1: %2 is a WARNING bulletin: read it word for word")
                               .arg(input, QString::fromLatin1(reading.Head.Type)));
            // std::max keeps the worst status, so a 2 from an earlier unreadable file is not
            // lowered to 1.
            status = std::max(status, 1);
            continue;
        }
        // With --read, this branch takes precedence over --json, and each file yields either a
        // reading aid or a warning.
        if (words) {
            // A bulletin that is not an area forecast produces no output under --read and raises
            // the status to at least 1.
            if (reading.Kind != bulletins::BulletinKind::AreaForecast) {
                kTool.Warn(
                    QStringLiteral("%1: --read reads the area forecasts FQEN50 and FQEN51 only").arg(input));
                status = std::max(status, 1);
                continue;
            }
            WriteStandardOutput(
                bulletins::ReadingAidJson(reading.Forecast, words, readLanguage.toLower(), input) + '\n');
            continue;
        }
        // JSON output is one line per file, so a newline is added; the text report already ends
        // with its own blank line.
        WriteStandardOutput(json ? bulletins::ToJson(reading, input) + '\n' : TextReport(reading, input));
    }
    std::fflush(stdout);
    return status;
}
