// The briefing from a generated history of 100,000 bulletins (about four
// years of broadcasts) to a PDF: the bulletins it needs found in the history,
// read, composed and written, as the window's Save as PDF and
// nimbolo-briefing do. NIMBOLO_BENCH_HISTORY names a history made by
// make_history; without it one is generated first (minutes).
#include "HistoryGenerator.h"
#include "briefing/Briefing.h"
#include "briefing/BriefingPage.h"
#include "briefing/BriefingSources.h"
#include "history/HistoryReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kBulletins = 100000;

QString HistoryFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString given = qEnvironmentVariable("NIMBOLO_BENCH_HISTORY");
        if (!given.isEmpty())
            return given; // only read here
        const QString made = dir.path() + QStringLiteral("/history.sqlite");
        HistoryGenerator generator(QStringLiteral(NIMBOLO_RUNTIME_DIR "/demo"),
                                   QDateTime(QDate(2022, 10, 1), QTime(0, 0), Qt::UTC));
        THistory history;
        history.Open(made);
        for (int i = 0; i < kBulletins; ++i)
            history.Add(generator.Next());
        history.Flush();
        return made;
    }();
    return path;
}

bulletins::Vocabulary LanguageFile(const char* name)
{
    QFile file(QStringLiteral(NIMBOLO_RUNTIME_DIR "/") + QLatin1String(name));
    return bulletins::VocabularyFromLanguageFile(file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                : QByteArray());
}

void BM_BriefingFromHistoryToPdf(benchmark::State& state)
{
    // The briefing half an hour after the newest bulletin of the history.
    THistoryReader probe;
    QList<HistoryEntry> newest;
    if (!probe.Open(HistoryFile()) || !probe.Search(HistoryFilter{}, 0, 1, newest) || newest.isEmpty()) {
        state.SkipWithError("no history");
        return;
    }
    briefing::Request request;
    request.NowUtc = newest[0].LastReceivedUtc.addSecs(1800);
    request.Areas = briefing::ResolveAreas({"German Bight", "Western Baltic"}, nullptr);
    request.Position = briefing::HandEnteredPosition(QStringLiteral("54.3,7.6"), request.NowUtc);
    request.RadiusNm = 200;
    request.Slots.insert("WODL45", briefing::ParseSlots(TypeBroadcastTimes[16]));
    request.MarkTexts = LanguageFile("Nederlands.srf");
    const bulletins::Vocabulary words = LanguageFile("Nederlands.trf");
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("briefing.pdf"));
    qsizetype used = 0;
    for (auto _ : state) {
        THistoryReader reader;
        QList<briefing::Source> sources;
        if (!reader.Open(HistoryFile()) || !briefing::SourcesFromHistory(reader, request.NowUtc, sources)) {
            state.SkipWithError("history not read");
            return;
        }
        const briefing::Briefing page = briefing::Compose(request, sources, words, QStringLiteral("nl"));
        if (!briefing::WritePdf(page, pdf, nullptr)) {
            state.SkipWithError("PDF not written");
            return;
        }
        used = sources.size();
    }
    state.counters["bulletins_used"] = double(used);
}
BENCHMARK(BM_BriefingFromHistoryToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
