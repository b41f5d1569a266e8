#pragma once

#include "platform/Registry.h"
#include "store/StoreInterfaces.h"
#include "store/WetterData.h"
#include "tools/ToolHooks.h"
#include "widgets/PlainText.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class THelpWindow;
class QLabel;
class QLockFile;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QStyleOptionViewItem;
class QTimer;
class QToolBar;
class QToolButton;
class ObservationService;
class TAboutForm;
class TFirmwareHardware;
class TFormLangSel;
class TListBox;
class TMemoryConfig;
class TPowerPanel;
class TTickerForm;

// Images of the tool bar, the list and the status bar, by index.
enum ImageIndex {
    kImageOpen = 0,
    kImageSave = 1,
    kImagePrint = 2,
    kImageLeft = 3,
    kImageRight = 4,
    kImageHelp = 5,
    kImageAlarmOn = 6,
    kImageAlarmOff = 7,
    kImageNextUnread = 8,
    kImageGreenDot = 9,
    kImageRedDot = 10,
    kImageCount = 11
};

// The eleven 16 x 16 images: theme icons where the desktop has a fitting one,
// drawn ones otherwise, so the window looks complete without an icon theme.
QList<QPixmap> BuildImageList();
// The drawn stand-in of one image (no theme involved).
QPixmap DrawnImage(int index);

