// nimbolo-bulletin as a process: the JSON form, the exit codes, the
// reception time.
#include "CorpusFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {
// The bulletin executable under NIMBOLO_RUNTIME_DIR.
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-bulletin");

ToolRun RunTool(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    // input goes to the tool's standard input and is empty by default.
    return RunProgram(kTool, arguments, input);
}

QJsonObject Json(const ToolRun& run)
{
    // Parses all of stdout as one object. A run over several files prints one object per line, so
    // those tests split the lines first. Output that is not a single object gives an empty object.
    return QJsonDocument::fromJson(run.out).object();
}

QJsonObject Path(const QJsonObject& object, const QStringList& keys)
{
    // Each missing key yields an empty object, so a wrong path ends in empty values that fail the
    // expectations instead of crashing.
    QJsonObject at = object;
    for (const QString& key : keys)
        at = at.value(key).toObject();
    return at;
}

// The answer apart from the verbatim texts (whose letter case differs in
// the radio form) and the file name.
QJsonValue WithoutTexts(const QJsonValue& value)
{
    // Only objects are descended into. Arrays come back unchanged, so "text" keys inside arrays
    // stay in the comparison.
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    object.remove("text");
    object.remove("file");
    // Strips the nested objects too, such as sections inside coasts.
    for (auto it = object.begin(); it != object.end(); ++it)
        *it = WithoutTexts(*it);
    return object;
}

QString WriteTemp(const QTemporaryDir& dir, const char* name, const QByteArray& content)
{
    // The path is returned even if the write failed, so the tool's own error shows the failure.
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}
} // namespace

