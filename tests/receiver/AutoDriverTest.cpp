/*
 * Checks that AutoDriver opens the receiver through its first driver when that one reaches it, and
 * otherwise through the second. Both ways use simulated receivers on one virtual clock. Each
 * simulator is wrapped in Borrowed, so AutoDriver owns only forwarding wrappers while the test
 * keeps and inspects the simulators themselves.
 */
#include "receiver/drivers/AutoDriver.h"
#include "platform/Clock.h"
#include "receiver/simulator/SimulatedReceiver.h"

#include <gtest/gtest.h>

namespace {
// Owns nothing: lets a test keep its simulated receivers while AutoDriver
// holds "drivers".
class Borrowed final : public UsbDriver
{
public:
    // Every override forwards unchanged to d_, so the referenced driver must outlive this wrapper;
    // here the simulators are locals declared before, and so outliving, the AutoDriver built from
    // them.
    explicit Borrowed(UsbDriver& d) : d_(d) {}
    int OpenBySerialNumber(const char* s, quint32* h) override { return d_.OpenBySerialNumber(s, h); }
    int Close(quint32 h) override { return d_.Close(h); }
    int Read(quint32 h, quint8* b, quint32 c, quint32* n) override { return d_.Read(h, b, c, n); }
    int Write(quint32 h, const quint8* b, quint32 c, quint32* n) override { return d_.Write(h, b, c, n); }
    int SetBaudRate(quint32 h, quint32 b) override { return d_.SetBaudRate(h, b); }
    int SetDataCharacteristics(quint32 h, quint8 a, quint8 b, quint8 c) override
    {
        return d_.SetDataCharacteristics(h, a, b, c);
    }
    int SetFlowControl(quint32 h, quint16 f, quint8 a, quint8 b) override
    {
        return d_.SetFlowControl(h, f, a, b);
    }
    int SetDtr(quint32 h) override { return d_.SetDtr(h); }
    int Purge(quint32 h, quint32 m) override { return d_.Purge(h, m); }
    int SetTimeouts(quint32 h, quint32 r, quint32 w) override { return d_.SetTimeouts(h, r, w); }
    int GetQueueStatus(quint32 h, quint32* c) override { return d_.GetQueueStatus(h, c); }
    int GetDeviceInfo(quint32 h, char* s, char* d) override { return d_.GetDeviceInfo(h, s, d); }

private:
    UsbDriver& d_;
};
} // namespace

TEST(AutoDriver, FallsBackToTheSerialPortWhenUsbCannotReachTheReceiver)
{
    VirtualClock clock;
    SimulatedReceiver usb(clock), serial(clock);
    usb.SetPaced(false);
    serial.SetPaced(false);
    // Only the serial simulator reports 31, so the reply byte read below shows which way the
    // exchange went.
    serial.SetFirmwareVersion(31);
    AutoDriver driver(std::make_unique<Borrowed>(usb), std::make_unique<Borrowed>(serial));

    // With USB absent the open must still succeed through the serial simulator. The 'v' it
    // receives and its one-byte reply of 31 both show that the serial way was taken.
    usb.InjectFault(SimulatedReceiver::Fault::Absent);
    quint32 handle = 0;
    ASSERT_EQ(driver.OpenBySerialNumber("QMXR7305", &handle), 0);
    ASSERT_EQ(driver.SetTimeouts(handle, 150, 150), 0);
    const quint8 v = 'v';
    quint32 n = 0;
    driver.Write(handle, &v, 1, &n);
    quint8 reply = 0;
    driver.Read(handle, &reply, 1, &n);
    EXPECT_EQ(reply, 31);
    EXPECT_EQ(serial.Written(), QByteArray("v"));
    EXPECT_EQ(driver.Close(handle), 0);

    // With the USB way open again, it is preferred.
    usb.ClearFaults();
    ASSERT_EQ(driver.OpenBySerialNumber("QMXR7305", &handle), 0);
    driver.Write(handle, &v, 1, &n);
    EXPECT_EQ(usb.Written(), QByteArray("v"));
    driver.Close(handle);

    // Neither reaches it.
    usb.InjectFault(SimulatedReceiver::Fault::Absent);
    serial.InjectFault(SimulatedReceiver::Fault::Absent);
    EXPECT_NE(driver.OpenBySerialNumber("QMXR7305", &handle), 0);
}
