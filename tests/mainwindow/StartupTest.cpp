/*
 * Runs the main window through start-up and shut-down using the MainWindowFixture. Each test
 * prepares settings, archive files or a held lock, calls Start() to build the window, and checks
 * widgets, message boxes and the given store. It then calls Stop(), whose shut-down writes of
 * settings and archive later assertions read back, or form.reset(), which discards the window
 * without those writes. A QLockFile at LockPath() stands for another running copy, boxes collects
 * every message box shown, and tellOnStandardError sends reports to standard error instead. The
 * clock's start time is what stamps the names of archive files kept aside.
 */
#include "MainWindowFixture.h"

#include "support/WriteLimit.h"

#include <QAction>
#include <QDir>
#include <QLockFile>
#include <QMenu>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QTimeZone>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Adds the lock-file path to the fixture; the lock sits in the program folder, so a copy started
// with another runtime folder still finds it.
class StartupTest : public MainWindowFixture
{
protected:
    // Beside the data: the program folder is the data folder here.
    QString LockPath() const { return program.FilePath(QStringLiteral("OrvekanNimbolo.lock")); }
};

// A fresh start with no stored settings keeps the designed size and list, selects nothing, and at
// shut-down stores exactly the seven values checked below, but not ListBox.Width.
TEST_F(StartupTest, FirstStartWithoutSettingsKeepsTheDesignAndWritesAllSevenValues)
{
    TMainForm& f = Start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("PC Nimbolo V1.4a"));
    EXPECT_EQ(f.ListBox->count(), 20);
    EXPECT_EQ(f.ListBox->item(3)->text(), QStringLiteral("Sea-area forecast North and Baltic Sea"));
    // Row -1 means nothing is selected, which is why the memo below is empty.
    EXPECT_EQ(f.ListBox->currentRow(), -1);
    EXPECT_TRUE(MemoText().isEmpty());
    EXPECT_FALSE(f.NewMsgVordergrundMenuItem->isChecked());
    EXPECT_FALSE(f.AutoSaveMenuItem->isChecked());
    // The alarm image follows the NewMsgVordergrund check, so with the option off it shows the off
    // image.
    EXPECT_EQ(f.AlarmingImageIndex(), kImageAlarmOff);
    EXPECT_EQ(f.size(), QSize(1032, 746));
    // Until the first tick the list, tool bar and file menu are locked.
    EXPECT_FALSE(f.ListBox->isEnabled());
    EXPECT_FALSE(f.ToolBar->isEnabled());
    EXPECT_FALSE(f.MenuItemDatei->menuAction()->isEnabled());
    EXPECT_FALSE(f.NimboloMenuItem->menuAction()->isEnabled());
    EXPECT_FALSE(f.SynopMenuItem->isVisible());
    EXPECT_FALSE(f.SpeichernMenuItem->isEnabled());
    EXPECT_FALSE(f.DruckenToolButton->isEnabled());
    EXPECT_FALSE(f.TickerTimer->isActive());
    EXPECT_TRUE(f.ClockPanel->text().startsWith(QStringLiteral("UTC: ")));
    // The window sets up the store it is given: power state zero and itself registered as the
    // store's event pump.
    EXPECT_EQ(WetterData->PowerState, 0);
    EXPECT_TRUE(WetterData->AutoSaveSetting);
    EXPECT_EQ(WetterData->Events, static_cast<EventPump*>(&f));
    EXPECT_TRUE(boxes.isEmpty());

    // Moving the window before Stop gives Top and Left known values, 30 and 40, to read back; the
    // size stays the designed 1032 by 746.
    f.move(40, 30);
    Stop();
    EXPECT_EQ(Setting("Top"), QStringLiteral("30"));
    EXPECT_EQ(Setting("Left"), QStringLiteral("40"));
    EXPECT_EQ(Setting("Height"), QStringLiteral("746"));
    EXPECT_EQ(Setting("Width"), QStringLiteral("1032"));
    EXPECT_EQ(Setting("ListBox.ItemIndex"), QStringLiteral("-1"));
    EXPECT_EQ(Setting("NewMsgVordergrund"), QStringLiteral("false"));
    EXPECT_EQ(Setting("AutoSave"), QStringLiteral("false"));
    // Shut-down does not write the splitter width: it stays absent here and untouched in
    // StoredSettingsComeBack.
    EXPECT_FALSE(RegValueExists(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey),
                                QStringLiteral("ListBox.Width")));
    // The archive file exists after shut-down even though no message came in during the run.
    EXPECT_TRUE(program.Exists(QStringLiteral("Wetter.dat")));
}

