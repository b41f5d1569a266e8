/*
 * Drives the main window's menu commands against the simulated receiver and checks their message
 * boxes, dialogs, receiver traffic and store contents. StartWithTools builds the five tool windows
 * on the window's ToolWindowHooks, hands them to the window and installs a modal hook that records
 * each dialog and answers through modalAnswer. It then runs one tick and clears the receiver's
 * written bytes, so each test sees only the traffic its own commands cause. Tests that watch a
 * wait swap WetterData->Events for a probe pump and put the window back as the pump afterwards.
 */
#include "MainWindowFixture.h"

#include "tools/About.h"
#include "tools/Empfang.h"
#include "tools/FirmwHardw.h"
#include "tools/MemConf.h"
#include "tools/SelLang.h"
#include "tools/ToolHooks.h"
#include "widgets/ToolkitLanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

namespace {
// Notes the status text each time the status panel is painted.
class PaintRecorder final : public QObject
{
public:
    // Records the watched label's text at every paint event. It returns false so the paint still
    // goes ahead, and the cast assumes the filter is installed only on a QLabel.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            texts.append(static_cast<QLabel*>(watched)->text());
        return false;
    }
    QStringList texts;
};
} // namespace

class MenuCommandsTest : public MainWindowFixture
{
protected:
    // The window goes first, so it is gone before the tool windows whose raw pointers it was given
    // through SetToolWindows. The base tear-down then deletes Localize and resets the program
    // globals; its own form.reset() finds nothing left to do.
    void TearDown() override
    {
        form.reset();
        memoryConfig.reset();
        aboutForm.reset();
        tickerForm.reset();
        formLangSel.reset();
        firmwareHardware.reset();
        MainFormFixtureTearDown();
    }
    void MainFormFixtureTearDown() { MainWindowFixture::TearDown(); }

    // 8192 pages of capacity with 512 in use means extended memory is offered but off, with three
    // slots. The single tick unlocks the window and, with a receiver present, reads it out before
    // the test begins.
    TMainForm& StartWithTools(bool receiverPresent)
    {
        receiver->SetPresent(receiverPresent);
        receiver->SetMemorySize(8192, 512);
        TMainForm& f = Start();
        const ToolHooks hooks = f.ToolWindowHooks();
        memoryConfig = std::make_unique<TMemoryConfig>(hooks);
        aboutForm = std::make_unique<TAboutForm>(hooks);
        tickerForm = std::make_unique<TTickerForm>(hooks);
        formLangSel = std::make_unique<TFormLangSel>(hooks);
        firmwareHardware = std::make_unique<TFirmwareHardware>(hooks);
        // Stops the about window's own timer so it cannot fire while a test runs.
        aboutForm->Timer->stop();
        f.SetToolWindows({memoryConfig.get(), aboutForm.get(), tickerForm.get(), formLangSel.get(),
                          firmwareHardware.get()});
        // Every modal dialog the window opens ends up here instead of running. With no modalAnswer
        // set, it counts as cancelled.
        SetModalHook([this](QDialog& dialog) {
            modals.append(&dialog);
            return modalAnswer ? modalAnswer(dialog) : int(QDialog::Rejected);
        });
        Tick();
        receiver->ClearWritten();
        return f;
    }

    std::unique_ptr<TMemoryConfig> memoryConfig;
    std::unique_ptr<TAboutForm> aboutForm;
    std::unique_ptr<TTickerForm> tickerForm;
    std::unique_ptr<TFormLangSel> formLangSel;
    std::unique_ptr<TFirmwareHardware> firmwareHardware;
    QList<QDialog*> modals;
    std::function<int(QDialog&)> modalAnswer;
};

// After Cancel, the archived FQEN50 bulletin (type 4) still fills its one slot, and exactly one
// question box was asked with Cancel as the default.
TEST_F(MenuCommandsTest, DeleteAllAnsweredWithCancelChangesNothing)
{
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEN50", "KEEP"));
    TMainForm& f = StartWithTools(false);
    boxAnswer = QMessageBox::Cancel;
    f.DeleteAllMessageMenuItemClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(boxes[0].DefaultButton, QMessageBox::Cancel);
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Delete all messages"));
    EXPECT_EQ(WetterData->FilledSlotCount(4), 1);
}

