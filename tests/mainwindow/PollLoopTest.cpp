/*
 * Drives the window's poll loop tick by tick against the simulated receiver. It checks connecting,
 * the read-out, firmware-dependent features, the reception watch and the fetching of new messages.
 * A tick is run by calling the timer handler. TickCount counts through a cycle in which the
 * reception watch runs every third tick and the new-message check and battery query run at the
 * twentieth. To look at the window during a wait, a ProtectionProbe replaces the store's Events or
 * ShortReplyEvents pump, and the window or null is put back afterwards.
 */
#include "MainWindowFixture.h"

#include "tools/FirmwHardw.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// Stands in for the window's event processing during the read-out and notes
// what the window looked like meanwhile.
class ProtectionProbe final : public EventPump
{
public:
    explicit ProtectionProbe(TMainForm& form) : form_(form) {}
    // Runs the optional action first. It then notes whether the timer, list, tool bar or any top
    // menu was open, records the status text, and checks whether the status panel reaches into the
    // battery panel or the battery text plus 16 pixels outgrows its panel. Each flag only ever
    // turns true.
    void ProcessPendingEvents() override
    {
        ++calls;
        if (during)
            during();
        anythingOpen = anythingOpen || form_.TickerTimer->isActive() || form_.ListBox->isEnabled() ||
                       form_.ToolBar->isEnabled() || form_.MenuItemDatei->menuAction()->isEnabled() ||
                       form_.NimboloMenuItem->menuAction()->isEnabled() ||
                       form_.OptionenMenuItem->menuAction()->isEnabled() ||
                       form_.HilfeMenuItem->menuAction()->isEnabled();
        statusTexts.append(form_.StatusText());
        // The battery text needs its panel, and the status text starts after it.
        const QRect power = form_.PowerPanel->geometry();
        overlapped = overlapped || form_.StatusPanel->geometry().left() <= power.right() ||
                     16 + form_.PowerPanel->fontMetrics().horizontalAdvance(form_.PowerText) > power.width();
    }
    int calls = 0;
    bool anythingOpen = false;
    bool overlapped = false;
    QStringList statusTexts;
    std::function<void()> during;

private:
    TMainForm& form_;
};
} // namespace

class PollLoopTest : public MainWindowFixture
{
protected:
    // The receiver arrives with one message of type 5 and the window sees it.
    TMainForm& StartConnected(quint8 firmware = 22)
    {
        receiver->SetFirmwareVersion(firmware);
        receiver->SetMessages({Bulletin("FQEN51", "OLD FIVE")});
        receiver->SetPresent(true);
        // The single tick reads out the receiver's one FQEN51 bulletin.
        TMainForm& f = Start();
        Tick();
        return f;
    }
    // Runs ticks until the 20th of the cycle has passed.
    void TickToNewMessageCheck()
    {
        // With TickCount at 19, the next tick is the twentieth and runs the new-message check.
        form->TickCount = 19;
        Tick();
    }
};

// With no receiver, the first tick opens everything except the receiver menu, shows the UTC clock
// and writes nothing to the receiver. Later ticks write nothing either.
TEST_F(PollLoopTest, WithoutAReceiverTheFirstTickUnlocksTheWindowAndSaysSo)
{
    TMainForm& f = Start();
    Tick();
    EXPECT_EQ(Panel2(), QStringLiteral("No receiver"));
    EXPECT_TRUE(f.ListBox->isEnabled());
    EXPECT_TRUE(f.ToolBar->isEnabled());
    EXPECT_TRUE(f.MenuItemDatei->menuAction()->isEnabled());
    EXPECT_FALSE(f.NimboloMenuItem->menuAction()->isEnabled());
    EXPECT_FALSE(f.Connected);
    EXPECT_TRUE(f.FirstTickDone);
    EXPECT_TRUE(f.PowerText.isEmpty());
    EXPECT_EQ(WetterData->PowerState, 0);
    EXPECT_TRUE(f.ClockPanel->text().startsWith(QStringLiteral("UTC: ")));
    EXPECT_TRUE(receiver->Written().isEmpty());

    // Later ticks only look for the receiver.
    Tick(25);
    EXPECT_EQ(Panel2(), QStringLiteral("No receiver"));
    EXPECT_TRUE(receiver->Written().isEmpty());
}

