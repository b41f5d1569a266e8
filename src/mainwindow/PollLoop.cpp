// The receiver poll loop: notices the receiver coming and going, reads its
// memory when it comes, watches which bulletin it receives, fetches new
// messages and keeps the status bar up to date.
#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormWidgets.h"
#include "tools/FirmwHardw.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>

// Driven by TickerTimer. A change in receiver presence runs FirstSeenSteps or LostSteps. On
// firmware 22 and later, every third tick asks which bulletin is being received. When TickCount
// reaches 20 the clock is shown, the battery is read and any waiting message is fetched.
void TMainForm::TickerTimerTimer()
{
    // A tick that comes while the program waits for the receiver (the
    // window's events run meanwhile) would start a second command.
    if (receiverWait_ || fetching_ || WetterData->Link.Busy())
        return;
    // Only a change against Connected acts; the same answer as last tick does nothing here.
    const bool found = WetterData->DetectReceiver();
    if (found && !Connected)
        FirstSeenSteps();
    else if (!found && Connected)
        LostSteps();

    ++TickCount;

    // Reception watch: which bulletin is on the air now.
    if (DetectedFirmwareVersion >= 22 && TickCount % 3 == 0 && Connected) {
        QByteArray heading;
        WetterData->QueryReceivingHeading(heading);
        // -1 means nothing is on the air; a heading TypeOfHeading does not know becomes
        // kTypeCount, a separate value, so an unknown bulletin still counts as a change from -1 or
        // from a known type.
        int type = -1;
        if (!heading.isEmpty()) {
            type = TWetterData::TypeOfHeading(heading);
            if (type == -1)
                type = kTypeCount;
        }
        if (type != ReceivingType) {
            ReceivingType = type;
            ListBox->viewport()->update();
            // A reception that began or ended: look for its message at once.
            TickCount = 20;
        }
    }

    // The counter was already raised this tick, so setting it to 20 above runs this block in the
    // same tick. For example, TickCount 8 becomes 9, 9 % 3 is 0 and the heading changed, so it
    // jumps to 20, the fetch runs now and the count restarts at 0.
    if (TickCount == 20) {
        TickCount = 0;
        ShowUtcClock();
        if (Connected) {
            WetterData->QueryBattery(PowerText);
            RepaintStatusBar();
            // BeginFetch and EndFetch enclose the read so that menu commands clicked meanwhile are
            // queued and the timer is stopped until it ends.
            if (WetterData->QueryNewMessage()) {
                BeginFetch();
                const int type = WetterData->GetNewMessage(*this);
                EndFetch();
                ShowStoredType(type);
                ListBox->viewport()->update();
            }
        }
    }

    // Only on the first tick that gets past the guard. Without a receiver the demo button appears
    // and the list, toolbar and file menu are enabled so the program can be used without one.
    if (!FirstTickDone) {
        if (Connected) {
            SetStatusText(VersionText(WetterData->QueryFirmwareVersion()));
        } else {
            SetStatusText(Translate(QStringLiteral("MainForm.NoUnit")));
            if (DemoButton)
                DemoButton->show();
            ListBox->setEnabled(true);
            ToolBar->setEnabled(true);
            MenuItemDatei->menuAction()->setEnabled(true);
        }
    }
    FirstTickDone = true;
}

// Runs once per arrival of the receiver. It sets defaults, reads the firmware version and,
// depending on it, the memory and Synop state, then reads out the receiver's memory with the
// window locked.
void TMainForm::FirstSeenSteps()
{
    Connected = true;
    SetStatusText(QString());
    if (DemoButton)
        DemoButton->hide(); // a receiver after all
    WetterData->QueryBattery(PowerText);
    RepaintStatusBar();

    // These figures stand for firmware below 20, and for a QueryMemory that returns false.
    MaxMemoryPages = 512;
    MemoryPagesInUse = 512;
    ActiveSlotCount = 3;
    erweitertenSpeichernutzenMenuItem->setChecked(false);
    erweitertenSpeichernutzenMenuItem->setEnabled(false);

    DetectedFirmwareVersion = WetterData->QueryFirmwareVersion();
    const QString version = VersionText(DetectedFirmwareVersion);

    if (DetectedFirmwareVersion >= 20) {
        if (WetterData->QueryMemory()) {
            // Extended memory can only be chosen when the receiver reports more than 512 pages.
            erweitertenSpeichernutzenMenuItem->setEnabled(MaxMemoryPages > 512);
            ApplyMemoryInUse();
        }
        if (DetectedFirmwareVersion >= 22) {
            SynopMenuItem->setVisible(true);
            SynopMenuItem->setChecked(WetterData->QuerySynop());
        }
    }

    // The read-out runs inside BeginReceiverWait and EndReceiverWait, so ticks and menu commands
    // cannot start a second receiver command. BulkFiling, when set, is called with true before the
    // read-out and false after it.
    BeginReceiverWait();
    if (options_.BulkFiling)
        options_.BulkFiling(true);
    const int type = WetterData->ReadDataNimbolo(*this);
    if (options_.BulkFiling)
        options_.BulkFiling(false);
    EndReceiverWait();
    // Told after the read-out: what the memory held is filed by then.
    if (options_.ReceiverAttached)
        options_.ReceiverAttached(true);
    UnProtectWindow(); // the receiver is here: everything opens, the start phase's locks too

    ShowStoredType(type);
    SetStatusText(version);
    NimboloMenuItem->menuAction()->setEnabled(true);
    EmpfangstestMenuItem->setEnabled(true);
    AusschaltenMenuItem->setEnabled(true);
    FirmwareVersionMenuItem->setEnabled(true);
    ListBox->viewport()->update();
}

