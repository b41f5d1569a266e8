/*
 * Runs the chart tool as a separate process and checks the PNG it writes, pixel by pixel, along
 * with its exit status and error text. Each test works in a TempFolder, launches the tool through
 * RunTool, then reopens the image and samples colours at geographic points. Those points are
 * converted with a MapFrame built from the same box and size the tool was given, so the test's
 * frame and the tool's must agree for the samples to land where expected. Input bulletins are
 * written to disk first, with a chosen modification time, and passed as trailing file arguments.
 */
#include "../warnings/Wodl45Maker.h"
#include "chart/ChartStyle.h"
#include "chart/ForecastLayer.h"
#include "chart/WarningLayer.h"
#include "geo/Mercator.h"
#include "support/TestFolders.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTimeZone>

#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace {
// The path is assembled at compile time by joining the runtime directory macro and the tool's file
// name as string literals.
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-chart");

ToolRun RunTool(const QStringList& arguments)
{
    // Each launch gets nothing on standard input and inherits the test's own environment. The
    // returned ToolRun carries the exit status in status and the tool's error text in err, which
    // the assertions print when they fail.
    return RunProgram(kTool, arguments, QByteArray(), QProcessEnvironment::systemEnvironment(), 60000);
}
} // namespace

TEST(ChartToolTest, DrawsTheBoxFillingTheImage)
{
    TempFolder folder;
    const QString png = folder.FilePath(QStringLiteral("chart.png"));
    const ToolRun run =
        RunTool({QStringLiteral("--bbox"), QStringLiteral("8,55,12,58"), QStringLiteral("--size"),
                 QStringLiteral("400x500"), QStringLiteral("-o"), png});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 500));
    // The frame is rebuilt from the same box, given as west, south, east, north, and the same
    // 400x500 size, so ToPixel names the pixel the tool drew for each point. The samples are two
    // land points followed by two sea points.
    const MapFrame frame = MapFrame::FillingBox(GeoBox{8, 55, 12, 58}, QSizeF(400, 500));
    // Away from the graticule lines (each whole degree here).
    EXPECT_EQ(QColor(image.pixel(frame.ToPixel(57.3, 9.9).toPoint())), ChartStyle::Land);
    EXPECT_EQ(QColor(image.pixel(frame.ToPixel(56.2, 9.3).toPoint())), ChartStyle::Land);
    EXPECT_EQ(QColor(image.pixel(frame.ToPixel(57.9, 10.3).toPoint())), ChartStyle::Sea);
    EXPECT_EQ(QColor(image.pixel(frame.ToPixel(56.8, 11.5).toPoint())), ChartStyle::Sea);

    // Without the land layer: sea only, no graticule.
    const ToolRun sea = RunTool({QStringLiteral("--bbox"), QStringLiteral("8,55,12,58"),
                                 QStringLiteral("--size"), QStringLiteral("40x50"), QStringLiteral("-o"), png,
                                 QStringLiteral("--layers"), QStringLiteral("ships,points,warnings")});
    ASSERT_EQ(sea.status, 0) << sea.err.toStdString();
    const QImage empty(png);
    // Both runs share the png path, so this reads the second run's 40x50 image. Only rows 0 to 19
    // are scanned, and every pixel there must be the sea colour.
    for (int y = 0; y < 20; ++y) // above the notice and the scale along the bottom
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(QColor(empty.pixel(x, y)), ChartStyle::Sea) << x << "," << y;
}

