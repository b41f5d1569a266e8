// Chart figures: the window's first paint (coastlines read, paths built,
// every tile of the view filled), and a redraw after a pan or a zoom step
// with 2,000 ship plots, land coming from the tiles. With "--memory" it prints
// the resident memory with the chart open instead ("rss_mb N").
#include "chart/ChartForm.h"
#include "chart/ChartView.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
const QDateTime kNow(QDate(2026, 9, 27), QTime(12, 0), Qt::UTC);
const QSize kWindow(1280, 900);

// 2,000 reports over the North Sea and the Baltic, every field filled, some
// ships with a track of several reports.
std::vector<StationPlot> ManyPlots()
{
    QRandomGenerator random(20260927);
    std::vector<StationPlot> plots;
    for (int i = 0; i < 2000; ++i) {
        StationPlot p;
        p.callSign = QStringLiteral("S%1").arg(i % 1500, 4, 10, QLatin1Char('0'));
        p.timeUtc = kNow.addSecs(-qint64(random.bounded(24 * 3600)));
        p.position = {51 + random.generateDouble() * 9, -4 + random.generateDouble() * 24};
        p.windDirection = 10 * (1 + random.bounded(36));
        p.windKnots = random.bounded(70);
        p.pressureHpa = 980 + random.generateDouble() * 50;
        p.tendencyCode = random.bounded(9);
        p.tendencyHpa = random.generateDouble() * 6 - 3;
        p.airTempC = random.generateDouble() * 25 - 5;
        p.dewPointC = *p.airTempC - random.generateDouble() * 5;
        p.waveHeightM = random.generateDouble() * 6;
        p.cloudOktas = random.bounded(10);
        plots.push_back(p);
    }
    return plots;
}

struct Setup
{
    Setup()
    {
        SetRegistryFolderForTests(settings.path());
        clock.SetStartUtc(kNow);
        SetClock(&clock);
        QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/English.trf"),
                    folder.path() + QStringLiteral("/English.trf"));
        Localize = new TLocalize(folder.path() + QLatin1Char('/'));
        SetLandDataFile(QStringLiteral(NIMBOLO_RUNTIME_DIR "/chart/land.dat"));
        sources.plots = [] { return ManyPlots(); };
    }
    ~Setup()
    {
        SetClock(nullptr);
        delete Localize;
        Localize = nullptr;
    }
    QTemporaryDir settings;
    QTemporaryDir folder;
    VirtualClock clock;
    ChartSources sources;
};

// Paints the view as the screen would, into an image of its size, with the
// land tiles the worker filled meanwhile taken in as the event loop would.
void Paint(ChartView& view, QImage& target)
{
    QCoreApplication::sendPostedEvents();
    target.fill(Qt::black);
    view.render(&target);
}

