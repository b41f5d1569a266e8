#include "receiver/drivers/SerialPortDriver.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// A pseudo-terminal pair: the driver opens the named side, the test plays the
// receiver on the other.
struct Pty
{
    Pty()
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, name, &raw, nullptr) == 0)
            path = name;
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    QByteArray ReadAll() const
    {
        QByteArray out;
        char buf[256];
        fcntl(master, F_SETFL, O_NONBLOCK);
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            out.append(buf, n);
        return out;
    }
    int master = -1;
    int slave = -1;
    QString path;
};
} // namespace

TEST(SerialPortDriver, NamedPseudoTerminalCountsAsTheReceiver)
{
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    SerialPortDriver driver(pty.path);
    quint32 handle = 0;
    ASSERT_EQ(driver.OpenBySerialNumber("QMXR7305", &handle), 0);
    quint32 second = 0;
    EXPECT_NE(driver.OpenBySerialNumber("QMXR7305", &second), 0); // one open at a time

    // Configuration as the receiver link does it: a pseudo-terminal has no
    // modem lines, and the DTR/DSR handshake is the kernel's business.
    EXPECT_EQ(driver.SetBaudRate(handle, 460800), 0);
    EXPECT_EQ(driver.SetDataCharacteristics(handle, 8, 0, 0), 0);
    EXPECT_EQ(driver.SetDtr(handle), 0);
    EXPECT_EQ(driver.SetFlowControl(handle, 512, 17, 19), 0);
    EXPECT_EQ(driver.SetTimeouts(handle, 200, 200), 0);

    char serial[101], description[101];
    ASSERT_EQ(driver.GetDeviceInfo(handle, serial, description), 0);
    EXPECT_STREQ(serial, "QMXR7305");
    EXPECT_NE(QByteArray(description).indexOf("ORVEKAN"), -1);

    const quint8 command[] = {'v'};
    quint32 written = 0;
    ASSERT_EQ(driver.Write(handle, command, 1, &written), 0);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(pty.ReadAll(), QByteArray("v"));

    ASSERT_EQ(::write(pty.master,
                      "\x16"
                      "abc",
                      4),
              4);
    quint32 queued = 0;
    for (int i = 0; i < 50 && queued < 4; ++i)
        ASSERT_EQ(driver.GetQueueStatus(handle, &queued), 0);
    EXPECT_EQ(queued, 4u);
    quint8 reply[8] = {};
    quint32 delivered = 0;
    ASSERT_EQ(driver.Read(handle, reply, 4, &delivered), 0);
    EXPECT_EQ(delivered, 4u);
    EXPECT_EQ(reply[0], 0x16);

    // Nothing more comes: the read gives up after its time-out with what it has.
    driver.SetTimeouts(handle, 20, 20);
    ASSERT_EQ(driver.Read(handle, reply, 1, &delivered), 0);
    EXPECT_EQ(delivered, 0u);

    EXPECT_EQ(driver.Close(handle), 0);
    EXPECT_NE(driver.Close(handle), 0);
}

TEST(SerialPortDriver, NoPortNoDevice)
{
    SerialPortDriver missing("/dev/nimbolo-does-not-exist");
    quint32 handle = 0;
    EXPECT_NE(missing.OpenBySerialNumber("QMXR7305", &handle), 0);
    SerialPortDriver search;
    EXPECT_NE(search.OpenBySerialNumber("QMXR7305", &handle), 0); // no USB here
    quint8 b[1];
    quint32 n = 0;
    EXPECT_NE(search.Read(1, b, 1, &n), 0);
}

// Qt lists udev's description one byte per letter: UTF-8 read as Latin-1,
// with "\xNN" escapes where udev keeps bytes out of names.
TEST(SerialPortDriver, UdevDescriptionsBecomeWindows1252)
{
    struct Case
    {
        const char* name;
        QString listed;
        QByteArray expected;
    };
    const Case cases[] = {
        {"UTF-8 umlaut", QString::fromLatin1("Wetterempf\xC3\xA4nger"), "Wetterempf\xE4nger"},
        {"escaped blank", QString::fromLatin1("ORVEKAN\\x20Nimbolo"), "ORVEKAN Nimbolo"},
        {"escaped UTF-8", QString::fromLatin1("Wetterempf\\xc3\\xa4nger"), "Wetterempf\xE4nger"},
        {"euro sign", QString::fromLatin1("5\\x20\xE2\x82\xAC"), "5 \x80"},
        {"outside the code page", QString::fromLatin1("\xCE\xA9x"), "?x"},
        {"not an escape", QString::fromLatin1("a\\xZ1\\x2"), "a\\xZ1\\x2"},
        {"not UTF-8: one byte, one letter", QString::fromLatin1("Empf\xE4nger"), "Empf\xE4nger"},
        {"decoded already", QStringLiteral("Wetterempfänger Ω"), "Wetterempf\xE4nger ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UdevTextToAnsi(c.listed), c.expected) << c.name;
}
