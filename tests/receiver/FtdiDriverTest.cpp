#include "receiver/drivers/FtdiDriver.h"
#include "ReceiverFixture.h"

namespace {

// Machines that run the tests have no receiver attached: the real driver must
// fail cleanly and leave nothing open.
class FtdiDriverTest : public ReceiverFixture
{
};

TEST_F(FtdiDriverTest, WithoutDeviceEveryOperationFails)
{
    FtdiDriver driver;
    quint32 handle = 0;
    ASSERT_NE(driver.OpenBySerialNumber("QMXR7305", &handle), 0);
    quint8 buffer[8] = {};
    quint32 n = 99;
    EXPECT_NE(driver.Read(handle, buffer, 8, &n), 0);
    EXPECT_EQ(n, 0u);
    n = 99;
    EXPECT_NE(driver.Write(handle, buffer, 8, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_NE(driver.SetBaudRate(handle, 460800), 0);
    EXPECT_NE(driver.Purge(handle, 2), 0);
    EXPECT_NE(driver.GetQueueStatus(handle, &n), 0);
    EXPECT_NE(driver.Close(handle), 0);
}

TEST_F(FtdiDriverTest, ChannelOperationsFailCleanly)
{
    FtdiDriver driver;
    SetUsbDriver(&driver);
    EXPECT_FALSE(store->DetectReceiver());
    EXPECT_EQ(Now(), 3 * 33);
    EXPECT_FALSE(store->OpenReceiver());
    EXPECT_EQ(store->QueryFirmwareVersion(), 0);
    EXPECT_EQ(store->QueuedByteCount(), -1);
}

} // namespace