void TMainForm::LostSteps()
{
    // Undoes the arrival: ReceivingType -1 means no reception, and PowerState 0 makes
    // StatusBarDrawPanel draw no dot.
    Connected = false;
    if (options_.ReceiverAttached)
        options_.ReceiverAttached(false);
    ReceivingType = -1;
    SetStatusText(Translate(QStringLiteral("MainForm.NoUnit")));
    WetterData->PowerState = 0;
    PowerText.clear();
    ListBox->viewport()->update();
    RepaintStatusBar();

    NimboloMenuItem->menuAction()->setEnabled(false);
    EmpfangstestMenuItem->setEnabled(false);
    AusschaltenMenuItem->setEnabled(false);
    FirmwareVersionMenuItem->setEnabled(false);
    erweitertenSpeichernutzenMenuItem->setEnabled(false);
    erweitertenSpeichernutzenMenuItem->setChecked(false);
    SynopMenuItem->setVisible(false);
    SynopMenuItem->setChecked(false);
}

// After a read-out or a fetched message: bring the window forward and select
// the type when the user asked for that, and refresh the view when the type
// is on show.
void TMainForm::ShowStoredType(int type)
{
    // Types 1 to kTypeCount map to rows 0 to kTypeCount - 1, so type 3 selects row 2. Other
    // values, such as -1, only bring the window forward.
    if (NewMsgVordergrundMenuItem->isChecked()) {
        BringToFront();
        if (type >= 1 && type <= kTypeCount)
            SelectRow(type - 1);
    }
    if (type >= 1 && type <= kTypeCount && ListBox->currentRow() == type - 1)
        ShowType(type);
}

// Stops the timer and disables toolbar, list and the four menus. UnProtectWindow enables them all
// and restarts the timer whatever their earlier state, unlike EndReceiverWait.
void TMainForm::ProtectWindow()
{
    TickerTimer->stop();
    ToolBar->setEnabled(false);
    ListBox->setEnabled(false);
    MenuItemDatei->menuAction()->setEnabled(false);
    NimboloMenuItem->menuAction()->setEnabled(false);
    OptionenMenuItem->menuAction()->setEnabled(false);
    HilfeMenuItem->menuAction()->setEnabled(false);
}

void TMainForm::UnProtectWindow()
{
    HilfeMenuItem->menuAction()->setEnabled(true);
    OptionenMenuItem->menuAction()->setEnabled(true);
    NimboloMenuItem->menuAction()->setEnabled(true);
    MenuItemDatei->menuAction()->setEnabled(true);
    ToolBar->setEnabled(true);
    ListBox->setEnabled(true);
    TickerTimer->start();
}

// Records each state before locking, so that EndReceiverWait can restore exactly what was there.
// Calls must pair: a second Begin before End would record the already locked state.
void TMainForm::BeginReceiverWait()
{
    BeforeWait& b = beforeWait_;
    b.timer = TickerTimer->isActive();
    b.toolBar = ToolBar->isEnabled();
    b.list = ListBox->isEnabled();
    b.datei = MenuItemDatei->menuAction()->isEnabled();
    b.nimbolo = NimboloMenuItem->menuAction()->isEnabled();
    b.optionen = OptionenMenuItem->menuAction()->isEnabled();
    b.hilfe = HilfeMenuItem->menuAction()->isEnabled();
    b.firmware = Tools.FirmwareHardware && Tools.FirmwareHardware->isEnabled();
    b.focus = QApplication::focusWidget();
    // While set, TickerTimerTimer returns at once even though the window's events keep running.
    receiverWait_ = true;
    ProtectWindow();
    if (Tools.FirmwareHardware)
        Tools.FirmwareHardware->setEnabled(false);
}

