/*
 * Tests TFormLangSel, which lists the .trf language files in the program folder and highlights the
 * current language. On OK it stores the highlighted file name in the registry as CurrentLanguage
 * and loads it through the global Localize. The label always names the language that OK would
 * apply, while the group caption stays in the current language. SetUp adds a third file,
 * Francais.trf. Each test calls Create only after arranging the language, because the dialog
 * builds its list when it is created.
 */
#include "ToolsFixture.h"

#include "platform/Registry.h"
#include "tools/SelLang.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
QString StoredLanguage()
{
    QString value;
    // Reads back the file name the dialog stored, starting from an empty string.
    ReadRegKeySZ(RegRoot::CurrentUser, kLocalesKey, QStringLiteral("CurrentLanguage"), value);
    return value;
}

class LangSelTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // The file uses CRLF key=value lines, including a key for one of this dialog's widgets.
        program.Write("Francais.trf",
                      "OK=D'accord\r\nCANCEL=Annuler\r\nFormLangSel.LanguageLabel=Langue\r\n");
        // LoadLanguage also rescans the folder, so the new file appears in the list.
        Localize->LoadLanguage(); // lists the third file too
    }
    int RowOf(const char* name) const
    {
        const auto found = dialog->ListBox1->findItems(QLatin1String(name), Qt::MatchExactly);
        // Returns -1 when the name is not listed.
        return found.isEmpty() ? -1 : dialog->ListBox1->row(found.first());
    }
    void Create() { dialog = std::make_unique<TFormLangSel>(hooks); }
    void TearDown() override
    {
        dialog.reset();
        ToolsFixture::TearDown();
    }
    std::unique_ptr<TFormLangSel> dialog;
};
} // namespace

TEST_F(LangSelTest, ListsTheLanguagesAndHighlightsTheCurrentOne)
{
    Create();
    // The three files are listed by name without the .trf ending, with Deutsch in the first row.
    ASSERT_EQ(dialog->ListBox1->count(), 3);
    EXPECT_EQ(dialog->ListBox1->item(0)->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(dialog->ListBox1->currentRow(), RowOf("English"));
    EXPECT_TRUE(dialog->ListBox1->currentItem()->isSelected());
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("English"));
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("Language"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose language"));
    EXPECT_TRUE(dialog->OK->isDefault());
    EXPECT_FALSE(dialog->Cancel->isDefault());
    EXPECT_EQ(dialog->size(), QSize(264, 216));
}

TEST_F(LangSelTest, HighlightingChangesOnlyTheLabel)
{
    Create();
    dialog->ListBox1->setCurrentRow(RowOf("Francais"));
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("Francais"));
    // Only the label follows the highlight; the group caption stays in the current language.
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("Language")); // still the current language
    EXPECT_EQ(Localize->CurrentLanguageName(), QStringLiteral("English"));
    // The label keeps naming what OK applies, also after the main window
    // renewed the captions; with nothing highlighted OK keeps the language.
    dialog->UpdateCaptions();
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("Francais"));
    EXPECT_EQ(dialog->ListBox1->currentRow(), RowOf("Francais"));
    // With nothing selected, the label goes back to the current language.
    dialog->ListBox1->clearSelection();
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("English"));
}

