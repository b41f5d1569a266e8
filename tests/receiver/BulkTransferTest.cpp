#include "ReceiverFixture.h"
#include "support/TestFolders.h"

#include <QDir>

namespace {

// The store's bulk transfers against the model: what the model puts on the
// wire is what the store expects to read.
class BulkTransferTest : public ReceiverFixture
{
};

TEST_F(BulkTransferTest, ReadOutOfTheDemoMemoryFilesEveryBulletin)
{
    const QString folder = RuntimeFile("demo");
    if (!QDir(folder).exists())
        GTEST_SKIP() << "no demo bulletins in this build";
    const int loaded = sim.LoadMessagesFromFolder(folder);
    ASSERT_GT(loaded, 0);
    MemoryPagesInUse = sim.PagesInUse();
    ActiveSlotCount = kSlotCount; // count every slot

    const qint64 start = Now();
    EXPECT_NE(store->ReadDataNimbolo(statusBar), -1);
    int filed = 0;
    for (int type = 1; type <= kTypeCount; ++type)
        filed += store->FilledSlotCount(type);
    EXPECT_EQ(filed, loaded);
    EXPECT_FALSE(sim.IsOpen());
    // At the line's pace, plus the wait for the short last chunk.
    EXPECT_GE(Now() - start,
              static_cast<qint64>(sim.MemoryImage().size() / SimulatedReceiver::kLineBytesPerMs));

    // The same memory again adds nothing.
    EXPECT_EQ(store->ReadDataNimbolo(statusBar), -1);
}

TEST_F(BulkTransferTest, NewMessageIsFetchedAndFiled)
{
    sim.ReceiveMessage("ZCZC 5\nFQEN50 EDZW 161200\nNORTH SEA\nWIND W 5");
    ASSERT_TRUE(store->QueryNewMessage());
    EXPECT_EQ(store->GetNewMessage(statusBar), 4);
    EXPECT_EQ(store->Messages[4][1], TLines({"ZCZC 5", "FQEN50 EDZW 161200", "NORTH SEA", "WIND W 5"}));
    EXPECT_FALSE(store->QueryNewMessage());
}

TEST_F(BulkTransferTest, LateOrMissingReceiverTransfersNothing)
{
    sim.SetMessages({"ZCZC 5\nFQEN50 EDZW 161200\nNORTH SEA"});
    MemoryPagesInUse = 512;
    sim.InjectFault(SimulatedReceiver::Fault::LateReply);
    EXPECT_EQ(store->ReadDataNimbolo(statusBar), -1);
    EXPECT_EQ(store->FilledSlotCount(4), 0);
    sim.ClearFaults();
    sim.InjectFault(SimulatedReceiver::Fault::Absent);
    EXPECT_EQ(store->GetNewMessage(statusBar), -1);
    EXPECT_TRUE(sim.Written().right(1) == "d");
}

} // namespace
