// nimbolo-briefing as a process: JSON, PDF (read back with pdftotext, which
// writes ligatures: expectations avoid "fi", "ffi"), errors.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The briefing executable, found under NIMBOLO_RUNTIME_DIR, so the tests run the built program as
// a separate process.
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-briefing");

QString Fixture(const char* name)
{
    // Builds an absolute path under the source tree's forecast data without checking that the file
    // exists, so a missing file surfaces only through the tool's own exit status.
    return QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/") + QLatin1String(name);
}

// status stays -1 unless Tool sees a normal exit, so a crashed run matches none of the expected
// codes 0, 1 or 2.
struct ToolResult
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ToolResult Tool(QStringList arguments)
{
    // Every run gets the same pinned --now and --received times and the same three bulletins after
    // the caller's options, so printed ages do not depend on the wall clock: now 09:30 minus
    // received 09:05 gives the "0 u 25 min geleden" expected below. Taking the list by value keeps
    // the caller's list unchanged.
    arguments << "--now"
              << "2026-10-15T09:30Z"
              << "--received"
              << "2026-10-15T09:05Z" << Fixture("fqen50_142000.txt") << Fixture("fqen50_150800.txt")
              << Fixture("wodl45_150900.txt");
    QProcess process;
    process.start(kTool, arguments);
    // With standard input closed, a tool that reads it sees end of file at once instead of
    // waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash maps to -1 rather than to whatever exitCode() holds.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString PdfText(const QString& pdf)
{
    QProcess process;
    // -layout keeps the page's columns, and "-" sends the text to standard output. A failing
    // pdftotext yields an empty string, so the later contains checks fail instead of the test
    // stopping.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

TEST(BriefingTool, Json)
{
    const ToolResult run = Tool({"--areas", "Deutsche Bucht,Westliche Ostsee", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    // German area names given on the command line come back as English names, in the order given.
    EXPECT_EQ(root["areas"].toArray(), (QJsonArray{"GERMAN BIGHT", "WESTERN BALTIC"}));
    const QJsonArray blocks = root["blocks"].toArray();
    // The block order is fixed: index 1 holds the reception line and index 2 the warnings.
    ASSERT_EQ(blocks.size(), 10);
    EXPECT_EQ(blocks[2]["block"].toString(), "warnings");
    EXPECT_TRUE(blocks[2]["lines"][0]["warning"].toBool());
    EXPECT_EQ(blocks[2]["lines"][0]["de"].toString(), "N to NW 8 later.");
    // files say nothing of the broadcasts of the last day
    const QString reception = blocks[1]["lines"][0]["text"].toString();
    EXPECT_TRUE(reception.endsWith("broadcasts missed: not known (read from files)"))
        << qPrintable(reception);
}

TEST(BriefingTool, PdfInTwoLanguages)
{
    // The PDF checks need pdftotext on the PATH, so without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const struct
    {
        const char* language;
        QStringList expected;
    } cases[] = {
        {"en",
         {"Warnings in force", "German Bight: gale warning", "General situation", "German Bight, Thursday",
          "DWD text prevails."}},
        {"nl",
         {"Geldende waarschuwingen", "waarschuwing voor stormachtige",
          "Duitse Bocht, donderdag: Wind: Zuidwest 5 tot 6, ruimend", "0 u 25 min geleden",
          "DWD-tekst is bepalend."}},
    };
    for (const auto& c : cases) {
        const QString pdf = dir.filePath(QStringLiteral("briefing-%1.pdf").arg(QLatin1String(c.language)));
        const ToolResult run =
            Tool({"--position", "54.3,7.6", "--radius", "150", "--areas", "German Bight,Western Baltic",
                  "--language", c.language, "--format", "pdf", "-o", pdf});
        ASSERT_EQ(run.status, 0) << run.err.constData();
        QFile written(pdf);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // "/Type /Page" followed by a newline, CR, slash or space counts page objects but not
        // "/Type /Pages", so the sum is the page count and must be exactly 1.
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") +
                      bytes.count("/Type /Page "),
                  1)
            << "one A4 page, two areas and all";
        // simplified() collapses the column spacing and line breaks from -layout, so an expected
        // phrase matches even when it wraps.
        const QString text = PdfText(pdf).simplified();
        for (const QString& expected : c.expected)
            EXPECT_TRUE(text.contains(expected)) << c.language << ": " << qPrintable(expected) << "\n"
                                                 << qPrintable(text);
    }
}

TEST(BriefingTool, UsageErrors)
{
    // Bad options give exit status 2: an unknown area, pdf without -o, an unknown language, or
    // latitude 91, which is out of range. A file that cannot be written gives 1.
    EXPECT_EQ(Tool({"--areas", "Atlantis"}).status, 2);
    EXPECT_EQ(Tool({"--areas", "German Bight", "--format", "pdf"}).status, 2) << "pdf needs -o";
    EXPECT_EQ(Tool({"--areas", "German Bight", "--language", "xx"}).status, 2);
    EXPECT_EQ(Tool({"--position", "91,7"}).status, 2);
    EXPECT_EQ(Tool({"--areas", "German Bight", "-o", "/nonexistent/dir/b.txt"}).status, 1);
}
