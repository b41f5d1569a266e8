// nimbolo-export run as a program on bulletin files.
#include "support/TestFolders.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QXmlStreamReader>

#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {
// Path of the built exporter; every RunTool call starts this binary, so the runtime folder must
// hold nimbolo-export when the tests run.
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-export");

// Runs the exporter with the given arguments and standard input, and returns its status and
// captured output; an empty locale leaves the inherited environment unchanged.
ToolRun RunTool(const QStringList& arguments, const QByteArray& input = QByteArray(),
                const QString& locale = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both LC_ALL and LANG are set because LC_ALL overrides the other locale variables and LANG is
    // the fallback, so the child sees the requested locale whatever the parent had.
    if (!locale.isEmpty()) {
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QStringLiteral("LANG"), locale);
    }
    return RunProgram(kTool, arguments, input, environment);
}

// Two bulletins with the same report in both; a file may also hold bare
// reports after a "BBXX" line.
const QByteArray kBulletins = "ZCZC 110\r\nSMDL01 EDZW 151200\r\nBBXX\r\n"
                              "DDWN 15124 99541 10081 41598 62320 10056 20019 40133 52010 =\r\n"
                              "DBBH 15124 99550 10087 42597 52217 10063 20027 40129 52013 =\r\nNNNN\r\n"
                              "ZCZC 111\r\nSYNOPS EDZW 151335\r\nBBXX\r\n"
                              "DBBH 15124 99550 10087 42597 52217 10063 20027 40129 52013 =\r\n"
                              "ZMFR 15184 99413 31748 43/// /1809 10099 20055 40094 52011 =\r\nNNNN\r\n";
// This file has no ZCZC/NNNN frame and uses LF line ends, and its last group runs into "=" with no
// space, so the reader must cope with all three.
const QByteArray kBare = "BBXX\nPHBT 15121 99408 70635 41798 40712 10245 20200 40205=\n";

// Writes the bytes into the folder and returns the full path. The fixed modification time, 15
// December 2026 19:00 UTC, is what turns the day-and-hour group "15124" into 2026-12-15 12:00 UTC
// in the expectations below.
QString WriteFile(const TempFolder& folder, const QString& name, const QByteArray& bytes)
{
    folder.Write(name, bytes);
    QFile file(folder.FilePath(name));
    // The file is opened only so that setFileTime has an open file to act on; nothing is written
    // through it.
    file.open(QIODevice::ReadWrite);
    // The day of month is completed from the time the file was written.
    file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(19, 0), Qt::UTC),
                     QFileDevice::FileModificationTime);
    return folder.FilePath(name);
}
} // namespace

