// Shows the chart window with the demo's ship reports, a point forecast and
// warning marks, and saves pictures of it: chart_shots LANGUAGE OUTPUT_FOLDER.
// North Sea and Baltic at two zoom steps, the forecast at two times, the
// warning labels, and a PDF printout. Under Xvfb it also saves the screen.
#include "MiniShipReader.h"
#include "chart/ChartFeeds.h"
#include "chart/ChartForm.h"
#include "chart/ChartView.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "support/Corpus.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>

#include <cstdio>

namespace {
void Settle(int ms)
{
    // Keeps pumping events for the whole period, and never blocks for more than 20 ms at a time,
    // so repaints and queued tile work can run.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(TChartForm* window, const QString& folder, const QString& name)
{
    // The first settle lets the view queue its tiles; after the wait, the second settle lets the
    // filled tiles be painted before the grab.
    Settle(100);
    window->View->WaitForLand();
    Settle(200);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    // The offscreen platform has no screen to grab, so the screen picture is taken only under a
    // real or virtual display.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Widens the window frame by 8 px on each side, so the decorations and a margin appear in
        // the screen picture.
        const QRect frame = window->frameGeometry().adjusted(-8, -8, 8, 8);
        window->screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(folder + QLatin1Char('/') + name + QStringLiteral("-screen.png"));
    }
}

std::vector<StationPlot> DemoPlots()
{
    std::vector<StationPlot> plots;
    const QDir demo(QStringLiteral(NIMBOLO_RUNTIME_DIR "/demo"));
    // Every file matching the SYNOPS pattern in the demo folder adds its reports, and files that
    // cannot be opened are skipped.
    for (const QString& name : demo.entryList({QStringLiteral("*SYNOPS.txt")})) {
        QFile file(demo.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        // Reports start after the first BBXX marker, and a file without one adds nothing.
        const qsizetype start = text.indexOf("BBXX");
        if (start < 0)
            continue;
        // The part after the marker is split on '=' and each piece has its whitespace collapsed;
        // pieces the reader rejects are dropped.
        for (const QByteArray& report : text.mid(start + 4).split('=')) {
            if (const auto plot = ReadShipForTest(report.simplified(), QDate(2026, 12, 1)))
                plots.push_back(*plot);
        }
    }
    return plots;
}

ForecastSet SampleForecast()
{
    // The real FQEW57 of the corpus, read as the program reads it.
    QFile file(CorpusPath(QStringLiteral("bulletins/FQEW57_EDZW_270000_rtty.txt")));
    // A missing corpus file leaves the chart with an empty forecast instead of stopping the run.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    NewestForecast newest;
    newest.Add(file.readAll().split('\n'), QDateTime(QDate(2026, 9, 27), QTime(1, 0), Qt::UTC));
    return newest.Set();
}

QList<WarningMark> SampleWarnings()
{
    using S = WarningMark::State;
    // Includes marks in each of the three states, with and without text, so that every kind of
    // label is drawn.
    return {
        {QStringLiteral("German Bight"),
         {54.4, 7.6},
         S::Warning,
         1,
         QStringLiteral("strong wind Bft 7"),
         std::nullopt,
         true},
        {QStringLiteral("Western Baltic"), {54.6, 11.2}, S::None, 0, QString(), std::nullopt, true},
        {QStringLiteral("Southern Baltic"),
         {54.9, 15.0},
         S::Warning,
         2,
         QStringLiteral("gale Bft 8"),
         std::nullopt,
         true},
        {QStringLiteral("Elbe estuary"), {53.9, 8.6}, S::Unknown, -1, QString(), std::nullopt, true},
        {QStringLiteral("Heligoland"),
         {54.18, 7.89},
         S::Warning,
         1,
         QStringLiteral("gusts Bft 8"),
         std::nullopt,
         true},
        {QStringLiteral("North Frisian coast"), {54.7, 8.3}, S::None, 0, QString(), std::nullopt, true},
        {QStringLiteral("East Frisian coast"), {53.7, 7.2}, S::None, 0, QString(), std::nullopt, true},
        {QStringLiteral("Skagerrak"), {58.0, 9.0}, S::None, 0, QString(), std::nullopt, true},
    };
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Exits with 2 before any window or settings are made when the language or folder is missing.
    if (argc < 3) {
        std::fprintf(stderr, "usage: chart_shots LANGUAGE OUTPUT_FOLDER\n");
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // Settings go to a temporary folder that is removed on exit, so the run leaves the user's
    // settings untouched.
    QTemporaryDir settings;
    SetRegistryFolderForTests(settings.path());
    VirtualClock clock;
    clock.SetStartUtc(QDateTime(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC));
    // A fixed virtual time makes plot ages and forecast times come out the same in every picture.
    SetClock(&clock);
    SetLandDataFile(QStringLiteral(NIMBOLO_RUNTIME_DIR "/chart/land.dat"));
    Localize = new TLocalize(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    // The language argument names a .trf file in the runtime folder.
    Localize->SetLanguage(language + QStringLiteral(".trf"));
    Localize->LoadLanguage();

    ChartSources sources;
    sources.plots = [] { return DemoPlots(); };
    sources.forecast = [] { return SampleForecast(); };
    sources.warnings = [] { return SampleWarnings(); };
    TChartForm form(sources);
    form.resize(1200, 860);
    form.show();
    Settle(300);

    form.View->FitBox(GeoBox{-4, 51, 22, 60});
    Save(&form, out, QStringLiteral("1-northsea-baltic"));
    // Zooms three steps in from the fitted overview, centred on the German Bight.
    form.View->SetView(GeoPoint{54.6, 7.0}, form.View->ZoomStep() + 3);
    Save(&form, out, QStringLiteral("2-german-bight"));
    form.View->FitBox(GeoBox{-12, 48, 4, 56});
    // Slider steps 1 and 3 pick two forecast times for pictures 3 and 4.
    form.ForecastSlider->setValue(1);
    Save(&form, out, QStringLiteral("3-forecast-06z"));
    form.ForecastSlider->setValue(3);
    Save(&form, out, QStringLiteral("4-forecast-18z-cut"));
    form.View->FitBox(GeoBox{5, 52.8, 16.5, 56.5});
    Save(&form, out, QStringLiteral("5-warnings"));
    // The overview is fitted again before printing, so the PDF and the saved PNG show the North
    // Sea and Baltic.
    form.View->FitBox(GeoBox{-4, 51, 22, 60});
    form.SavePdf(out + QStringLiteral("/6-print.pdf"));
    form.SavePng(out + QStringLiteral("/7-saved.png"));
    form.View->SetView(GeoPoint{55.0, 10.5}, 17);
    Save(&form, out, QStringLiteral("8-south-funen"));
    form.View->SetView(GeoPoint{65.5, 179.0}, 10);
    Save(&form, out, QStringLiteral("9-across-180"));

    // Station plots of every kind: winds from all sides, present weather of
    // both tables, every figure filled.
    ChartSources gallery;
    gallery.plots = [] {
        std::vector<StationPlot> plots;
        const int codes[] = {5,  10, 17, 25, 29, 36, 45, 51, 56, 61, 63,
                             66, 71, 75, 79, 80, 82, 85, 89, 95, 97, 99};
        for (int i = 0; i < 24; ++i) {
            StationPlot p;
            p.callSign = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
            p.timeUtc = QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
            // Lays the 24 plots out in four rows of six, 0.3 degrees apart north to south and 0.6
            // degrees apart east to west. For example, i = 7 gives row 1 and column 1, at 54.4,
            // 4.9.
            p.position = {54.1 + (i / 6) * 0.3, 4.3 + (i % 6) * 0.6};
            // Directions run from 15 to 360 degrees, and speeds cycle from 5 to 60 knots in steps
            // of 5.
            p.windDirection = 15 * (i + 1);
            p.windKnots = 5.0 * (i % 12) + 5;
            p.pressureHpa = 1003.4;
            p.tendencyCode = i % 9;
            p.tendencyHpa = -1.2;
            p.airTempC = 7;
            p.dewPointC = 4;
            p.waveHeightM = 2.5;
            p.cloudOktas = i % 10;
            // The list holds 22 codes, so plots 22 and 23 wrap round to 5 and 10. Those same two
            // plots are the ones marked as automatic.
            p.presentWeather = codes[size_t(i) % std::size(codes)];
            p.automaticWeather = i >= 22;
            plots.push_back(p);
        }
        return plots;
    };
    TChartForm plotForm(gallery);
    plotForm.resize(1200, 860);
    plotForm.show();
    plotForm.View->SetView(GeoPoint{54.55, 5.8}, 16);
    Save(&plotForm, out, QStringLiteral("10-station-plots"));
    // Clears the global clock before the local VirtualClock is destroyed, so no pointer to it is
    // left behind.
    SetClock(nullptr);
    return 0;
}
