/*
 * Runs the nimbolo-synop program as a child process and checks its output against what TSynop
 * decodes in-process from the same reports, so the tool's output stays tied to the library's.
 * RunTool sends optional bytes to standard input and returns the exit status together with
 * standard output and standard error. The cases cover files, standard input, "-", pipes, the
 * language and texts options, and where a report ends when a bulletin follows. They also pin the
 * exit statuses: 0 when reports were printed, 1 when none was found or a report was skipped or
 * gave no lines, and 2 for a bad option or an unreadable input.
 */
#include "platform/Ansi.h"
#include "platform/LocaleFacts.h"
#include "support/TestFolders.h"
#include "synop/Synop.h"

#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-synop");
const QString kBulletin = QStringLiteral(NIMBOLO_TEST_DATA "/synop/bulletin.txt");

ToolRun RunTool(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    return RunProgram(kTool, arguments, input);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array rather than an error, so a test fed from
    // it sees the empty-input result, status 1.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the tool should print for the fixture: both ship reports, not the gale
// warning of the next bulletin.
QByteArray Expected(bool raw, const QString& language = QStringLiteral("English"))
{
    // The runtime folder, with its trailing slash, is the folder the tool is installed in.
    // LoadTexts picks the named language's decoder texts before anything is decoded.
    TSynop synop(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    synop.LoadTexts(language);
    QByteArray out;
    for (const QByteArray& report :
         {QByteArray("SHIP 15124 99543 10072 11596 82312 10123 20087 30190 40198 52015 60012 70222 84562 "
                     "91150 22254 00115"),
          QByteArray("XYZW1 15121 99361 50123 46/// 7//// 1/132 20049 49990 58010 60004 83/// 22200 00012 "
                     "20201 31004 40502 ICE 1////")}) {
        // Decode fills Lines with one entry per output line, and an empty line follows each
        // report, as in the tool's output. Raw mode keeps the bytes exactly as TSynop gives them;
        // otherwise they are converted from ANSI to UTF-8.
        synop.Decode(report);
        for (const QByteArray& line : std::as_const(synop.Lines))
            out += (raw ? line : FromAnsi(line).toUtf8()) + '\n';
        out += '\n';
    }
    return out;
}
} // namespace

TEST(SynopTool, DecodesFilesAndStandardInput)
{
    // The tool reads the locale's separator itself; so must the expectation.
    SetDecimalSeparatorForTests(std::nullopt);
    const ToolRun fromFile = RunTool({kBulletin});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err.constData();
    EXPECT_EQ(fromFile.out, Expected(false));
    // Expected uses the same conversion, so this separate check confirms that the conversion
    // really took place.
    EXPECT_TRUE(fromFile.out.contains("\xC2\xB0")); // the degree sign in UTF-8

    // The same bulletin read from standard input must give output byte for byte equal to the file
    // argument.
    const ToolRun fromInput = RunTool({}, ReadFile(kBulletin));
    EXPECT_EQ(fromInput.status, 0);
    EXPECT_EQ(fromInput.out, fromFile.out);

    const ToolRun raw = RunTool({"--raw", kBulletin});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(raw.out, Expected(true));

    // "-" stands for standard input, and inputs are handled in argument order, so the file
    // followed by stdin gives the whole output twice.
    const ToolRun twice = RunTool({kBulletin, "-"}, ReadFile(kBulletin));
    EXPECT_EQ(twice.out, fromFile.out + fromFile.out);

    // The lowercase "deutsch" must load the same texts that Expected loads as "Deutsch". The
    // EXPECT_NE then confirms that these texts really differ from the English ones.
    const ToolRun german = RunTool({"--language", "deutsch", kBulletin});
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.out, Expected(false, "Deutsch"));
    EXPECT_NE(german.out, fromFile.out);
}

TEST(SynopTool, OwnTextFile)
{
    TempFolder folder;
    // The texts file holds KEY=value lines with CRLF endings. Its values replace the captions of
    // the matching fields, as the "Call sign" and "Sea" checks below show.
    folder.Write("mine.txt", "SEC0GRP1HDR=Call sign\r\nSEC2GRP0HDR1=Sea\r\nMISSING=-\r\n");
    const ToolRun run = RunTool({"--texts", folder.FilePath("mine.txt"), kBulletin});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("Call sign: SHIP\n")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("\nSea: 1")) << run.out.constData();
}

