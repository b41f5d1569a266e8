// Store figures: the read-out of a full receiver memory from the simulated
// receiver without line pacing (transfer, splitting and filing), and archive
// save and load of a full store (500 messages of about 2 KB each).
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Builds a 32-line bulletin: a ZCZC line, a heading made of the type's heading, "EDZW 16" and
// 1000+n, and 30 text lines, each ending with its index. For n=5 the heading ends "EDZW 161005".
TLines Bulletin(int type, int n)
{
    TLines lines{"ZCZC " + QByteArray::number(n),
                 QByteArray(TypeHeadings[type]) + " EDZW 16" + QByteArray::number(1000 + n)};
    for (int i = 0; i < 30; ++i)
        lines.append("German Bight, Fisher, Dogger: south-west 5 to 6, later veering west 7, sea 2.5 m " +
                     QByteArray::number(i));
    return lines;
}

// Files kSlotCount bulletins of each type from 1 to kTypeCount through CurrentMessage and
// StoreMessage. n runs across all types, so no two bulletins are alike.
void FillStore(TWetterData& store)
{
    int n = 0;
    for (int type = 1; type <= kTypeCount; ++type)
        for (int i = 0; i < kSlotCount; ++i) {
            store.CurrentMessage = Bulletin(type, n++);
            store.StoreMessage();
        }
}

void BM_ReadDataNimbolo(benchmark::State& state)
{
    QTemporaryDir dir;
    // The store's files go to the temporary folder. The trailing slash matters because file paths
    // are built by concatenation, as in DataFolder + "Wetter.dat".
    DataFolder = dir.path() + QLatin1Char('/');
    VirtualClock clock;
    SimulatedReceiver sim(clock);
    sim.SetPaced(false);
    sim.SetMemorySize(0xFFFF, 0xFFFF);
    QList<QByteArray> messages;
    // 1100 bulletins cycling through types 1 to kTypeCount, each line ended with CRLF.
    for (int n = 0; messages.size() < 1100; ++n) {
        const int type = 1 + n % kTypeCount;
        QByteArray text;
        for (const QByteArray& line : Bulletin(type, n))
            text += line + "\r\n";
        messages.append(text);
    }
    sim.SetMessages(messages);
    SetClock(&clock);
    SetUsbDriver(&sim);
    MemoryPagesInUse = 8192;
    auto store = std::make_unique<TWetterData>();
    PlainStatusBar status;
    qint64 bytes = 0;
    // Bytes counted per read-out: the simulated memory image, capped at kMemoryImageSize.
    const qint64 imageBytes = std::min<qint64>(sim.MemoryImage().size(), kMemoryImageSize);
    for (auto _ : state) {
        // Clearing is kept out of the timing, and every read-out starts from an empty store.
        state.PauseTiming();
        store->ClearAllMessages();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->ReadDataNimbolo(status));
        bytes += imageBytes;
    }
    state.SetBytesProcessed(bytes);
    SetUsbDriver(nullptr);
    SetClock(nullptr);
}
BENCHMARK(BM_ReadDataNimbolo)->Unit(benchmark::kMillisecond);

void BM_SaveArchive(benchmark::State& state)
{
    QTemporaryDir dir;
    DataFolder = dir.path() + QLatin1Char('/');
    TWetterData store;
    FillStore(store);
    for (auto _ : state) {
        // An archive that differs, as at every real end: the earlier one
        // becomes ".bak" and the new one is written.
        state.PauseTiming();
        // Truncate replaces whatever the previous save left, so every timed save meets the same
        // short earlier archive.
        QFile earlier(DataFolder + "Wetter.dat");
        if (earlier.open(QIODevice::WriteOnly | QIODevice::Truncate))
            earlier.write("begin\r\nearlier\r\nFQEN50\r\nx\r\nend\r\n");
        earlier.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.SaveArchive());
    }
    // Throughput uses the size of the archive from the last save, times the number of iterations.
    state.SetBytesProcessed(state.iterations() * QFileInfo(DataFolder + "Wetter.dat").size());
}
BENCHMARK(BM_SaveArchive)->Unit(benchmark::kMillisecond);

void BM_LoadArchive(benchmark::State& state)
{
    QTemporaryDir dir;
    DataFolder = dir.path() + QLatin1Char('/');
    {
        TWetterData store;
        FillStore(store);
        store.SaveArchive();
    }
    auto store = std::make_unique<TWetterData>();
    for (auto _ : state) {
        // Clearing is inside the timed loop here, so the figure includes it along with the load.
        store->ClearAllMessages();
        store->LoadArchive();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(DataFolder + "Wetter.dat").size());
}
BENCHMARK(BM_LoadArchive)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
