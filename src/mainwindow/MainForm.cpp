// The main window's composition, its start and shut-down, the UTC clock and
// the captions (the settings that survive a restart: MainFormSettings.cpp).
#include "mainwindow/MainForm.h"

#include "mainwindow/ArchiveMessages.h"
#include "mainwindow/MainFormWidgets.h"
#include "platform/Folders.h"
#include "platform/LocaleFacts.h"
#include "platform/Version.h"
#include "synop/Synop.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLockFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

TMainForm* MainForm = nullptr;
// The type being received; FormCreate resets it to -1.
int ReceivingType = -1;

namespace {
// Joined to the translated program name for the window title in UpdateCaptions.
const QString kVersion = QLatin1String(kVersionText);
// Base name of the lock file in the data folder; InstallInstanceGuard appends ".lock".
const QString kInstanceName = QStringLiteral("OrvekanNimbolo");

// The event pump handed to the store for short replies. It lets pending events run but holds back
// user input, so no click or key is handled in the middle of a store exchange.
class WithoutUserInput final : public EventPump
{
public:
    void ProcessPendingEvents() override
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
};
} // namespace

TMainForm::TMainForm(TWetterData& store, const MainFormOptions& options, QWidget* parent)
    : QMainWindow(parent), store_(store), options_(options)
{
    // The clock is a replaceable function; GetUTC reads the time only through it.
    UtcNow = [] { return QDateTime::currentDateTimeUtc(); };
    // Made before FormCreate, which hands its pointer to the store.
    quietPump_ = std::make_unique<WithoutUserInput>();
    // The order matters: the widgets must exist before the handlers are connected to them, and
    // FormCreate uses both the menu items and the list.
    CreateComponents();
    ConnectHandlers();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // FormDestroy guards itself with destroyed_, so this call does nothing if it already ran.
    FormDestroy();
}

// --- composition

void TMainForm::CreateComponents()
{
    setObjectName(QStringLiteral("MainForm"));
    resize(1032, 746);
    // Built before the tool bar, whose buttons take their icons from it.
    ImageList = BuildImageList();

    CreateMenus();
    CreateToolBar();

    ListBox = new TListBox(this, nullptr);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setMinimumWidth(60);

    // No parent yet: the splitter adopts it when it is added below.
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // Keeps the caret visible and movable for the report decoding by Enter.
    Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setPixelSize(13);
    Memo->setFont(memoFont);
    Memo->setMinimumWidth(60);

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(true);
    Splitter1->addWidget(ListBox);
    Splitter1->addWidget(Memo);
    // The list keeps its width as the window grows; the text view takes the extra room.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    if (options_.Banner) {
        // The banner above the list and the text; not modal, the poll loop runs on.
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(options_.Banner);
        column->addWidget(Splitter1, 1);
        setCentralWidget(central);
    } else {
        setCentralWidget(Splitter1);
    }
    // Applies the remembered width now; FormShow applies it again once the splitter has its real
    // size.
    ApplyListWidth(listWidth_);

    StatusBar = new QStatusBar;
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setMinimumHeight(22);
    ClockPanel = new QLabel;
    ClockPanel->setTextFormat(Qt::PlainText);
    ClockPanel->setMinimumWidth(65);
    PowerPanel = new TPowerPanel(this, nullptr);
    StatusPanel = new QLabel;
    StatusPanel->setTextFormat(Qt::PlainText);
    StatusPanel->setMinimumWidth(100);
    StatusBar->addWidget(ClockPanel);
    StatusBar->addWidget(PowerPanel);
    // Stretch 1 gives the status text the room left over by the clock and the battery panel.
    StatusBar->addWidget(StatusPanel, 1);
    if (options_.StartDemo) {
        DemoButton = new QPushButton(StatusBar);
        DemoButton->setObjectName(QStringLiteral("DemoButton"));
        DemoButton->setFlat(true);
        DemoButton->hide(); // until the first look finds no receiver
        StatusBar->addPermanentWidget(DemoButton);
        connect(DemoButton, &QPushButton::clicked, this, [this] { options_.StartDemo(); });
    }
    CreateReadOutProgress();
    setStatusBar(StatusBar);

    TickerTimer = new QTimer(this);
    TickerTimer->setObjectName(QStringLiteral("TickerTimer"));
    // The interval comes from the options; the timer is started only in FormShow.
    TickerTimer->setInterval(options_.PollIntervalMs);
    ArchiveSaveTimer = new QTimer(this);
    ArchiveSaveTimer->setObjectName(QStringLiteral("ArchiveSaveTimer"));
    // Single-shot: the filing listener in FormCreate starts it only when it is not already
    // running, so a burst of filings leads to one save an interval after the first filing.
    ArchiveSaveTimer->setSingleShot(true);
    ArchiveSaveTimer->setInterval(options_.ArchiveSaveIntervalMs);

    PopupMenuListbox = new QMenu(this);
    PopupMenuListbox->setObjectName(QStringLiteral("PopupMenuListbox"));
    N11 = PopupMenuListbox->addAction(QString());
    N21 = PopupMenuListbox->addAction(QString());
    N31 = PopupMenuListbox->addAction(QString());
    N41 = PopupMenuListbox->addAction(QString());
}

