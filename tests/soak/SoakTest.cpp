// Ten thousand bulletins through the simulated receiver on virtual time, the
// way the poll loop fetches them, with heading changes and random faults. The
// store must keep its promises all along and its memory must stay flat.
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <memory>

namespace {
qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

QByteArray Bulletin(QRandomGenerator& random, int n)
{
    const int type = random.bounded(1, kTypeCount + 3); // two beyond the catalogue: unknown headings
    const QByteArray heading =
        type <= kTypeCount ? QByteArray(TypeHeadings[type]) : QByteArray("SMDL0") + QByteArray::number(type);
    QByteArray text = "ZCZC " + QByteArray::number(n) + "\r\n" + heading + " EDZW " +
                      QByteArray::number(100000 + random.bounded(900000)) + "\r\n";
    const int lines = random.bounded(2, 40);
    for (int i = 0; i < lines; ++i)
        text += "Sea area " + QByteArray::number(random.bounded(100)) + ": south-west 5, later 6.\r\n";
    // Now and then a repeat of an earlier issue: first ten lines the same.
    return text;
}

void CheckStore(const TWetterData& store)
{
    for (int t = 1; t <= kTypeCount; ++t) {
        bool gap = false;
        for (int s = 1; s <= kSlotCount; ++s) {
            const TLines& m = store.Messages[t][s];
            if (m.isEmpty()) {
                gap = true;
                continue;
            }
            ASSERT_FALSE(gap) << "gap before slot " << s << " of type " << t;
            ASSERT_GE(m.size(), 3);
            for (int o = s + 1; o <= kSlotCount; ++o) {
                const TLines& other = store.Messages[t][o];
                const qsizetype n = std::min<qsizetype>({10, m.size(), other.size()});
                if (n > 0) {
                    ASSERT_NE(m.mid(0, n), other.mid(0, n)) << "repeat in type " << t;
                }
            }
        }
    }
}
} // namespace

TEST(Soak, TenThousandBulletinsWithFaults)
{
    ResetCoreGlobals();
    TempFolder data;
    DataFolder = data.Path();
    VirtualClock clock;
    SimulatedReceiver sim(clock, 7);
    sim.SetPaced(false);
    SetClock(&clock);
    SetUsbDriver(&sim);
    auto store = std::make_unique<TWetterData>();
    WetterData = store.get();
    store->AutoSaveSetting = [] { return true; };
    store->FirmwareVersion = 22;
    PlainStatusBar status;
    QRandomGenerator random(2024);

    QByteArray previous;
    qint64 residentAt2000 = 0;
    int filed = 0;
    for (int n = 0; n < 10000; ++n) {
        const QByteArray bulletin = (n > 0 && random.bounded(10) == 0) ? previous : Bulletin(random, n);
        previous = bulletin;
        sim.SetReceivingHeading(bulletin.mid(bulletin.indexOf('\n') + 1, 6));
        QByteArray heading;
        store->QueryReceivingHeading(heading);

        sim.ClearFaults();
        switch (random.bounded(12)) {
        case 0:
            sim.InjectFault(SimulatedReceiver::Fault::UnplugAfterBytes, random.bounded(200));
            break;
        case 1:
            sim.InjectFault(SimulatedReceiver::Fault::LateReply);
            break;
        case 2:
            sim.InjectFault(SimulatedReceiver::Fault::ShortReply);
            break;
        case 3:
            sim.InjectFault(SimulatedReceiver::Fault::Absent);
            break;
        default:
            break;
        }
        sim.ReceiveMessage(bulletin);
        sim.SetReceivingHeading(QByteArray());
        if (store->QueryNewMessage() || random.bounded(4) == 0)
            filed += store->GetNewMessage(status) != -1;
        sim.SetPresent(true);
        sim.SetMessages({}); // the receiver's own memory is not under test here

        if (n % 1000 == 999) {
            CheckStore(*store);
            if (HasFatalFailure())
                break;
        }
        if (n == 2000)
            residentAt2000 = ResidentKiB();
    }
    const qint64 residentAtEnd = ResidentKiB();
    EXPECT_GT(filed, 5000);
    CheckStore(*store);
    // Flat: the last 8000 bulletins may not grow the process by more than a
    // few MiB (allocator slack), whatever they held. AddressSanitizer keeps
    // freed memory in quarantine, so there the figure says nothing.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(residentAtEnd - residentAt2000, 8 * 1024)
        << residentAt2000 << " KiB -> " << residentAtEnd << " KiB";
#else
    (void)residentAtEnd;
    (void)residentAt2000;
#endif

    // The archive keeps exactly what the store holds.
    ASSERT_TRUE(store->SaveArchive());
    TWetterData reloaded;
    reloaded.LoadArchive();
    for (int t = 1; t <= kTypeCount; ++t)
        for (int s = 1; s <= kSlotCount; ++s)
            EXPECT_EQ(reloaded.Messages[t][s], store->Messages[t][s]);

    ResetCoreGlobals();
}
