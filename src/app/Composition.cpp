#include "app/Composition.h"

#include "app/TerminationSignals.h"

#include "boatnetview/WireBoatNetwork.h"
#include "briefing/BriefingWindow.h"
#include "chart/ChartFeeds.h"
#include "chart/ChartForm.h"
#include "history/History.h"
#include "historyview/HistoryForm.h"
#include "historyview/HistoryIcon.h"
#include "historyview/HistoryStatus.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MessageBoxNotifier.h"
#include "notify/DesktopNotifier.h"
#include "observations/CoastlineMask.h"
#include "observations/ObservationService.h"
#include "platform/Folders.h"
#include "position/PositionHub.h"
#include "signalk/BoatNetwork.h"
#include "synop/Synop.h"
#include "tools/About.h"
#include "tools/Empfang.h"
#include "tools/FirmwHardw.h"
#include "tools/MemConf.h"
#include "tools/SelLang.h"
#include "translation/Localize.h"
#include "warnings/AlarmRinger.h"
#include "warnings/WarningBoard.h"
#include "warningsview/AlarmBanner.h"
#include "warningsview/AlarmTray.h"
#include "warningsview/ChartMarks.h"
#include "warningsview/WarningsForm.h"
#include "warningsview/WarningsIcon.h"
#include "warningsview/WarningsWords.h"
#include "widgets/ToolkitLanguage.h"
#include "widgets/WindowLook.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>

// Every part, declared in the order it is built; what is not taken down by
// hand in ~Composition goes in the reverse order.
struct Composition::Parts
{
    explicit Parts(const CompositionOptions& options)
        : options(options), notifier(options.TellOnStandardError)
    {}

    CompositionOptions options;
    MessageBoxNotifier notifier;
    std::unique_ptr<ObservationService> observations;
    std::unique_ptr<CoastlineMask> coastlines;
    NewestForecast newestForecast;
    QTimer chartRefresh;
    std::unique_ptr<THistory> history;
    std::unique_ptr<THistoryForm> historyForm;
    warnings::WarningBoard board;
    std::unique_ptr<TWarningsForm> warningsForm;
    TAlarmBanner* banner = nullptr; // the main window's
    DesktopNotifier desktop;
    std::unique_ptr<warnings::AlarmRinger> ringer;
    std::unique_ptr<TAlarmTray> tray;
    QTimer warningClock;
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TMemoryConfig> memoryConfig;
    std::unique_ptr<TAboutForm> aboutForm;
    std::unique_ptr<TTickerForm> tickerForm;
    std::unique_ptr<TFormLangSel> formLangSel;
    std::unique_ptr<TFirmwareHardware> firmwareHardware;
    std::unique_ptr<TChartForm> chartForm;
    // The own position's hub outlives the boat network that feeds it.
    position::PositionHub ownPosition;
    std::unique_ptr<signalk::BoatNetwork> boatNetwork;
    std::unique_ptr<briefing::BriefingWiring> briefing;

    void ShowHistory()
    {
        if (!historyForm) {
            historyForm = std::make_unique<THistoryForm>(*history);
            FitAndCentreOn(historyForm.get(), mainForm.get());
        }
        historyForm->ShowAndRaise();
    }
    void ShowWarnings()
    {
        if (!warningsForm) {
            warningsForm = std::make_unique<TWarningsForm>(board);
            FitAndCentreOn(warningsForm.get(), mainForm.get());
        }
        warningsForm->ShowAndRaise();
    }
    // A listener as it is, or timed under its name when a benchmark asks.
    FiledMessageListener Named(const char* name, FiledMessageListener listener) const
    {
        if (!options.MeasureWork)
            return listener;
        return [measure = options.MeasureWork, name, listener](const FiledMessage& filed) {
            measure(name, [&] { listener(filed); });
        };
    }
    void LabelNotification()
    {
        desktop.SetActionLabels(WarnWord::T("Warnings.Acknowledge"), WarnWord::T("Warnings.Show"));
    }
};