// Row 3 is type 4, the type of the archived FQEN50 bulletin, so the view holds its text before the
// delete. Afterwards the store, selection, view and status are empty, and no byte went to the
// receiver.
TEST_F(MenuCommandsTest, DeleteAllWithoutAReceiverEmptiesOnlyTheStore)
{
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEN50", "GONE"));
    TMainForm& f = StartWithTools(false);
    f.ListBox->setCurrentRow(3);
    f.ListBoxClick();
    // Type 9 has no message here, which shows that the delete clears every unread flag and not
    // just the shown type's.
    NewMessageFlags[9] = true;
    f.DeleteAllMessageMenuItemClick();
    EXPECT_EQ(WetterData->FilledSlotCount(4), 0);
    EXPECT_FALSE(NewMessageFlags[9]);
    EXPECT_EQ(f.ListBox->currentRow(), -1);
    EXPECT_TRUE(f.ListBox->selectedItems().isEmpty());
    EXPECT_TRUE(MemoText().isEmpty());
    EXPECT_TRUE(Panel2().isEmpty());
    EXPECT_TRUE(receiver->Written().isEmpty());
    // The wait put back what it found: no receiver, no receiver menu.
    EXPECT_FALSE(f.NimboloMenuItem->menuAction()->isEnabled());
    EXPECT_TRUE(f.ListBox->isEnabled());
    EXPECT_TRUE(f.MenuItemDatei->menuAction()->isEnabled());
}

// The confirmations keep the window painting, protected as during the
// read-out: nothing else reaches the receiver meanwhile.
TEST_F(MenuCommandsTest, WaitsForTheReceiverWithTheWindowProtected)
{
    // Delays the receiver's confirmations so that both commands below have to wait for them.
    receiver->SetConfirmDelaysMs(550, 800);
    TMainForm& f = StartWithTools(true);
    struct Seen
    {
        bool open = false;
        int turns = 0;
    } seen;
    // Each pump turn notes whether the list, tool bar, menus, poll timer or firmware window was
    // open. It also fires a tick, to show that a tick during the wait sends nothing.
    class Probe final : public EventPump
    {
    public:
        Probe(TMainForm& f, TFirmwareHardware& fw, Seen& s) : f_(f), fw_(fw), s_(s) {}
        void ProcessPendingEvents() override
        {
            ++s_.turns;
            s_.open = s_.open || f_.ListBox->isEnabled() || f_.ToolBar->isEnabled() ||
                      f_.NimboloMenuItem->menuAction()->isEnabled() ||
                      f_.MenuItemDatei->menuAction()->isEnabled() || f_.TickerTimer->isActive() ||
                      fw_.isEnabled();
            f_.TickerTimerTimer(); // a tick now would talk to the receiver
        }

    private:
        TMainForm& f_;
        TFirmwareHardware& fw_;
        Seen& s_;
    } probe(f, *firmwareHardware, seen);
    // While it waits, the store pumps events through Events. The window itself is put back as the
    // pump once both commands are done.
    WetterData->Events = &probe;
    f.DeleteAllMessageMenuItemClick();
    modalAnswer = [](QDialog&) { return int(QDialog::Accepted); };
    f.erweitertenSpeichernutzenMenuItemClick();
    WetterData->Events = &f;

    // More than eight pump turns across the two waits show that the window kept processing events
    // while both commands waited.
    EXPECT_GT(seen.turns, 2 * 4);
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(receiver->Written().count('v') + receiver->Written().count('a'), 0); // no tick got in
    EXPECT_TRUE(receiver->Written().contains('c'));
    EXPECT_TRUE(receiver->Written().contains('u'));
    // Once both waits are over, the list, the receiver menu and the firmware window are open
    // again.
    EXPECT_TRUE(f.ListBox->isEnabled());
    EXPECT_TRUE(f.NimboloMenuItem->menuAction()->isEnabled());
    EXPECT_TRUE(firmwareHardware->isEnabled());
}

TEST_F(MenuCommandsTest, DeleteAllWithTheReceiverClearsItsMemoryWithAGrowingWaitText)
{
    receiver->SetMessages({Bulletin("FQEN50", "GONE")});
    receiver->SetConfirmDelaysMs(550, 800);
    TMainForm& f = StartWithTools(true);
    // Showing the window and processing events makes it exposed. Each status change then paints at
    // once, and the recorder catches every stage of the growing text.
    f.show();
    QCoreApplication::processEvents(); // exposed, so repaints happen at once
    PaintRecorder recorder;
    f.StatusPanel->installEventFilter(&recorder);
    f.DeleteAllMessageMenuItemClick();
    f.StatusPanel->removeEventFilter(&recorder);

    EXPECT_TRUE(receiver->Written().contains('c'));
    EXPECT_TRUE(receiver->Messages().isEmpty());
    EXPECT_EQ(WetterData->FilledSlotCount(4), 0);
    // At least four paints are needed. The wait text starts as "Please wait " and gains dots up to
    // "Please wait ..."; after the wait, the status text is empty again.
    ASSERT_GE(recorder.texts.size(), 4);
    EXPECT_EQ(recorder.texts.first(), QStringLiteral("Please wait "));
    EXPECT_TRUE(recorder.texts.contains(QStringLiteral("Please wait ...")));
    EXPECT_TRUE(Panel2().isEmpty());
}