void TMainForm::CreateMenus()
{
    QMenuBar* MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));

    MenuItemDatei = MainMenu->addMenu(QString());
    SpeichernMenuItem = MenuItemDatei->addAction(QString());
    OeffnenMenuItem = MenuItemDatei->addAction(QString());
    DruckenMenuItem = MenuItemDatei->addAction(QString());
    HistoryMenuItem = MenuItemDatei->addAction(QString());
    HistoryMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Shown only when the options carry a handler; ConnectHandlers connects it under the same
    // test.
    HistoryMenuItem->setVisible(bool(options_.ShowHistory));
    WarningsMenuItem = MenuItemDatei->addAction(QString());
    WarningsMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    WarningsMenuItem->setVisible(bool(options_.ShowWarnings));
    // The chart window; enabled once the composition root hands one over.
    ChartMenuItem = MenuItemDatei->addAction(QString());
    ChartMenuItem->setEnabled(false);
    N4 = MenuItemDatei->addSeparator();
    DeleteAllMessageMenuItem = MenuItemDatei->addAction(QString());
    N1 = MenuItemDatei->addSeparator();
    BeendenMenuItem = MenuItemDatei->addAction(QString());
    // Saving and printing start disabled, like their tool buttons in CreateToolBar.
    SpeichernMenuItem->setEnabled(false);
    DruckenMenuItem->setEnabled(false);

    NimboloMenuItem = MainMenu->addMenu(QString());
    EmpfangstestMenuItem = NimboloMenuItem->addAction(QString());
    FirmwareVersionMenuItem = NimboloMenuItem->addAction(QString());
    erweitertenSpeichernutzenMenuItem = NimboloMenuItem->addAction(QString());
    SynopMenuItem = NimboloMenuItem->addAction(QString());
    AutoSaveMenuItem = NimboloMenuItem->addAction(QString());
    N2 = NimboloMenuItem->addSeparator();
    AusschaltenMenuItem = NimboloMenuItem->addAction(QString());
    // Checked by the program only: triggering the items runs their handlers,
    // which set the marks themselves.
    for (QAction* item : {erweitertenSpeichernutzenMenuItem, SynopMenuItem, AutoSaveMenuItem})
        item->setCheckable(true);
    // The unit menu starts disabled along with its commands.
    NimboloMenuItem->menuAction()->setEnabled(false);
    EmpfangstestMenuItem->setEnabled(false);
    FirmwareVersionMenuItem->setEnabled(false);
    erweitertenSpeichernutzenMenuItem->setEnabled(false);
    AusschaltenMenuItem->setEnabled(false);
    // Hidden here, and again, unchecked, in FormCreate.
    SynopMenuItem->setVisible(false);

    OptionenMenuItem = MainMenu->addMenu(QString());
    NewMsgVordergrundMenuItem = OptionenMenuItem->addAction(QString());
    NewMsgVordergrundMenuItem->setCheckable(true);
    SpracheWhlenMenuItem = OptionenMenuItem->addAction(QString());

    HilfeMenuItem = MainMenu->addMenu(QString());
    PcNimboloHilfe = HilfeMenuItem->addAction(QString());
    WebMenuItem = HilfeMenuItem->addAction(QString());
    N5 = HilfeMenuItem->addSeparator();
    InfoMenuItem = HilfeMenuItem->addAction(QString());

    CreateObservationMenuItems();
}