void TMainForm::EndReceiverWait()
{
    const BeforeWait& b = beforeWait_;
    if (Tools.FirmwareHardware)
        Tools.FirmwareHardware->setEnabled(b.firmware);
    HilfeMenuItem->menuAction()->setEnabled(b.hilfe);
    OptionenMenuItem->menuAction()->setEnabled(b.optionen);
    NimboloMenuItem->menuAction()->setEnabled(b.nimbolo);
    MenuItemDatei->menuAction()->setEnabled(b.datei);
    ToolBar->setEnabled(b.toolBar);
    ListBox->setEnabled(b.list);
    if (b.timer)
        TickerTimer->start();
    receiverWait_ = false;
    // Disabling the list took the keyboard away from it; it goes back.
    if (b.focus && b.focus->isEnabled() && b.focus->isVisible())
        b.focus->setFocus();
    // The focus pointer is not kept past the wait it was taken for.
    beforeWait_.focus = nullptr;
}

// Lighter than a receiver wait: the menus stay enabled, and their handlers defer themselves
// through LaterIfFetching. This shares beforeWait_.firmware with the receiver wait.
void TMainForm::BeginFetch()
{
    fetching_ = true;
    TickerTimer->stop();
    // The firmware window asks the receiver things: not now.
    beforeWait_.firmware = Tools.FirmwareHardware && Tools.FirmwareHardware->isEnabled();
    if (Tools.FirmwareHardware)
        Tools.FirmwareHardware->setEnabled(false);
}

void TMainForm::EndFetch()
{
    if (Tools.FirmwareHardware)
        Tools.FirmwareHardware->setEnabled(beforeWait_.firmware);
    fetching_ = false;
    // Restarts the timer unconditionally, as BeginFetch always stopped it.
    TickerTimer->start();
    // What was asked for meanwhile, in its order, from the event loop.
    const std::vector<void (TMainForm::*)()> commands = std::exchange(afterFetch_, {});
    if (!commands.empty()) {
        // The list is emptied before the commands run, and the zero-delay single shot runs them
        // after the current tick has returned, when fetching_ is already false.
        QTimer::singleShot(0, this, [this, commands] {
            for (const auto command : commands)
                (this->*command)();
        });
    }
}

// Returns false outside a fetch, so the caller goes on. During a fetch it queues the command once
// only, so three clicks on export run it a single time.
bool TMainForm::LaterIfFetching(void (TMainForm::*command)())
{
    if (!fetching_)
        return false;
    if (std::find(afterFetch_.begin(), afterFetch_.end(), command) == afterFetch_.end())
        afterFetch_.push_back(command);
    return true;
}

void TMainForm::CreateReadOutProgress()
{
    // On the right of the status bar, so the status texts keep their place.
    ReadOutProgress = new QProgressBar;
    ReadOutProgress->setObjectName(QStringLiteral("ReadOutProgress"));
    ReadOutProgress->setRange(0, 1000);
    ReadOutProgress->setTextVisible(true);
    ReadOutProgress->setFixedWidth(160);
    ReadOutProgress->setMaximumHeight(16);
    ReadOutProgress->hide();
    StatusBar->addPermanentWidget(ReadOutProgress);
}

void TMainForm::ShowProgress(qint64 done, qint64 total)
{
    // A total of zero or less hides the bar. Otherwise the value is in thousandths, clamped: 250
    // done of 400 gives 625.
    if (total <= 0) {
        ReadOutProgress->hide();
        return;
    }
    ReadOutProgress->setValue(static_cast<int>(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    ReadOutProgress->show();
}

void TMainForm::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::StatusBarDrawPanel(QPainter& painter, const QRect& rect)
{
    if (!WetterData)
        return;
    // Green dot for PowerState 1, red for 2, none for any other value; the text starts 16 pixels
    // in, past the dot.
    if (WetterData->PowerState == 1)
        painter.drawPixmap(rect.left() + 1, rect.top() + 1, ImageList.value(kImageGreenDot));
    else if (WetterData->PowerState == 2)
        painter.drawPixmap(rect.left() + 1, rect.top() + 1, ImageList.value(kImageRedDot));
    painter.setFont(StatusBar->font());
    painter.setPen(StatusBar->palette().color(QPalette::WindowText));
    const QRect textRect = rect.adjusted(16, 2, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, PowerText);
}

TPowerPanel::TPowerPanel(TMainForm* form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("PowerPanel"));
    setFixedWidth(90);
}

QSize TPowerPanel::sizeHint() const
{
    // At least 18 pixels high, or the font height plus 2 when that is more.
    return {90, std::max(18, fontMetrics().height() + 2)};
}

void TPowerPanel::FitText(const QString& text)
{
    // Ninety pixels as designed, wider when the desktop's font needs it.
    setFixedWidth(std::max(90, 16 + fontMetrics().horizontalAdvance(text) + 6));
}

void TPowerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    form_->StatusBarDrawPanel(painter, rect());
}

void TMainForm::ApplyMemoryInUse()
{
    // More than 512 pages in use counts as extended. It gives 25 slots only together with
    // IsWindowsNT(), and 3 otherwise.
    const bool extended = MemoryPagesInUse > 512;
    erweitertenSpeichernutzenMenuItem->setChecked(extended);
    ActiveSlotCount = extended && IsWindowsNT() ? 25 : 3;
}