Composition::Composition(const CompositionOptions& options) : parts_(std::make_unique<Parts>(options))
{
    Parts& p = *parts_;
    SetUserNotifier(&p.notifier);
    const QString programFolder =
        options.ProgramFolder.isEmpty() ? ProgramFolderPath() : options.ProgramFolder;
    if (!Localize)
        Localize = options.ProgramFolder.isEmpty() ? new TLocalize() : new TLocalize(programFolder);
    // The toolkit's own texts (Cancel, Yes, the file dialogs) in the same language.
    UseToolkitLanguage(Translate(QStringLiteral("LanguageCode")));
    if (!Synop)
        Synop = new TSynop();

    MainFormOptions formOptions;
    formOptions.ProgramFolder = options.ProgramFolder;
    formOptions.PollIntervalMs = options.PollIntervalMs;
    formOptions.TellOnStandardError = options.TellOnStandardError;

    // The ship observations: every bulletin the store files feeds them.
    p.observations = std::make_unique<ObservationService>(Synop);
    // The land check on the chart's coastlines, where they are installed.
    p.coastlines = std::make_unique<CoastlineMask>(TheLandData());
    if (p.coastlines->Available())
        p.observations->SetLandMask(p.coastlines.get());
    formOptions.Observations = p.observations.get();
    formOptions.FiledListeners.push_back(p.Named("observations", [&p](const FiledMessage& filed) {
        p.observations->AddBulletin(filed.Lines, filed.ReceivedUtc);
    }));

    // The chart's point forecast: the newest the store filed. An open chart
    // redraws once after a run of filings (a read-out files hundreds).
    p.chartRefresh.setSingleShot(true);
    p.chartRefresh.setInterval(0);
    formOptions.FiledListeners.push_back(p.Named("chart feed", [&p](const FiledMessage& filed) {
        p.newestForecast.Add(filed.Lines, filed.ReceivedUtc);
        p.chartRefresh.start();
    }));

    // The history: every bulletin filed goes into "history.sqlite" beside
    // the archive; a file that cannot be used leaves it off for the run.
    // Its file is checked (and its index built or repaired) in the background
    // once the windows are up; reception never waits for it.
    const QString historyPath = ChooseDataFolder(programFolder) + QStringLiteral("history.sqlite");
    p.history = std::make_unique<THistory>();
    p.history->OpenInBackground(historyPath);
    formOptions.FiledListeners.push_back(p.Named("history", p.history->Listener()));
    formOptions.ShowHistory = [&p] { p.ShowHistory(); };
    formOptions.HistoryIcon = HistoryIcon();

    // The warnings board: every WODL45 and warning bulletin filed feeds it;
    // its banner sits in the main window, its notification on the desktop.
    WarnWord::SetDemo(options.Demo); // its alarms say "Demo"
    formOptions.FiledListeners.push_back(
        p.Named("board", [&p](const FiledMessage& filed) { p.board.AddFiled(filed); }));
    formOptions.ReceiverAttached = [&p](bool attached) { p.board.SetReceiverAttached(attached); };
    formOptions.ShowWarnings = [&p] { p.ShowWarnings(); };
    formOptions.WarningsIcon = WarningsIcon();
    p.banner = new TAlarmBanner(p.board); // the main window takes it over
    p.banner->OnShow = [&p] { p.ShowWarnings(); };
    formOptions.Banner = p.banner;
    formOptions.BulkFiling = [&p](bool on) {
        if (p.warningsForm)
            p.warningsForm->HoldRefills(on);
    };
    if (!options.Demo) {
        formOptions.StartDemo = [this, &p] {
            demoWanted_ = true;
            p.mainForm->close();
        };
    }
    p.desktop.OnShow = [&p] { p.ShowWarnings(); };
    p.LabelNotification();
    p.ringer =
        std::make_unique<warnings::AlarmRinger>(p.board, p.desktop, [](const QList<warnings::Alarm>& alarms) {
            return std::pair{WarnWord::Titled(WarnWord::T("Warnings.NotifySummary")),
                             WarnWord::AlarmLines(alarms, 8).join(QLatin1Char('\n'))};
        });
    p.tray = std::make_unique<TAlarmTray>(p.board);
    p.tray->OnShow = [&p] { p.ShowWarnings(); };
    formOptions.LanguageChanged = [&p] {
        p.banner->Retranslate();
        p.tray->Refill();
        p.LabelNotification();
        if (p.warningsForm)
            p.warningsForm->Retranslate();
        if (p.chartForm)
            p.chartForm->Retranslate();
    };
    // Freshness and the repeat of the notification move with the clock.
    QObject::connect(&p.warningClock, &QTimer::timeout, p.ringer.get(), &warnings::AlarmRinger::Tick);
    p.warningClock.start(30 * 1000);

    // The briefing: its window refreshes when a bulletin it uses is filed.
    p.briefing = std::make_unique<briefing::BriefingWiring>(historyPath);
    briefing::UsePositionHub(&p.ownPosition);
    QObject::connect(&p.ownPosition, &position::PositionHub::Changed, &p.ownPosition, [&p] {
        if (p.briefing)
            p.briefing->Update();
    });
    formOptions.FiledListeners.push_back(p.Named("briefing", p.briefing->Listener()));

    for (const FiledMessageListener& listener : options.ExtraFiledListeners)
        formOptions.FiledListeners.push_back(listener);

    p.mainForm = std::make_unique<TMainForm>(formOptions);
    MainForm = p.mainForm.get();
    const ToolHooks hooks = p.mainForm->ToolWindowHooks();
    p.memoryConfig = std::make_unique<TMemoryConfig>(hooks);
    p.aboutForm = std::make_unique<TAboutForm>(hooks); // the start window shows itself
    p.tickerForm = std::make_unique<TTickerForm>(hooks);
    p.formLangSel = std::make_unique<TFormLangSel>(hooks);
    p.firmwareHardware = std::make_unique<TFirmwareHardware>(hooks);
    ChartSources chartSources = ChartSourcesFor(*p.observations, Synop, p.newestForecast);
    chartSources.warnings = [&p] { return ChartMarks(p.board); };
    p.chartForm = std::make_unique<TChartForm>(chartSources);
    QObject::connect(&p.board, &warnings::WarningBoard::Changed, &p.chartRefresh,
                     qOverload<>(&QTimer::start));
    QObject::connect(&p.chartRefresh, &QTimer::timeout, p.chartForm.get(), [&p, chart = p.chartForm.get()] {
        if (!chart->isVisible())
            return;
        if (p.options.MeasureWork)
            p.options.MeasureWork("chart refresh", [chart] { chart->Refresh(); });
        else
            chart->Refresh();
    });
    // What the history has to say stands in the status bar, never in a box.
    p.mainForm->StatusBar->addPermanentWidget(new THistoryStatus(*p.history, formOptions.ShowHistory));
    p.mainForm->SetToolWindows({p.memoryConfig.get(), p.aboutForm.get(), p.tickerForm.get(),
                                p.formLangSel.get(), p.firmwareHardware.get(), p.chartForm.get()});
    p.briefing->AddToFileMenu(p.mainForm->FileMenu());

    // The boat's network: Signal K, gpsd and NMEA, the own position.
    p.boatNetwork = StartBoatNetwork(*p.mainForm, p.board, p.ownPosition, p.observations.get());
}