void TMainForm::CreateToolBar()
{
    ToolBar = addToolBar(QString());
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setIconSize(QSize(16, 16));
    // Hides the tool bar's own show and hide action. With no context menu on the window, the user
    // has no way to hide the bar.
    ToolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto button = [this](const char* name, int image) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        // ImageList.value gives an empty pixmap for an index out of range instead of failing.
        b->setIcon(QIcon(ImageList.value(image)));
        b->setIconSize(QSize(16, 16));
        ToolBar->addWidget(b);
        return b;
    };
    OeffnenToolButton = button("OeffnenToolButton", kImageOpen);
    SpeichernToolButton = button("SpeichernToolButton", kImageSave);
    DruckenToolButton = button("DruckenToolButton", kImagePrint);
    ToolButton1 = ToolBar->addSeparator();
    ZurueckToolButton = button("ZurueckToolButton", kImageLeft);
    WeiterToolButton = button("WeiterToolButton", kImageRight);
    zur_neuen_NachrichtToolButton = button("zur_neuen_NachrichtToolButton", kImageNextUnread);
    NewMessageAlarmingToolButton = button("NewMessageAlarmingToolButton", kImageAlarmOff);
    ToolButton4 = ToolBar->addSeparator();
    HilfeToolButton = button("HilfeToolButton", kImageHelp);
    // Both optional buttons are inserted before ToolButton1, after open, save and print, behind a
    // separator of their own. Each is placed just before ToolButton1, so warnings follows history.
    // Without history no extra separator is added.
    if (options_.ShowHistory) {
        ToolBar->insertSeparator(ToolButton1);
        HistoryToolButton = new QToolButton;
        HistoryToolButton->setObjectName(QStringLiteral("HistoryToolButton"));
        HistoryToolButton->setAutoRaise(true);
        HistoryToolButton->setIcon(options_.HistoryIcon);
        HistoryToolButton->setIconSize(QSize(16, 16));
        ToolBar->insertWidget(ToolButton1, HistoryToolButton);
    }
    if (options_.ShowWarnings) {
        WarningsToolButton = new QToolButton;
        WarningsToolButton->setObjectName(QStringLiteral("WarningsToolButton"));
        WarningsToolButton->setAutoRaise(true);
        WarningsToolButton->setIcon(options_.WarningsIcon);
        WarningsToolButton->setIconSize(QSize(16, 16));
        ToolBar->insertWidget(ToolButton1, WarningsToolButton);
    }
    ToolBar->addSeparator();
    // The chart button borrows the help image and starts disabled, like its menu item.
    ChartToolButton = button("ChartToolButton", kImageHelp);
    ChartToolButton->setEnabled(false);
    SpeichernToolButton->setEnabled(false);
    DruckenToolButton->setEnabled(false);
}