TEST_F(PollLoopTest, AReceiverPluggedInIsReadOutWithTheWindowProtected)
{
    TMainForm& f = Start();
    Tick(); // nobody there
    // More than ten demo messages means the read-out runs in several chunks, with the pump called
    // between them.
    ASSERT_GT(receiver->LoadMessagesFromFolder(RuntimeFile(QStringLiteral("demo"))), 10);
    receiver->SetPresent(true);
    ProtectionProbe probe(f);
    int barShown = 0;
    // Counts the pump calls during which the progress bar was showing. This count must equal the
    // total number of calls.
    probe.during = [&] { barShown += !f.ReadOutProgress->isHidden(); };
    WetterData->Events = &probe;

    Tick();
    WetterData->Events = &f;
    EXPECT_GT(probe.calls, 0); // the read-out took more than one chunk
    EXPECT_FALSE(probe.anythingOpen);
    EXPECT_EQ(barShown, probe.calls); // beside the texts all along
    EXPECT_TRUE(f.ReadOutProgress->isHidden());
    EXPECT_TRUE(
        probe.statusTexts.value(0).startsWith(Translate(QStringLiteral("TWetterData.ReadDataNimbolo"))));

    // After the read-out: connected, the version text for firmware 22, a full battery, every
    // receiver and top menu open, the timer running and type 4 marked unread.
    EXPECT_TRUE(f.Connected);
    EXPECT_EQ(Panel2(), QStringLiteral("PC Nimbolo V:2.2"));
    EXPECT_EQ(f.PowerText, Translate(QStringLiteral("MainForm.Akku")) + QStringLiteral(": 100%"));
    EXPECT_EQ(WetterData->PowerState, 1);
    for (QAction* item : {f.NimboloMenuItem->menuAction(), f.EmpfangstestMenuItem, f.AusschaltenMenuItem,
                          f.FirmwareVersionMenuItem, f.MenuItemDatei->menuAction(),
                          f.OptionenMenuItem->menuAction(), f.HilfeMenuItem->menuAction()})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(f.ListBox->isEnabled());
    EXPECT_TRUE(f.ToolBar->isEnabled());
    EXPECT_TRUE(f.TickerTimer->isActive());
    EXPECT_TRUE(receiver->Written().contains('d'));
    EXPECT_GT(WetterData->FilledSlotCount(4), 0);
    EXPECT_TRUE(NewMessageFlags[4]);
    EXPECT_EQ(DetectedFirmwareVersion, 22);
}

TEST_F(PollLoopTest, TheStatusTextNeverOverlapsTheBatteryTextDuringTheReadOut)
{
    TMainForm& f = Start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Tick();
    ASSERT_GT(receiver->LoadMessagesFromFolder(RuntimeFile(QStringLiteral("demo"))), 10);
    receiver->SetPresent(true);
    ProtectionProbe probe(f);
    WetterData->Events = &probe;
    Tick(); // the battery text appears just before the read-out begins
    WetterData->Events = &f;
    ASSERT_GT(probe.calls, 0);
    ASSERT_FALSE(f.PowerText.isEmpty());
    EXPECT_FALSE(probe.overlapped);
}

