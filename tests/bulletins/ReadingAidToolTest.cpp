// nimbolo-bulletin --read: the reading aid as JSON, on a forecast of our own.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// The tool and input paths come from build-time macros, so the test runs the built binary on a
// forecast kept in the source tree.
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-bulletin");
const QString kForecast = QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/fqen50_150800.txt");

struct ToolResult
{
    int status = -1;
    QByteArray out;
};

// Runs the tool and waits up to 30 s. Standard input is closed first so the tool cannot wait on
// it. A crash or a run that did not end normally gives -1, which no asserted exit code matches.
ToolResult Tool(const QStringList& arguments)
{
    QProcess process;
    process.start(kTool, arguments);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

QJsonObject Field(const QJsonObject& root, int area, int period, int field)
{
    // Walks areas, periods and fields by index. A missing step gives an empty object, so a wrong
    // index shows up as failed field checks instead of a crash.
    return root["areas"][area]["periods"][period]["fields"][field].toObject();
}
} // namespace

TEST(ReadingAidTool, ReadsEveryFieldInTheLanguageAsked)
{
    const ToolResult run = Tool({"--read", "nl", "--received", "2026-10-15T08:30Z", kForecast});
    ASSERT_EQ(run.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(root["bulletin"].toString(), "FQEN50");
    EXPECT_EQ(root["language"].toString(), "nl");
    EXPECT_EQ(root["areas"].toArray().size(), 3);
    EXPECT_EQ(root["situation"]["glossary"][0]["text"].toString(), "randstoring");

    const QJsonObject wind = Field(root, 0, 0, 0);
    EXPECT_EQ(wind["field"].toString(), "wind");
    EXPECT_TRUE(wind["known"].toBool());
    EXPECT_EQ(wind["bft_max"].toInt(), 7);
    EXPECT_EQ(wind["gust_max"].toInt(), 8);
    const QJsonArray clauses = wind["clauses"].toArray();
    ASSERT_EQ(clauses.size(), 4);
    // Each clause carries its German source in "de" and the asked-for language in "text", with the
    // structured reading beside them.
    EXPECT_EQ(clauses[1]["de"].toString(), "rechtdrehend auf Nordwest");
    EXPECT_EQ(clauses[1]["text"].toString(), "ruimend naar noordwest");
    EXPECT_EQ(clauses[1]["reading"][0]["kind"].toString(), "veering");

    const QJsonObject sea = Field(root, 0, 0, 2);
    EXPECT_EQ(sea["sea_max_m"].toDouble(), 2.5);
    EXPECT_EQ(sea["clauses"][0]["text"].toString(), "toenemend 2,5 m");

    // "auffrischemd" is garbled: that clause is German and unread, the field has no figure
    const QJsonObject fisher = Field(root, 2, 0, 0);
    EXPECT_FALSE(fisher["known"].toBool());
    EXPECT_TRUE(fisher["bft_max"].isNull());
    // The field is unknown as soon as one of its clauses is. The clause before the garbled one
    // stays read.
    EXPECT_TRUE(fisher["clauses"][0]["known"].toBool());
    EXPECT_FALSE(fisher["clauses"][1]["known"].toBool());
    EXPECT_TRUE(fisher["clauses"][1]["reading"].isNull());
    EXPECT_TRUE(fisher["clauses"][1]["text"].isNull());
    EXPECT_EQ(fisher["clauses"][1]["de"].toString(), "Nordteil auffrischemd 7");
}

TEST(ReadingAidTool, RefusesWhatItCannotRead)
{
    // An unknown language and a missing file both give 2. A readable file of another bulletin type
    // gives 1.
    EXPECT_EQ(Tool({"--read", "xx", kForecast}).status, 2);
    EXPECT_EQ(
        Tool({"--read", "en", QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/wodl45_150900.txt")})
            .status,
        1);
    EXPECT_EQ(Tool({"--read", "en", QStringLiteral("/nonexistent/fqen50.txt")}).status, 2);
}
