// nimbolo-chart: draws the chart into a PNG file without a window, for a log
// or a web page: Mercator, the box filling the image exactly.
#include "chart/BulletinLayers.h"
#include "chart/ChartOutput.h"
#include "geo/LandData.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {
const char kUsage[] = "Usage: nimbolo-chart --bbox W,S,E,N --size WxH -o FILE.png\n"
                      "                     [--layers land,ships,points,warnings] [BULLETIN-FILE...]\n"
                      "\n"
                      "Draws the chart into a PNG image: Mercator, the box filling the image\n"
                      "exactly (west edge at x 0, north edge at y 0, east edge at x W, south edge\n"
                      "at y H), land and sea in the window's colours. The ship reports, point\n"
                      "forecasts and warnings of the bulletin files are drawn on it.\n"
                      "\n"
                      "Options:\n"
                      "  --bbox W,S,E,N   the box in decimal degrees, north and east positive\n"
                      "                   (longitudes -180 to 180, latitudes -85 to 85)\n"
                      "  --size WxH       the image size in pixels (each 1 to 16384)\n"
                      "  -o FILE.png      the image to write\n"
                      "  --layers LIST    the layers to draw, separated by commas (default: all;\n"
                      "                   the graticule comes with the land)\n"
                      "  --help           show this help\n"
                      "\n"
                      "Exit status: 0 when the image was written, 1 when it could not be (no\n"
                      "coastlines, a file that cannot be read or written), 2 on a usage error.\n";

const CommandLineTool kTool("nimbolo-chart");

bool ParseBox(const QString& text, GeoBox& box)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return false;
    }
    box = GeoBox{v[0], v[1], v[2], v[3]};
    return box.west >= -180 && box.east <= 180 && box.south >= -85 && box.north <= 85 && box.IsValid();
}

bool ParseSize(const QString& text, QSize& size)
{
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool a = false, b = false;
    size = QSize(parts[0].toInt(&a), parts[1].toInt(&b));
    return a && b && size.width() >= 1 && size.height() >= 1 && size.width() <= 16384 &&
           size.height() <= 16384;
}

// "land,ships": the layers named are drawn, the others not.
bool ParseLayers(const QString& text, ChartLayers& layers, QString& unknown)
{
    layers = ChartLayers{false, false, false, false, false};
    for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (n == QLatin1String("land"))
            layers.land = true;
        else if (n == QLatin1String("ships"))
            layers.ships = true;
        else if (n == QLatin1String("points"))
            layers.points = true;
        else if (n == QLatin1String("warnings"))
            layers.warnings = true;
        else {
            unknown = n;
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    // Headless by nature: no display needed unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    GeoBox box;
    QSize size;
    QString output;
    bool haveBox = false, haveSize = false;
    ChartLayers layers;
    QStringList files;
    ArgumentReader arguments;
    while (arguments.Next()) {
        QString v;
        if (AnswersHelpOrVersion(arguments, "nimbolo-chart", kUsage)) {
            return 0;
        } else if (arguments.Is("--bbox")) {
            if (!arguments.Value(v) || !ParseBox(v, box))
                return kTool.UsageError(
                    QStringLiteral("--bbox wants W,S,E,N with W < E, S < N inside -180..180, -85..85"));
            haveBox = true;
        } else if (arguments.Is("--size")) {
            if (!arguments.Value(v) || !ParseSize(v, size))
                return kTool.UsageError(QStringLiteral("--size wants WxH, each 1 to 16384"));
            haveSize = true;
        } else if (arguments.Is("-o") || arguments.Is("--output")) {
            if (!arguments.Value(output) || output.isEmpty())
                return kTool.UsageError(QStringLiteral("-o wants a file name"));
        } else if (arguments.Is("--layers")) {
            if (!arguments.Value(v))
                return kTool.UsageError(QStringLiteral("--layers wants a list"));
            QString unknown;
            if (!ParseLayers(v, layers, unknown))
                return kTool.UsageError(QStringLiteral("unknown layer \"%1\"").arg(unknown));
        } else if (arguments.IsOption()) {
            return kTool.UsageError(QStringLiteral("unknown option %1").arg(arguments.Current()));
        } else {
            files.append(arguments.Current());
        }
    }
    if (!haveBox || !haveSize || output.isEmpty())
        return kTool.UsageError(QStringLiteral("--bbox, --size and -o are needed"));

    QList<QPair<QByteArray, QDateTime>> texts;
    for (const QString& name : files) {
        QByteArray content;
        QDateTime modified; // the file's time stands in for the time of reception
        if (!ReadInput(name, content, &modified))
            return kTool.Fail(1, QStringLiteral("cannot read ") + InputName(name));
        texts.append({content, modified});
    }

    const std::shared_ptr<const LandData> land = TheLandData();
    if (layers.land && !land)
        return kTool.Fail(1, QStringLiteral("no coastlines: %1 is missing or damaged")
                                 .arg(ProgramFolderPath() + QStringLiteral("chart/land.dat")));
    ChartScene scene(land);
    scene.layers = layers;
    scene.maxAgeHours = 0; // the files given are what is wanted, whatever their age
    BulletinLayers read = ReadBulletinLayers(texts);
    scene.SetPlots(std::move(read.plots));
    scene.SetForecast(read.forecast);
    scene.SetWarnings(read.warnings);

    ChartScene::Options options;
    options.graticule = layers.land;
    const QImage image = RenderChartImage(scene, MapFrame::FillingBox(box, QSizeF(size)), size, options);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return kTool.Fail(1, QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    return 0;
}
