// Reading speed of the bulletin readers. The real samples come from
// ../shared/corpus where present; otherwise texts of the same form below.
#include "bulletins/Bulletin.h"
#include "bulletins/ForecastGrammar.h"

#include <QFile>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {
// Every reader gets this fixed reception time, so results don't depend on the clock. It is 12
// minutes after the sample heading's 030300 (the 3rd, 03:00).
const QDateTime kReceived(QDate(2023, 10, 3), QTime(3, 12), QTimeZone::utc());

// Same form and size as a WODL45 with warnings on both coasts.
const char kWodl45[] =
    "WODL45 DWHA 030300\r\n\r\nSTRONG WIND, GALE AND STORM WARNINGS FOR SEA AREAS:\r\n"
    "GERMAN BIGHT, WESTERN AND SOUTHERN BALTIC.\r\n\r\nGERMAN BIGHT:\r\nno warning.\r\n\r\n"
    "WESTERN BALTIC:\r\nno warning.\r\n\r\nSOUTHERN BALTIC:\r\nSW 7 soon.\r\n\r\n"
    "COASTAL AREA WARNINGS:\r\nSTARKWIND-, STURM- UND ORKANWARNUNGEN FUER DEUTSCHE KUESTEN.\r\n\r\n"
    "NR. 101\r\nAmtliche STARKWIND-Warnung des Seewetterdienstes Hamburg\r\n"
    "fuer die deutsche Nordseekueste\r\nherausgegeben am Montag, den 02.10.2023 um 22:10 Uhr GZ\r\n\r\n"
    "Ostfriesische Kueste:\r\n\r\nWest 5 bis 6, dabei Boeen von 7 Beaufort, spaeter abnehmend,\r\n"
    "Schauer.\r\nElbmuendung:\r\n\r\nWest 5 bis 6, dabei Boeen von 7 Beaufort, spaeter abnehmend,\r\n"
    "Schauer.\r\nHelgoland:\r\n\r\nWest 6, dabei Boeen von 8 Beaufort, spaeter abnehmend,\r\n"
    "Schauer.\r\nNordfriesische Kueste:\r\n\r\nWest 5 bis 6, dabei Boeen von 7 Beaufort,\r\n"
    "Schauer.\r\nElbe von Hamburg bis Cuxhaven:\r\n\r\nBoeen von 7 Beaufort aus West, Schauer.\r\n\r\n\r\n"
    "NR. 77\r\nAmtliche STARKWIND-Warnung des Seewetterdienstes Hamburg\r\n"
    "fuer die deutsche Ostseekueste\r\nherausgegeben am Dienstag, den 03.10.2023 um 01:40 Uhr GZ\r\n\r\n"
    "Flensburg bis Fehmarn:\r\n\r\nSuedwest 5 bis 6,  dabei Boeen von 7 Beaufort.\r\n"
    "oestlich Fehmarn bis Ruegen:\r\n\r\nSuedwest 5 bis 6,  dabei Boeen von 7 Beaufort.\r\n"
    "oestlich Ruegen:\r\n\r\nSuedwest 6,  dabei Boeen von 8 Beaufort.\r\n\r\n\r\nSeewetterdienst Hamburg";

// Reads the named file from the shared corpus. If the file can't be opened, the fallback is
// returned; the forecast benchmarks pass an empty one and then skip.
QByteArray Sample(const char* name, const QByteArray& fallback)
{
    QFile file(QStringLiteral(NIMBOLO_SOURCE_DIR "/../shared/corpus/bulletins/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : fallback;
}

void BM_ReadWodl45(benchmark::State& state)
{
    const QByteArray bytes = Sample("WODL45_DWHA_030300_2023.txt", kWodl45);
    for (auto _ : state) {
        const bulletins::Wodl45Reading reading = bulletins::ReadWodl45(bytes, kReceived);
        // Passing a result to DoNotOptimize keeps the compiler from discarding the read as unused.
        benchmark::DoNotOptimize(reading.MustAlert());
    }
    // Lets the benchmark report throughput in bytes per second; in this file only the WODL45
    // reader reports it.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadWodl45);

// Through the whole chain as the board will use it: pick the reader, read.
void BM_ReadBulletinWodl45(benchmark::State& state)
{
    // The same bytes as the direct read above, so the difference in time is the cost of picking
    // the reader.
    const QByteArray bytes = Sample("WODL45_DWHA_030300_2023.txt", kWodl45);
    for (auto _ : state) {
        const bulletins::BulletinReading reading = bulletins::ReadBulletin(bytes, kReceived);
        benchmark::DoNotOptimize(reading.MustAlert());
    }
}
BENCHMARK(BM_ReadBulletinWodl45);

void BM_ReadAreaForecast(benchmark::State& state)
{
    const QByteArray bytes = Sample("FQEN50_EDZW_070800.txt", QByteArray());
    // These samples have no built-in text, so without the corpus the benchmark is skipped.
    if (bytes.isEmpty()) {
        state.SkipWithError("no corpus");
        return;
    }
    for (auto _ : state) {
        const bulletins::BulletinReading reading = bulletins::ReadBulletin(bytes, kReceived);
        benchmark::DoNotOptimize(reading.Forecast.Areas.size());
    }
}
BENCHMARK(BM_ReadAreaForecast);

void BM_ReadPointForecast(benchmark::State& state)
{
    const QByteArray bytes = Sample("FQEW57_EDZW_270000_rtty.txt", QByteArray());
    if (bytes.isEmpty()) {
        state.SkipWithError("no corpus");
        return;
    }
    for (auto _ : state) {
        const bulletins::BulletinReading reading = bulletins::ReadBulletin(bytes, kReceived);
        benchmark::DoNotOptimize(reading.Points.Points.size());
    }
}
BENCHMARK(BM_ReadPointForecast);
// The reading aid on every field of an FQEN50: split, read, figures.
void BM_ReadingAidFqen50(benchmark::State& state)
{
    // Falls back to the project's own test forecast. If neither file can be read, the bytes stay
    // empty, no areas are read and the benchmark skips.
    QByteArray bytes = Sample("FQEN50_EDZW_070800.txt", QByteArray());
    if (bytes.isEmpty()) {
        QFile own(QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/fqen50_150800.txt"));
        if (own.open(QIODevice::ReadOnly))
            bytes = own.readAll();
    }
    // The bulletin is read once, outside the loop, so only the field readings below are timed.
    const bulletins::AreaForecast forecast = bulletins::ReadBulletin(bytes, kReceived).Forecast;
    if (forecast.Areas.isEmpty()) {
        state.SkipWithError("no forecast");
        return;
    }
    for (auto _ : state) {
        // Counts the fields whose reading is fully known: each bool adds 0 or 1, so at most 3 per
        // entry. The sum goes to DoNotOptimize so the work is kept.
        int known = 0;
        for (const bulletins::ForecastArea& area : forecast.Areas)
            for (const bulletins::ForecastEntry& e : area.Entries)
                known += bulletins::ReadField(bulletins::FieldKind::Wind, e.Wind).AllKnown() +
                         bulletins::ReadField(bulletins::FieldKind::Weather, e.Weather).AllKnown() +
                         bulletins::ReadField(bulletins::FieldKind::Sea, e.Sea).AllKnown();
        benchmark::DoNotOptimize(known);
    }
}
BENCHMARK(BM_ReadingAidFqen50);
} // namespace

// Google Benchmark's own main parses its flags and runs every registered benchmark.
BENCHMARK_MAIN();
