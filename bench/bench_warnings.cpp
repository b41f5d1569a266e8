// The warnings board fed with many bulletins, as the archive and a long run
// bring them: WODL45 every hour, warnings coming and going, other types
// between them.
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "store/WetterData.h"
#include "warnings/WarningBoard.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {
// One bulletin as it is handed to WarningBoard::Add: its lines, its type heading and its reception
// time.
struct Fed
{
    QList<QByteArray> lines;
    QByteArray type;
    QDateTime received;
};

QList<QByteArray> Wodl45(const QDateTime& heading, int step)
{
    // step chooses the situation. Multiples of 3 carry no warning; the other steps warn, with
    // steps of 5 modulo 6 at storm strength. Step 4 is strong wind, 5 is storm and 6 is no
    // warning.
    const bool warned = step % 3 != 0;
    const QByteArray kind = step % 6 == 5 ? "STURM-Warnung" : "STARKWIND-Warnung";
    QList<QByteArray> lines{"ZCZC " + QByteArray::number(step % 1000),
                            "WODL45 EDZW " + heading.toString(QStringLiteral("ddhhmm")).toLatin1(),
                            "",
                            "STRONG WIND, GALE AND STORM WARNINGS FOR SEA AREAS:",
                            "GERMAN BIGHT, WESTERN AND SOUTHERN BALTIC.",
                            "",
                            "GERMAN BIGHT:",
                            warned ? "SW 7 later." : "no warning.",
                            "",
                            "WESTERN BALTIC:",
                            "no warning.",
                            "",
                            "SOUTHERN BALTIC:",
                            "no warning.",
                            "",
                            "COASTAL AREA WARNINGS:",
                            "STARKWIND-, STURM- UND ORKANWARNUNGEN FUER DEUTSCHE KUESTEN.",
                            "",
                            "NR. " + QByteArray::number(100 + step)};
    // The issue time is 20 minutes before the heading, shown in Europe/Berlin local time as the
    // German text gives it.
    const QDateTime legal = heading.addSecs(-1200).toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    // Entry 0 is empty because Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday.
    static const char* const days[] = {"",           "Montag",  "Dienstag", "Mittwoch",
                                       "Donnerstag", "Freitag", "Samstag",  "Sonntag"};
    const QByteArray issued = "herausgegeben am " + QByteArray(days[legal.date().dayOfWeek()]) + ", den " +
                              legal.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + " um " +
                              legal.toString(QStringLiteral("hh:mm")).toLatin1() + " Uhr GZ";
    // A warned step gives a North Sea coast warning with five coastal sections, all with the same
    // wind text. Otherwise a cancellation text follows.
    if (warned) {
        lines << "Amtliche " + kind + " des Seewetterdienstes Hamburg"
              << "fuer die deutsche Nordseekueste" << issued << "";
        for (const char* section : {"Ostfriesische Kueste", "Elbmuendung", "Helgoland",
                                    "Nordfriesische Kueste", "Elbe von Hamburg bis Cuxhaven"})
            lines << QByteArray(section) + ":"
                  << ""
                  << "Suedwest 6 bis 7, dabei Boeen von 8 Beaufort.";
    } else {
        lines << "Amtliche Aufhebung / Meldung des Seewetterdienstes Hamburg"
              << "fuer die deutsche Nordseekueste" << issued << ""
              << "Fuer die deutsche Nordseekueste besteht keine Starkwind-, Sturm- oder"
              << "Orkanwarnung.";
    }
    // The Baltic coast part always says no warning, and NNNN closes the bulletin.
    lines << ""
          << ""
          << "NR. " + QByteArray::number(50 + step)
          << "Amtliche Aufhebung / Meldung des Seewetterdienstes Hamburg"
          << "fuer die deutsche Ostseekueste" << issued << ""
          << "Fuer die deutsche Ostseekueste besteht keine Starkwind-, Sturm- oder"
          << "Orkanwarnung."
          << ""
          << "Seewetterdienst Hamburg"
          << "NNNN";
    return lines;
}

// 10,000 bulletins as the catalogue's broadcast times bring them, day after
// day (about one in nine a WODL45, now and then a warning bulletin), in the
// order of their times.
QList<Fed> Bulletins()
{
    // One day's broadcast schedule: a minute of the day and a type heading per slot.
    struct Slot
    {
        int minute; // of the day, UTC
        QByteArray type;
    };
    QList<Slot> day;
    for (int type = 1; type <= kTypeCount; ++type) {
        // Each type's broadcast times are parsed into times of day, and the slots of all types are
        // merged into one day.
        const QList<QTime> times = warnings::ReceptionHealth::ParseSlots(TypeBroadcastTimes[type]);
        for (const QTime& t : times)
            day.append({t.hour() * 60 + t.minute(), QByteArray(TypeHeadings[type])});
    }
    // Sorting by minute puts a day's bulletins in time order. std::sort is not stable, so slots at
    // the same minute come in no set order.
    std::sort(day.begin(), day.end(), [](const Slot& a, const Slot& b) { return a.minute < b.minute; });
    QList<Fed> fed;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Whole days repeat until 10,000 bulletins exist; the break ends the last day part-way.
    for (int d = 0; fed.size() < 10000; ++d) {
        for (const Slot& slot : day) {
            if (fed.size() == 10000)
                break;
            const QDateTime heading = start.addDays(d).addSecs(qint64(slot.minute) * 60);
            // Every bulletin is received five minutes after its heading.
            const QDateTime received = heading.addSecs(300);
            const QByteArray ddhhmm = heading.toString(QStringLiteral("ddhhmm")).toLatin1();
            // A WODL45 slot gets the full warning bulletin, with step equal to the number fed so
            // far. Other types get a four-line stub.
            if (slot.type == "WODL45")
                fed.append({Wodl45(heading, int(fed.size())), slot.type, received});
            else
                fed.append({{"ZCZC 2", slot.type + " EDZW " + ddhhmm,
                             "TEXT " + QByteArray::number(fed.size()), "NNNN"},
                            slot.type,
                            received});
        }
    }
    return fed;
}

void BM_FeedBoard10000(benchmark::State& state)
{
    QTemporaryDir settings;
    // The settings for this run go to a temporary folder.
    SetRegistryFolderForTests(settings.path());
    const QList<Fed> fed = Bulletins();
    VirtualClock clock;
    // The virtual clock starts at the last reception time, so every fed bulletin lies at or before
    // the board's now.
    clock.SetStartUtc(fed.last().received);
    SetClock(&clock);
    for (auto _ : state) {
        // A fresh board in each iteration files all 10,000 bulletins from empty.
        warnings::WarningBoard board;
        for (const Fed& f : fed)
            board.Add(f.lines, f.type, warnings::Arrival::Live, f.received);
        benchmark::DoNotOptimize(board.Rows().size());
    }
    state.SetItemsProcessed(state.iterations() * fed.size());
    SetClock(nullptr);
}
BENCHMARK(BM_FeedBoard10000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
