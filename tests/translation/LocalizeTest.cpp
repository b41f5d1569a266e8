/*
 * Tests TLocalize, which chooses a language file from the stored setting or the system language,
 * reads it into Entries and looks texts up by key. Each test writes its own .trf files into a
 * temporary program folder, uses temporary settings and records user messages through
 * RecordingNotifier. The fixture sets system language ID 9 first, and some tests change it before
 * building the table. Construction already picks and loads a language; SetLanguage only stores the
 * choice, and LoadLanguage reloads.
 */
#include "translation/Localize.h"
#include "platform/LocaleFacts.h"
#include "platform/Registry.h"
#include "support/GlobalState.h"
#include "support/RecordingNotifier.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace {
QString StoredLanguage()
{
    // Reads the language choice stored under the current user's locales key.
    QString value;
    ReadRegKeySZ(RegRoot::CurrentUser, kLocalesKey, "CurrentLanguage", value);
    return value;
}

class LocalizeTest : public CoreFixture
{
protected:
    void SetUp() override { SetSystemLanguageIdForTests(9); }

    TempFolder program;
    TempSettings settings;
    RecordingNotifier notifier;
};
} // namespace

TEST_F(LocalizeTest, LineRules)
{
    // The file mixes LF, CR and CR LF line ends, and its last line has none.
    program.Write("English.trf", "OK=Ok\r\n"
                                 "Spaced = Ok\r\n"
                                 "PRGNAME=A\n"
                                 "PRGNAME=B\r"
                                 "WWW=a=b\n"
                                 "no equals sign here\n"
                                 "Empty=\n"
                                 "Umlaut=Wetterempf\xE4nger\n"
                                 "=nameless\n"
                                 "Last=no line end");
    TLocalize table(program.Path());
    struct Case
    {
        const char* key;
        QString text;
    };
    // Keys match ignoring case ("ok"). Blanks belong to key and text, so "Spaced = Ok" defines
    // "Spaced " with " Ok". The first of two PRGNAME lines wins, and only the first '=' splits
    // "a=b". A line starting with '=' gives the empty key, and a missing key gives "".
    const Case cases[] = {
        {"OK", "Ok"},
        {"ok", "Ok"},
        {"Spaced", ""},
        {"Spaced ", " Ok"},
        {"PRGNAME", "A"},
        {"WWW", "a=b"},
        {"no equals sign here", ""},
        {"Empty", ""},
        {"Umlaut", QString::fromUtf8("Wetterempfänger")},
        {"", "nameless"},
        {"Last", "no line end"},
        {"Missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Translate(c.key), c.text) << c.key;
    EXPECT_TRUE(notifier.messages.isEmpty());
    // The name is the file name without ".trf".
    EXPECT_EQ(table.CurrentLanguageName(), "English");
}

TEST_F(LocalizeTest, LineEndsAndZeroByte)
{
    // The explicit length 22 keeps the zero byte and "E=5\n" behind it in the file. Reading stops
    // at the zero. "\n\r" after B=2 counts as two line ends and gives an empty entry, while "\r\n"
    // counts as one, and E is never read.
    program.Write("English.trf", QByteArray("A=1\rB=2\n\rC=3\r\nD=4\0E=5\n", 22));
    TLocalize table(program.Path());
    EXPECT_EQ(table.Entries, (QList<QByteArray>{"A=1", "B=2", "", "C=3", "D=4"}));
    EXPECT_EQ(table.Translate("E"), "");
}

TEST_F(LocalizeTest, DefaultFileFromSystemLanguage)
{
    struct Case
    {
        quint16 id;
        const char* file;
    };
    // 0x080A still maps to Espanol; IDs without a mapping, such as 0x0411 and 0, give English.
    const Case cases[] = {{0x0407, "Deutsch.trf"},  {0x0409, "English.trf"},    {0x080A, "Espanol.trf"},
                          {0x040C, "Francais.trf"}, {0x0413, "Nederlands.trf"}, {0x0411, "English.trf"},
                          {0, "English.trf"}};
    for (const Case& c : cases)
        EXPECT_EQ(TLocalize::DefaultLanguageFile(c.id), c.file) << c.id;
}

TEST_F(LocalizeTest, FirstStartTakesSystemLanguageAndStoresIt)
{
    program.Write("Deutsch.trf", "OK=Gut\n");
    program.Write("English.trf", "OK=Ok\n");
    // With nothing stored, the system's 0x0407 selects Deutsch.trf, and that choice is written to
    // the settings.
    SetSystemLanguageIdForTests(0x0407);
    TLocalize table(program.Path());
    EXPECT_EQ(table.Translate("OK"), "Gut");
    EXPECT_EQ(StoredLanguage(), "Deutsch.trf");
    EXPECT_TRUE(notifier.messages.isEmpty());
    // The files are listed sorted by name.
    EXPECT_EQ(table.LanguageFiles, (QStringList{"Deutsch.trf", "English.trf"}));
}

TEST_F(LocalizeTest, MissingDefaultFallsBackToFirstFileWithMessage)
{
    program.Write("Nederlands.trf", "OK=Goed\n");
    program.Write("Deutsch.trf", "OK=Gut\n");
    SetSystemLanguageIdForTests(0x0411); // Japanese
    // English.trf, the default for this ID, is missing, so the first file by name is used and
    // stored, with one message. Writing Nederlands first shows that the order comes from the
    // names.
    TLocalize table(program.Path());
    EXPECT_EQ(notifier.messages, QStringList{"Error: File English.trf missing. Used Deutsch.trf instead."});
    EXPECT_EQ(table.Translate("OK"), "Gut");
    EXPECT_EQ(StoredLanguage(), "Deutsch.trf");
}

TEST_F(LocalizeTest, StoredChoiceMatchesIgnoringCase)
{
    program.Write("Deutsch.trf", "OK=Gut\n");
    program.Write("English.trf", "OK=Ok\n");
    // The stored name differs from the file's name only in case.
    WriteRegKeySZ(RegRoot::CurrentUser, kLocalesKey, "CurrentLanguage", "deutsch.trf");
    TLocalize table(program.Path());
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(table.Translate("OK"), "Gut");
    // The stored spelling is kept as it is, and the language name is taken from it.
    EXPECT_EQ(table.LanguageFile, "deutsch.trf");
    EXPECT_EQ(table.CurrentLanguageName(), "deutsch");
}

TEST_F(LocalizeTest, SetLanguageThenLoad)
{
    program.Write("Deutsch.trf", "OK=Gut\n");
    program.Write("English.trf", "OK=Ok\n");
    TLocalize table(program.Path());
    EXPECT_EQ(table.Translate("OK"), "Ok");
    table.SetLanguage("Deutsch.trf");
    EXPECT_EQ(table.Translate("OK"), "Ok"); // not reloaded yet
    // SetLanguage already writes the choice to the settings.
    EXPECT_EQ(StoredLanguage(), "Deutsch.trf");
    table.LoadLanguage();
    EXPECT_EQ(table.Translate("OK"), "Gut");
}

TEST_F(LocalizeTest, NoLanguageFiles)
{
    // Only .trf files count.
    program.Write("readme.txt", "OK=no\n");
    TLocalize table(program.Path());
    EXPECT_EQ(notifier.messages, QStringList{"Error: No language files found."});
    EXPECT_EQ(table.Translate("OK"), "");
    EXPECT_EQ(table.CurrentLanguageName(), "");
    EXPECT_EQ(table.LanguageFile, "");
}

TEST_F(LocalizeTest, LanguageName)
{
    EXPECT_EQ(TLocalize::LanguageName("Nederlands.trf"), "Nederlands");
    EXPECT_EQ(TLocalize::LanguageName("a.b.trf"), "a.b");
    EXPECT_EQ(TLocalize::LanguageName("plain"), "plain");
    EXPECT_EQ(TLocalize::LanguageName("C:\\x\\Deutsch.trf"), "Deutsch");
    EXPECT_EQ(TLocalize::LanguageName("/opt/x/English.trf"), "English");
}

TEST_F(LocalizeTest, BadFilesDoNotHurt)
{
    QByteArray binary;
    // 4096 bytes of a fixed arithmetic pattern; whatever they hold, loading them must neither fail
    // nor report.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) & 0xFF));
    program.Write("Binary.trf", binary);
    QByteArray many;
    for (int i = 0; i < 1000000; ++i)
        many.append("k").append(QByteArray::number(i)).append("=v\n");
    program.Write("English.trf", many);
    program.Write("Nothing.trf", QByteArray(100000, 'x'));
    TLocalize table(program.Path());
    EXPECT_EQ(table.Entries.size(), 1000000);
    // A million entries are loaded, and the lookup of "K999999" finds "k999999" because case is
    // ignored.
    EXPECT_EQ(table.Translate("K999999"), "v");
    table.SetLanguage("Binary.trf");
    table.LoadLanguage();
    table.SetLanguage("Nothing.trf");
    table.LoadLanguage();
    // A file of 100000 'x' with no line end and no '=' defines nothing.
    EXPECT_EQ(table.Translate("x"), "");
    // Unusable content raises no message.
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// Settings that cannot be written are told once, in the user's language,
// with where they should have gone; a language file of an older release
// without the text tells it in English.
TEST_F(LocalizeTest, UnwritableSettingsStillLoadTheDefaultAndSaySoInTheLanguage)
{
    program.Write("English.trf", "OK=Ok\n");
    program.Write("Deutsch.trf", "OK=Gut\nFormLangSel.SettingsNotWritable=Nicht in %1 gespeichert.\n");
    program.Write("blocker", "x");
    // A plain file given as the settings folder makes every settings write fail.
    SetRegistryFolderForTests(program.FilePath("blocker"));
    SetSystemLanguageIdForTests(9);
    TLocalize table(program.Path());
    // The default language still loads.
    EXPECT_EQ(table.Translate("OK"), "Ok");
    ASSERT_EQ(notifier.messages.size(), 1);
    // English.trf lacks the SettingsNotWritable text, so the message falls back to English and
    // names the blocked path.
    EXPECT_TRUE(notifier.messages[0].startsWith("The settings could not be written to "));
    EXPECT_TRUE(notifier.messages[0].contains("blocker"));
    table.SetLanguage("Deutsch.trf");
    table.LoadLanguage();
    ASSERT_EQ(notifier.messages.size(), 2);
    // After switching to Deutsch, its own text is used, with %1 replaced by the path.
    EXPECT_TRUE(notifier.messages[1].startsWith("Nicht in ")) << notifier.messages[1].toStdString();
    EXPECT_TRUE(notifier.messages[1].contains("blocker"));
}
