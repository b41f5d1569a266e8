#include "chart/ChartStyle.h"
#include "geo/Mercator.h"
#include "support/TestFolders.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
const QString kTool = QStringLiteral(NIMBOLO_RUNTIME_DIR "/nimbolo-chart");

struct ToolRun
{
    int status = -1;
    QByteArray err;
};

ToolRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(kTool, arguments);
    if (!process.waitForStarted())
        return {};
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError()};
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
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(QColor(empty.pixel(x, y)), ChartStyle::Sea) << x << "," << y;
}

TEST(ChartToolTest, RefusesWhatItCannotDo)
{
    TempFolder folder;
    const QString png = folder.FilePath(QStringLiteral("chart.png"));
    const QStringList good = {QStringLiteral("--bbox"), QStringLiteral("-10,50,10,60"),
                              QStringLiteral("--size"), QStringLiteral("100x80"),
                              QStringLiteral("-o"),     png};
    struct Case
    {
        QStringList args;
        int status;
        const char* why;
    };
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
        EXPECT_FALSE(run.err.isEmpty()) << c.why;
    }
    EXPECT_FALSE(folder.Exists(QStringLiteral("chart.png")));
    EXPECT_EQ(RunTool({QStringLiteral("--help")}).status, 0);
}
