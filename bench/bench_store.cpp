// Store figures: archive save and load of a full store (500 messages of about
// 2 KB each).
#include "store/WetterData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
TLines Bulletin(int type, int n)
{
    TLines lines{"ZCZC " + QByteArray::number(n), QByteArray(TypeHeadings[type]) + " EDZW 16" +
                                                      QByteArray::number(1000 + n)};
    for (int i = 0; i < 30; ++i)
        lines.append("German Bight, Fisher, Dogger: south-west 5 to 6, later veering west 7, sea 2.5 m " +
                     QByteArray::number(i));
    return lines;
}

void FillStore(TWetterData& store)
{
    int n = 0;
    for (int type = 1; type <= kTypeCount; ++type)
        for (int i = 0; i < kSlotCount; ++i) {
            store.CurrentMessage = Bulletin(type, n++);
            store.StoreMessage();
        }
}

void BM_SaveArchive(benchmark::State& state)
{
    QTemporaryDir dir;
    DataFolder = dir.path() + QLatin1Char('/');
    TWetterData store;
    FillStore(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SaveArchive());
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