// A system time record split into its 16-bit fields.
struct TSystemTime
{
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

// What the composition root (or a test) may choose before the window is made.
struct MainFormOptions
{
    QString ProgramFolder; // empty: the folder of the program file
    int PollIntervalMs = 1500;
    // After a message is filed the archive is written within this time, and
    // no more often, so a kill or a power cut loses at most that much.
    int ArchiveSaveIntervalMs = 60 * 1000;
    // Told of every message the store files, the archive at start included.
    std::vector<FiledMessageListener> FiledListeners;
    // True when what goes wrong with the archive is told on standard error
    // rather than in a message box: the program was ended by a signal, or
    // there is no screen to answer a box on. Unset: always a box.
    std::function<bool()> TellOnStandardError;
    // The ship observations of the run (decoding dialog, exports, GPX file);
    // none: those menu items stay disabled.
    ObservationService* Observations = nullptr;
    // Opens the History window; without it the window has no history command.
    std::function<void()> ShowHistory;
    QIcon HistoryIcon;
    // Opens the Warnings window; without it there is no warnings command.
    std::function<void()> ShowWarnings;
    QIcon WarningsIcon;
    // Shown above the list and the text (the warnings' alarm banner); the
    // window takes it over. It shows and hides itself.
    QWidget* Banner = nullptr;
    // Told when the receiver comes (true) and goes (false).
    std::function<void(bool)> ReceiverAttached;
    // Told after the language changed, for windows the main window does not own.
    std::function<void()> LanguageChanged;
    // Told before (true) and after (false) the receiver's memory is filed
    // in one go: windows that follow every filed message may redraw once,
    // at the end.
    std::function<void(bool)> BulkFiling;
    // Offered in the status bar while no receiver is found: ends this run
    // and starts the program again with its simulated receiver. Unset: no
    // offer (the demo runs already).
    std::function<void()> StartDemo;
};

// The tool windows the menus open; created after the main window and kept
// until the end of the run.
struct TToolWindows
{
    TMemoryConfig* MemoryConfig = nullptr;
    TAboutForm* AboutForm = nullptr;
    TTickerForm* TickerForm = nullptr;
    TFormLangSel* FormLangSel = nullptr;
    TFirmwareHardware* FirmwareHardware = nullptr;
    QWidget* ChartForm = nullptr; // the chart window (src/chart); its icon is the tool button's
};

// The program's main window: the type list, the text view, the tool bar, the
// menus, the status bar and the receiver poll loop. Its handlers are spread
// over a few files by concern (MainForm, PollLoop, MessageList, TextView,
// MenuCommands).
class TMainForm : public QMainWindow, public StatusBarSink, public EventPump
{
    Q_OBJECT

public:
    explicit TMainForm(const MainFormOptions& options = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- public methods
    void MyDecodeTime(const TSystemTime& time, quint16& hour, quint16& minute, quint16& second,
                      quint16& millisecond) const;
    void GetUTC(quint16& hour, quint16& minute, quint16& second) const;
    bool WriteRegKeySZ(RegRoot root, const QString& keyPath, const QString& valueName, const QString& value);
    bool ReadRegKeySZ(RegRoot root, const QString& keyPath, const QString& valueName, QString& value);
    bool DeleteRegValue(RegRoot root, const QString& keyPath, const QString& valueName);
    void BringToFront();
    void ShowHtml(const QString& path);
    void ProtectWindow();
    void UnProtectWindow();
    // While the program waits for the receiver (read-out, new message, the
    // confirmations after deleting and sizing its memory) the window repaints
    // and shows what it waits for, but takes no command: it is protected, the
    // poll loop does not tick and the firmware window asks nothing. The end
    // puts back what was enabled before.
    void BeginReceiverWait();
    void EndReceiverWait();
    // A new message is fetched without locking the window: the list, the
    // text and the tool bar stay usable. A command that would talk to the
    // receiver or open a dialog (which would hold the fetch up) is run when
    // the fetch is over; true when it was put off so.
    void BeginFetch();
    void EndFetch();
    bool LaterIfFetching(void (TMainForm::*command)());
    bool Fetching() const { return fetching_; }
    bool WaitingForReceiver() const { return receiverWait_; }
    // Extended memory in use: the check mark and how many messages a type shows.
    void ApplyMemoryInUse();
    bool IsWindowsNT() const;

    void LoadSettings();
    void SaveSettings();
    void ShowUtcClock();
    void UpdateCaptions();
    // The program name, " V:" and the firmware version as major.minor.
    static QString VersionText(int firmwareByte);

    // True when another copy of the program was already running at start; this
    // copy then ends without touching the receiver, the settings or the archive.
    bool AnotherCopyRunning() const { return anotherCopy_; }

    // --- event handlers
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void BeendenMenuItemClick();
    void TickerTimerTimer();
    void ArchiveSaveTimerTimer();
    void StatusBarDrawPanel(QPainter& painter, const QRect& rect);
    void ListBoxDrawItem(int index, QStyleOptionViewItem& option);
    void ListBoxClick();
    void ListBoxMouseMove(const QPoint& pos);
    void ListBoxContextPopup(const QPoint& pos, bool& handled);
    void N31Click();
    void ZurueckToolButtonClick();
    void WeiterToolButtonClick();
    void zur_neuen_NachrichtToolButtonClick();
    void NewMsgVordergrundMenuItemClick();
    void MemoChange();
    void MemoDoppelKlick();
    void MemoKeyPress(QChar key);
    void OeffnenMenuItemClick();
    void SpeichernMenuItemClick();
    void DruckenMenuItemClick();
    void PcNimboloHilfeClick();
    void WebMenuItemClick();
    void EmpfangstestMenuItemClick();
    void FirmwareVersionMenuItemClick();
    void AusschaltenMenuItemClick();
    void DeleteAllMessageMenuItemClick();
    void erweitertenSpeichernutzenMenuItemClick();
    void SynopMenuItemClick();
    void AutoSaveMenuItemClick();
    void SpracheWhlenMenuItemClick();
    void InfoMenuItemClick();
    // Ship observations (ObservationMenus.cpp).
    void ExportObservationsMenuItemClick();
    void LiveGpxMenuItemClick();
    void ChartMenuItemClick();

    // --- StatusBarSink (status panel 2) and EventPump
    QString StatusText() const override;
    void SetStatusText(const QString& text) override;
    void RepaintStatusBar() override;
    void ShowProgress(qint64 done, qint64 total) override;
    void ProcessPendingEvents() override;

    // --- the text view as lines of 8-bit text
    void ClearMemo();
    void SetMemoLines(const TLines& lines);
    TLines MemoLines() const;
    // Clears the view and shows every stored message of type t.
    void ShowType(int type);

    // Hands the tool windows to the menus.
    void SetToolWindows(const TToolWindows& windows);
    // What the tool windows get from this window through their constructors:
    // the poll timer, the clock, the end of the start phase, the place to open.
    ToolHooks ToolWindowHooks();
    // The File menu, for windows that add their item to it.
    QMenu* FileMenu() const { return MenuItemDatei; }
    TToolWindows Tools;

    // Tests replace the clock of the status bar's UTC display.
    std::function<QDateTime()> UtcNow;

    // --- components
    QToolBar* ToolBar = nullptr;
    QToolButton* OeffnenToolButton = nullptr;
    QToolButton* SpeichernToolButton = nullptr;
    QToolButton* DruckenToolButton = nullptr;
    QAction* ToolButton1 = nullptr;
    QToolButton* ZurueckToolButton = nullptr;
    QToolButton* WeiterToolButton = nullptr;
    QToolButton* zur_neuen_NachrichtToolButton = nullptr;
    QToolButton* NewMessageAlarmingToolButton = nullptr;
    QAction* ToolButton4 = nullptr;
    QToolButton* HilfeToolButton = nullptr;
    QToolButton* HistoryToolButton = nullptr;
    QToolButton* WarningsToolButton = nullptr;
    TListBox* ListBox = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* ClockPanel = nullptr;            // panel 0
    TPowerPanel* PowerPanel = nullptr;       // panel 1
    QLabel* StatusPanel = nullptr;           // panel 2
    QProgressBar* ReadOutProgress = nullptr; // beside panel 2 while the memory is read
    QString OpenDialogFilter;                // filter of the open and save dialogs
    QString SaveDialogFilter;
    QList<QPixmap> ImageList;
    QTimer* TickerTimer = nullptr;
    // Runs from a filing to the archive's next save (single shot).
    QTimer* ArchiveSaveTimer = nullptr;
    QMenu* PopupMenuListbox = nullptr;
    QAction* N11 = nullptr;
    QAction* N21 = nullptr;
    QAction* N31 = nullptr;
    QAction* N41 = nullptr;

    QMenu* MenuItemDatei = nullptr;
    QAction* SpeichernMenuItem = nullptr;
    QAction* OeffnenMenuItem = nullptr;
    QAction* DruckenMenuItem = nullptr;
    QAction* HistoryMenuItem = nullptr;
    QAction* WarningsMenuItem = nullptr;
    QAction* N4 = nullptr;
    QAction* DeleteAllMessageMenuItem = nullptr;
    QAction* N1 = nullptr;
    QAction* BeendenMenuItem = nullptr;
    QMenu* NimboloMenuItem = nullptr;
    QAction* EmpfangstestMenuItem = nullptr;
    QAction* FirmwareVersionMenuItem = nullptr;
    QAction* erweitertenSpeichernutzenMenuItem = nullptr;
    QAction* SynopMenuItem = nullptr;
    QAction* AutoSaveMenuItem = nullptr;
    QAction* N2 = nullptr;
    QAction* AusschaltenMenuItem = nullptr;
    QMenu* OptionenMenuItem = nullptr;
    QAction* NewMsgVordergrundMenuItem = nullptr;
    QAction* SpracheWhlenMenuItem = nullptr;
    QMenu* HilfeMenuItem = nullptr;
    QAction* PcNimboloHilfe = nullptr;
    QAction* WebMenuItem = nullptr;
    QAction* N5 = nullptr;
    QAction* InfoMenuItem = nullptr;
    QAction* ExportObservationsMenuItem = nullptr; // in the file menu
    QAction* LiveGpxMenuItem = nullptr;            // in the options menu
    QAction* ChartMenuItem = nullptr;
    QToolButton* ChartToolButton = nullptr;

    // --- state of the poll loop
    bool Connected = false;
    bool FirstTickDone = false;
    qint32 TickCount = 0;
    QString PowerText;
    QPushButton* DemoButton = nullptr; // the demo offered while no receiver is found

    // Image index the in-front tool button shows (6 or 7).
    int AlarmingImageIndex() const { return alarmingImage_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenus();
    void CreateToolBar();
    void CreateReadOutProgress();
    void ConnectHandlers();
    // Enter and double clicks in the text view reach MemoKeyPress and MemoDoppelKlick.
    void ConnectMemoEvents();
    void SetAlarmingImage(int index);
    // A check item flips its mark by itself before its handler runs; the
    // handlers decide the mark, so they take that flip back first.
    void UndoAutoToggle(QAction* item);
    void InstallInstanceGuard();
    // A warning about the archive, in a box or on standard error.
    void TellAboutArchive(const QString& text);
    void FirstSeenSteps();
    void LostSteps();
    void ShowStoredType(int type);
    void SelectRow(int row);
    void ClearStatusText();
    void RefillTypeList();
    void ApplyListWidth(int width);
    void CreateObservationMenuItems();
    void UpdateObservationCaptions();

    MainFormOptions options_;
    std::unique_ptr<QLockFile> lock_;
    QPointer<THelpWindow> helpWindow_;     // the help inside the program, made when first needed
    std::unique_ptr<EventPump> quietPump_; // the window's events without the user's input
    bool anotherCopy_ = false;
    bool destroyed_ = false;
    // What the last save of the archive told the user: a save that keeps
    // failing the same way says so once, not every minute.
    QString archiveSaveTold_;
    int alarmingImage_ = kImageAlarmOff;
    int storedItemIndex_ = -1;
    static constexpr int kDesignListWidth = 265;
    int listWidth_ = kDesignListWidth;
    bool listWidthChosen_ = false; // by the settings or by moving the splitter
    bool receiverWait_ = false;
    bool fetching_ = false;
    std::vector<void (TMainForm::*)()> afterFetch_;
    // What the wait found, to be put back after it.
    struct BeforeWait
    {
        bool timer = false, toolBar = false, list = false, datei = false, nimbolo = false, optionen = false,
             hilfe = false, firmware = false;
        QPointer<QWidget> focus; // where the keyboard was
    } beforeWait_;
};

extern TMainForm* MainForm;
// Type (1 to 20) of the bulletin the receiver is receiving now, -1 for none.
extern int ReceivingType;
