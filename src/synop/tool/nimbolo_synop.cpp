// nimbolo-synop: decodes the ship reports (FM 13 SHIP) of bulletins on the
// command line, with the same decoder and text files as the program.
#include "platform/Ansi.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "synop/Synop.h"
#include "synop/SynopReports.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {
// The exit statuses described here are the ones main returns at its end.
const char kUsage[] = "Usage: nimbolo-synop [--texts FILE.srf | --language NAME] [--raw] [FILE...]\n"
                      "\n"
                      "Decodes every ship synoptic report (FM 13 SHIP, the reports after \"BBXX\",\n"
                      "each closed by \"=\") in the given bulletin files, or in standard input when\n"
                      "no file is given (\"-\" also names standard input). Each report is printed\n"
                      "as its decoded lines followed by one empty line, in the order of the text.\n"
                      "\n"
                      "Options:\n"
                      "  --texts FILE.srf   take the decoder texts from this file\n"
                      "  --language NAME    take them from NAME.srf beside this program\n"
                      "                     (default: English)\n"
                      "  --raw              print the texts as their Windows-1252 bytes instead\n"
                      "                     of UTF-8\n"
                      "  --help             show this help\n"
                      "\n"
                      "The reports after one \"BBXX\" are followed from \"=\" to \"=\" until\n"
                      "another \"BBXX\" begins, the bulletin ends (\"NNNN\", \"ZCZC\" or the heading\n"
                      "of the next bulletin) or a text is no ship report. A \";\" counts as \"=\", and\n"
                      "a line that begins a report (identifier, YYGGiw, 99LaLaLa) ends the report\n"
                      "before it where its \"=\" was lost. A report that the bulletin's end cuts\n"
                      "off is decoded as far as it goes, with a warning.\n"
                      "A report of more than 4096 characters is skipped.\n"
                      "\n"
                      "Exit status: 0 when every report found was decoded; 1 when none was\n"
                      "found, or a report gave no lines or was too long (the others are still\n"
                      "printed); 2 on a usage or file error.\n";

const CommandLineTool kTool("nimbolo-synop");

// The 1-based line of a 0-based index is the newlines before it plus one: an index on the third
// line has two newlines before it and gives 3.
int LineOf(const QByteArray& text, qsizetype index)
{
    return int(QByteArrayView(text.constData(), index).count('\n')) + 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString textsFile;
    QString language;
    bool raw = false;
    QStringList inputs;
    ArgumentReader arguments;
    while (arguments.Next()) {
        const QString argument = arguments.Current();
        if (!arguments.IsOption()) {
            inputs.append(argument);
        } else if (AnswersHelpOrVersion(arguments, "nimbolo-synop", kUsage)) {
            return 0;
        } else if (arguments.Is("--raw")) {
            raw = true;
        } else if (arguments.Is("--texts") || arguments.Is("--language")) {
            QString value;
            if (!arguments.Value(value) || value.isEmpty())
                return kTool.UsageError(argument + QStringLiteral(" needs a value"));
            (argument == QLatin1String("--texts") ? textsFile : language) = value;
        } else {
            return kTool.UsageError(QStringLiteral("unknown option ") + argument);
        }
    }
    if (!textsFile.isEmpty() && !language.isEmpty())
        return kTool.UsageError(QStringLiteral("give either --texts or --language, not both"));

    TSynop synop(ProgramFolderPath());
    if (!textsFile.isEmpty()) {
        // A directory or a missing path fails here with status 2, before any load is tried.
        if (!QFileInfo(textsFile).isFile() || !synop.LoadTextFile(textsFile))
            return kTool.Fail(2, QStringLiteral("cannot read the decoder texts ") + textsFile);
    } else {
        const QString name = language.isEmpty() ? QStringLiteral("English") : language;
        // The file name's letter case does not matter. Language is set only in this branch; with
        // --texts it keeps whatever TSynop starts with.
        const QString path = FindFileIgnoringCase(ProgramFolderPath(), name + QStringLiteral(".srf"));
        if (path.isEmpty() || !synop.LoadTextFile(path))
            return kTool.Fail(2,
                              QStringLiteral("no decoder texts %1.srf in %2").arg(name, ProgramFolderPath()));
        synop.Language = name;
    }

    // With no file given, "-" stands for standard input.
    if (inputs.isEmpty())
        inputs.append(QStringLiteral("-"));
    // Every input is read before anything is decoded, so a read error exits with 2 before any
    // output.
    QList<QByteArray> contents;
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        if (!ReadInput(input, content))
            return kTool.Fail(2, QStringLiteral("cannot read ") + InputName(input));
        contents.append(content);
    }

    int decoded = 0;
    bool faulty = false;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QByteArray& content = contents[i];
        const QString input = InputName(inputs[i]);
        for (const FoundReport& found : FindShipReports(content)) {
            // A report that is too long has no text to decode. It is reported by its line and
            // marks the run faulty, but the other reports still go on.
            if (found.tooLong) {
                kTool.Warn(QStringLiteral("%1, line %2: a report of more than %3 characters; skipped")
                               .arg(input, QString::number(LineOf(content, found.start)),
                                    QString::number(kMaxReportLength)));
                faulty = true;
                continue;
            }
            // A cut-off report is only warned about. It is still decoded and counted, and it does
            // not mark the run faulty.
            if (found.cutOff)
                kTool.Warn(QStringLiteral("%1, line %2: the report is cut off (the bulletin ends before its "
                                          "\"=\"); decoded as far as it goes")
                               .arg(input, QString::number(LineOf(content, found.start))));
            // The same TSynop serves every report; each Decode replaces Lines.
            synop.Decode(found.report);
            if (synop.Lines.isEmpty()) {
                kTool.Warn(QStringLiteral("%1, line %2: the report gives no lines")
                               .arg(input, QString::number(LineOf(content, found.start))));
                faulty = true;
                continue;
            }
            QByteArray out;
            for (const QByteArray& line : std::as_const(synop.Lines)) {
                // The decoded lines are Windows-1252 bytes. --raw writes them as they are;
                // otherwise they are converted to UTF-8.
                out += raw ? line : FromAnsi(line).toUtf8();
                out += '\n';
            }
            // One empty line separates each report's lines from the next.
            out += '\n';
            WriteStandardOutput(out);
            ++decoded;
        }
    }
    std::fflush(stdout);
    // Status 1 with "no ship report found" comes only when nothing was decoded and nothing was
    // faulty. A single faulty report gives 1 even when others were printed.
    if (decoded == 0 && !faulty)
        return kTool.Fail(1, QStringLiteral("no ship report found"));
    return faulty ? 1 : 0;
}