// Covers every output format: several file arguments at once, a file given with -o, and reports
// read from standard input.
TEST(ExportTool, FilesToEveryFormat)
{
    TempFolder folder;
    const QString bulletins = WriteFile(folder, QStringLiteral("bulletins.txt"), kBulletins);
    const QString bare = WriteFile(folder, QStringLiteral("bare.txt"), kBare);

    // Both files at once: DDWN and DBBH come from the first bulletin, DBBH again and ZMFR from the
    // second, and PHBT from the bare file, so five reports give four features.
    const ToolRun json = RunTool({QStringLiteral("--format"), QStringLiteral("geojson"), bulletins, bare});
    ASSERT_EQ(json.status, 0) << json.err.constData();
    const QJsonArray features = QJsonDocument::fromJson(json.out).object().value("features").toArray();
    ASSERT_EQ(features.size(), 4); // DBBH once
    QStringList names;
    for (const QJsonValue& feature : features)
        names.append(feature["properties"]["call_sign"].toString());
    names.sort();
    EXPECT_EQ(names, (QStringList{"DBBH", "DDWN", "PHBT", "ZMFR"}));
    // The time is day 15 hour 12 from the report, completed with the file's month and year, and
    // written as an ISO string with a Z suffix.
    EXPECT_EQ(features[0]["properties"]["time"].toString(), QStringLiteral("2026-12-15T12:00:00Z"));

    const QString gpx = folder.FilePath(QStringLiteral("out.gpx"));
    // With -o the document goes to the named file and standard output stays empty. Only the
    // bulletin file is given, so its three distinct ships make three wpt elements.
    const ToolRun toFile =
        RunTool({QStringLiteral("--format"), QStringLiteral("gpx"), QStringLiteral("-o"), gpx, bulletins});
    EXPECT_EQ(toFile.status, 0) << toFile.err.constData();
    EXPECT_TRUE(toFile.out.isEmpty());
    QXmlStreamReader xml(folder.Read(QStringLiteral("out.gpx")));
    int waypoints = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Adds one for each wpt start element, since the bool converts to 0 or 1.
        waypoints += xml.isStartElement() && xml.name() == u"wpt";
    }
    // The error flag is checked after the loop, so a malformed document fails even if the count
    // happens to match.
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(waypoints, 3);

    // "-" reads kBare from standard input. 99408 70635 puts PHBT at 40.8 north and, quadrant 7
    // being west, 63.5 west, and KML writes longitude before latitude.
    const ToolRun kml =
        RunTool({QStringLiteral("--format"), QStringLiteral("kml"), QStringLiteral("-")}, kBare);
    EXPECT_EQ(kml.status, 0);
    EXPECT_TRUE(kml.out.contains("<coordinates>-63.5,40.8</coordinates>")) << kml.out.constData();

    // A German locale: the decoded lines take its comma, the data never.
    const ToolRun csv = RunTool({QStringLiteral("--format"), QStringLiteral("csv"), bulletins}, {},
                                QStringLiteral("de_DE.UTF-8"));
    // Header and field separators stay commas. ZMFR's 99413 31748 (quadrant 3, south and east)
    // gives -41.3 and 174.8 with decimal points, and DBBH's 40129 gives 1012.9 hPa.
    EXPECT_EQ(csv.status, 0);
    EXPECT_TRUE(csv.out.startsWith("call_sign,time_utc,latitude,longitude,"));
    EXPECT_TRUE(csv.out.contains(",-41.3,174.8,")) << csv.out.constData();
    EXPECT_TRUE(csv.out.contains(",1012.9,")) << csv.out.constData();
}

