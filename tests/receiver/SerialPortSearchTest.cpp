#include "receiver/drivers/SerialPortDriver.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Without a receiver the poll loop opens three times a tick; listing the
// system's ports each time cost 4 % of a core. The list is made again only
// when the USB serial ports by id change, or another serial number is asked.
TEST(SerialPortSearch, ThePortsAreListedAgainOnlyWhenTheUsbPortsChange)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "the USB serial ports by id are a Linux folder";
#endif
    TempFolder byId;
    int listings = 0;
    QString port; // what the system would find
    SerialPortDriver driver;
    driver.SetPortSearch({byId.Path(), [&](const QByteArray&) {
                              ++listings;
                              return port;
                          }});
    quint32 handle = 0;
    auto open = [&](const char* serial) { return driver.OpenBySerialNumber(serial, &handle) == 0; };

    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(open("QMXR7305"));
    EXPECT_EQ(listings, 1);

    // A receiver is plugged in: its pseudo-terminal stands for the port.
    int master = -1, slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
    port = QString::fromLocal8Bit(name);
    byId.Write("usb-ORVEKAN_Nimbolo_QMXR7305-if00-port0", "");
    ASSERT_TRUE(open("QMXR7305"));
    EXPECT_EQ(listings, 2);
    ASSERT_EQ(driver.Close(handle), 0);
    // The port found is kept while it opens.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(open("QMXR7305"));
        ASSERT_EQ(driver.Close(handle), 0);
    }
    EXPECT_EQ(listings, 2);

    // Another serial number is looked for afresh.
    port.clear();
    EXPECT_FALSE(open("QMXR7306"));
    EXPECT_EQ(listings, 3);
    EXPECT_FALSE(open("QMXR7306"));
    EXPECT_EQ(listings, 3);

    // Pulled out: the entry goes, and the list is made again, once.
    ::close(slave);
    ::close(master);
    ASSERT_TRUE(QFile::remove(byId.FilePath("usb-ORVEKAN_Nimbolo_QMXR7305-if00-port0")));
    EXPECT_FALSE(open("QMXR7305"));
    EXPECT_EQ(listings, 4);
    EXPECT_FALSE(open("QMXR7305"));
    EXPECT_EQ(listings, 4);
}
