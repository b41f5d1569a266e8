// Decoding speed of ship reports with the full English text table.
#include "synop/Synop.h"

#include <QByteArray>
#include <QList>

#include <benchmark/benchmark.h>

#include <random>

namespace {
// Reports that look like real ones: all sections, some figures missing,
// now and then a 00fff group, a section 3 or an ICE group.
QList<QByteArray> MakeReports(int count)
{
    // A fixed seed makes every run generate the same 10,000 reports, so figures from different
    // runs are comparable.
    std::mt19937 random(20261216);
    // A uniform integer from from to to, both ends included.
    auto figure = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // A random value from 0 to maxValue, zero-padded to width; for example, width 3 and a draw of
    // 42 gives "042".
    auto digits = [&](int width, int maxValue) {
        return QByteArray::number(figure(0, maxValue)).rightJustified(width, '0');
    };
    // One time in twenty, every character after the first keep is replaced by '/'. With keep 0 the
    // whole group goes, so "123" becomes "///".
    auto maybeMissing = [&](QByteArray group, int keep) {
        if (figure(0, 19) == 0)
            group = group.left(keep) + QByteArray(group.size() - keep, '/');
        return group;
    };
    QList<QByteArray> reports;
    reports.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray r;
        const char* const callSigns[] = {"DBBH", "PBKZ", "9HJD7", "SHIP", "ELWX5", "C6FN3"};
        r += callSigns[figure(0, 5)];
        // The first digit of the two-digit day is replaced by a draw from 0 to 2. The hour is 00
        // to 23, and the wind indicator is 1 or 4, from figure(0, 1) * 3 + 1.
        r += ' ' + digits(2, 28).replace(0, 1, QByteArray::number(figure(0, 2))) + digits(2, 23) +
             QByteArray::number(figure(0, 1) * 3 + 1);
        // Quadrant 1, 3, 5 or 7, from twice a draw of 0 to 3, plus one.
        const int quadrant = figure(0, 3) * 2 + 1;
        r += " 99" + digits(3, 900) + ' ' + QByteArray::number(quadrant) + digits(4, 1800);
        r += ' ' + QByteArray::number(figure(0, 4)) + QByteArray::number(figure(1, 7)) +
             QByteArray::number(figure(0, 9)) + maybeMissing(QByteArray::number(figure(90, 99)), 0);
        // One report in 31 is a storm: the speed figures become 99, and an 00fff group follows
        // with a speed of up to 140.
        const bool storm = figure(0, 30) == 0;
        r += ' ' + QByteArray::number(figure(0, 8)) + digits(2, 36) +
             (storm ? QByteArray("99") : digits(2, 60));
        if (storm)
            r += " 00" + digits(3, 140);
        r += " 1" + QByteArray::number(figure(0, 1)) + maybeMissing(digits(3, 300), 0);
        // The second digit is 9 one time in ten, otherwise 0 or 1.
        r += " 2" + QByteArray::number(figure(0, 9) == 0 ? 9 : figure(0, 1)) + digits(3, 250);
        // A draw from 9700 to 10450, taken modulo 10000, keeps four digits: 10123 gives "0123" and
        // 9850 stays "9850".
        r += " 4" + maybeMissing(QByteArray::number(figure(9700, 10450) % 10000).rightJustified(4, '0'), 0);
        r += " 5" + QByteArray::number(figure(0, 8)) + digits(3, 60);
        // One time in four the three digits come from 989 to 999, otherwise from 0 to 80, padded
        // to three.
        r += " 6" +
             QByteArray::number(figure(0, 3) == 0 ? figure(989, 999) : figure(0, 80)).rightJustified(3, '0') +
             QByteArray::number(figure(1, 9));
        r += " 7" + digits(2, 99) + QByteArray::number(figure(0, 9)) + QByteArray::number(figure(0, 9));
        r += " 8" + QByteArray::number(figure(0, 8)) + QByteArray::number(figure(0, 9)) +
             QByteArray::number(figure(0, 9)) + QByteArray::number(figure(0, 9));
        r += " 9" + digits(2, 23) + digits(2, 59);
        // The 222 group opens section 2, followed by its own groups.
        r += " 222" + QByteArray::number(figure(0, 9)) + QByteArray::number(figure(0, 9));
        r += " 0" + QByteArray::number(figure(0, 1)) + maybeMissing(digits(3, 300), 0);
        r += " 2" + digits(2, 12) + digits(2, 40) + " 3" + digits(4, 9999) + " 4" + digits(2, 36) +
             digits(2, 20);
        // One report in ten carries an ICE group, and one in five a section 3.
        if (figure(0, 9) == 0)
            r += " ICE /////";
        if (figure(0, 4) == 0)
            r += " 333 10123 20087 90610";
        reports.append(r);
    }
    return reports;
}

void BM_DecodeReports(benchmark::State& state)
{
    TSynop synop(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/"));
    const QList<QByteArray> reports = MakeReports(10000);
    qsizetype lines = 0;
    for (auto _ : state) {
        for (const QByteArray& report : reports) {
            synop.Decode(report);
            lines += synop.Lines.size();
        }
    }
    benchmark::DoNotOptimize(lines);
    state.SetItemsProcessed(state.iterations() * reports.size());
    // Average number of decoded lines per report, over all iterations.
    state.counters["lines/report"] = double(lines) / double(state.iterations() * reports.size());
}
BENCHMARK(BM_DecodeReports)->Unit(benchmark::kMillisecond);

void BM_FindAndDecode(benchmark::State& state)
{
    TSynop synop(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/"));
    const QList<QByteArray> reports = MakeReports(10000);
    // One bulletin holds all reports after a heading and a BBXX line, each report ended by
    // "=\r\n".
    QByteArray bulletin = "ZCZC 001\r\nSMVX01 EGRR 151200\r\nBBXX\r\n";
    QList<int> carets;
    for (const QByteArray& report : reports) {
        // Each caret lies three bytes into its report, so FindReport has to find the start and end
        // around a position inside it.
        carets.append(int(bulletin.size()) + 3);
        bulletin += report + "=\r\n";
    }
    for (auto _ : state) {
        for (const int caret : carets) {
            QByteArray report;
            int start = 0;
            int end = 0;
            // Only the found report is used here; start and end are outputs that are left unread.
            synop.FindReport(bulletin, caret, report, start, end);
            synop.Decode(report);
        }
    }
    state.SetItemsProcessed(state.iterations() * carets.size());
}
BENCHMARK(BM_FindAndDecode)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