void TMainForm::ConnectHandlers()
{
    connect(OeffnenToolButton, &QToolButton::clicked, this, &TMainForm::OeffnenMenuItemClick);
    connect(SpeichernToolButton, &QToolButton::clicked, this, &TMainForm::SpeichernMenuItemClick);
    connect(DruckenToolButton, &QToolButton::clicked, this, &TMainForm::DruckenMenuItemClick);
    connect(ZurueckToolButton, &QToolButton::clicked, this, &TMainForm::ZurueckToolButtonClick);
    connect(WeiterToolButton, &QToolButton::clicked, this, &TMainForm::WeiterToolButtonClick);
    connect(zur_neuen_NachrichtToolButton, &QToolButton::clicked, this,
            &TMainForm::zur_neuen_NachrichtToolButtonClick);
    connect(NewMessageAlarmingToolButton, &QToolButton::clicked, this,
            &TMainForm::NewMsgVordergrundMenuItemClick);
    connect(HilfeToolButton, &QToolButton::clicked, this, &TMainForm::PcNimboloHilfeClick);
    if (options_.ShowHistory) {
        // Connected only when the options give the handler; otherwise the items stay hidden and
        // the buttons are null.
        connect(HistoryMenuItem, &QAction::triggered, this, [this] { options_.ShowHistory(); });
        connect(HistoryToolButton, &QToolButton::clicked, this, [this] { options_.ShowHistory(); });
    }
    if (options_.ShowWarnings) {
        connect(WarningsMenuItem, &QAction::triggered, this, [this] { options_.ShowWarnings(); });
        connect(WarningsToolButton, &QToolButton::clicked, this, [this] { options_.ShowWarnings(); });
    }

    connect(SpeichernMenuItem, &QAction::triggered, this, &TMainForm::SpeichernMenuItemClick);
    connect(OeffnenMenuItem, &QAction::triggered, this, &TMainForm::OeffnenMenuItemClick);
    connect(DruckenMenuItem, &QAction::triggered, this, &TMainForm::DruckenMenuItemClick);
    connect(DeleteAllMessageMenuItem, &QAction::triggered, this, &TMainForm::DeleteAllMessageMenuItemClick);
    connect(BeendenMenuItem, &QAction::triggered, this, &TMainForm::BeendenMenuItemClick);
    connect(EmpfangstestMenuItem, &QAction::triggered, this, &TMainForm::EmpfangstestMenuItemClick);
    connect(FirmwareVersionMenuItem, &QAction::triggered, this, &TMainForm::FirmwareVersionMenuItemClick);
    connect(AusschaltenMenuItem, &QAction::triggered, this, &TMainForm::AusschaltenMenuItemClick);
    connect(erweitertenSpeichernutzenMenuItem, &QAction::triggered, this,
            &TMainForm::erweitertenSpeichernutzenMenuItemClick);
    connect(SynopMenuItem, &QAction::triggered, this, &TMainForm::SynopMenuItemClick);
    connect(AutoSaveMenuItem, &QAction::triggered, this, &TMainForm::AutoSaveMenuItemClick);
    connect(NewMsgVordergrundMenuItem, &QAction::triggered, this, &TMainForm::NewMsgVordergrundMenuItemClick);
    connect(SpracheWhlenMenuItem, &QAction::triggered, this, &TMainForm::SpracheWhlenMenuItemClick);
    connect(PcNimboloHilfe, &QAction::triggered, this, &TMainForm::PcNimboloHilfeClick);
    connect(WebMenuItem, &QAction::triggered, this, &TMainForm::WebMenuItemClick);
    connect(ChartMenuItem, &QAction::triggered, this, &TMainForm::ChartMenuItemClick);
    connect(ChartToolButton, &QToolButton::clicked, this, &TMainForm::ChartMenuItemClick);
    connect(InfoMenuItem, &QAction::triggered, this, &TMainForm::InfoMenuItemClick);

    // All four context menu items run the same handler.
    for (QAction* item : {N11, N21, N31, N41})
        connect(item, &QAction::triggered, this, &TMainForm::N31Click);
    // itemClicked fires only on mouse clicks, so keyboard moves and the program's own
    // setCurrentRow calls do not run ListBoxClick.
    connect(ListBox, &QListWidget::itemClicked, this, [this] { ListBoxClick(); });
    // Any drag of the splitter marks the width as the user's, and RefillTypeList then leaves it
    // alone.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { listWidthChosen_ = true; });
    connect(Memo, &QPlainTextEdit::textChanged, this, &TMainForm::MemoChange);
    ConnectMemoEvents();
    connect(TickerTimer, &QTimer::timeout, this, &TMainForm::TickerTimerTimer);
    connect(ArchiveSaveTimer, &QTimer::timeout, this, &TMainForm::ArchiveSaveTimerTimer);
}

void TMainForm::UndoAutoToggle(QAction* item)
{
    // When the user triggers a checkable item, Qt has already flipped its mark. This flips it back
    // so the handler sets the mark itself; called on behalf of another sender, it changes nothing.
    if (sender() == item)
        item->setChecked(!item->isChecked());
}

void TMainForm::SetAlarmingImage(int index)
{
    alarmingImage_ = index;
    // The icon is taken from the image list, so index is a kImage value.
    NewMessageAlarmingToolButton->setIcon(QIcon(ImageList.value(index)));
}

