/*
 * Checks the language files shipped in the source tree's data folder against the list of keys the
 * program reads. Each file is split into lines. Every line that has an '=' after at least one
 * character becomes a key and its text, and every required key must have a text that is not blank.
 * A few fixed texts and the CR LF line ends are checked as well.
 */
#include "platform/Ansi.h"
#include "platform/TextLines.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QStringList RequiredKeys()
{
    // 63 names here, plus the 20 weather types added below.
    QStringList keys{"OK",
                     "CANCEL",
                     "CLOSE",
                     "ERROR",
                     "PRGNAME",
                     "PRGNAMELONG",
                     "COPYRIGHT",
                     "WWW",
                     "AboutVersion",
                     "MainForm.AppRunning",
                     "MainForm.Akku",
                     "MainForm.CmdWait",
                     "MainForm.DeleteAllMessages",
                     "MainForm.DisconnectUnit",
                     "MainForm.Messages",
                     "MainForm.NoUnit",
                     "MainForm.Textfilter",
                     "MainForm.DruckenToolButton",
                     "MainForm.HilfeToolButton",
                     "MainForm.NewMessageAlarmingToolButton",
                     "MainForm.OeffnenToolButton",
                     "MainForm.SpeichernToolButton",
                     "MainForm.WeiterToolButton",
                     "MainForm.ZurueckToolButton",
                     "MainForm.zur_neuen_NachrichtToolButton",
                     "MainMenu.AusschaltenMenuItem",
                     "MainMenu.AutoSaveMenuItem",
                     "MainMenu.BeendenMenuItem",
                     "MainMenu.DeleteAllMessageMenuItem",
                     "MainMenu.DruckenMenuItem",
                     "MainMenu.EmpfangstestMenuItem",
                     "MainMenu.FirmwareVersionMenuItem",
                     "MainMenu.HilfeMenuItem",
                     "MainMenu.InfoMenuItem",
                     "MainMenu.MemLimitMenuItem",
                     "MainMenu.MenuItemDatei",
                     "MainMenu.NewMsgVordergrundMenuItem",
                     "MainMenu.OeffnenMenuItem",
                     "MainMenu.OptionenMenuItem",
                     "MainMenu.PcNimboloHilfe",
                     "MainMenu.SpeichernMenuItem",
                     "MainMenu.SpracheWhlenMenuItem",
                     "MainMenu.SynopMenuItem",
                     "MainMenu.WebMenuItem",
                     "MainMenu.NimboloMenuItem",
                     "TWetterData.GetNewMessage",
                     "TWetterData.NoValidMessages",
                     "TWetterData.ReadDataNimbolo",
                     "FormLangSel",
                     "FormLangSel.LanguageLabel",
                     "TickerForm.Caption",
                     "FirmwHardw.Caption",
                     "FirmwHardw.NimboloFirmware",
                     "FirmwHardw.MaxMemory",
                     "FirmwHardw.MemoryInUse",
                     "FirmwHardw.Akku",
                     "MemoryConfig.Caption",
                     "MemoryConfig.Speicher",
                     "MemoryConfig.Warnung",
                     "MemoryConfig.MemExplanation1",
                     "MemoryConfig.MemExplanation2",
                     "MemoryConfig.MemQuestion",
                     "LanguageCode"};
    // %2.2d pads to two digits: Wettertyp.01 to Wettertyp.20.
    for (int type = 1; type <= 20; ++type)
        keys.append(QString::asprintf("Wettertyp.%2.2d", type));
    return keys;
}
} // namespace

// Every shipped language defines every text the program asks for, with the
// exact spelling of the key (no blanks around "=") and a non-empty text.
TEST(LanguageFiles, DefineEveryKey)
{
    const QStringList keys = RequiredKeys();
    // 63 listed plus 20 make 83, so a key added or removed without changing this number fails here
    // first.
    ASSERT_EQ(keys.size(), 83);
    // Sorted by name, so failures are reported in a fixed order.
    const QStringList files =
        QDir(QStringLiteral(NIMBOLO_SOURCE_DIR "/data")).entryList({"*.trf"}, QDir::Files, QDir::Name);
    // Requires at least two files, so a wrong or empty folder cannot pass with nothing checked.
    ASSERT_GE(files.size(), 2);
    for (const QString& name : files) {
        QFile file(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QHash<QString, QString> defined;
        // Keys and texts are converted from the file's 8-bit bytes with FromAnsi.
        for (const QByteArray& line : SplitLines(bytes)) {
            // Only the first '=' splits, so a text may contain more of them. eq > 0 skips lines
            // without '=' and lines that start with one. A line "OK = Ok" defines the key "OK ",
            // which leaves "OK" undefined.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                defined.insert(FromAnsi(line.left(eq)), FromAnsi(line.mid(eq + 1)));
        }
        // value() gives an empty string for an absent key, and trimmed() makes a text of blanks
        // count as missing.
        for (const QString& key : keys)
            EXPECT_FALSE(defined.value(key).trimmed().isEmpty())
                << name.toStdString() << ": " << key.toStdString();
        EXPECT_EQ(defined.value("PRGNAME"), "PC Nimbolo") << name.toStdString();
        // The text filter must end in the "|*.txt" pattern.
        EXPECT_TRUE(defined.value("MainForm.Textfilter").endsWith("|*.txt")) << name.toStdString();
        // At least one CR LF must appear in the file.
        EXPECT_TRUE(bytes.contains("\r\n")) << name.toStdString();
    }
}
