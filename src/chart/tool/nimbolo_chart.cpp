// nimbolo-chart: draws the chart into a PNG file without a window, for a log
// or a web page: Mercator, the box filling the image exactly.
#include "bulletins/Text.h"
#include "bulletins/Wodl45.h"
#include "chart/BulletinLayers.h"
#include "chart/ChartOutput.h"
#include "geo/LandData.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "translation/Localize.h"
#include "warnings/WarningBoard.h"
#include "warningsview/ChartMarks.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// The help text that AnswersHelpOrVersion prints for --help; its exit statuses are the ones main
// returns: 0 at the end, Fail(1, …) for reading, coastline and writing failures, and UsageError
// for bad arguments.
const char kUsage[] = "Usage: nimbolo-chart --bbox W,S,E,N --size WxH -o FILE.png\n"
                      "                     [--layers land,ships,points,warnings] [--time TIME]\n"
                      "                     [BULLETIN-FILE...]\n"
                      "\n"
                      "Draws the chart into a PNG image: Mercator, the box filling the image\n"
                      "exactly (west edge at x 0, north edge at y 0, east edge at x W, south edge\n"
                      "at y H), land and sea in the window's colours. The ship reports (checked\n"
                      "against the coastlines: a position on land is marked), the newest point\n"
                      "forecast and the warning status of the newest WODL45 among the bulletin\n"
                      "files are drawn on it; a WODL45 older than 12 hours shows every area as\n"
                      "unknown, as in the window.\n"
                      "\n"
                      "Options:\n"
                      "  --bbox W,S,E,N   the box in decimal degrees, north and east positive\n"
                      "                   (longitudes -180 to 180, latitudes -85 to 85)\n"
                      "  --size WxH       the image size in pixels (each 1 to 16384, at most\n"
                      "                   64 megapixels in all)\n"
                      "  -o FILE.png      the image to write\n"
                      "  --layers LIST    the layers to draw, separated by commas (default: all;\n"
                      "                   the graticule comes with the land)\n"
                      "  --time TIME      the point forecast's step to draw, in UTC, as\n"
                      "                   YYYY-MM-DDTHH:MM (default: its first step)\n"
                      "  --help           show this help\n"
                      "\n"
                      "Exit status: 0 when the image was written, 1 when it could not be (no\n"
                      "coastlines, a file that cannot be read or written), 2 on a usage error.\n";

// Each error in main is returned through this tool's UsageError or Fail, so their results become
// the exit status.
const CommandLineTool kTool("nimbolo-chart");

// The interface's language, for the words drawn on the chart, while main runs.
class InterfaceLanguage
{
public:
    // Points the global Localize at the member for as long as this object lives, and the
    // destructor sets it back to null so nothing keeps a pointer to a destroyed TLocalize; copying
    // is deleted so that no second object can null the pointer while the first still lives.
    InterfaceLanguage() : localize_(ProgramFolderPath()) { Localize = &localize_; }
    ~InterfaceLanguage() { Localize = nullptr; }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

private:
    TLocalize localize_;
};

// Needs exactly four comma-separated numbers in the order W,S,E,N; spaces around each are trimmed,
// so "-10, 45, 5, 60" gives west -10, south 45, east 5, north 60. The box is assigned before the
// range checks, so it may hold rejected values when false is returned.
bool ParseBox(const QString& text, GeoBox& box)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        // A text that parses but is not finite is refused along with one that does not parse.
        if (!ok || !std::isfinite(v[i]))
            return false;
    }
    box = GeoBox{v[0], v[1], v[2], v[3]};
    return box.west >= -180 && box.east <= 180 && box.south >= -85 && box.north <= 85 && box.IsValid();
}

// 64 × 1024 × 1024 = 67,108,864 pixels, so 16384x4096 is just allowed while 16384x16384 is refused
// even though each side is within 16384.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024; // 256 MB of image, whatever its shape

