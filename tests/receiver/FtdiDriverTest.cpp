#include "receiver/drivers/FtdiDriver.h"
#include "FakeFtdiCalls.h"
#include "ReceiverFixture.h"

namespace {

// A USB string descriptor as a device sends it: length, type 3, UTF-16LE.
QByteArray StringDescriptor(const QString& text)
{
    QByteArray d;
    d.append(static_cast<char>(2 + 2 * text.size()));
    d.append('\x03');
    for (const QChar c : text) {
        d.append(static_cast<char>(c.unicode() & 0xFF));
        d.append(static_cast<char>(c.unicode() >> 8));
    }
    return d;
}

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

TEST(UsbStringDescriptor, BecomesWindows1252)
{
    struct Case
    {
        const char* name;
        QByteArray descriptor;
        QByteArray expected;
    };
    QByteArray longer = StringDescriptor(QStringLiteral("ORVEKAN"));
    longer[0] = 2 + 2 * 3; // the device's length counts, not what the buffer holds
    QByteArray odd = StringDescriptor(QStringLiteral("AB"));
    odd[0] = 5; // half a character at the end
    QByteArray padded = StringDescriptor(QStringLiteral("AB")) + QByteArray(4, '\0');
    padded[0] = static_cast<char>(padded.size());
    QByteArray notAString = StringDescriptor(QStringLiteral("AB"));
    notAString[1] = 1;
    const Case cases[] = {
        {"umlaut", StringDescriptor(QStringLiteral("Wetterempfänger")), "Wetterempf\xE4nger"},
        {"ascii", StringDescriptor(QStringLiteral("ORVEKAN Nimbolo")), "ORVEKAN Nimbolo"},
        {"euro sign has a byte", StringDescriptor(QStringLiteral("5 €")), "5 \x80"},
        {"outside the code page", StringDescriptor(QStringLiteral("Ωx")), "?x"},
        {"length from the descriptor", longer, "ORV"},
        {"odd length", odd, "A"},
        {"zero padding", padded, "AB"},
        {"wrong type", notAString, ""},
        {"too short", QByteArray("\x02", 1), ""},
        {"empty", QByteArray(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsbStringDescriptorToAnsi(c.descriptor), c.expected) << c.name;
}

// The driver over a pretend converter on the virtual clock.
class FtdiSeamTest : public ReceiverFixture
{
protected:
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        state->converters = {{"OTHER001", StringDescriptor(QStringLiteral("Something else"))},
                             {"QMXR7305", StringDescriptor(QStringLiteral("Wetterempfänger"))}};
        driver = std::make_unique<FtdiDriver>(std::make_unique<FakeFtdiCalls>(state, clock));
    }
    void TearDown() override
    {
        SetUsbDriver(nullptr);
        driver.reset();
        ReceiverFixture::TearDown();
    }
    quint32 OpenReceiverChannel()
    {
        quint32 handle = 0;
        EXPECT_EQ(driver->OpenBySerialNumber("QMXR7305", &handle), 0);
        return handle;
    }
    QByteArray Read(quint32 handle, quint32 count, bool succeeds = true)
    {
        QByteArray bytes(static_cast<qsizetype>(count), '\0');
        quint32 delivered = 99;
        EXPECT_EQ(driver->Read(handle, reinterpret_cast<quint8*>(bytes.data()), count, &delivered) == 0,
                  succeeds);
        bytes.truncate(delivered);
        return bytes;
    }
    quint32 Queued(quint32 handle)
    {
        quint32 count = 99;
        EXPECT_EQ(driver->GetQueueStatus(handle, &count), 0);
        return count;
    }

    std::shared_ptr<FakeFtdiState> state = std::make_shared<FakeFtdiState>();
    std::unique_ptr<FtdiDriver> driver;
};

TEST_F(FtdiSeamTest, TheReceiverIsFoundByItsGermanDescription)
{
    SetUsbDriver(driver.get());
    EXPECT_TRUE(store->DetectReceiver());
    EXPECT_EQ(DeviceDescription, QByteArray("Wetterempf\xE4nger"));
    EXPECT_EQ(state->closeCalls, 1); // detecting closes the channel again

    quint32 handle = OpenReceiverChannel();
    EXPECT_EQ(state->openIndex, 1);
    char serial[101], description[101];
    ASSERT_EQ(driver->GetDeviceInfo(handle, serial, description), 0);
    EXPECT_STREQ(serial, "QMXR7305");
    EXPECT_STREQ(description, "Wetterempf\xE4nger");
    quint32 second = 0;
    EXPECT_NE(driver->OpenBySerialNumber("QMXR7305", &second), 0); // one channel at a time
    EXPECT_EQ(driver->Close(handle), 0);
    EXPECT_NE(driver->Close(handle), 0);

    // Not on the bus: nothing opened, the library's context freed.
    state->converters.removeLast();
    const int closes = state->closeCalls;
    EXPECT_NE(driver->OpenBySerialNumber("QMXR7305", &handle), 0);
    EXPECT_EQ(state->closeCalls, closes + 1);
}

TEST_F(FtdiSeamTest, ReadWaitsForTheCountAndKeepsWhatIsLeft)
{
    const quint32 handle = OpenReceiverChannel();
    state->arrivals = {{0, "ab"}, {40, "cdef"}};
    EXPECT_EQ(Read(handle, 3), "abc");
    EXPECT_GE(Now(), 40); // waited for the second chunk
    EXPECT_LT(Now(), 45);
    // What the converter holds counts as queued, and is then kept by the driver.
    EXPECT_EQ(Queued(handle), 3u);
    const qint64 before = Now();
    EXPECT_EQ(Read(handle, 2), "de");
    EXPECT_EQ(Now(), before); // no waiting for what is already there

    // Queued counts the driver's bytes and what reached the converter since.
    state->arrivals = {{Now(), "gh"}};
    EXPECT_EQ(Queued(handle), 3u);
    EXPECT_EQ(Read(handle, 3), "fgh");
    EXPECT_EQ(Queued(handle), 0u);
}

TEST_F(FtdiSeamTest, ReadGivesUpAfterTheReadTimeOut)
{
    const quint32 handle = OpenReceiverChannel();
    EXPECT_EQ(state->usbReadTimeout, 1000); // opened with 1 s each way
    EXPECT_EQ(state->usbWriteTimeout, 1000);

    ASSERT_EQ(driver->SetTimeouts(handle, 150, 20), 0);
    EXPECT_EQ(state->usbReadTimeout, 150);
    EXPECT_EQ(state->usbWriteTimeout, 20);
    state->arrivals = {{10, "xyz"}, {500, "late"}};
    const qint64 start = Now();
    EXPECT_EQ(Read(handle, 16), "xyz");
    EXPECT_GE(Now() - start, 150);
    EXPECT_LT(Now() - start, 160);

    // libusb takes 0 as "wait for ever"; a time-out of 0 never means that.
    ASSERT_EQ(driver->SetTimeouts(handle, 0, 0), 0);
    EXPECT_EQ(state->usbReadTimeout, 1);
    EXPECT_EQ(state->usbWriteTimeout, 1);
    EXPECT_EQ(Read(handle, 4), "");
}

TEST_F(FtdiSeamTest, ReadErrorsPurgesAndWrites)
{
    const quint32 handle = OpenReceiverChannel();
    state->arrivals = {{0, "abcd"}};
    EXPECT_EQ(Read(handle, 1), "a");
    ASSERT_EQ(Queued(handle), 3u);

    // Purging the transmit side leaves what was received.
    ASSERT_EQ(driver->Purge(handle, 2), 0);
    EXPECT_EQ(state->transmitPurges, 1);
    EXPECT_EQ(state->receivePurges, 0);
    EXPECT_EQ(Queued(handle), 3u);

    // A USB error ends the read with what the driver already held.
    state->readFails = true;
    EXPECT_EQ(Read(handle, 8, false), "bcd");
    EXPECT_NE(driver->GetQueueStatus(handle, nullptr), 0);
    state->readFails = false;

    state->arrivals = {{Now(), "stale"}};
    ASSERT_EQ(Read(handle, 1), "s");
    ASSERT_EQ(Queued(handle), 4u);          // "tale", now held by the driver
    ASSERT_EQ(driver->Purge(handle, 1), 0); // the receive side: the driver's bytes too
    EXPECT_EQ(state->receivePurges, 1);
    EXPECT_EQ(Queued(handle), 0u);

    const quint8 command[] = {'l'};
    quint32 written = 0;
    ASSERT_EQ(driver->Write(handle, command, 1, &written), 0);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(state->written, "l");
}

} // namespace