TEST_F(LangSelTest, OkStoresAndLoadsTheHighlightedLanguage)
{
    Create();
    // exec's modal loop runs the queued lambda, so the highlight and the click happen while the
    // dialog is open.
    QTimer::singleShot(0, dialog.get(), [this] {
        dialog->ListBox1->setCurrentRow(RowOf("Francais"));
        dialog->OK->click();
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(StoredLanguage(), QStringLiteral("Francais.trf"));
    // OK loads the language at once, but the dialog's own captions change only when UpdateCaptions
    // is called.
    EXPECT_EQ(Translate(QStringLiteral("CANCEL")), QStringLiteral("Annuler"));
    dialog->UpdateCaptions();
    EXPECT_EQ(dialog->Cancel->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("Francais"));
}

TEST_F(LangSelTest, OkOnTheSameLanguageReloadsItsFile)
{
    Create();
    // The current file is rewritten before OK, and OK must reload it even though the name stays
    // the same.
    program.Write("English.trf", "CANCEL=Changed meanwhile\r\n");
    dialog->OKClick();
    EXPECT_EQ(StoredLanguage(), QStringLiteral("English.trf"));
    EXPECT_EQ(Translate(QStringLiteral("CANCEL")), QStringLiteral("Changed meanwhile"));
}

TEST_F(LangSelTest, DoubleClickChoosesAsOkWould)
{
    Create();
    QListWidgetItem* german = dialog->ListBox1->item(RowOf("Deutsch"));
    dialog->ListBox1->setCurrentItem(german);
    // The signal is emitted directly, as a double click would emit it, without any mouse event.
    emit dialog->ListBox1->itemDoubleClicked(german);
    EXPECT_EQ(StoredLanguage(), QStringLiteral("Deutsch.trf"));
    EXPECT_EQ(Localize->CurrentLanguageName(), QStringLiteral("Deutsch"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(LangSelTest, CancelEscapeAndClosingChangeNothing)
{
    Create();
    // Runs the dialog modally, highlights Deutsch, then ends it with the given action. Every way
    // of ending must leave the registry and the loaded language at English.
    const auto cancelWith = [this](const std::function<void()>& action) {
        QTimer::singleShot(0, dialog.get(), [this, action] {
            dialog->ListBox1->setCurrentRow(RowOf("Deutsch"));
            action();
        });
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        EXPECT_EQ(StoredLanguage(), QStringLiteral("English.trf"));
        EXPECT_EQ(Localize->CurrentLanguageName(), QStringLiteral("English"));
    };
    cancelWith([this] { dialog->Cancel->click(); });
    cancelWith([this] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->ListBox1, &escape);
    });
    cancelWith([this] { dialog->close(); });
}

TEST_F(LangSelTest, EnterAppliesTheLanguageTheLabelShows)
{
    Create();
    QTimer::singleShot(0, dialog.get(), [this] {
        dialog->ListBox1->setCurrentRow(RowOf("Deutsch"));
        dialog->ListBox1->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->ListBox1, &enter);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(StoredLanguage(), QStringLiteral("Deutsch.trf"));
}

TEST_F(LangSelTest, StoredNameInOtherLetterCaseHighlightsNothing)
{
    // The stored name differs from the listed "English" only in letter case. The list match is
    // exact, so no row is selected and the label shows the name as stored.
    Localize->SetLanguage(QStringLiteral("english.trf"));
    Localize->LoadLanguage();
    ASSERT_EQ(Localize->CurrentLanguageName(), QStringLiteral("english"));
    Create();
    EXPECT_EQ(dialog->ListBox1->selectedItems().size(), 0);
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("english"));
    dialog->OKClick();
    EXPECT_EQ(StoredLanguage(), QStringLiteral("english.trf")); // nothing stored
}

TEST_F(LangSelTest, ChoiceFollowsTheEntryEvenWhenFilesChangeMeanwhile)
{
    Create();
    // A file that sorts first appears after the list was built.
    program.Write("Afrikaans.trf", "CANCEL=Kanselleer\r\n");
    dialog->ListBox1->setCurrentRow(RowOf("Francais"));
    dialog->OKClick();
    EXPECT_EQ(StoredLanguage(), QStringLiteral("Francais.trf"));
    EXPECT_EQ(Translate(QStringLiteral("CANCEL")), QStringLiteral("Annuler"));
}

TEST_F(LangSelTest, TheLabelFollowsAMouseClickAsItFollowsTheArrowKeys)
{
    Create();
    dialog->show();
    // Real mouse clicks need the window on screen, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const auto clickOn = [this](const char* name) {
        QListWidgetItem* item = dialog->ListBox1->item(RowOf(name));
        QTest::mouseClick(dialog->ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog->ListBox1->visualItemRect(item).center());
    };
    clickOn("Deutsch");
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("Language"));

    // Down moves from Deutsch to the next row, English.
    QTest::keyClick(dialog->ListBox1, Qt::Key_Down);
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("English"));

    // After a showing the label still names the entry OK would apply; a
    // click on the entry still highlighted shows it once more.
    clickOn("Francais");
    dialog->UpdateCaptions();
    ASSERT_EQ(dialog->Language->text(), QStringLiteral("Francais"));
    // Clicking the entry that is already current changes no row, yet the label must still show
    // that entry.
    clickOn("Francais");
    EXPECT_EQ(dialog->Language->text(), QStringLiteral("Francais"));
    EXPECT_EQ(Localize->CurrentLanguageName(), QStringLiteral("English"));
    dialog->hide();
}