// The main paths on bulletins of our own; the real ones below add to them.
TEST(BulletinTool, OurBulletinsAsJsonAndText)
{
    // --received=VALUE and "--received VALUE" are both accepted; the test at 606 uses the second
    // form.
    const ToolRun run =
        RunTool({"--json", "--received=2026-10-14T09:20Z", FixtureBulletinPath("wodl45_quiet.txt"),
                 FixtureBulletinPath("wodl45_stormy.txt")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    // The tool writes one JSON line per file, in argument order.
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject quiet = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject o = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_TRUE(quiet.value("file").toString().endsWith("wodl45_quiet.txt"));
    EXPECT_FALSE(quiet.value("must_alert").toBool());
    // A cancellation (AUFHEBUNG) leaves the coast with status none, so it does not alert.
    EXPECT_EQ(Path(quiet, {"coasts", "NORDSEE"}).value("kind").toString(), "AUFHEBUNG");
    EXPECT_EQ(Path(quiet, {"coasts", "NORDSEE"}).value("status").toString(), "none");

    EXPECT_EQ(o.value("heading_utc").toString(), "2026-10-13T03:00Z");
    EXPECT_TRUE(o.value("must_alert").toBool());
    EXPECT_FALSE(o.contains("forecast"));
    const QJsonObject south = Path(o, {"sea", "SOUTHERN BALTIC"});
    EXPECT_EQ(south.value("status").toString(), "warning");
    EXPECT_EQ(south.value("mean_max").toInt(), 7);
    EXPECT_EQ(south.value("text").toString(), "SW 7 later.");
    // An area without a warning has a null mean_max rather than 0.
    EXPECT_TRUE(Path(o, {"sea", "GERMAN BIGHT"}).value("mean_max").isNull());
    const QJsonObject north = Path(o, {"coasts", "NORDSEE"});
    EXPECT_EQ(north.value("nr").toInt(), 441);
    EXPECT_EQ(north.value("kind").toString(), "STARKWIND");
    EXPECT_EQ(north.value("issued_utc").toString(), "2026-10-12T21:40Z");
    EXPECT_EQ(Path(north, {"sections", "HELGOLAND"}).value("gust_max").toInt(), 8);

    // The radio form gives the same answer.
    QTemporaryDir dir;
    // The radio form of the same bulletin, written to a file because the tool reads paths.
    const QString radio = WriteTemp(dir, "radio.txt", RadioForm(FixtureBulletin("wodl45_stormy.txt")));
    const QJsonObject r = Json(RunTool({"--json", "--received", "2026-10-14T09:20Z", radio}));
    // The answers are compared without the verbatim texts and the file name, which are the only
    // parts allowed to differ.
    EXPECT_EQ(WithoutTexts(r), WithoutTexts(o));
    EXPECT_EQ(Path(r, {"sea", "SOUTHERN BALTIC"}).value("text").toString(), "SW 7 LATER.");

    const QJsonObject f =
        Json(RunTool({"--json", "--received", "2026-10-14T14:20Z", FixtureBulletinPath("fqen50_area.txt")}));
    EXPECT_FALSE(f.value("must_alert").toBool());
    const QJsonObject forecast = f.value("forecast").toObject();
    EXPECT_EQ(forecast.value("issued_utc").toString(), "2026-10-14T14:00Z");
    EXPECT_EQ(forecast.value("periods").toArray(), QJsonArray({"MITTWOCH", "DONNERSTAG"}));
    // Area figures nest by area name, then by period name.
    const QJsonObject fischer = Path(forecast, {"areas", "FISCHER", "MITTWOCH"});
    EXPECT_EQ(fischer.value("mean_max").toInt(), 8);
    EXPECT_EQ(fischer.value("sea_max_m").toDouble(), 3.5);

    const QJsonObject p =
        Json(RunTool({"--json", "--received", "2026-10-14T01:10Z", FixtureBulletinPath("fqew57_point.txt")}));
    EXPECT_FALSE(p.value("must_alert").toBool());
    const QJsonArray points = p.value("points").toArray();
    ASSERT_EQ(points.size(), 2);
    // Index 1 is each point's second time step, stamped 06:00Z and named by a two-letter day.
    const QJsonObject step = points[0].toObject().value("steps").toArray()[1].toObject();
    EXPECT_EQ(step.value("time_utc").toString(), "2026-10-14T06:00Z");
    EXPECT_EQ(step.value("day").toString(), "MI");
    EXPECT_EQ(step.value("gust_max").toInt(), 9);
    // A point series broken off mid-text ends in a step whose state is "cut off".
    EXPECT_EQ(points[1].toObject().value("steps").toArray().last().toObject().value("state").toString(),
              "cut off");

    const ToolRun text =
        RunTool({"--received", "2026-10-13T03:10Z", FixtureBulletinPath("wodl45_stormy.txt")});
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.contains("ALERT"));
    EXPECT_TRUE(text.out.contains("WARNING strong wind"));
    EXPECT_TRUE(text.out.contains("SW 7 later."));
}

TEST(BulletinTool, WarningsAsJson)
{
    // The corpus files are optional, so without them the test is skipped.
    if (CorpusBulletin("WODL45_DWHA_030300_2023.txt").isEmpty())
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("bulletins/WODL45_DWHA_030300_2023.txt"));
    const ToolRun run = RunTool(
        {"--json", "--received", "2023-10-03T03:10Z", CorpusBulletinPath("WODL45_DWHA_030300_2023.txt")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    // One file gives exactly one line.
    EXPECT_EQ(run.out.count('\n'), 1);
    const QJsonObject o = Json(run);
    // The heading's day, hour and minute group 030300 resolves to 3 October 03:00 UTC, with the
    // year taken from the reception time.
    EXPECT_EQ(o.value("heading_time").toString(), "030300");
    EXPECT_EQ(o.value("heading_utc").toString(), "2023-10-03T03:00Z");
    EXPECT_TRUE(o.value("must_alert").toBool());
    EXPECT_FALSE(o.contains("forecast"));
    const QJsonObject south = Path(o, {"sea", "SOUTHERN BALTIC"});
    EXPECT_EQ(south.value("status").toString(), "warning");
    EXPECT_EQ(south.value("mean_max").toInt(), 7);
    EXPECT_EQ(south.value("text").toString(), "W 7 later.");
    EXPECT_EQ(Path(o, {"sea", "GERMAN BIGHT"}).value("status").toString(), "none");
    EXPECT_TRUE(Path(o, {"sea", "GERMAN BIGHT"}).value("mean_max").isNull());
    const QJsonObject north = Path(o, {"coasts", "NORDSEE"});
    EXPECT_EQ(north.value("nr").toInt(), 436);
    EXPECT_EQ(north.value("kind").toString(), "STARKWIND");
    // The issue time is given as 23:50 on the 2nd and becomes 21:50Z, two hours earlier.
    EXPECT_EQ(north.value("issued_gz").toString(), "02.10.2023 23:50");
    EXPECT_EQ(north.value("issued_utc").toString(), "2023-10-02T21:50Z");
    const QJsonObject elbe = Path(north, {"sections", "ELBE VON HAMBURG BIS CUXHAVEN"});
    EXPECT_TRUE(elbe.value("mean_max").isNull());
    EXPECT_EQ(elbe.value("gust_max").toInt(), 8);
    EXPECT_EQ(Path(o, {"coasts", "OSTSEE", "sections", "BODDENGEWAESSER OST UND OESTLICH RUEGEN"})
                  .value("gust_max")
                  .toInt(),
              7);

    // The radio form gives the same answer.
    QTemporaryDir dir;
    const QString radio =
        WriteTemp(dir, "radio.txt", RadioForm(CorpusBulletin("WODL45_DWHA_030300_2023.txt")));
    const QJsonObject r = Json(RunTool({"--json", "--received", "2023-10-03T03:10Z", radio}));
    EXPECT_EQ(WithoutTexts(r), WithoutTexts(o));
    EXPECT_EQ(Path(r, {"sea", "SOUTHERN BALTIC"}).value("text").toString(), "W 7 LATER.");
    EXPECT_TRUE(r.value("must_alert").toBool());
}

TEST(BulletinTool, NoFalseAlarmAndTheNoonWarning)
{
    if (CorpusBulletin("WODL45_EDZW_071200.txt").isEmpty())
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("bulletins/WODL45_EDZW_071200.txt"));
    // Two bulletins three hours apart: the first cancels the coast warning, the second warns for
    // German Bight.
    const ToolRun run =
        RunTool({"--json", "--received=2026-10-07T12:20Z", CorpusBulletinPath("WODL45_EDZW_070900.txt"),
                 CorpusBulletinPath("WODL45_EDZW_071200.txt")});
    ASSERT_EQ(run.status, 0);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject before = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject after = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_TRUE(before.value("file").toString().endsWith("WODL45_EDZW_070900.txt"));
    EXPECT_FALSE(before.value("must_alert").toBool());
    EXPECT_EQ(Path(before, {"coasts", "NORDSEE"}).value("kind").toString(), "AUFHEBUNG");
    EXPECT_EQ(Path(before, {"coasts", "NORDSEE"}).value("status").toString(), "none");
    EXPECT_TRUE(after.value("must_alert").toBool());
    EXPECT_EQ(Path(after, {"sea", "GERMAN BIGHT"}).value("status").toString(), "warning");
    // Both strings share one ISO format, so comparing the text compares the times.
    EXPECT_GT(after.value("heading_utc").toString(), before.value("heading_utc").toString());
}

TEST(BulletinTool, ForecastsAndPoints)
{
    if (CorpusBulletin("FQEN50_EDZW_070800.txt").isEmpty())
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("bulletins/FQEN50_EDZW_070800.txt"));
    const QJsonObject f = Json(
        RunTool({"--json", "--received", "2026-10-07T09:00Z", CorpusBulletinPath("FQEN50_EDZW_070800.txt")}));
    EXPECT_FALSE(f.value("must_alert").toBool());
    // A forecast answer carries a forecast object and no sea part.
    EXPECT_FALSE(f.contains("sea"));
    const QJsonObject forecast = f.value("forecast").toObject();
    EXPECT_EQ(forecast.value("issued_utc").toString(), "2026-10-07T08:00Z");
    EXPECT_EQ(forecast.value("periods").toArray(), QJsonArray({"MITTWOCH", "DONNERSTAG"}));
    const QJsonObject bight = Path(forecast, {"areas", "DEUTSCHE BUCHT", "MITTWOCH"});
    EXPECT_EQ(bight.value("mean_max").toInt(), 6);
    EXPECT_EQ(bight.value("sea_max_m").toDouble(), 2.5);
    EXPECT_EQ(bight.value("wind").toString(),
              "Wechselnde Richtungen 2 bis 4, spaeter norddrehend und zunehmend um 6.");

    // A second skip point, so the forecast checks above still run when only this file is missing.
    if (CorpusBulletin("FQEW57_EDZW_270000_rtty.txt").isEmpty())
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("bulletins/FQEW57_EDZW_270000_rtty.txt"));
    const QJsonObject p = Json(RunTool(
        {"--json", "--received", "2026-09-27T01:00Z", CorpusBulletinPath("FQEW57_EDZW_270000_rtty.txt")}));
    EXPECT_FALSE(p.value("must_alert").toBool());
    const QJsonArray points = p.value("points").toArray();
    ASSERT_EQ(points.size(), 3);
    const QJsonObject step = points[0].toObject().value("steps").toArray()[1].toObject();
    EXPECT_EQ(step.value("time_utc").toString(), "2026-09-27T06:00Z");
    EXPECT_EQ(step.value("day").toString(), "SO");
    EXPECT_EQ(step.value("gust_max").toInt(), 9);
    const QJsonArray lastSteps = points[2].toObject().value("steps").toArray();
    EXPECT_EQ(lastSteps.last().toObject().value("state").toString(), "cut off");
}