TEST(SynopTool, ExitStatuses)
{
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: nimbolo-synop"));

    // A file with no report gives status 1, nothing on standard output, and an explanation on
    // standard error.
    const ToolRun none = RunTool({QStringLiteral(NIMBOLO_TEST_DATA "/synop/no-reports.txt")});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_FALSE(none.err.isEmpty());

    // Empty standard input is handled the same way, with status 1.
    EXPECT_EQ(RunTool({}, QByteArray()).status, 1);
    const ToolRun cut = RunTool({}, "BBXX SHIP 15124 99543"); // never closed: decoded with a warning
    EXPECT_EQ(cut.status, 0);
    EXPECT_TRUE(cut.err.contains("cut off")) << cut.err.constData();

    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    // Every usage or read error must end with status 2 and an empty standard output. In the second
    // case the first file is readable, yet its reports are not printed either. An empty string
    // given as a value counts as a missing value.
    const Case errors[] = {
        {{"/nonexistent/bulletin.txt"}, "cannot read /nonexistent/bulletin.txt"},
        {{kBulletin, "/nonexistent/other.txt"}, "cannot read /nonexistent/other.txt"},
        {{"--bogus", kBulletin}, "unknown option --bogus"},
        {{"--texts"}, "--texts needs a value"},
        {{"--texts", "/nonexistent/x.srf", kBulletin}, "cannot read the decoder texts"},
        {{"--language", "Klingon", kBulletin}, "no decoder texts Klingon.srf"},
        {{"--language", "Deutsch", "--texts", "x.srf"}, "not both"},
        {{"--language", "", kBulletin}, "--language needs a value"},
        {{"--texts", "", kBulletin}, "--texts needs a value"},
    };
    for (const Case& c : errors) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(run.out.isEmpty()) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
}

namespace {
// A complete ship report closed by "=", reused to build the inputs below. ShipLines' default
// argument is the same report without the closing sign.
const QByteArray kShip = "SHIP 15124 99543 10072 11596 82312 10123 =";

// The lines of the one ship report above, as the tool prints them.
QByteArray ShipLines(const QByteArray& report = "SHIP 15124 99543 10072 11596 82312 10123")
{
    // Unlike Expected, this makes no LoadTexts call. The tests rely on TSynop's starting texts
    // giving the same output as the tool run without --language.
    TSynop synop(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    synop.Decode(report);
    QByteArray out;
    for (const QByteArray& line : std::as_const(synop.Lines))
        out += FromAnsi(line).toUtf8() + '\n';
    return out + '\n';
}
} // namespace

TEST(SynopTool, ReportsEndWithTheirBulletin)
{
    SetDecimalSeparatorForTests(std::nullopt);
    struct Case
    {
        const char* name;
        QByteArray text;
        int status;
        QByteArray out;
        // Says whether standard error must mention "cut off". The loop checks this both ways, so
        // an unwanted warning also fails.
        bool cutOff = false;
    };
    // Each bulletin goes in through standard input, and the gale warning after the ship must never
    // come out as a report. A report left open is ended where the next report starts, so in the
    // last case three separate ships are decoded.
    const Case cases[] = {
        {"next bulletin after a blank line",
         "BBXX\n" + kShip + "\n\nFQNT21 EGRR 151200\nGALE WARNING VIKING 12345 =\n", 0, ShipLines()},
        {"words right after the report", "BBXX\r\n" + kShip + "\r\nGALE WARNING VIKING 12345=\r\n", 0,
         ShipLines()},
        // Cut off by the end of the bulletin: decoded as far as it goes, with a warning.
        {"report not closed before the next heading",
         "BBXX\nSHIP 15124 99543 10072 11596\nFQNT21 EGRR 151200\nGALE 15124 VIKING =\n", 0,
         ShipLines("SHIP 15124 99543 10072 11596"), true},
        {"report not closed before NNNN", "BBXX\nSHIP 15124 99543 10072\nNNNN\nGALE 15124 VIKING =\n", 0,
         ShipLines("SHIP 15124 99543 10072"), true},
        // A lost "=" merges no two ships; ";" closes a report like "=".
        {"lost = and ;", "BBXX\nSHIP 15124 99543 10072 11596\n" + kShip + "\nSHIP 15124 99543 10072;\n", 0,
         ShipLines("SHIP 15124 99543 10072 11596") + ShipLines() + ShipLines("SHIP 15124 99543 10072")},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool({}, c.text);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err.constData();
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err.contains("cut off"), c.cutOff) << c.name << ": " << run.err.constData();
    }
}

