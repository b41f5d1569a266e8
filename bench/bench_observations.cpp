// Ship observations: records from real reports, and the GPX export.
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "synop/Synop.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {
// The 40 real reports of the corpus, repeated to count.
QList<QByteArray> CorpusReports(int count)
{
    // Each non-empty line of the JSON Lines file gives one report, so a missing or unreadable file
    // leaves this list empty and with it the whole result.
    QList<QByteArray> real;
    // Beside the project, or where NIMBOLO_CORPUS says (as for the tests).
    const QString corpus = qEnvironmentVariableIsEmpty("NIMBOLO_CORPUS")
                               ? QStringLiteral(NIMBOLO_SOURCE_DIR "/../shared/corpus")
                               : qEnvironmentVariable("NIMBOLO_CORPUS");
    QFile file(corpus + QStringLiteral("/ship-reports.jsonl"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            // The "report" member is taken as Latin-1 bytes. A line that is not a JSON object, or
            // has no such member, gives an empty report, and that empty report is still appended.
            QByteArray report = QJsonDocument::fromJson(line).object().value("report").toString().toLatin1();
            // Semicolons become '=' and line breaks become spaces, so each report is a single
            // line; one trailing '=' is then chopped off.
            report.replace(';', '=');
            report.replace('\n', ' ');
            report.chop(report.endsWith('=') ? 1 : 0);
            real.append(report.trimmed());
        }
    }
    QList<QByteArray> reports;
    if (real.isEmpty())
        return reports;
    reports.reserve(count);
    // Cycles through the real reports until count is reached. With 40 real ones, entry 40 is
    // real[0] again, since 40 % 40 = 0.
    for (int i = 0; i < count; ++i)
        reports.append(real[i % real.size()]);
    return reports;
}

// One fixed reception time for every record, so the records built do not depend on when the
// benchmark runs.
const QDateTime kReceived(QDate(2026, 12, 20), QTime(0, 0), Qt::UTC);

void BM_RecordsFromReports(benchmark::State& state)
{
    const QList<QByteArray> reports = CorpusReports(100000);
    if (reports.isEmpty()) {
        state.SkipWithError("no corpus beside the project");
        return;
    }
    // Summing the flag counts gives the loop a result that DoNotOptimize can hold, so the decoding
    // cannot be dropped as unused.
    qsizetype flagged = 0;
    for (auto _ : state) {
        for (const QByteArray& report : reports) {
            const ShipObservation obs = ObservationFromReport(report, kReceived);
            flagged += obs.Flags.size();
        }
    }
    benchmark::DoNotOptimize(flagged);
    state.SetItemsProcessed(state.iterations() * reports.size());
}
BENCHMARK(BM_RecordsFromReports)->Unit(benchmark::kMillisecond);

void BM_GpxExport10000(benchmark::State& state)
{
    const QList<QByteArray> reports = CorpusReports(10000);
    if (reports.isEmpty()) {
        state.SkipWithError("no corpus beside the project");
        return;
    }
    QList<ShipObservation> records;
    records.reserve(reports.size());
    for (const QByteArray& report : reports)
        records.append(ObservationFromReport(report, kReceived));
    TSynop texts(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/"));
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes += ExportGpx(records, &texts).size();
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * records.size());
    // Average size of one export in megabytes: the byte count summed over all iterations, divided
    // by the number of iterations.
    state.counters["MB"] = double(bytes) / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_GpxExport10000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
