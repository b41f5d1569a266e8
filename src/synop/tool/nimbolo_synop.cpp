// nimbolo-synop: decodes the ship reports (FM 13 SHIP) of bulletins on the
// command line, with the same decoder and text files as the program.
#include "platform/Ansi.h"
#include "platform/Folders.h"
#include "synop/Synop.h"
#include "synop/SynopReports.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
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
                      "The reports after one \"BBXX\" are followed from \"=\" to \"=\" until a\n"
                      "report is not closed, another \"BBXX\" begins, the bulletin ends (\"NNNN\",\n"
                      "\"ZCZC\" or the heading of the next bulletin) or a text is no ship report.\n"
                      "A report of more than 4096 characters is skipped.\n"
                      "\n"
                      "Exit status: 0 when every report found was decoded; 1 when none was\n"
                      "found, or a report gave no lines or was too long (the others are still\n"
                      "printed); 2 on a usage or file error.\n";

int UsageError(const QString& message)
{
    std::fprintf(stderr, "nimbolo-synop: %s\n", qPrintable(message));
    std::fprintf(stderr, "Try 'nimbolo-synop --help'.\n");
    return 2;
}

int FileError(const QString& message)
{
    std::fprintf(stderr, "nimbolo-synop: %s\n", qPrintable(message));
    return 2;
}

// Reads a file, a pipe or standard input to its end. Only what is not a file
// at all (a folder) is refused; a pipe from process substitution is read
// like any file.
bool ReadInput(const QString& name, QByteArray& content)
{
    QFile file;
    bool opened;
    if (name == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(name);
        opened = !QFileInfo(name).isDir() && file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        return false;
    content.clear();
    // A pipe has no size to ask for: read in chunks until its end.
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return file.error() == QFileDevice::NoError;
}

int LineOf(const QByteArray& text, qsizetype index)
{
    return int(QByteArrayView(text.constData(), index).count('\n')) + 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    QString textsFile;
    QString language;
    bool raw = false;
    QStringList inputs;
    bool optionsDone = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsDone || !argument.startsWith(QLatin1String("--"))) {
            inputs.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsDone = true;
        } else if (argument == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (argument == QLatin1String("--raw")) {
            raw = true;
        } else if (argument == QLatin1String("--texts") || argument == QLatin1String("--language")) {
            if (i + 1 >= arguments.size())
                return UsageError(argument + QStringLiteral(" needs a value"));
            const QString value = arguments[++i];
            if (value.isEmpty())
                return UsageError(argument + QStringLiteral(" needs a value"));
            (argument == QLatin1String("--texts") ? textsFile : language) = value;
        } else {
            return UsageError(QStringLiteral("unknown option ") + argument);
        }
    }
    if (!textsFile.isEmpty() && !language.isEmpty())
        return UsageError(QStringLiteral("give either --texts or --language, not both"));

    TSynop synop(ProgramFolderPath());
    if (!textsFile.isEmpty()) {
        if (!QFileInfo(textsFile).isFile() || !synop.LoadTextFile(textsFile))
            return FileError(QStringLiteral("cannot read the decoder texts ") + textsFile);
    } else {
        const QString name = language.isEmpty() ? QStringLiteral("English") : language;
        const QString path = FindFileIgnoringCase(ProgramFolderPath(), name + QStringLiteral(".srf"));
        if (path.isEmpty() || !synop.LoadTextFile(path))
            return FileError(QStringLiteral("no decoder texts %1.srf in %2").arg(name, ProgramFolderPath()));
        synop.Language = name;
    }

    if (inputs.isEmpty())
        inputs.append(QStringLiteral("-"));
    QList<QByteArray> contents;
    for (const QString& input : std::as_const(inputs)) {
        QByteArray content;
        if (!ReadInput(input, content))
            return FileError(QStringLiteral("cannot read ") +
                             (input == QLatin1String("-") ? QStringLiteral("standard input") : input));
        contents.append(content);
    }

    int decoded = 0;
    bool faulty = false;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QByteArray& content = contents[i];
        const QString input = inputs[i] == QLatin1String("-") ? QStringLiteral("standard input") : inputs[i];
        for (const FoundReport& found : FindShipReports(content)) {
            if (found.tooLong) {
                std::fprintf(stderr,
                             "nimbolo-synop: %s, line %d: a report of more than %d characters; skipped\n",
                             qPrintable(input), LineOf(content, found.start), int(kMaxReportLength));
                faulty = true;
                continue;
            }
            synop.Decode(found.report);
            if (synop.Lines.isEmpty()) {
                std::fprintf(stderr, "nimbolo-synop: %s, line %d: the report gives no lines\n",
                             qPrintable(input), LineOf(content, found.start));
                faulty = true;
                continue;
            }
            QByteArray out;
            for (const QByteArray& line : std::as_const(synop.Lines)) {
                out += raw ? line : FromAnsi(line).toUtf8();
                out += '\n';
            }
            out += '\n';
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            ++decoded;
        }
    }
    std::fflush(stdout);
    if (decoded == 0 && !faulty) {
        std::fprintf(stderr, "nimbolo-synop: no ship report found\n");
        return 1;
    }
    if (faulty)
        return 1;
    return 0;
}