TEST_F(PollLoopTest, FirmwareDecidesMemoryQueryShipOptionAndReceptionWatch)
{
    // Firmware below 20 skips the memory query. 20 and 21 query memory but lack the ship option.
    // 22 and above have both. Without the query, the maximum stays at 512 pages.
    const struct
    {
        quint8 firmware;
        bool memoryQuery;
        bool ship;
    } cases[] = {
        {19, false, false}, {20, true, false}, {21, true, false}, {22, true, true}, {23, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.firmware));
        // Globals, the receiving type and the written bytes are reset for each case, because each
        // case starts and stops a new window on the same receiver.
        ResetStoreGlobals();
        ReceivingType = -1;
        receiver->ClearWritten();
        receiver->SetMemorySize(8192, 512);
        receiver->SetSynopOption(true);
        receiver->SetReceivingHeading("FQEN50");
        TMainForm& f = StartConnected(c.firmware);
        const QByteArray sent = receiver->Written();
        EXPECT_EQ(sent.contains('m'), c.memoryQuery);
        EXPECT_EQ(sent.contains("S?"), c.ship);
        EXPECT_EQ(f.erweitertenSpeichernutzenMenuItem->isEnabled(), c.memoryQuery);
        EXPECT_EQ(f.SynopMenuItem->isVisible(), c.ship);
        EXPECT_EQ(f.SynopMenuItem->isChecked(), c.ship);
        EXPECT_EQ(Panel2(), TMainForm::VersionText(c.firmware));
        EXPECT_EQ(MaxMemoryPages, c.memoryQuery ? 8192 : 512);

        // Together with StartConnected's tick, two more reach the third tick, where the watch
        // runs. The test expects FQEN50 to give type 4 only for firmware with the ship option.
        Tick(2); // the third tick of the cycle
        EXPECT_EQ(ReceivingType, c.ship ? 4 : -1);
        Stop();
    }
}

TEST_F(PollLoopTest, MemorySizesDecideExtendedMemoryAndTheSlotCount)
{
    // Extended memory is offered only when capacity exceeds 512 pages, and checked once more than
    // 512 are in use. Checked means 25 slots, otherwise 3: 8192 with 513 in use is checked with 25
    // slots.
    const struct
    {
        int capacity;
        int inUse;
        bool enabled;
        bool checked;
        int slotCount;
    } cases[] = {
        {512, 512, false, false, 3},
        {8192, 512, true, false, 3},
        {8192, 513, true, true, 25},
        {8192, 8192, true, true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inUse);
        ResetStoreGlobals();
        receiver->SetMemorySize(c.capacity, c.inUse);
        TMainForm& f = StartConnected(22);
        EXPECT_EQ(f.erweitertenSpeichernutzenMenuItem->isEnabled(), c.enabled);
        EXPECT_EQ(f.erweitertenSpeichernutzenMenuItem->isChecked(), c.checked);
        EXPECT_EQ(ActiveSlotCount, c.slotCount);
        EXPECT_EQ(MemoryPagesInUse, c.inUse);
        Stop();
    }
}

TEST_F(PollLoopTest, TheReceptionWatchMarksTheTypeAndLooksForItsMessageAtOnce)
{
    TMainForm& f = StartConnected(22);
    const struct
    {
        QByteArray heading;
        int type;
    } steps[] = {{"FQEN50", 4}, {"ZZZZ99", 20}, {"", -1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.heading.constData());
        receiver->SetReceivingHeading(step.heading);
        receiver->ClearWritten();
        // Ticks until TickCount % 3 is 2, so the next tick is a watch tick. A changed heading then
        // runs the new-message check in that same tick, which leaves TickCount at 0.
        while (f.TickCount % 3 != 2)
            Tick();
        Tick();
        EXPECT_EQ(ReceivingType, step.type);
        // The 20th-tick work followed in the same tick.
        EXPECT_EQ(f.TickCount, 0);
        EXPECT_TRUE(receiver->Written().contains('n'));
        EXPECT_TRUE(receiver->Written().contains('a'));
    }

    // The same heading again changes nothing and asks nothing more.
    receiver->ClearWritten();
    // Three ticks contain one watch tick. The heading is still empty, so ReceivingType stays -1
    // and no query is sent.
    Tick(3);
    EXPECT_EQ(ReceivingType, -1);
    EXPECT_FALSE(receiver->Written().contains('n'));
}