// Every stored value reaches the window, and the one archived record is what the memo shows once
// row 4 is restored.
TEST_F(StartupTest, StoredSettingsComeBack)
{
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEN51", "WIND <5> KNOTS"));
    SetSetting("Top", QStringLiteral("50"));
    SetSetting("Left", QStringLiteral("60"));
    SetSetting("Height", QStringLiteral("500"));
    SetSetting("Width", QStringLiteral("700"));
    SetSetting("ListBox.Width", QStringLiteral("300"));
    SetSetting("ListBox.ItemIndex", QStringLiteral("4"));
    SetSetting("NewMsgVordergrund", QStringLiteral("true"));
    SetSetting("AutoSave", QStringLiteral("true"));

    TMainForm& f = Start();
    EXPECT_EQ(f.pos(), QPoint(60, 50));
    EXPECT_EQ(f.size(), QSize(700, 500));
    EXPECT_EQ(f.ListBox->currentRow(), 4);
    EXPECT_TRUE(MemoText().contains(QStringLiteral("WIND <5> KNOTS")));
    EXPECT_TRUE(f.NewMsgVordergrundMenuItem->isChecked());
    EXPECT_EQ(f.AlarmingImageIndex(), kImageAlarmOn);
    EXPECT_TRUE(f.AutoSaveMenuItem->isChecked());
    EXPECT_TRUE(WetterData->AutoSaveSetting());
    // The splitter width and the running ticker are checked only after show().
    f.show();
    EXPECT_EQ(f.Splitter1->sizes().value(0), 300);
    EXPECT_TRUE(f.TickerTimer->isActive());

    Stop();
    EXPECT_EQ(Setting("ListBox.Width"), QStringLiteral("300")); // left as it was
    EXPECT_EQ(Setting("ListBox.ItemIndex"), QStringLiteral("4"));
    EXPECT_EQ(Setting("NewMsgVordergrund"), QStringLiteral("true"));
    EXPECT_EQ(Setting("AutoSave"), QStringLiteral("true"));
}

// Negative, out-of-range, unparsable and empty positions all leave the list unselected and the
// memo empty; 20 is out of range because the 20 rows run from 0 to 19.
TEST_F(StartupTest, AStoredListPositionOutsideTheListSelectsNothing)
{
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEN51", "TEXT"));
    for (const char* position : {"-1", "25", "20", "four", ""}) {
        SCOPED_TRACE(position);
        SetSetting("ListBox.ItemIndex", QLatin1String(position));
        TMainForm& f = Start();
        EXPECT_EQ(f.ListBox->currentRow(), -1);
        EXPECT_TRUE(MemoText().isEmpty());
        // Stop writes settings back, but each loop pass stores its own position again before the
        // next Start.
        Stop();
    }
}