Composition::~Composition()
{
    Parts& p = *parts_;
    // No notification of ours outlives the program with dead buttons.
    p.desktop.CloseAll();
    p.boatNetwork.reset();
    p.chartForm.reset();
    p.firmwareHardware.reset();
    p.formLangSel.reset();
    p.tickerForm.reset();
    p.aboutForm.reset();
    p.memoryConfig.reset();
    p.historyForm.reset();
    p.warningsForm.reset();
    p.mainForm.reset(); // writes the settings and the archive
    MainForm = nullptr;
    p.briefing.reset();
    briefing::UsePositionHub(nullptr);
    p.history.reset();
    p.warningClock.stop();
    parts_.reset();
    SetUserNotifier(nullptr);
}

int Composition::Run(QApplication& app)
{
    // A second copy has said so and ends here, before it could start polling;
    // so does a copy told to end while its windows were still being made.
    if (parts_->mainForm->AnotherCopyRunning() || TerminationRequested())
        return 0;
    return app.exec();
}

TMainForm& Composition::MainWindow()
{
    return *parts_->mainForm;
}

THistory& Composition::History()
{
    return *parts_->history;
}

void Composition::OpenEveryWindow()
{
    Parts& p = *parts_;
    p.mainForm->show();
    p.ShowHistory();
    p.ShowWarnings();
    p.mainForm->ChartMenuItemClick();
}