TEST(ChartToolTest, RefusesWhatItCannotDo)
{
    TempFolder folder;
    const QString png = folder.FilePath(QStringLiteral("chart.png"));
    // A command that works on its own; each case that appends to it differs from a good run by a
    // single extra argument.
    const QStringList good = {QStringLiteral("--bbox"), QStringLiteral("-10,50,10,60"),
                              QStringLiteral("--size"), QStringLiteral("100x80"),
                              QStringLiteral("-o"),     png};
    struct Case
    {
        QStringList args;
        int status;
        const char* why;
    };
    // Status 2 marks arguments refused before drawing, and 1 marks inputs or outputs that fail.
    // 16384x16384 is refused as well as 99999x10: it is 268,435,456 pixels, and at four bytes each
    // that makes the gigabyte in its label. The missing.txt path is a trailing argument, so it is
    // taken as a bulletin to read.
    const Case cases[] = {
        {{}, 2, "nothing given"},
        {{QStringLiteral("--bbox"), QStringLiteral("10,50,-10,60"), QStringLiteral("--size"),
          QStringLiteral("10x10"), QStringLiteral("-o"), png},
         2,
         "west east of east"},
        {{QStringLiteral("--bbox"), QStringLiteral("-10,50,10,89"), QStringLiteral("--size"),
          QStringLiteral("10x10"), QStringLiteral("-o"), png},
         2,
         "beyond Mercator's reach"},
        {{QStringLiteral("--bbox"), QStringLiteral("-10,50,10"), QStringLiteral("--size"),
          QStringLiteral("10x10"), QStringLiteral("-o"), png},
         2,
         "three numbers"},
        {{QStringLiteral("--bbox"), QStringLiteral("-10,50,10,60"), QStringLiteral("--size"),
          QStringLiteral("0x10"), QStringLiteral("-o"), png},
         2,
         "no width"},
        {{QStringLiteral("--bbox"), QStringLiteral("-10,50,10,60"), QStringLiteral("--size"),
          QStringLiteral("99999x10"), QStringLiteral("-o"), png},
         2,
         "too large"},
        {{QStringLiteral("--bbox"), QStringLiteral("-10,50,10,60"), QStringLiteral("--size"),
          QStringLiteral("16384x16384"), QStringLiteral("-o"), png},
         2,
         "a gigabyte of image"},
        {good + QStringList{QStringLiteral("--time"), QStringLiteral("tomorrow")}, 2,
         "a time it cannot read"},
        {good + QStringList{QStringLiteral("--layers"), QStringLiteral("land,tides")}, 2, "an unknown layer"},
        {good + QStringList{QStringLiteral("--frobnicate")}, 2, "an unknown option"},
        {good + QStringList{folder.FilePath(QStringLiteral("missing.txt"))}, 1,
         "a bulletin that is not there"},
        {{QStringLiteral("--bbox"), QStringLiteral("-10,50,10,60"), QStringLiteral("--size"),
          QStringLiteral("10x10"), QStringLiteral("-o"), QStringLiteral("/nonexistent/folder/chart.png")},
         1,
         "an output that cannot be written"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.why;
        // Every refusal must also explain itself on the error stream, not just exit non-zero.
        EXPECT_FALSE(run.err.isEmpty()) << c.why;
    }
    // All cases write to the same chart.png, so a case that wrote its image before failing would
    // leave the file behind and fail this check.
    EXPECT_FALSE(folder.Exists(QStringLiteral("chart.png")));
    // --help must exit with 0, which keeps an asked-for usage text apart from the status-2
    // refusals above.
    EXPECT_EQ(RunTool({QStringLiteral("--help")}).status, 0);
}

namespace {
// Writes the bytes, then reopens the file to set its modification time, because setFileTime works
// only on an open file. An ASSERT failing here returns from this helper only; the calling test
// carries on.
void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& modifiedUtc)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modifiedUtc, QFileDevice::FileModificationTime));
}
} // namespace