void TMainForm::ApplyListWidth(int width)
{
    listWidth_ = width;
    // The total is at least the width plus 60 for the text view plus the handle. For example,
    // width 200 and handle 3 on a splitter 0 wide give total 263 and sizes 200 and 60; on a
    // splitter 1000 wide the text view gets 797.
    const int total = std::max(Splitter1->width(), width + 60 + Splitter1->handleWidth());
    Splitter1->setSizes({width, total - width - Splitter1->handleWidth()});
}

// --- start

void TMainForm::FormCreate()
{
    // An empty option means the platform's program folder.
    ProgramFolder = options_.ProgramFolder.isEmpty() ? ProgramFolderPath() : options_.ProgramFolder;
    // Always ends in a slash, so file names can be appended directly.
    if (!ProgramFolder.endsWith(QLatin1Char('/')))
        ProgramFolder += QLatin1Char('/');
    DataFolder = ChooseDataFolder(ProgramFolder);

    WetterData = &store_;
    // The store calls back into the window through these hooks. FormDestroy clears each one,
    // because the store outlives the window.
    WetterData->Events = this;
    WetterData->ShortReplyEvents = quietPump_.get();
    // The store asks the menu item's check mark each time, so a toggle takes effect at once.
    WetterData->AutoSaveSetting = [this] { return AutoSaveMenuItem->isChecked(); };
    // The options' listeners are copied in first; the window's own listener is added after them.
    WetterData->FiledListeners = options_.FiledListeners;
    // What is filed during the run reaches the archive within a minute.
    WetterData->FiledListeners.push_back([this](const FiledMessage& filed) {
        // Filings read back from the archive, and any filing in a second copy, never start a save.
        // A running timer is not restarted, so new filings cannot keep putting the save off.
        if (filed.Source != FilingSource::Archive && !anotherCopy_ && !ArchiveSaveTimer->isActive())
            ArchiveSaveTimer->start();
    });

    // Run state is reset before the settings and the archive are loaded.
    TickCount = 0;
    Connected = false;
    ReceivingType = -1;
    FirstTickDone = false;

    LoadSettings();
    // The load outcome is kept and reported below, after the guard has shown whether this copy is
    // the one that writes.
    const ArchiveLoad archive = WetterData->LoadArchive();
    WetterData->LoadTypeNames();
    UpdateCaptions();
    // The guard must run before the two steps below, which both depend on anotherCopy_.
    InstallInstanceGuard();
    // A second copy leaves the store's interrupted saves alone.
    if (!anotherCopy_)
        WetterData->RemoveInterruptedSaves();
    // Said once, by the copy that will write the archive at its end.
    if (!anotherCopy_)
        TellAboutArchive(ArchiveLoadText(archive));

    RefillTypeList();
    if (DemoButton)
        DemoButton->setText(Translate(QStringLiteral("MainForm.OfferDemo")));
    // The stored index is a list row and is used only when it is in range. ShowType takes the type
    // number, one above the row, e.g. row 0 shows type 1.
    if (storedItemIndex_ >= 0 && storedItemIndex_ < ListBox->count()) {
        ListBox->setCurrentRow(storedItemIndex_);
        ShowType(storedItemIndex_ + 1);
    }

    ShowUtcClock();
    // The power state starts at 0, and the synop item starts unchecked and hidden, whatever the
    // settings set.
    WetterData->PowerState = 0;
    SynopMenuItem->setChecked(false);
    SynopMenuItem->setVisible(false);

    ListBox->setEnabled(false);
    ToolBar->setEnabled(false);
    MenuItemDatei->menuAction()->setEnabled(false);
}