TEST_F(PollLoopTest, ANewMessageOfTheShownTypeRefreshesTheViewAndAnotherTurnsBold)
{
    TMainForm& f = StartConnected(22);
    // Row 4 shows type 5. A new type-5 bulletin lands on top of the old one in the view and stays
    // read. A new type-4 bulletin only sets type 4's flag and leaves the selection and view alone.
    f.ListBox->setCurrentRow(4);
    f.ListBoxClick();
    EXPECT_TRUE(MemoText().contains(QStringLiteral("OLD FIVE")));

    receiver->ReceiveMessage(Bulletin("FQEN51", "NEW FIVE"));
    TickToNewMessageCheck();
    EXPECT_TRUE(MemoText().startsWith(QStringLiteral("ZCZC 001\nFQEN51 EDZW 161200\nNEW FIVE")));
    EXPECT_TRUE(MemoText().contains(QStringLiteral("OLD FIVE")));
    EXPECT_FALSE(NewMessageFlags[5]);

    receiver->ReceiveMessage(Bulletin("FQEN50", "NEW FOUR"));
    TickToNewMessageCheck();
    EXPECT_TRUE(NewMessageFlags[4]);
    EXPECT_EQ(f.ListBox->currentRow(), 4);
    EXPECT_FALSE(MemoText().contains(QStringLiteral("NEW FOUR")));
}

TEST_F(PollLoopTest, ANewMessageIsFetchedWithTheWindowUsableAndItsDialogsPutOffUntilAfter)
{
    TMainForm& f = StartConnected(22);
    TFirmwareHardware firmware;
    // Only the firmware window is given, in the fifth place; the other four are null.
    f.SetToolWindows({nullptr, nullptr, nullptr, nullptr, &firmware});
    f.show();
    receiver->ReceiveMessage(Bulletin("FQEN50", "NEW FOUR"));
    receiver->ClearWritten();
    int dialogs = 0;
    bool dialogDuringFetch = false;
    // Counts the dialogs and notes whether any of them opened while Fetching() was true.
    SetModalHook([&](QDialog&) {
        ++dialogs;
        dialogDuringFetch = dialogDuringFetch || f.Fetching();
        return int(QDialog::Rejected);
    });

    ProtectionProbe probe(f);
    bool listOrToolBarLocked = false, firmwareOpen = false, menusOpen = true;
    // Runs inside the pump during the fetch. It notes whether the list or tool bar was locked,
    // whether the menus stayed open and whether the firmware window was enabled, and meanwhile it
    // ticks, asks to save and browses.
    probe.during = [&] {
        listOrToolBarLocked = listOrToolBarLocked || !f.ListBox->isEnabled() || !f.ToolBar->isEnabled();
        menusOpen = menusOpen && f.MenuItemDatei->menuAction()->isEnabled() &&
                    f.HilfeMenuItem->menuAction()->isEnabled();
        firmwareOpen = firmwareOpen || firmware.isEnabled();
        Tick();                     // comes meanwhile: does nothing
        f.SpeichernMenuItemClick(); // a dialog would hold the fetch up: it comes after
        f.ListBox->setCurrentRow(2);
        f.ListBoxClick(); // browsing goes on
    };
    WetterData->Events = &probe;
    TickToNewMessageCheck();
    WetterData->Events = &f;

    EXPECT_GT(probe.calls, 0);
    EXPECT_FALSE(listOrToolBarLocked);
    EXPECT_TRUE(menusOpen);
    EXPECT_FALSE(firmwareOpen);
    // Exactly the fetch's own bytes, in this order; a tick that got in would have added more.
    EXPECT_EQ(receiver->Written(), QByteArray("anl")); // no tick got in
    EXPECT_EQ(WetterData->FilledSlotCount(4), 1);
    EXPECT_TRUE(f.TickerTimer->isActive());
    EXPECT_TRUE(firmware.isEnabled());
    EXPECT_EQ(dialogs, 0);
    // The deferred save dialog runs at the next event processing, once, although it was asked for
    // on every pump turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 1); // once, however often it was asked for
    EXPECT_FALSE(dialogDuringFetch);
    // The hook captures locals, and the tool window list points at the local firmware window, so
    // both are cleared before they go out of scope.
    SetModalHook({});
    f.SetToolWindows({});
}

TEST_F(PollLoopTest, TheReceptionWatchAndTheBatteryLetTheWindowRepaintWhileTheyWait)
{
    TMainForm& f = StartConnected(22);
    ProtectionProbe probe(f);
    WetterData->ShortReplyEvents = &probe;
    const int before = probe.calls;
    // Both short waits pump through ShortReplyEvents, so the call count must grow across the
    // twentieth tick.
    TickToNewMessageCheck(); // the watch every third tick, the battery at the twentieth
    WetterData->ShortReplyEvents = nullptr;
    EXPECT_GT(probe.calls, before);
}