TEST(BulletinTool, ExitCodesAndPieces)
{
    QTemporaryDir dir;
    // A piece holding the sea part only, on standard input.
    const QByteArray piece = "GERMAN BIGHT:\r\nno warning.\r\nWESTERN BALTIC:\r\nno warning.\r\nSOUTHERN "
                             "BALTIC:\r\nno warning.\r\n";
    const ToolRun fromInput = RunTool({"--json", "-"}, piece);
    EXPECT_EQ(fromInput.status, 0);
    const QJsonObject o = Json(fromInput);
    EXPECT_TRUE(o.value("heading_time").isNull());
    EXPECT_EQ(Path(o, {"sea", "WESTERN BALTIC"}).value("status").toString(), "none");
    // The coasts are absent from the piece, so each coast is just status "unknown".
    EXPECT_EQ(Path(o, {"coasts", "NORDSEE"}), QJsonObject({{"status", "unknown"}}));
    // Although every sea area reads no warning, the answer still demands an alert while the coast
    // part is unknown.
    EXPECT_TRUE(o.value("must_alert").toBool());

    const QString other =
        WriteTemp(dir, "other.txt", "FQDL60 DWHA 071400\nSeewetterbericht Mittelmeer\nNIL\n");
    const ToolRun unknown = RunTool({"--json", other});
    // A bulletin type the tool does not read gives exit 1, nothing on stdout and "no bulletin" on
    // stderr.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.out.isEmpty());
    EXPECT_TRUE(unknown.err.contains("no bulletin"));

    // A warning bulletin no reader knows yet: not read, but never passed over quietly.
    const ToolRun warning =
        RunTool({WriteTemp(dir, "wwxx.txt", "ZCZC 7\nWWXX60 EDZW 071200\nGALE WARNING FOR ...\nNNNN\n")});
    // An unknown bulletin that is marked as a warning also gives 1, and the error names it as a
    // warning bulletin.
    EXPECT_EQ(warning.status, 1);
    EXPECT_TRUE(warning.err.contains("WWXX60 is a WARNING bulletin"));

    // Usage errors give 2: a missing file, an unreadable --received value, an unknown option, or
    // no arguments. --help gives 0.
    EXPECT_EQ(RunTool({dir.filePath("missing.txt")}).status, 2);
    EXPECT_EQ(RunTool({"--received", "yesterday", other}).status, 2);
    EXPECT_EQ(RunTool({"--bogus", other}).status, 2);
    EXPECT_EQ(RunTool({}).status, 2);
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--received"));
    // The worst outcome of several files.
    const QString good = WriteTemp(dir, "good.txt", piece);
    // Several files report the worst outcome: 0 and 1 give 1, and adding a missing file (2) gives
    // 2.
    EXPECT_EQ(RunTool({good, other}).status, 1);
    EXPECT_EQ(RunTool({good, dir.filePath("missing.txt"), other}).status, 2);
}