void TMainForm::InstallInstanceGuard()
{
    // Beside the data, not in the session's runtime folder: a copy started
    // from su, ssh or cron has another runtime folder but the same data.
    auto lock = std::make_unique<QLockFile>(DataFolder + kInstanceName + QStringLiteral(".lock"));
    // Held for the whole run: never give it up for age. A lock left by a
    // crashed copy names a process that is gone and is taken over at once.
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait: it returns at once, whether or not it took the lock.
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return;
    }
    // Only LockFailedError means another process holds the lock. Any other error leaves
    // anotherCopy_ false and lock_ empty.
    if (lock->error() != QLockFile::LockFailedError)
        return; // the guard could not be set up; run all the same

    anotherCopy_ = true;
    const QString text = Translate(QStringLiteral("MainForm.AppRunning"));
    // Always on standard error, for a copy started where nobody sees a box.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // The box is shown unless the options' test says to tell on standard error only; the text has
    // gone there already either way.
    if (!options_.TellOnStandardError || !options_.TellOnStandardError()) {
        MessageBoxRequest request;
        request.Icon = QMessageBox::NoIcon;
        request.Title = Translate(QStringLiteral("ERROR"));
        request.Text = text;
        request.StayOnTop = true; // above the running copy's windows
        ShowMessageBox(request);
    }
    // Ends the event loop as soon as it runs; the program entry does not start
    // it for a second copy in the first place.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, e.g. a restore from minimised. Only the
    // program's own show runs FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TMainForm::FormShow()
{
    // Lay list, splitter and text view out anew at the list's width.
    ApplyListWidth(listWidth_);
    // A second copy never polls: its ticker is never started.
    if (!anotherCopy_)
        TickerTimer->start();
}

// --- shut-down

void TMainForm::BeendenMenuItemClick()
{
    // Goes through closeEvent like any other close.
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Accepts and ends the event loop; the final save is left to FormDestroy.
    event->accept();
    // Closing the main window ends the program, whatever tool window is open.
    QCoreApplication::quit();
}

void TMainForm::FormDestroy()
{
    // Runs once: it may be called before the destructor and again from it.
    if (destroyed_)
        return;
    destroyed_ = true;
    // The timers stop first, so no poll or timed save runs during the final save.
    TickerTimer->stop();
    ArchiveSaveTimer->stop();
    // A second copy holds only what it read at its start: writing that back
    // would overwrite what the running copy stores when it ends.
    if (!anotherCopy_) {
        SaveSettings();
        TellAboutArchive(ArchiveSaveText(store_.SaveArchive()));
    }
    // The store outlives the window: nothing of the window stays in it.
    store_.Events = nullptr;
    store_.ShortReplyEvents = nullptr;
    store_.AutoSaveSetting = nullptr;
    store_.FiledListeners.clear();
    // Reset only while it still points at this store.
    if (WetterData == &store_)
        WetterData = nullptr;
    // The lock is released last, after the final save, so a new copy cannot take over before the
    // archive is written.
    lock_.reset();
}

void TMainForm::ArchiveSaveTimerTimer()
{
    // No timed save in a second copy or after teardown.
    if (!WetterData || anotherCopy_ || destroyed_)
        return;
    const QString text = ArchiveSaveText(WetterData->SaveArchive());
    // A message is shown only when it differs from the last timed save's. A lasting write failure
    // is told once rather than on every save, and the empty text after a success lets the next
    // failure be told again.
    if (text != archiveSaveTold_)
        TellAboutArchive(text);
    archiveSaveTold_ = text;
}