// Both options are compared with the exact, case-sensitive word true without trimming, so a
// leading space or a capital letter leaves them off.
TEST_F(StartupTest, OnlyTheExactWordTrueSwitchesAnOptionOn)
{
    const struct
    {
        const char* text;
        bool on;
    } cases[] = {{"true", true}, {"True", false}, {"TRUE", false},
                 {"yes", false}, {"1", false},    {" true", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetSetting("NewMsgVordergrund", QLatin1String(c.text));
        SetSetting("AutoSave", QLatin1String(c.text));
        TMainForm& f = Start();
        EXPECT_EQ(f.NewMsgVordergrundMenuItem->isChecked(), c.on);
        EXPECT_EQ(f.AutoSaveMenuItem->isChecked(), c.on);
        EXPECT_EQ(f.AlarmingImageIndex(), c.on ? kImageAlarmOn : kImageAlarmOff);
        form.reset(); // no shut-down write: each case reads what the test stored
    }
}

// Because this test holds the lock, Start reports the running copy on standard error and in one
// stay-on-top error box, and its shut-down writes neither settings nor archive.
TEST_F(StartupTest, ASecondCopyWarnsAndWritesNeitherSettingsNorArchive)
{
    const QByteArray archive = ArchiveRecord("FQEN51", "KEPT");
    program.Write(QStringLiteral("Wetter.dat"), archive);
    SetSetting("ListBox.ItemIndex", QStringLiteral("4"));
    // Taking the lock with a zero timeout makes this test play the copy that is already running.
    QLockFile running(LockPath());
    ASSERT_TRUE(running.tryLock(0));
    // Started from su, ssh or cron: another runtime folder, the same data.
    TempFolder otherRuntime;
    qputenv("XDG_RUNTIME_DIR", otherRuntime.Path().toLocal8Bit());

    testing::internal::CaptureStderr();
    TMainForm& f = Start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(f.AnotherCopyRunning());
    EXPECT_NE(said.find("PC Nimbolo is already running."), std::string::npos) << said;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Title, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].Text, QStringLiteral("PC Nimbolo is already running."));
    EXPECT_TRUE(boxes[0].StayOnTop);
    f.FormShow();
    EXPECT_FALSE(f.TickerTimer->isActive()); // never talks to the receiver

    // Meanwhile the running copy stores other things.
    SetSetting("ListBox.ItemIndex", QStringLiteral("7"));
    program.Write(QStringLiteral("Wetter.dat"), archive + ArchiveRecord("FQEN50", "NEW"));
    // After Stop, the running copy's values are untouched and Top is still unset, which shows that
    // this copy wrote nothing.
    Stop();
    EXPECT_EQ(Setting("ListBox.ItemIndex"), QStringLiteral("7"));
    EXPECT_EQ(Setting("Top"), QString());
    EXPECT_EQ(program.Read(QStringLiteral("Wetter.dat")), archive + ArchiveRecord("FQEN50", "NEW"));
}

// Shut-down releases the lock, and a lock file naming a process that no longer exists is taken
// over instead of being treated as a running copy.
TEST_F(StartupTest, TheGuardIsReleasedAtShutDownAndAStaleLockDoesNotBlock)
{
    Start();
    Stop();
    {
        QLockFile probe(LockPath());
        EXPECT_TRUE(probe.tryLock(0)); // the first copy let go of it
        probe.unlock();
    }

    // A copy that crashed left its lock file behind, naming a process that is gone.
    QByteArray content;
    {
        // A real QLockFile writes the file, so its format is genuine; leaving the block unlocks
        // and removes it, and it is then rewritten by hand from the captured content.
        QLockFile crashed(LockPath());
        ASSERT_TRUE(crashed.tryLock(0));
        QFile file(LockPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
    }
    QList<QByteArray> lines = content.split('\n');
    // The first line holds the process id that QLockFile records; it is replaced by one that names
    // no running process.
    lines[0] = "2147480000";
    QFile stale(LockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(lines.join('\n'));
    stale.close();

    TMainForm& f = Start();
    EXPECT_FALSE(f.AnotherCopyRunning());
    EXPECT_TRUE(boxes.isEmpty());
}

// With tellOnStandardError returning true, the running-copy warning goes only to standard error
// and no box is shown.
TEST_F(StartupTest, WithoutAScreenASecondCopySaysSoOnStandardErrorOnly)
{
    QLockFile running(LockPath());
    ASSERT_TRUE(running.tryLock(0));
    tellOnStandardError = [] { return true; };
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Start().AnotherCopyRunning());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("PC Nimbolo is already running."), std::string::npos) << said;
    EXPECT_TRUE(boxes.isEmpty());
}

