#include "platform/Ansi.h"
#include "platform/LocaleFacts.h"
#include "support/TestFolders.h"
#include "synop/Synop.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-synop");
const QString kBulletin = QStringLiteral(NIMBOLO_TEST_DATA "/synop/bulletin.txt");

struct ToolRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun RunTool(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.start(kTool, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the tool should print for the fixture: both ship reports, not the gale
// warning of the next bulletin.
QByteArray Expected(bool raw, const QString& language = QStringLiteral("English"))
{
    TSynop synop(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    synop.LoadTexts(language);
    QByteArray out;
    for (const QByteArray& report :
         {QByteArray("SHIP 15124 99543 10072 11596 82312 10123 20087 30190 40198 52015 60012 70222 84562 "
                     "91150 22254 00115"),
          QByteArray("XYZW1 15121 99361 50123 46/// 7//// 1/132 20049 49990 58010 60004 83/// 22200 00012 "
                     "20201 31004 40502 ICE 1////")}) {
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
    EXPECT_TRUE(fromFile.out.contains("\xC2\xB0")); // the degree sign in UTF-8

    const ToolRun fromInput = RunTool({}, ReadFile(kBulletin));
    EXPECT_EQ(fromInput.status, 0);
    EXPECT_EQ(fromInput.out, fromFile.out);

    const ToolRun raw = RunTool({"--raw", kBulletin});
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(raw.out, Expected(true));

    const ToolRun twice = RunTool({kBulletin, "-"}, ReadFile(kBulletin));
    EXPECT_EQ(twice.out, fromFile.out + fromFile.out);

    const ToolRun german = RunTool({"--language", "deutsch", kBulletin});
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.out, Expected(false, "Deutsch"));
    EXPECT_NE(german.out, fromFile.out);
}

TEST(SynopTool, OwnTextFile)
{
    TempFolder folder;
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

    const ToolRun none = RunTool({QStringLiteral(NIMBOLO_TEST_DATA "/synop/no-reports.txt")});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_FALSE(none.err.isEmpty());

    EXPECT_EQ(RunTool({}, QByteArray()).status, 1);
    EXPECT_EQ(RunTool({}, "BBXX SHIP 15124 99543").status, 1); // never closed

    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    const Case errors[] = {
        {{"/nonexistent/bulletin.txt"}, "cannot read /nonexistent/bulletin.txt"},
        {{kBulletin, "/nonexistent/other.txt"}, "cannot read /nonexistent/other.txt"},
        {{"--bogus", kBulletin}, "unknown option --bogus"},
        {{"--texts"}, "--texts needs a value"},
        {{"--texts", "/nonexistent/x.srf", kBulletin}, "cannot read the decoder texts"},
        {{"--language", "Klingon", kBulletin}, "no decoder texts Klingon.srf"},
        {{"--language", "Deutsch", "--texts", "x.srf"}, "not both"},
    };
    for (const Case& c : errors) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(run.out.isEmpty()) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
}
