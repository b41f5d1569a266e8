// nimbolo-chart: draws the chart into a PNG file without a window, for a log
// or a web page: Mercator, the box filling the image exactly.
#include "chart/BulletinLayers.h"
#include "chart/ChartOutput.h"
#include "geo/LandData.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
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

int UsageError(const QString& message)
{
    std::fprintf(stderr, "nimbolo-chart: %s\n", qPrintable(message));
    std::fprintf(stderr, "Try 'nimbolo-chart --help'.\n");
    return 2;
}

int Failure(const QString& message)
{
    std::fprintf(stderr, "nimbolo-chart: %s\n", qPrintable(message));
    return 1;
}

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
} // namespace

int main(int argc, char* argv[])
{
    // Headless by nature: no display needed unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    GeoBox box;
    QSize size;
    QString output;
    bool haveBox = false, haveSize = false;
    ChartLayers layers;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("--bbox")) {
            if (!value(v) || !ParseBox(v, box))
                return UsageError(
                    QStringLiteral("--bbox wants W,S,E,N with W < E, S < N inside -180..180, -85..85"));
            haveBox = true;
        } else if (a == QLatin1String("--size")) {
            if (!value(v) || !ParseSize(v, size))
                return UsageError(QStringLiteral("--size wants WxH, each 1 to 16384"));
            haveSize = true;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(output) || output.isEmpty())
                return UsageError(QStringLiteral("-o wants a file name"));
        } else if (a == QLatin1String("--layers")) {
            if (!value(v))
                return UsageError(QStringLiteral("--layers wants a list"));
            layers = ChartLayers{false, false, false, false, false};
            for (const QString& name : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString n = name.trimmed();
                if (n == QLatin1String("land"))
                    layers.land = true;
                else if (n == QLatin1String("ships"))
                    layers.ships = true;
                else if (n == QLatin1String("points"))
                    layers.points = true;
                else if (n == QLatin1String("warnings"))
                    layers.warnings = true;
                else
                    return UsageError(QStringLiteral("unknown layer \"%1\"").arg(n));
            }
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return UsageError(QStringLiteral("unknown option %1").arg(a));
        } else {
            files.append(a);
        }
    }
    if (!haveBox || !haveSize || output.isEmpty())
        return UsageError(QStringLiteral("--bbox, --size and -o are needed"));

    QList<QPair<QByteArray, QDateTime>> texts;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return Failure(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
        // The file's time stands in for the time of reception.
        texts.append({file.readAll(), QFileInfo(file).lastModified().toUTC()});
    }

    const std::shared_ptr<const LandData> land = TheLandData();
    if (layers.land && !land)
        return Failure(QStringLiteral("no coastlines: %1 is missing or damaged")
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
        return Failure(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    return 0;
}