// Filing a message arms a one-minute single-shot save; the test calls the timer slot by hand
// instead of waiting for it.
TEST_F(StartupTest, WhatIsFiledReachesTheArchiveWithinAMinute)
{
    const QByteArray old = ArchiveRecord("FQEN51", "OLD");
    program.Write(QStringLiteral("Wetter.dat"), old);
    TMainForm& f = Start();
    // The archive's own messages are no reason to write it.
    EXPECT_FALSE(f.ArchiveSaveTimer->isActive());

    WetterData->CurrentMessage = {"ZCZC 2", "FQEN50 EDZW 161200", "FIRST"};
    ASSERT_EQ(WetterData->StoreMessage(), 4);
    ASSERT_TRUE(f.ArchiveSaveTimer->isActive());
    EXPECT_TRUE(f.ArchiveSaveTimer->isSingleShot());
    EXPECT_EQ(f.ArchiveSaveTimer->interval(), 60 * 1000);
    f.ArchiveSaveTimerTimer(); // the minute is over
    EXPECT_TRUE(program.Read(QStringLiteral("Wetter.dat")).contains("FIRST"));

    WetterData->CurrentMessage = {"ZCZC 3", "FQEN50 EDZW 161800", "SECOND"};
    ASSERT_EQ(WetterData->StoreMessage(), 4);
    f.ArchiveSaveTimerTimer();
    EXPECT_TRUE(program.Read(QStringLiteral("Wetter.dat")).contains("SECOND"));
    // The earlier generation is the archive as the run found it.
    EXPECT_EQ(program.Read(QStringLiteral("Wetter.dat.bak")), old);
    // Both saves succeeded, so no box was shown.
    EXPECT_TRUE(boxes.isEmpty());
}

// The window drives the store it is given and leaves it, with what it
// holds, to its owner: nothing of the window stays hooked into it.
TEST_F(StartupTest, TheStoreIsGivenAndOutlivesTheWindow)
{
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEN51", "KEPT"));
    TMainForm& f = Start();
    EXPECT_EQ(WetterData, store.get());
    EXPECT_EQ(store->Events, &f);
    EXPECT_EQ(store->FilledSlotCount(5), 1);
    // Destroying the window clears the global WetterData and every hook the window set on the
    // store, while the store keeps the record it loaded from the archive.
    form.reset();
    EXPECT_EQ(WetterData, nullptr);
    EXPECT_EQ(store->FilledSlotCount(5), 1);
    EXPECT_EQ(store->Events, nullptr);
    EXPECT_EQ(store->ShortReplyEvents, nullptr);
    EXPECT_FALSE(store->AutoSaveSetting);
    EXPECT_TRUE(store->FiledListeners.empty());
}

// With a folder where the archive should be, the single box at start names a fallback file, and
// every later save writes to that same file without another box.
TEST_F(StartupTest, SavesBesideAnUnreadableArchiveKeepToOneFileAndSpeakOnce)
{
    QDir().mkpath(program.FilePath(QStringLiteral("Wetter.dat")));
    // The fixed start time stamps the fallback name: 2026-12-16 09:30:05 becomes
    // Wetter.dat.saved-20261216-093005.
    clock.SetStartUtc(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5), Qt::UTC));
    TMainForm& f = Start();
    ASSERT_EQ(boxes.size(), 1); // where this run's messages will go
    for (const char* text : {"ONE", "TWO", "THREE"}) {
        WetterData->CurrentMessage = {"ZCZC 2", "FQEN50 EDZW 161200", text};
        ASSERT_EQ(WetterData->StoreMessage(), 4);
        f.ArchiveSaveTimerTimer();
    }
    EXPECT_EQ(boxes.size(), 1);
    // Exactly one saved file may exist, which shows that each of the three saves reused the name
    // chosen at start.
    const QStringList saved = QDir(program.Path()).entryList({QStringLiteral("Wetter.dat.saved*")});
    ASSERT_EQ(saved, QStringList{QStringLiteral("Wetter.dat.saved-20261216-093005")});
    EXPECT_TRUE(program.Read(saved[0]).contains("THREE"));
}