TEST(SynopTool, ReadsPipesAsFiles)
{
    SetDecimalSeparatorForTests(std::nullopt);
    QProcess shell;
    // Bash process substitution turns the bulletin into a pipe path, which becomes the tool's only
    // argument. "$0" and "$1" carry the tool and the bulletin, so neither path is re-parsed by the
    // shell.
    shell.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" <(cat \"$1\")"), kTool, kBulletin});
    // Waits at most 30 seconds. ASSERT stops the test if the shell hangs, because the checks below
    // would then mean nothing.
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().constData();
    EXPECT_EQ(shell.readAllStandardOutput(), Expected(false));

    // /dev/stdin named as a file must be read like any other file, here fed from the bulletin
    // bytes.
    const ToolRun named = RunTool({QStringLiteral("/dev/stdin")}, ReadFile(kBulletin));
    EXPECT_EQ(named.status, 0) << named.err.constData();
    EXPECT_EQ(named.out, Expected(false));
    // A directory given as the input is a read error and gives status 2.
    EXPECT_EQ(RunTool({QStringLiteral(NIMBOLO_TEST_DATA)}).status, 2); // a folder is no file
}

TEST(SynopTool, ReportsThatGiveNoLines)
{
    SetDecimalSeparatorForTests(std::nullopt);
    // "333" opens section 3, which has no lines of its own.
    const ToolRun empty = RunTool({}, "BBXX\n333 10123 15124=\n");
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.out.isEmpty());
    // The error names the input as "standard input" together with the line where the report
    // begins.
    EXPECT_TRUE(empty.err.contains("standard input, line 2: the report gives no lines"))
        << empty.err.constData();

    // The other reports are still printed.
    const ToolRun mixed = RunTool({}, "BBXX\n" + kShip + "\n333 10123 15124=\n");
    // A single report that gives no lines makes the status 1, even though the ship before it was
    // printed.
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.out, ShipLines());
}

TEST(SynopTool, OverlongReportIsRefusedInLittleMemory)
{
    TempFolder folder;
    // The third line starts a ship report that stays open for 50 MiB of "10123 " groups. This is
    // far beyond the 4096-character limit that the tool reports.
    QByteArray text = "BBXX\n" + kShip + "\nSHIP 15124 99543 10072 11596 82312 ";
    const QByteArray group = "10123 ";
    // Reserving once avoids repeated regrowth while about 8.7 million six-byte groups are appended
    // (50 × 1024 × 1024 / 6).
    text.reserve(50 * 1024 * 1024 + 100);
    while (text.size() < 50 * 1024 * 1024)
        text += group;
    text += "=\n";
    folder.Write("big.txt", text);
    // Frees the test's own 50 MiB copy once it is written to disk.
    text.clear();
    text.squeeze();

    const ToolRun run = RunTool({folder.FilePath("big.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, ShipLines());
    // Only the first, closed ship is printed. The long report is named by its starting line and
    // skipped, which makes the status 1.
    EXPECT_TRUE(run.err.contains("line 3: a report of more than 4096 characters; skipped"))
        << run.err.constData();
    // Decoding it would have made millions of lines: gigabytes.
    rusage usage{};
    // RUSAGE_CHILDREN gives the largest resident size among the waited-for children of this test
    // process, in kilobytes on Linux. The limit is therefore 400 MiB, and it also covers tool runs
    // made earlier in the same process.
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "largest child, in kB";
}