// The switch-off confirmation yields one box with the program title. The tick after it finds the
// receiver gone. A second switch-off then gets no answer and shows no box.
TEST_F(MenuCommandsTest, SwitchOffConfirmedIsReported)
{
    TMainForm& f = StartWithTools(true);
    f.AusschaltenMenuItemClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("The receiver has switched itself off."));
    EXPECT_EQ(boxes[0].Title, QStringLiteral("PC Nimbolo V1.4a"));
    EXPECT_TRUE(receiver->SwitchedOff());
    Tick();
    EXPECT_FALSE(f.Connected); // the next tick finds it gone

    boxes.clear();
    f.AusschaltenMenuItemClick(); // nobody answers now
    EXPECT_TRUE(boxes.isEmpty());
}

// Triggering the action and calling its click handler toggle alike. Each ship-report toggle is
// sent to the receiver ("S1", then "S0"), and the auto-save toggle goes to the store's setting.
TEST_F(MenuCommandsTest, ShipReportsAndAutoSaveToggle)
{
    TMainForm& f = StartWithTools(true);
    ASSERT_TRUE(f.SynopMenuItem->isVisible());
    const bool before = f.SynopMenuItem->isChecked();
    f.SynopMenuItem->trigger();
    EXPECT_NE(f.SynopMenuItem->isChecked(), before);
    EXPECT_EQ(receiver->SynopOption(), !before);
    f.SynopMenuItemClick();
    EXPECT_EQ(f.SynopMenuItem->isChecked(), before);
    EXPECT_EQ(receiver->SynopOption(), before);
    EXPECT_TRUE(receiver->Written().contains("S1"));
    EXPECT_TRUE(receiver->Written().contains("S0"));

    f.AutoSaveMenuItem->trigger();
    EXPECT_TRUE(f.AutoSaveMenuItem->isChecked());
    EXPECT_TRUE(WetterData->AutoSaveSetting());
    f.AutoSaveMenuItemClick();
    EXPECT_FALSE(f.AutoSaveMenuItem->isChecked());
    EXPECT_FALSE(WetterData->AutoSaveSetting());
}

// The dialog is driven through its own FormShow and slider, as a user would drive it. 600 pages
// gives 25 slots and the check mark, 512 gives 3 slots and no mark, and a cancelled dialog sends
// nothing.
TEST_F(MenuCommandsTest, ExtendedMemorySetsTheSizeAndTheSlotCount)
{
    TMainForm& f = StartWithTools(true);
    ASSERT_TRUE(f.erweitertenSpeichernutzenMenuItem->isEnabled());
    int pages = 600;
    // pages is captured by reference, so setting it to 512 later changes what the next trigger
    // selects.
    modalAnswer = [&](QDialog& dialog) {
        auto& memory = static_cast<TMemoryConfig&>(dialog);
        memory.FormShow();
        memory.TrackBar1->setValue(pages);
        return int(QDialog::Accepted);
    };
    f.erweitertenSpeichernutzenMenuItem->trigger();
    EXPECT_EQ(modals.value(0), memoryConfig.get());
    EXPECT_EQ(receiver->PagesInUse(), 600);
    EXPECT_TRUE(f.erweitertenSpeichernutzenMenuItem->isChecked());
    EXPECT_EQ(ActiveSlotCount, 25);
    EXPECT_TRUE(Panel2().isEmpty());

    pages = 512;
    f.erweitertenSpeichernutzenMenuItem->trigger();
    EXPECT_EQ(receiver->PagesInUse(), 512);
    EXPECT_FALSE(f.erweitertenSpeichernutzenMenuItem->isChecked());
    EXPECT_EQ(ActiveSlotCount, 3);

    // Cancelled: nothing sent, the mark as it was.
    receiver->ClearWritten();
    modalAnswer = nullptr;
    f.erweitertenSpeichernutzenMenuItem->trigger();
    EXPECT_TRUE(receiver->Written().isEmpty());
    EXPECT_FALSE(f.erweitertenSpeichernutzenMenuItem->isChecked());
}