TEST_F(PollLoopTest, WithTheInFrontOptionANewMessageIsBroughtForwardAndShown)
{
    TMainForm& f = StartConnected(22);
    f.NewMsgVordergrundMenuItemClick();
    ASSERT_TRUE(f.NewMsgVordergrundMenuItem->isChecked());
    // Minimized so that being brought forward can be seen.
    f.showMinimized();
    ASSERT_TRUE(f.isMinimized());

    receiver->ReceiveMessage(Bulletin("FQEN50", "NEW FOUR"));
    TickToNewMessageCheck();
    EXPECT_FALSE(f.isMinimized());
    // Row 3 is type 4, FQEN50. Because the bulletin is shown, its flag is cleared.
    EXPECT_EQ(f.ListBox->currentRow(), 3);
    EXPECT_TRUE(MemoText().contains(QStringLiteral("NEW FOUR")));
    EXPECT_FALSE(NewMessageFlags[4]);

    // The same bulletin again is refused: forward all the same, nothing else.
    f.ListBox->setCurrentRow(7);
    f.ListBoxClick();
    const QString shown = MemoText();
    f.showMinimized();
    receiver->ReceiveMessage(Bulletin("FQEN50", "NEW FOUR"));
    TickToNewMessageCheck();
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(f.ListBox->currentRow(), 7);
    EXPECT_EQ(MemoText(), shown);
    // The refused duplicate leaves type 4 holding a single bulletin.
    EXPECT_EQ(WetterData->FilledSlotCount(4), 1);
}

TEST_F(PollLoopTest, AReceiverPulledOutResetsTheReceiverMenuAndTheStatusBar)
{
    receiver->SetReceivingHeading("FQEN50");
    TMainForm& f = StartConnected(22);
    Tick(2);
    ASSERT_EQ(ReceivingType, 4);
    ASSERT_TRUE(f.SynopMenuItem->isVisible());
    // Checked by hand so the pull-out has to clear them.
    f.erweitertenSpeichernutzenMenuItem->setChecked(true);
    f.SynopMenuItem->setChecked(true);

    receiver->SetPresent(false);
    Tick();
    EXPECT_FALSE(f.Connected);
    EXPECT_EQ(Panel2(), QStringLiteral("No receiver"));
    EXPECT_TRUE(f.PowerText.isEmpty());
    EXPECT_EQ(WetterData->PowerState, 0);
    EXPECT_EQ(ReceivingType, -1);
    for (QAction* item : {f.NimboloMenuItem->menuAction(), f.EmpfangstestMenuItem, f.AusschaltenMenuItem,
                          f.FirmwareVersionMenuItem, f.erweitertenSpeichernutzenMenuItem})
        EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(f.erweitertenSpeichernutzenMenuItem->isChecked());
    EXPECT_FALSE(f.SynopMenuItem->isVisible());
    EXPECT_FALSE(f.SynopMenuItem->isChecked());
    EXPECT_EQ(DetectedFirmwareVersion, 22); // kept for the firmware window
    EXPECT_TRUE(f.ListBox->isEnabled());

    // Back again: the whole read-out once more, without doubles.
    receiver->SetPresent(true);
    Tick();
    EXPECT_TRUE(f.Connected);
    // After the second read-out, type 5 still holds only the one OLD FIVE bulletin.
    EXPECT_EQ(WetterData->FilledSlotCount(5), 1);
}

TEST_F(PollLoopTest, TheVersionTextSplitsTheFirmwareByte)
{
    Start();
    // The byte is split into tens and ones: 22 gives 2.2, 0 gives 0.0 and 255 gives 25.5.
    EXPECT_EQ(TMainForm::VersionText(22), QStringLiteral("PC Nimbolo V:2.2"));
    EXPECT_EQ(TMainForm::VersionText(0), QStringLiteral("PC Nimbolo V:0.0"));
    EXPECT_EQ(TMainForm::VersionText(255), QStringLiteral("PC Nimbolo V:25.5"));
}
