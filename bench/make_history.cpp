// Writes a generated history of COUNT bulletins (the broadcast schedule from
// START on) for the benchmarks and for looking at the History window:
//   make_history FILE COUNT [START_DATE]
// and prints how long it took and how large the file is per year.
#include "HistoryGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_history FILE COUNT [START_DATE]\n");
        return 2;
    }
    const int count = args[2].toInt();
    const QDate start = args.size() > 3 ? QDate::fromString(args[3], Qt::ISODate) : QDate(2022, 10, 1);
    HistoryGenerator generator(QStringLiteral(NIMBOLO_RUNTIME_DIR "/demo"),
                               QDateTime(start, QTime(0, 0), Qt::UTC));
    THistory history;
    if (!history.Open(args[1]))
        return 1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        if (history.Add(generator.Next()) == AddResult::Failed)
            return 1;
    history.Flush();
    const double seconds = timer.elapsed() / 1000.0;
    const double years = start.daysTo(generator.Day()) / 365.25;
    const double mb =
        QFileInfo(args[1]).size() / 1e6 + QFileInfo(args[1] + QStringLiteral("-wal")).size() / 1e6;
    std::printf("bulletins=%d seconds=%.1f years=%.2f size_mb=%.1f mb_per_year=%.1f\n", count, seconds, years,
                mb, years > 0 ? mb / years : 0.0);
    return 0;
}