void BM_ChartFirstPaint(benchmark::State& state)
{
    Setup setup;
    QImage target(kWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        SetLandDataFile(QStringLiteral(NIMBOLO_RUNTIME_DIR "/chart/land.dat")); // read afresh
        TChartForm form;
        form.resize(kWindow);
        form.View->resize(kWindow);
        form.View->FitBox(GeoBox{-4, 51, 22, 60});
        Paint(*form.View, target);
        form.View->WaitForLand(); // the tiles the worker fills count too
        Paint(*form.View, target);
    }
}
// The process's time: the worker's filling of the tiles is part of it.
BENCHMARK(BM_ChartFirstPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A view of the German Bight and the Danish waters, moved on a widening
// spiral by about 40 pixels a frame, each view one not seen before: the plot
// picture moves with the pan and is drawn anew past its margin, new land
// tiles are filled (by the worker) as they come into view.
void BM_ChartRedrawAfterPan(benchmark::State& state)
{
    Setup setup;
    TChartForm form(setup.sources);
    form.resize(kWindow);
    form.View->resize(kWindow);
    form.Scene.maxAgeHours = 24;
    form.Scene.nowUtc = kNow;
    form.View->SetView({55.5, 4}, int(state.range(0)));
    QImage target(kWindow, QImage::Format_RGB32);
    Paint(*form.View, target);
    const int pictures = form.View->PlotPictures();
    const int tiles = form.View->Tiles().Rendered();
    QPointF at;
    int frame = 0;
    for (auto _ : state) {
        const double turn = 0.1 * frame;
        const double radius = 300 + 0.5 * frame++;
        const QPointF next(radius * std::cos(turn), radius * std::sin(turn));
        form.View->PanBy(next - at);
        at = next;
        Paint(*form.View, target);
    }
    state.counters["plots_laid_out"] = double(form.View->LastLayout().placed.size());
    state.counters["plots_thinned"] = double(form.View->LastLayout().thinned);
    state.counters["plot_pictures"] =
        benchmark::Counter(form.View->PlotPictures() - pictures, benchmark::Counter::kAvgIterations);
    state.counters["tiles_filled"] =
        benchmark::Counter(form.View->Tiles().Rendered() - tiles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChartRedrawAfterPan)->Arg(10)->Arg(13)->Arg(22)->Unit(benchmark::kMillisecond);

// One zoom step in and out again, both steps' tiles in the cache.
void BM_ChartRedrawAfterZoom(benchmark::State& state)
{
    Setup setup;
    TChartForm form(setup.sources);
    form.resize(kWindow);
    form.View->resize(kWindow);
    form.Scene.nowUtc = kNow;
    form.View->SetView({55.5, 8}, 11);
    QImage target(kWindow, QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        form.View->ZoomBy(1);
        Paint(*form.View, target);
        form.View->ZoomBy(-1);
        Paint(*form.View, target);
    }
    int frame = 0;
    for (auto _ : state) {
        form.View->ZoomBy((frame++ % 2) ? -1 : 1);
        Paint(*form.View, target);
    }
}
BENCHMARK(BM_ChartRedrawAfterZoom)->Unit(benchmark::kMillisecond);

// A zoom step whose tiles are not drawn yet: the time on the interface
// thread (the coastlines are filled by the worker meanwhile, see
// tiles_pending), and the process's time to the last tile.
void BM_ChartNewZoomStep(benchmark::State& state)
{
    Setup setup;
    TChartForm form;
    form.resize(kWindow);
    form.View->resize(kWindow);
    form.View->SetView({55.5, 8}, 12);
    QImage target(kWindow, QImage::Format_RGB32);
    Paint(*form.View, target);
    for (auto _ : state) {
        state.PauseTiming();
        form.View->WaitForLand();
        form.View->LandChanged(); // empties the tile cache
        state.ResumeTiming();
        Paint(*form.View, target);
        state.counters["tiles_pending"] = form.View->Tiles().Pending();
    }
}
BENCHMARK(BM_ChartNewZoomStep)->Unit(benchmark::kMillisecond);

void BM_ChartNewZoomStepAllTiles(benchmark::State& state)
{
    Setup setup;
    TChartForm form;
    form.resize(kWindow);
    form.View->resize(kWindow);
    form.View->SetView({55.5, 8}, 12);
    QImage target(kWindow, QImage::Format_RGB32);
    Paint(*form.View, target);
    for (auto _ : state) {
        state.PauseTiming();
        form.View->WaitForLand();
        form.View->LandChanged();
        state.ResumeTiming();
        Paint(*form.View, target);
        form.View->WaitForLand();
        Paint(*form.View, target);
    }
}
BENCHMARK(BM_ChartNewZoomStepAllTiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The chart open with 2,000 plots, moved and zoomed through every step a
// user would visit, so the tile cache is as full as it gets.
int MeasureMemory()
{
    Setup setup;
    TChartForm form(setup.sources);
    form.resize(kWindow);
    form.show();
    QImage target(form.View->size(), QImage::Format_RGB32);
    for (int zoom = 6; zoom <= 16; ++zoom) {
        form.View->SetView({55.5, 8}, zoom);
        for (int i = 0; i < 6; ++i) {
            form.View->PanBy({150, 60});
            Paint(*form.View, target);
            form.View->WaitForLand(); // every tile in, as after a moment's look
        }
    }
    QApplication::processEvents();
    std::printf("rss_mb %.1f\n", ResidentMiB());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