TEST(ChartToolTest, DrawsTheWarningsOfAWodl45Given)
{
    TempFolder folder;
    const QString png = folder.FilePath(QStringLiteral("chart.png"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Wodl45Situation gale;
    // The heading is ten minutes old and the file time is now, so both times the tool could read
    // lie within the last ten minutes.
    gale.HeadingUtc = now.addSecs(-600);
    gale.GermanBight = "SW 8.";
    const QString wodl45 = folder.FilePath(QStringLiteral("wodl45.txt"));
    WriteFile(wodl45, MakeWodl45(gale), now);
    const GeoBox box{2, 52, 16, 58};
    const ToolRun run =
        RunTool({QStringLiteral("--bbox"), QStringLiteral("2,52,16,58"), QStringLiteral("--size"),
                 QStringLiteral("700x500"), QStringLiteral("-o"), png, wodl45});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    // 54.5 N, 7.5 E is sampled as a point inside the German Bight. It must carry the colour of a
    // Warning-state mark with severity 2, which is the mark this test expects a force-8 gale to
    // give.
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(700, 500));
    WarningMark mark;
    mark.state = WarningMark::State::Warning;
    mark.severity = 2;
    EXPECT_EQ(QColor(image.pixel(frame.ToPixel(54.5, 7.5).toPoint())), WarningColour(mark))
        << "the German Bight's gale is not drawn";
}

TEST(ChartToolTest, DrawsThePointForecastAtTheTimeAsked)
{
    TempFolder folder;
    const QString png = folder.FilePath(QStringLiteral("chart.png"));
    const QString forecast = folder.FilePath(QStringLiteral("fqew57.txt"));
    // One point, WESTL.BRETAGNE at 48.1N 5.9W (longitude -5.9 inside the box), with steps at 00,
    // 06 and 12 UTC on 22 January. The file is dated 01:00 that day, after the bulletin's own
    // time.
    WriteFile(forecast,
              "ZCZC 101\nFQEW57 EDZW 220000\n22.01.26, 00 UTC:\n\n"
              "WESTL.BRETAGNE (48.1N   5.9W) WT: 12 C\n"
              "DO 22. 00Z: W-NW   6-7     9   3.5 M SH     //\n"
              "DO 22. 06Z: NW       6         3  M        //\n"
              "DO 22. 12Z: N-NW     5   7-8   2  M RAIN   //\n"
              "NNNN\n",
              QDateTime(QDate(2026, 1, 22), QTime(1, 0), QTimeZone::utc()));
    const GeoBox box{-10, 45, 0, 51};
    const MapFrame frame = MapFrame::FillingBox(box, QSizeF(500, 400));
    // Each call redraws the same png with only the points layer, at the given --time, and returns
    // the colour six pixels east of the point's centre.
    auto colourAt = [&](const QString& time) {
        const ToolRun run =
            RunTool({QStringLiteral("--bbox"), QStringLiteral("-10,45,0,51"), QStringLiteral("--size"),
                     QStringLiteral("500x400"), QStringLiteral("-o"), png, QStringLiteral("--layers"),
                     QStringLiteral("points"), QStringLiteral("--time"), time, forecast});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // Inside the disk, beside the figure in its middle.
        return QColor(QImage(png).pixel((frame.ToPixel(48.1, -5.9) + QPointF(6, 0)).toPoint()));
    };
    // The 00Z row gives 6-7 and is expected as BeaufortColour(7), so a range is coloured by its
    // upper force. A time with no zone and one ending in Z are both accepted.
    EXPECT_EQ(colourAt(QStringLiteral("2026-01-22T00:00")), BeaufortColour(7));
    EXPECT_EQ(colourAt(QStringLiteral("2026-01-22T12:00Z")), BeaufortColour(5));

    // 25 January is three days past the last step, so the run fails with status 1. The error must
    // contain the 06:00 step's time in ISO form; the test checks only for that text, so the
    // message may hold more.
    const ToolRun missing =
        RunTool({QStringLiteral("--bbox"), QStringLiteral("-10,45,0,51"), QStringLiteral("--size"),
                 QStringLiteral("50x40"), QStringLiteral("-o"), png, QStringLiteral("--time"),
                 QStringLiteral("2026-01-25T00:00"), forecast});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("2026-01-22T06:00")) << missing.err.toStdString();
}