void TMainForm::TellAboutArchive(const QString& text)
{
    // An empty text means the outcome needs no message.
    if (text.isEmpty())
        return;
    // The options' test is asked on each call whether to print instead of showing a box.
    if (options_.TellOnStandardError && options_.TellOnStandardError()) {
        // Nobody could answer a box: it would keep the program from ending.
        std::fprintf(stderr, "%s\n",
                     (ApplicationTitle() + QStringLiteral(": ") + text).toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    MessageBoxRequest request;
    request.Parent = this; // over its window
    request.Icon = QMessageBox::Warning;
    request.Title = ApplicationTitle();
    request.Text = text;
    ShowMessageBox(request);
}

// --- clock

void TMainForm::MyDecodeTime(const TSystemTime& time, quint16& hour, quint16& minute, quint16& second,
                             quint16& millisecond) const
{
    // Copies the fields through unchanged.
    hour = time.wHour;
    minute = time.wMinute;
    second = time.wSecond;
    millisecond = time.wMilliseconds;
}

void TMainForm::GetUTC(quint16& hour, quint16& minute, quint16& second) const
{
    // toUTC keeps the clock in UTC even if UtcNow returns a local time.
    const QDateTime now = UtcNow().toUTC();
    TSystemTime time;
    time.wYear = static_cast<quint16>(now.date().year());
    time.wMonth = static_cast<quint16>(now.date().month());
    // dayOfWeek gives 1 for Monday to 7 for Sunday; modulo 7 turns Sunday into 0 and leaves Monday
    // as 1.
    time.wDayOfWeek = static_cast<quint16>(now.date().dayOfWeek() % 7);
    time.wDay = static_cast<quint16>(now.date().day());
    time.wHour = static_cast<quint16>(now.time().hour());
    time.wMinute = static_cast<quint16>(now.time().minute());
    time.wSecond = static_cast<quint16>(now.time().second());
    time.wMilliseconds = static_cast<quint16>(now.time().msec());
    // The milliseconds are filled in but not passed on.
    quint16 millisecond = 0;
    MyDecodeTime(time, hour, minute, second, millisecond);
}

void TMainForm::ShowUtcClock()
{
    quint16 hour = 0, minute = 0, second = 0;
    GetUTC(hour, minute, second);
    // Hours and minutes only, two digits each, e.g. 9:05 shows as "UTC: 09:05".
    ClockPanel->setText(QString::asprintf("UTC: %2.2d:%2.2d", int(hour), int(minute)));
}

// --- captions

QString TMainForm::VersionText(int firmwareByte)
{
    // The byte holds the version times ten: 23 gives "V:2.3" and 105 gives "V:10.5".
    return Translate(QStringLiteral("PRGNAME")) + QStringLiteral(" V:") + QString::number(firmwareByte / 10) +
           QLatin1Char('.') + QString::number(firmwareByte % 10);
}

void TMainForm::UpdateCaptions()
{
    const QString title = Translate(QStringLiteral("PRGNAME")) + QLatin1Char(' ') + kVersion;
    SetApplicationTitle(title);
    setWindowTitle(title);

    OpenDialogFilter = Translate(QStringLiteral("MainForm.Textfilter"));
    // The save dialog uses the same filter as the open dialog.
    SaveDialogFilter = OpenDialogFilter;

    const std::pair<QToolButton*, const char*> hints[] = {
        {OeffnenToolButton, "MainForm.OeffnenToolButton"},
        {SpeichernToolButton, "MainForm.SpeichernToolButton"},
        {DruckenToolButton, "MainForm.DruckenToolButton"},
        {ZurueckToolButton, "MainForm.ZurueckToolButton"},
        {WeiterToolButton, "MainForm.WeiterToolButton"},
        {zur_neuen_NachrichtToolButton, "MainForm.zur_neuen_NachrichtToolButton"},
        {NewMessageAlarmingToolButton, "MainForm.NewMessageAlarmingToolButton"},
        {HilfeToolButton, "MainForm.HilfeToolButton"},
        {ChartToolButton, "MainForm.ChartToolButton"},
    };
    for (const auto& [button, key] : hints)
        button->setToolTip(PlainToolTip(Translate(QLatin1String(key))));
    // The history and warnings buttons exist only with their options, so each is tested for null.
    if (HistoryToolButton)
        HistoryToolButton->setToolTip(PlainToolTip(Translate(QStringLiteral("MainForm.HistoryToolButton"))));
    if (WarningsToolButton)
        WarningsToolButton->setToolTip(
            PlainToolTip(Translate(QStringLiteral("MainForm.WarningsToolButton"))));

    // Menu captions keep their "&" as the mnemonic marker.
    const std::pair<QAction*, const char*> captions[] = {
        {MenuItemDatei->menuAction(), "MainMenu.MenuItemDatei"},
        {OeffnenMenuItem, "MainMenu.OeffnenMenuItem"},
        {SpeichernMenuItem, "MainMenu.SpeichernMenuItem"},
        {DruckenMenuItem, "MainMenu.DruckenMenuItem"},
        {HistoryMenuItem, "MainMenu.HistoryMenuItem"},
        {WarningsMenuItem, "MainMenu.WarningsMenuItem"},
        {DeleteAllMessageMenuItem, "MainMenu.DeleteAllMessageMenuItem"},
        {BeendenMenuItem, "MainMenu.BeendenMenuItem"},
        {NimboloMenuItem->menuAction(), "MainMenu.NimboloMenuItem"},
        {EmpfangstestMenuItem, "MainMenu.EmpfangstestMenuItem"},
        {FirmwareVersionMenuItem, "MainMenu.FirmwareVersionMenuItem"},
        {erweitertenSpeichernutzenMenuItem, "MainMenu.MemLimitMenuItem"},
        {SynopMenuItem, "MainMenu.SynopMenuItem"},
        {AutoSaveMenuItem, "MainMenu.AutoSaveMenuItem"},
        {AusschaltenMenuItem, "MainMenu.AusschaltenMenuItem"},
        {OptionenMenuItem->menuAction(), "MainMenu.OptionenMenuItem"},
        {NewMsgVordergrundMenuItem, "MainMenu.NewMsgVordergrundMenuItem"},
        {SpracheWhlenMenuItem, "MainMenu.SpracheWhlenMenuItem"},
        {HilfeMenuItem->menuAction(), "MainMenu.HilfeMenuItem"},
        {PcNimboloHilfe, "MainMenu.PcNimboloHilfe"},
        {WebMenuItem, "MainMenu.WebMenuItem"},
        {InfoMenuItem, "MainMenu.InfoMenuItem"},
        {ChartMenuItem, "MainMenu.ChartMenuItem"},
    };
    for (const auto& [item, key] : captions)
        item->setText(Translate(QLatin1String(key)));
    UpdateObservationCaptions();

    // The shown type is redrawn in the new language; no current row, -1, or one out of range skips
    // this.
    const int row = ListBox->currentRow();
    if (row >= 0 && row < ListBox->count())
        ShowType(row + 1);

    // The list is refilled with the type names in the new language, which also clears the
    // selection set above.
    RefillTypeList();

    // The battery text in the new language at once, not at the next query.
    const qsizetype colon = PowerText.lastIndexOf(QStringLiteral(": "));
    if (colon >= 0) {
        // Everything from the last ": " on is kept, e.g. "Battery: 80%" becomes the new word
        // followed by ": 80%". A text without ": " is left as it is.
        PowerText = Translate(QStringLiteral("MainForm.Akku")) + PowerText.mid(colon);
        RepaintStatusBar();
    }

    // The status text is rewritten only after the first poll, when Connected is known. The
    // connected case calls QueryFirmwareVersion to build the text.
    if (FirstTickDone) {
        if (Connected)
            SetStatusText(VersionText(WetterData->QueryFirmwareVersion()));
        else
            SetStatusText(Translate(QStringLiteral("MainForm.NoUnit")));
    }

    // Either pointer may be null; the texts load only when both are set.
    if (Synop && Localize)
        Synop->LoadTexts(Localize->CurrentLanguageName());
}

void TMainForm::RefillTypeList()
{
    QStringList names;
    WetterData->FillTypeList(names);
    // Signals are blocked so that clearing and refilling do not fire the list's selection
    // handlers.
    const QSignalBlocker block(ListBox);
    ListBox->clear();
    ListBox->addItems(names);
    ListBox->setCurrentRow(-1);
    // The designed width, or wider where the names in this language and the
    // desktop's font need it; a width from the settings or the user stays.
    if (!listWidthChosen_)
        ApplyListWidth(std::max(kDesignListWidth, ListBox->NamesWidth()));
}

// --- status panel 2 and event processing for the store

QString TMainForm::StatusText() const
{
    return StatusPanel->text();
}

void TMainForm::SetStatusText(const QString& text)
{
    StatusPanel->setText(text);
}

void TMainForm::RepaintStatusBar()
{
    PowerPanel->FitText(PowerText);
    // A wider battery text moves the status text on at once: the read-out
    // repaints without returning to the event loop, where the layout would
    // otherwise catch up, and the two texts would overlap meanwhile.
    if (QLayout* panels = StatusBar->layout())
        panels->activate();
    // repaint paints at once, where update would wait for the event loop.
    StatusBar->repaint();
}

void TMainForm::ProcessPendingEvents()
{
    // Unlike WithoutUserInput, this lets user input through too.
    QCoreApplication::processEvents();
}

bool TMainForm::IsWindowsNT() const
{
    // The :: prefix calls the global function of the same name rather than this method.
    return ::IsWindowsNT();
}