// Lower-casing first lets "800X600" work like "800x600"; anything but exactly one 'x' fails the
// split test, and the area is compared in 64 bits against kMaxPixels.
bool ParseSize(const QString& text, QSize& size)
{
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool a = false, b = false;
    size = QSize(parts[0].toInt(&a), parts[1].toInt(&b));
    return a && b && size.width() >= 1 && size.height() >= 1 && size.width() <= 16384 &&
           size.height() <= 16384 && qint64(size.width()) * size.height() <= kMaxPixels;
}

// A trailing Z is dropped and a space may stand for the T, and both the minute form and the second
// form are tried in turn; the parsed wall time is then relabelled as UTC, so the machine's own
// time zone never shifts it.
bool ParseTime(const QString& text, QDateTime& time)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    t.replace(QLatin1Char(' '), QLatin1Char('T'));
    for (const QString& format :
         {QStringLiteral("yyyy-MM-ddTHH:mm"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        time = QDateTime::fromString(t, format);
        if (time.isValid()) {
            // fromString gives local time; rebuilding from date and time keeps the same figures
            // but in UTC, so a step time such as 12:00 matches the forecast's 12:00 UTC step.
            time = QDateTime(time.date(), time.time(), QTimeZone::utc());
            return true;
        }
    }
    return false;
}

// The warning status of the newest WODL45 among the texts, through the board
// the window uses.
QList<WarningMark> WarningsOf(const QList<QPair<QByteArray, QDateTime>>& texts)
{
    // Texts that are not WODL45 bulletins are passed over; each accepted one goes to the board as
    // an archived arrival stamped with its file's time.
    warnings::WarningBoard board;
    for (const auto& [bytes, receivedUtc] : texts) {
        const bulletins::BulletinText text = bulletins::SplitBulletin(QByteArrayView(bytes), receivedUtc);
        if (!bulletins::LooksLikeWodl45(text))
            continue;
        // Lines are split on '\n' and any trailing '\r' is removed, so files with CRLF line ends
        // give the board the same lines as LF files.
        QList<QByteArray> lines = bytes.split('\n');
        for (QByteArray& line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        board.Add(lines, QByteArrayLiteral("WODL45"), warnings::Arrival::Archive, receivedUtc);
    }
    // With no WODL45 accepted the board has no snapshot and the chart gets no warning marks at
    // all.
    return board.HasSnapshot() ? ChartMarks(board) : QList<WarningMark>();
}

// "land,ships": the layers named are drawn, the others not.
bool ParseLayers(const QString& text, ChartLayers& layers, QString& unknown)
{
    // Every layer starts off and only the named ones are switched on; empty items are skipped, so
    // "land,,ships" works, while an empty list leaves every layer off. A repeated name does no
    // harm, and the first unknown name stops the parse and is handed back for the error message.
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
    // The application object must exist before any image or font work, and after the platform
    // variable above is set.
    QGuiApplication app(argc, argv);
    // Kept alive to the end of main so the words drawn on the chart stay localized while the image
    // is rendered.
    const InterfaceLanguage language;
    GeoBox box;
    QSize size;
    QString output;
    // GeoBox and QSize have no value that marks "not given", so these flags record whether --bbox
    // and --size were seen.
    bool haveBox = false, haveSize = false;
    // Until --layers is given, the layers keep ChartLayers' defaults.
    ChartLayers layers;
    // Stays invalid unless --time is given, and then the forecast's default step is drawn.
    QDateTime forecastTime;
    QStringList files;
    ArgumentReader arguments;
    // Options may come in any order; a repeated option overwrites the earlier value, and the first
    // bad one ends the program at once.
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
                return kTool.UsageError(
                    QStringLiteral("--size wants WxH, each 1 to 16384 and at most 64 megapixels in all"));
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
        } else if (arguments.Is("--time")) {
            if (!arguments.Value(v) || !ParseTime(v, forecastTime))
                return kTool.UsageError(QStringLiteral("--time wants YYYY-MM-DDTHH:MM (UTC)"));
        } else if (arguments.IsOption()) {
            return kTool.UsageError(QStringLiteral("unknown option %1").arg(arguments.Current()));
        } else {
            // Every argument that is not an option is taken as a bulletin file.
            files.append(arguments.Current());
        }
    }
    // Checked only after the loop, because the three required options may appear anywhere on the
    // line.
    if (!haveBox || !haveSize || output.isEmpty())
        return kTool.UsageError(QStringLiteral("--bbox, --size and -o are needed"));

    // All files are read before anything is drawn, so one unreadable file ends the run with status
    // 1 and no image.
    QList<QPair<QByteArray, QDateTime>> texts;
    for (const QString& name : files) {
        QByteArray content;
        QDateTime modified; // the file's time stands in for the time of reception
        if (!ReadInput(name, content, &modified))
            return kTool.Fail(1, QStringLiteral("cannot read ") + InputName(name));
        texts.append({content, modified});
    }

    // A missing or damaged coastline file is an error only when the land layer is wanted;
    // otherwise the scene is built with whatever TheLandData returned.
    const std::shared_ptr<const LandData> land = TheLandData();
    if (layers.land && !land)
        return kTool.Fail(1, QStringLiteral("no coastlines: %1 is missing or damaged")
                                 .arg(ProgramFolderPath() + QStringLiteral("chart/land.dat")));
    ChartScene scene(land);
    scene.layers = layers;
    scene.maxAgeHours = 0; // the files given are what is wanted, whatever their age
    // A point forecast past its last step is still drawn, but marked as such.
    scene.forecastHideHours = 0;
    // The real clock stays the reference for ages, so a WODL45 more than 12 hours old still shows
    // every area as unknown, as the help text says.
    scene.nowUtc = QDateTime::currentDateTimeUtc();
    BulletinLayers read = ReadBulletinLayers(texts, land);
    scene.SetPlots(std::move(read.plots));
    // The forecast must be set before the lookup below, which searches the timeline of the
    // forecast just set.
    scene.SetForecast(read.forecast);
    if (forecastTime.isValid()) {
        const QList<ForecastTimeline::Slot>& times = scene.Timeline().times;
        // The match must be exact: a time given with seconds matches only a step with the same
        // seconds, and steps without a valid time are never matched.
        const auto at =
            std::find_if(times.begin(), times.end(), [&forecastTime](const ForecastTimeline::Slot& s) {
                return s.timeUtc.isValid() && s.timeUtc == forecastTime;
            });
        // When no step matches, the error lists the valid step times so the caller can pick one;
        // "none" means the forecast has no timed step.
        if (at == times.end()) {
            QStringList known;
            for (const ForecastTimeline::Slot& s : times)
                if (s.timeUtc.isValid())
                    known.append(s.timeUtc.toString(QStringLiteral("yyyy-MM-ddTHH:mm")));
            return kTool.Fail(
                1, QStringLiteral("the point forecast has no step at %1 (its steps: %2)")
                       .arg(forecastTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm")),
                            known.isEmpty() ? QStringLiteral("none") : known.join(QStringLiteral(", "))));
        }
        // The iterator's distance from the start is the slot index the scene expects.
        scene.SetForecastSlot(int(at - times.begin()));
    }
    scene.SetWarnings(WarningsOf(texts));

    ChartScene::Options options;
    // The graticule follows the land layer, as the help text states.
    options.graticule = layers.land;
    // FillingBox maps the box onto the whole image, putting the west and north edges at 0 and the
    // east and south edges at the image's width and height.
    const QImage image = RenderChartImage(scene, MapFrame::FillingBox(box, QSizeF(size)), size, options);
    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed
    // save leaves any earlier image in place.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return kTool.Fail(1, QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    return 0;
}