// Covers filtering by --since and the exit statuses: 0 when records are written, 1 when nothing is
// left to write, 2 for usage and file errors.
TEST(ExportTool, SinceAndStatuses)
{
    TempFolder folder;
    const QString bulletins = WriteFile(folder, QStringLiteral("bulletins.txt"), kBulletins);
    // ZMFR was observed at 18 UTC, the others at 12.
    const ToolRun since =
        RunTool({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--since"),
                 QStringLiteral("2026-12-15T13:00Z"), bulletins});
    // A cut-off of 13:00Z leaves only ZMFR. CSV ends every line with CRLF, so the two line ends
    // are the header and its one row.
    EXPECT_EQ(since.status, 0) << since.err.constData();
    EXPECT_EQ(since.out.count("\r\n"), 2);
    EXPECT_TRUE(since.out.contains("\r\nZMFR,"));

    // Nothing left: a valid empty file, and status 1.
    const ToolRun none = RunTool({QStringLiteral("--format"), QStringLiteral("geojson"),
                                  QStringLiteral("--since"), QStringLiteral("2027-01-01"), bulletins});
    // A date without a time is accepted for --since. With every report before it, the tool still
    // prints an empty FeatureCollection, but exits with status 1 and says why on standard error.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(QJsonDocument::fromJson(none.out).object().value("features").toArray().size(), 0);
    EXPECT_TRUE(none.err.contains("no ship observations"));

    // Reports without a place: no waypoint, so no GPX export (status 1); CSV
    // still has their rows.
    const QString positionless = WriteFile(folder, QStringLiteral("positionless.txt"),
                                           "BBXX\r\nNOPOS 15124 99/// ///// 41496 82312 10123 =\r\n");
    // "99/// /////" leaves both position groups empty.
    const ToolRun gpx = RunTool({QStringLiteral("--format"), QStringLiteral("gpx"), positionless});
    EXPECT_EQ(gpx.status, 1) << gpx.err.constData();
    // The GPX document is still written and closed, even though it holds no waypoint.
    EXPECT_TRUE(gpx.out.contains("</gpx>"));
    EXPECT_EQ(RunTool({QStringLiteral("--format"), QStringLiteral("csv"), positionless}).status, 0);

    // Each bad invocation is paired with the text its error message must contain.
    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    const Case errors[] = {
        {{"--format", "shp", bulletins}, "unknown format shp"},
        {{bulletins}, "--format is missing"},
        {{"--format", "gpx", "--since", "yesterday", bulletins}, "cannot read the time yesterday"},
        {{"--format", "gpx", "--since", "", bulletins}, "--since needs a value"},
        {{"--format", "gpx", "--language", "Klingon", bulletins}, "no decoder texts Klingon.srf"},
        {{"--format", "gpx", "/nonexistent/b.txt"}, "cannot read /nonexistent/b.txt"},
        {{"--format", "gpx", "-o", "/nonexistent/dir/out.gpx", bulletins},
         "cannot write /nonexistent/dir/out.gpx"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    // Every case here, from an unknown option or format to an unreadable input or unwritable
    // output, must exit with status 2.
    for (const Case& c : errors) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
    // --help on its own needs no --format and succeeds.
    EXPECT_EQ(RunTool({QStringLiteral("--help")}).status, 0);
}

// Without files, the ship reports of the program's own history: none yet is
// status 3; once bulletins are in it, their observations.
TEST(ExportTool, WithoutFilesTheHistory)
{
    TempFolder program; // a program folder of its own, so its history is too
    // Copies the exporter, the history tool and the English decoder texts side by side, so both
    // programs find the same history in their own folder and not in the shared runtime one.
    for (const char* name : {"nimbolo-export", "nimbolo-history", "English.srf"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/") + QLatin1String(name),
                                program.FilePath(QLatin1String(name))));
    // Starts a program from the copied folder. A crash gives status -1 instead of an exit code,
    // and output is read whether or not the 30 s wait ended the run.
    auto run = [&program](const QString& tool, const QStringList& arguments) {
        QProcess process;
        process.start(program.FilePath(tool), arguments);
        process.waitForFinished(30000);
        return ToolRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       process.readAllStandardOutput(), process.readAllStandardError()};
    };
    // No input files and an empty history give status 3, a message, and nothing on standard
    // output.
    const ToolRun none =
        run(QStringLiteral("nimbolo-export"), {QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(none.status, 3);
    EXPECT_TRUE(none.err.contains("no history to read")) << none.err.constData();
    EXPECT_TRUE(none.out.isEmpty());

    TempFolder files;
    // Imports kBulletins into the copied folder's history with the sibling tool. WriteFile sets
    // the file time, so the history resolves the same day 15.
    const ToolRun imported =
        run(QStringLiteral("nimbolo-history"),
            {QStringLiteral("import"), WriteFile(files, QStringLiteral("bulletins.txt"), kBulletins)});
    ASSERT_EQ(imported.status, 0) << imported.err.constData();
    const ToolRun fromHistory =
        run(QStringLiteral("nimbolo-export"), {QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(fromHistory.status, 0) << fromHistory.err.constData();
    // DDWN, DBBH (in both bulletins, one record) and ZMFR, after the head.
    EXPECT_EQ(fromHistory.out.count("\r\n"), 4) << fromHistory.out.constData();
    EXPECT_TRUE(fromHistory.out.contains("\r\nZMFR,"));
}
