/*
 * Checks small platform helpers: splitting bytes into lines, converting between a single-byte code
 * page and Unicode, accepting web addresses, a key-value settings store, and picking a data
 * folder. The store and folder tests run in temporary folders or settings. The two "blocker" tests
 * put a plain file where a folder is expected, so creating or writing it fails and the fallback or
 * failure path is what gets checked.
 */
#include "platform/Ansi.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/TextLines.h"
#include "platform/WebAddress.h"
#include "support/TestFolders.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(TextLines, LineEndsAndZeroByte)
{
    struct Case
    {
        QByteArray in;
        QList<QByteArray> out;
    };
    // CRLF, a lone CR and a lone LF each end one line. "\n\r" counts as two ends, so an empty line
    // lies between. A zero byte ends the text, dropping "cd" and "ef". A final line end adds no
    // empty last line, and spaces are kept.
    const Case cases[] = {
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\rb\rc\r", {"a", "b", "c"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {QByteArray("ab\0cd\nef", 8), {"ab"}},
        {"", {}},
        {"\n", {""}},
        {" x = y ", {" x = y "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.in), c.out) << c.in.toStdString();
}

TEST(Ansi, AllBytesRoundTrip)
{
    QByteArray all;
    // Every byte value 0 to 255, so the round trip covers the whole table.
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
    EXPECT_EQ(FromAnsi(QByteArray("\xE4\x80")), QString::fromUtf8("ä€"));
    // ä maps to byte 0xE4; the umbrella has no byte in the table and becomes "?".
    EXPECT_EQ(ToAnsi(QString::fromUtf8("Wetterempfänger ☂")), QByteArray("Wetterempf\xE4nger ?"));
}

TEST(WebAddress, OnlyHttpAndHttpsPass)
{
    EXPECT_EQ(WebAddressOf("http://www.example.org").toString(), "http://www.example.org");
    EXPECT_EQ(WebAddressOf(" https://example.org/a?b=1 ").host(), "example.org");
    EXPECT_EQ(WebAddressOf("www.example.org").scheme(), "https");
    for (const char* bad : {"", "file:///etc/passwd", "/usr/bin/xterm", "xterm", "javascript:alert(1)",
                            "ftp://example.org", "C:\\Windows\\system32\\cmd.exe", "http://"})
        EXPECT_FALSE(WebAddressOf(bad).isValid()) << bad;
}

TEST(Registry, WriteReadDelete)
{
    TempSettings settings;
    QString value = "stale";
    // A missing value returns false and clears the output string.
    EXPECT_FALSE(ReadRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Top", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(WriteRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Top", "120"));
    EXPECT_TRUE(ReadRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Top", value));
    EXPECT_EQ(value, "120");
    EXPECT_TRUE(WriteRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Empty", ""));
    // An empty value is stored but reads as false; only RegValueExists tells it apart from an
    // absent one.
    EXPECT_FALSE(ReadRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Empty", value));
    EXPECT_TRUE(RegValueExists(RegRoot::CurrentUser, kSettingsKey, "Empty"));
    EXPECT_TRUE(DeleteRegValue(RegRoot::CurrentUser, kSettingsKey, "Top"));
    // Deleting a value that is already gone returns false.
    EXPECT_FALSE(DeleteRegValue(RegRoot::CurrentUser, kSettingsKey, "Top"));
    EXPECT_FALSE(RegValueExists(RegRoot::CurrentUser, kSettingsKey, "Top"));
}

TEST(Registry, UnwritableStoreFailsQuietly)
{
    TempFolder folder;
    folder.Write("blocker", "a file where the settings folder should be");
    // The store folder now points at a plain file, so creating it and writing into it fail.
    SetRegistryFolderForTests(folder.FilePath("blocker"));
    EXPECT_FALSE(WriteRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Top", "1"));
    EXPECT_FALSE(RegStoreWritable());
    QString value;
    EXPECT_FALSE(ReadRegKeySZ(RegRoot::CurrentUser, kSettingsKey, "Top", value));
    IsolateUserFolders();
}

TEST(Folders, FindFileIgnoringCase)
{
    TempFolder folder;
    folder.Write("LOGO.BMP", "x");
    // The lookup ignores case but returns the name as it is on disk; no match gives an empty
    // string.
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "logo.bmp"), folder.FilePath("LOGO.BMP"));
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "other.bmp"), "");
    // A writable program folder is used as the data folder itself.
    EXPECT_EQ(ChooseDataFolder(folder.Path()), folder.Path());
}

TEST(Folders, UnwritableProgramFolderKeepsDataInTheUserDataFolder)
{
    TempFolder folder;
    folder.Write("blocker", "x");
    // Nothing can be made under a file, so the choice falls back to a program-named folder under
    // XDG_DATA_HOME, which is created.
    const QString chosen = ChooseDataFolder(folder.FilePath("blocker") + "/");
    EXPECT_TRUE(chosen.endsWith("/PC Nimbolo/")) << chosen.toStdString();
    EXPECT_TRUE(chosen.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << chosen.toStdString();
    EXPECT_TRUE(QFileInfo(chosen).isDir());
}

TEST(Folders, AnInstalledProgramKeepsItsDataInTheUserDataFolderEvenForRoot)
{
    const struct
    {
        const char* folder;
        bool system;
    } cases[] = {
        {"/usr/share/pc-nimbolo/", true},  {"/usr/local/share/pc-nimbolo", true},
        {"/opt/pc-nimbolo/bin/", true},    {"/usr/../usr/share/x/", true},
        {"/home/skipper/nimbolo/", false}, {"/usrx/share/", false},
        {"/tmp/nimbolo/", false},
    };
    // Per the table, paths under /usr, /usr/local and /opt count as system, with ".." resolved
    // first; "/usrx" does not match, so the prefix must end at a path separator.
    for (const auto& c : cases)
        EXPECT_EQ(UnderSystemPrefix(QString::fromLatin1(c.folder)), c.system) << c.folder;
    // Root may write there; the data go to the user's data folder all the same.
    const QString chosen = ChooseDataFolder(QStringLiteral("/usr/share/pc-nimbolo/"));
    EXPECT_TRUE(chosen.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << chosen.toStdString();
}
