// Main window figures: one poll tick with the receiver attached and nothing
// new (on virtual time, so the protocol's pauses cost nothing and what is
// measured is the tick's own CPU time), and creating the window.
#include "mainwindow/MainForm.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir& Home()
{
    static QTemporaryDir dir;
    return dir;
}

// A program folder with the English language file and, for the demo stock,
// the demo bulletins.
struct Setup
{
    Setup()
    {
        QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/English.trf"),
                    folder.path() + QStringLiteral("/English.trf"));
        Localize = new TLocalize(folder.path() + QLatin1Char('/'));
        SetClock(&clock);
        receiver.LoadMessagesFromFolder(QStringLiteral(NIMBOLO_RUNTIME_DIR "/demo"));
        SetUsbDriver(&receiver);
        options.ProgramFolder = folder.path() + QLatin1Char('/');
        options.PollIntervalMs = 24 * 3600 * 1000;
    }
    ~Setup()
    {
        SetUsbDriver(nullptr);
        SetClock(nullptr);
        delete Localize;
        Localize = nullptr;
    }
    QTemporaryDir folder;
    VirtualClock clock;
    SimulatedReceiver receiver{clock};
    MainFormOptions options;
};

// Ticks of a whole cycle of twenty: the plain presence checks, the reception
// watch every third tick and battery plus new-message question on the 20th.
void BM_PollTickAttachedNothingNew(benchmark::State& state)
{
    Setup setup;
    TWetterData store;
    TMainForm form(store, setup.options);
    form.TickerTimerTimer(); // the receiver arrives: memory read-out
    for (auto _ : state)
        form.TickerTimerTimer();
    state.counters["virtual_ms_per_tick"] =
        benchmark::Counter(static_cast<double>(setup.clock.NowMs()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PollTickAttachedNothingNew)->Unit(benchmark::kMicrosecond);

// Only the presence check (ticks 1, 2, 4, 5, ... of the cycle).
void BM_PollTickPresenceOnly(benchmark::State& state)
{
    Setup setup;
    TWetterData store;
    TMainForm form(store, setup.options);
    form.TickerTimerTimer();
    for (auto _ : state) {
        form.TickCount = 0;
        form.TickerTimerTimer();
    }
}
BENCHMARK(BM_PollTickPresenceOnly)->Unit(benchmark::kMicrosecond);

void BM_PollTickNoReceiver(benchmark::State& state)
{
    Setup setup;
    setup.receiver.SetPresent(false);
    TWetterData store;
    TMainForm form(store, setup.options);
    for (auto _ : state)
        form.TickerTimerTimer();
}
BENCHMARK(BM_PollTickNoReceiver)->Unit(benchmark::kMicrosecond);

// Creating the window (settings, archive, captions, guard); the shut-down
// with its settings and archive writes is left out of the timing.
void BM_CreateMainWindow(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        TWetterData store;
        auto form = std::make_unique<TMainForm>(store, setup.options);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateMainWindow)->Unit(benchmark::kMillisecond);

// Shut-down: settings and an archive of the demo stock written.
void BM_ShutDownMainWindow(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        TWetterData store;
        auto form = std::make_unique<TMainForm>(store, setup.options);
        form->TickerTimerTimer();
        state.ResumeTiming();
        form.reset();
    }
}
BENCHMARK(BM_ShutDownMainWindow)->Unit(benchmark::kMillisecond);

// The eleven images: theme lookups and the drawn stand-ins.
void BM_BuildImageList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildImageList());
}
BENCHMARK(BM_BuildImageList)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own settings, lock or data.
    for (const char* sub : {"config", "runtime", "data"})
        QDir().mkpath(Home().path() + QLatin1Char('/') + QLatin1String(sub));
    qputenv("XDG_CONFIG_HOME", (Home().path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (Home().path() + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (Home().path() + QStringLiteral("/data")).toLocal8Bit());
    QFile::setPermissions(Home().path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SetRegistryFolderForTests(Home().path() + QStringLiteral("/config"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