TEST(BulletinTool, ReceptionTimeIsTheFileTimeUnlessGiven)
{
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, "wodl.txt", "WODL45 EDZW 312200\nGERMAN BIGHT:\nno warning.\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file's modification time becomes the reception time when --received is absent.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2027, 1, 1), QTime(1, 0), QTimeZone::utc()),
                                 QFileDevice::FileModificationTime));
    file.close();
    // Heading 312200 is day 31 at 22:00. Received on 1 January 2027 at 01:00, it resolves to 31
    // December 2026. With --received on 1 November 2026 it resolves to 31 October 2026 instead.
    EXPECT_EQ(Json(RunTool({"--json", path})).value("heading_utc").toString(), "2026-12-31T22:00Z");
    EXPECT_EQ(
        Json(RunTool({"--json", "--received", "2026-11-01T00:30Z", path})).value("heading_utc").toString(),
        "2026-10-31T22:00Z");
}

TEST(BulletinTool, TextFormForPeople)
{
    if (CorpusBulletin("WODL45_EDZW_071200.txt").isEmpty())
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("bulletins/WODL45_EDZW_071200.txt"));
    const ToolRun run =
        RunTool({"--received", "2026-10-07T12:20Z", CorpusBulletinPath("WODL45_EDZW_071200.txt")});
    EXPECT_EQ(run.status, 0);
    // The text form shows the alert and the warning's own wording.
    EXPECT_TRUE(run.out.contains("ALERT"));
    EXPECT_TRUE(run.out.contains("WARNING strong wind"));
    EXPECT_TRUE(run.out.contains("N to NW 7 later."));
}