// The two six-character temporary names count as leftovers, while the five-character suffix, the
// .bak, the saved- copy and another file's temporary name must survive.
TEST_F(StartupTest, LeftoversOfAnInterruptedSaveAreRemovedByTheCopyThatHoldsTheData)
{
    const QStringList leftovers{QStringLiteral("Wetter.dat.Ab12Cd"), QStringLiteral("Wetter.dat.bak.x1Y2z3")};
    const QStringList kept{QStringLiteral("Wetter.dat"), QStringLiteral("Wetter.dat.bak"),
                           QStringLiteral("Wetter.dat.saved-20261216-093005"),
                           QStringLiteral("Wetter.dat.AB12C"), QStringLiteral("Other.dat.Ab12Cd")};
    for (const QString& name : leftovers + kept)
        program.Write(name, ArchiveRecord("FQEN51", "X"));

    // A second copy leaves them: they may be the running copy's save.
    {
        QLockFile running(LockPath());
        ASSERT_TRUE(running.tryLock(0));
        Start();
        for (const QString& name : leftovers)
            EXPECT_TRUE(program.Exists(name)) << name.toStdString();
        Stop();
    }
    // Once this copy holds the lock, start-up removes the leftovers and leaves every name in kept.
    Start();
    for (const QString& name : leftovers)
        EXPECT_FALSE(program.Exists(name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(program.Exists(name)) << name.toStdString();
}

// 09:05:59 at an offset of +7200 seconds is 07:05:59 UTC; the panel shows only hours and minutes,
// while GetUTC still returns the seconds.
TEST_F(StartupTest, TheClockShowsUtcWhateverTheTimeZone)
{
    TMainForm& f = Start();
    f.UtcNow = [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 5, 59), QTimeZone(7200)); };
    f.ShowUtcClock();
    EXPECT_EQ(f.ClockPanel->text(), QStringLiteral("UTC: 07:05"));
    quint16 h = 0, m = 0, s = 0;
    f.GetUTC(h, m, s);
    EXPECT_EQ(s, 59);
}

TEST_F(StartupTest, AnArchiveThatCannotBeWrittenIsReportedAndTheOldFileKept)
{
    const QByteArray old = ArchiveRecord("FQEN51", "KEPT");
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "with an earlier archive" : "without one");
        boxes.clear();
        // Each round starts without an archive and adds the old one only in the first round.
        QFile::remove(program.FilePath(QStringLiteral("Wetter.dat")));
        if (earlier)
            program.Write(QStringLiteral("Wetter.dat"), old);
        Start();
        WetterData->CurrentMessage = {"ZCZC 2", "FQEN50 EDZW 161200", "a message long enough to fail"};
        ASSERT_EQ(WetterData->StoreMessage(), 4);
        {
            WriteLimit limit(old.size()); // nothing longer can be written, not even by root
            Stop();
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].Icon, QMessageBox::Warning);
        // The first two lines of the text are the heading and the archive path with native
        // separators.
        EXPECT_EQ(boxes[0].Text.section(QLatin1Char('\n'), 0, 1),
                  QStringLiteral("The message archive could not be written to:\n") +
                      QDir::toNativeSeparators(program.FilePath(QStringLiteral("Wetter.dat"))));
        EXPECT_EQ(boxes[0].Text.contains(QStringLiteral("The previous archive file was kept.")), earlier);
        // When there was no earlier archive, the file reads back empty.
        EXPECT_EQ(program.Read(QStringLiteral("Wetter.dat")), earlier ? old : QByteArray());
    }
}

// Each kind of archive problem is reported once at start and not again at shut-down.
TEST_F(StartupTest, TheArchiveIsToldAboutOnceAtTheStartAndTheEnd)
{
    // Damaged: said at the start, kept aside at the end without a word.
    const QByteArray damaged = ArchiveRecord("FQEN51", "A") + "no record\r\n";
    program.Write(QStringLiteral("Wetter.dat"), damaged);
    clock.SetStartUtc(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5), Qt::UTC));
    Start();
    ASSERT_EQ(boxes.size(), 1);
    // The damaged file is copied aside under a name stamped with the start time.
    const QString copy =
        QDir::toNativeSeparators(program.FilePath(QStringLiteral("Wetter.dat.damaged-20261216-093005")));
    EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("The message archive is damaged")));
    EXPECT_TRUE(boxes[0].Text.endsWith(QStringLiteral("kept as:\n") + copy)) << boxes[0].Text.toStdString();
    Stop();
    // Stop shows no second box, and the kept copy holds the damaged bytes unchanged.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(program.Read(QStringLiteral("Wetter.dat.damaged-20261216-093005")), damaged);

    // A folder in the archive's place: the run starts empty and saves beside it.
    boxes.clear();
    QFile::remove(program.FilePath(QStringLiteral("Wetter.dat")));
    QDir().mkpath(program.FilePath(QStringLiteral("Wetter.dat")));
    Start();
    ASSERT_EQ(boxes.size(), 1);
    const QString saved =
        QDir::toNativeSeparators(program.FilePath(QStringLiteral("Wetter.dat.saved-20261216-093005")));
    EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("The message archive cannot be read:\n")));
    EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("It is not a file.")));
    EXPECT_TRUE(boxes[0].Text.endsWith(QStringLiteral("will be saved as:\n") + saved));
    Stop();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(program.Exists(QStringLiteral("Wetter.dat.saved-20261216-093005")));

    // Ended by a signal or without a screen: standard error, never a box.
    boxes.clear();
    tellOnStandardError = [] { return true; };
    testing::internal::CaptureStderr();
    Start();
    Stop();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_NE(said.find("The message archive cannot be read:"), std::string::npos) << said;

    // A second copy leaves the archive to the running one and says nothing of it.
    tellOnStandardError = nullptr;
    QLockFile running(LockPath());
    ASSERT_TRUE(running.tryLock(0));
    // The folder is still in the archive's place, yet the only box is the running-copy message.
    Start();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("PC Nimbolo is already running."));
}