TEST_F(MenuCommandsTest, ChangingTheLanguageRetranslatesEveryWindow)
{
    // The German file is copied into the private program folder so the dialog answer below can
    // find and load it.
    QFile german(RuntimeFile(QStringLiteral("Deutsch.trf")));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    program.Write(QStringLiteral("Deutsch.trf"), german.readAll());
    TMainForm& f = StartWithTools(false);
    f.ListBox->setCurrentRow(3);
    f.ListBoxClick();

    // Cancelled: captions set anew in the same language, no row selected.
    f.SpracheWhlenMenuItemClick();
    EXPECT_EQ(modals.value(0), formLangSel.get());
    EXPECT_EQ(f.ListBox->currentRow(), -1);
    EXPECT_EQ(f.BeendenMenuItem->text(), QStringLiteral("E&xit"));

    f.ListBox->setCurrentRow(3);
    f.ListBoxClick();
    // Only the word is translated and the reading is kept: "Battery: 80%" must become "Akku: 80%".
    f.PowerText = QStringLiteral("Battery: 80%"); // as the last battery query left it
    // Stands in for the user's choice inside the dialog: the language files are found, German is
    // chosen and loaded, and only then does the window retranslate.
    modalAnswer = [](QDialog&) {
        Localize->FindLanguageFiles();
        Localize->SetLanguage(QStringLiteral("Deutsch.trf"));
        Localize->LoadLanguage();
        return int(QDialog::Accepted);
    };
    f.SpracheWhlenMenuItemClick();
    EXPECT_EQ(f.BeendenMenuItem->text(), QStringLiteral("&Beenden"));
    EXPECT_EQ(f.MenuItemDatei->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(f.ListBox->item(3)->text(), QStringLiteral("Seewetterbericht Nord- und Ostsee"));
    EXPECT_EQ(f.ListBox->currentRow(), -1);
    EXPECT_EQ(MemoText(), Translate(QStringLiteral("TWetterData.NoValidMessages")));
    EXPECT_EQ(Panel2(), Translate(QStringLiteral("MainForm.NoUnit")));
    EXPECT_EQ(f.PowerText, QStringLiteral("Akku: 80%")); // at once, not at the next query
    // The about window, one of the tool windows, follows the change as well.
    EXPECT_EQ(aboutForm->LabelVersion->text(), QStringLiteral("Version: V1.4a"));

    // The toolkit's own texts follow where its translation is installed.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    // Checked only where the toolkit's German translation is installed. Ampersands are stripped
    // because the button text may carry a mnemonic.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"))) {
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
                  QStringLiteral("Abbrechen"));
    }
    UseToolkitLanguage(QString());
}

TEST_F(MenuCommandsTest, ToolWindowsOpenFromTheMenus)
{
    TMainForm& f = StartWithTools(true);
    // The reception test and the info window open as modal dialogs, recorded in that order. The
    // firmware window is shown without going through the hook.
    f.EmpfangstestMenuItem->trigger();
    f.InfoMenuItem->trigger();
    EXPECT_EQ(modals, (QList<QDialog*>{tickerForm.get(), aboutForm.get()}));
    f.FirmwareVersionMenuItem->trigger();
    EXPECT_TRUE(firmwareHardware->isVisible()); // not modal
    EXPECT_EQ(modals.size(), 2);

    // The reception test's hooks reach the poll timer and the clock.
    const ToolHooks hooks = f.ToolWindowHooks();
    hooks.SetPollTimerEnabled(false);
    EXPECT_FALSE(f.TickerTimer->isActive());
    hooks.SetPollTimerEnabled(true);
    EXPECT_TRUE(f.TickerTimer->isActive());
    f.ClockPanel->clear();
    hooks.ShowUtcClock();
    EXPECT_FALSE(f.ClockPanel->text().isEmpty());
    EXPECT_EQ(hooks.Owner, &f);

    // Once the window is gone the hooks reach nothing.
    Stop();
    // After Stop, each hook call must do nothing, and Owner reads null.
    hooks.SetPollTimerEnabled(true);
    hooks.ShowUtcClock();
    hooks.ShowMainWindow();
    EXPECT_EQ(hooks.Owner, nullptr);
}
