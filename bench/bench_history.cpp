// History figures on a generated history of 100,000 bulletins (about four
// years of broadcasts, 1-4 KB each): adding one bulletin as live reception
// brings it (with its commit), a search of two words (the first page with its
// snippets, and the count), opening the History window until its first
// results show. NIMBOLO_BENCH_HISTORY names a history made by make_history;
// without it one is generated first (minutes).
#include "HistoryGenerator.h"
#include "history/HistoryReader.h"
#include "historyview/HistoryForm.h"
#include "historyview/HistoryResults.h"
#include "historyview/HistorySearch.h"
#include "platform/Ansi.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kBulletins = 100000;

QString HistoryFile()
{
    static const QString path = [] {
        static QTemporaryDir dir;
        const QString copy = dir.path() + QStringLiteral("/history.sqlite");
        const QString given = qEnvironmentVariable("NIMBOLO_BENCH_HISTORY");
        if (!given.isEmpty()) {
            // Measured on a copy: the insert benchmark adds to it.
            QFile::copy(given, copy);
            return copy;
        }
        HistoryGenerator generator(QStringLiteral(NIMBOLO_RUNTIME_DIR "/demo"),
                                   QDateTime(QDate(2022, 10, 1), QTime(0, 0), Qt::UTC));
        THistory history;
        history.Open(copy);
        for (int i = 0; i < kBulletins; ++i)
            history.Add(generator.Next());
        history.Flush();
        return copy;
    }();
    return path;
}

void BM_InsertOneBulletin(benchmark::State& state)
{
    THistory history;
    if (!history.Open(HistoryFile())) {
        state.SkipWithError("no history");
        return;
    }
    // Bulletins of the days after the generated ones.
    HistoryGenerator generator(QStringLiteral(NIMBOLO_RUNTIME_DIR "/demo"),
                               QDateTime(QDate(2027, 6, 1), QTime(0, 0), Qt::UTC), 99);
    for (auto _ : state) {
        state.PauseTiming();
        const IncomingBulletin b = generator.Next();
        state.ResumeTiming();
        history.Add(b);
        history.Flush();
    }
}
BENCHMARK(BM_InsertOneBulletin)->Unit(benchmark::kMillisecond)->UseRealTime();

void Search(benchmark::State& state, const QString& words, bool count)
{
    THistoryReader reader;
    if (!reader.Open(HistoryFile())) {
        state.SkipWithError("no history");
        return;
    }
    HistoryFilter filter;
    filter.Text = words;
    qint64 found = 0;
    for (auto _ : state) {
        if (count) {
            found = reader.Count(filter);
        } else {
            QList<HistoryEntry> page;
            reader.Search(filter, 0, THistorySearch::kPageSize, page);
            const SearchQuery query = ParseSearchQuery(filter.Text);
            for (const HistoryEntry& e : page)
                benchmark::DoNotOptimize(MakeSnippet(query, FromAnsi(e.Text)));
            found = page.size();
        }
    }
    state.counters["found"] = double(found);
}

// Two words of the forecasts, in different spellings of the umlaut.
void BM_SearchTwoWords(benchmark::State& state)
{
    Search(state, QStringLiteral("Böen Skagerrak"), false);
}
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchPhrase(benchmark::State& state)
{
    Search(state, QStringLiteral("\"deutsche bucht\""), false);
}
BENCHMARK(BM_SearchPhrase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountTwoWords(benchmark::State& state)
{
    Search(state, QStringLiteral("boeen skagerrak"), true);
}
BENCHMARK(BM_CountTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first page as the window asks for it: two words, a phrase, a prefix,
// a word in compounds (range(0): 0 to 3), without or with a type filter
// (range(1)), on a connection already used (warm) or a new one (cold,
// range(2)).
void BM_FirstPage(benchmark::State& state)
{
    static const QString kQueries[] = {QStringLiteral("Böen Skagerrak"), QStringLiteral("\"deutsche bucht\""),
                                       QStringLiteral("orkan*"), QStringLiteral("Küste")};
    HistoryFilter filter;
    filter.Text = kQueries[state.range(0)];
    if (state.range(1))
        filter.Types = {4}; // FQEN50
    const bool cold = state.range(2) != 0;
    THistoryReader warm;
    if (!cold && !warm.Open(HistoryFile())) {
        state.SkipWithError("no history");
        return;
    }
    qint64 found = 0;
    for (auto _ : state) {
        THistoryReader fresh;
        THistoryReader& reader = cold ? fresh : warm;
        if (cold)
            fresh.Open(HistoryFile());
        QList<HistoryEntry> page;
        reader.Search(filter, 0, THistorySearch::kPageSize + 1, page);
        found = page.size();
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_FirstPage)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}})
    ->ArgNames({"query", "typed", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The count the window shows, capped as there ("1,000+"), with a type filter.
void BM_CountWithType(benchmark::State& state)
{
    THistoryReader reader;
    if (!reader.Open(HistoryFile())) {
        state.SkipWithError("no history");
        return;
    }
    HistoryFilter filter;
    filter.Text = QStringLiteral("boeen skagerrak");
    filter.Types = {4};
    qint64 found = 0;
    for (auto _ : state)
        found = reader.Count(filter, THistorySearch::kCountCap);
    state.counters["found"] = double(found);
}
BENCHMARK(BM_CountWithType)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: the same full-text match run bare by SQLite on the same file.
void BM_BareFullText(benchmark::State& state)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(HistoryFile());
        db.open();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT rowid FROM bulletin_text WHERE bulletin_text MATCH ?"
                                 " ORDER BY rowid DESC LIMIT 201"));
        qint64 found = 0;
        for (auto _ : state) {
            q.addBindValue(QStringLiteral("\"BOEEN\" AND \"SKAGERRAK\""));
            q.exec();
            found = 0;
            while (q.next())
                ++found;
        }
        state.counters["found"] = double(found);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}
BENCHMARK(BM_BareFullText)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Delete older than" a year, on a copy (in the background in the window:
// this is how long it runs, not how long anything waits).
void BM_DeleteAYear(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/history.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(HistoryFile(), copy);
        THistory history;
        history.Open(copy);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            history.DeleteOlderThan(QDateTime(QDate(2023, 10, 1), QTime(0, 0), Qt::UTC)));
    }
}
BENCHMARK(BM_DeleteAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// From the click to the first page of results in the list.
void BM_OpenWindowWithResults(benchmark::State& state)
{
    THistory history;
    if (!history.Open(HistoryFile())) {
        state.SkipWithError("no history");
        return;
    }
    for (auto _ : state) {
        THistoryForm form(history);
        form.ShowAndRaise();
        while (form.Model()->rowCount() == 0) {
            form.Search()->WaitForIdle();
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        form.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowWithResults)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Localize = new TLocalize(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Localize;
    return 0;
}