// Captions come from the language file, and its text is shown literally: markup is not rendered,
// and an ampersand is escaped where a menu would read it as a shortcut marker.
TEST_F(StartupTest, CaptionsComeFromTheLanguageFileAndOutsideTextStaysPlain)
{
    TMainForm& f = Start();
    EXPECT_EQ(f.BeendenMenuItem->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(f.erweitertenSpeichernutzenMenuItem->text(), QStringLiteral("Use &extended memory..."));
    EXPECT_EQ(f.HilfeToolButton->toolTip(), QStringLiteral("Help"));
    EXPECT_EQ(f.OpenDialogFilter, QStringLiteral("Text file (*.txt)|*.txt"));
    Stop();

    // A language file with markup and no program name.
    program.Write(QStringLiteral("English.trf"),
                  "MainForm.HilfeToolButton=<b>bold</b> & more\r\nWettertyp.01=A <i>b</i> & c\r\n");
    // Replacing the global TLocalize makes the next Start read the new English.trf; entries it
    // lacks come out empty, so the title keeps only its version suffix.
    delete Localize;
    Localize = new TLocalize(program.Path());
    TMainForm& g = Start();
    EXPECT_EQ(g.windowTitle(), QStringLiteral(" V1.4a"));
    EXPECT_TRUE(g.BeendenMenuItem->text().isEmpty());
    EXPECT_EQ(QTextDocumentFragment::fromHtml(g.HilfeToolButton->toolTip()).toPlainText(),
              QStringLiteral("<b>bold</b> & more"));
    EXPECT_EQ(g.ListBox->item(0)->text(), QStringLiteral("A <i>b</i> & c"));
    bool handled = true;
    // Opening the list's context menu on row 0 fills N11 from that row's caption.
    g.ListBoxContextPopup(g.ListBox->visualItemRect(g.ListBox->item(0)).center(), handled);
    // Qt menus read a single ampersand as a shortcut marker, so it is doubled to show as a plain
    // &.
    EXPECT_EQ(g.N11->text(), QStringLiteral("A <i>b</i> && c"));
}

// UpdateCaptions drops the list selection and shows the no-messages text; panel 2 is filled only
// after the first Tick.
TEST_F(StartupTest, UpdateCaptionsRefreshesTheViewAndClearsTheSelection)
{
    TMainForm& f = Start();
    f.ListBox->setCurrentRow(2);
    f.UpdateCaptions();
    EXPECT_EQ(f.ListBox->currentRow(), -1);
    EXPECT_EQ(MemoText(), QStringLiteral("No messages of this type have been received yet."));
    EXPECT_TRUE(Panel2().isEmpty()); // before the first tick panel 2 is left alone
    Tick();
    // Clearing the status text first proves that UpdateCaptions itself fills panel 2.
    f.SetStatusText(QString());
    f.UpdateCaptions();
    EXPECT_EQ(Panel2(), QStringLiteral("No receiver"));
}

// PlainToolTip may return rich text, but rendered it must read exactly as typed; text that is not
// rich passes through unchanged.
TEST(PlainToolTipTest, MarkupIsShownAsTyped)
{
    for (const QString& text : {QStringLiteral("FQEN50: 08:20h"), QStringLiteral("<b>x</b> < y & z"),
                                QStringLiteral("<qt>rich?</qt>")}) {
        const QString tip = PlainToolTip(text);
        if (Qt::mightBeRichText(tip))
            EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), text);
        else
            EXPECT_EQ(tip, text);
    }
}
