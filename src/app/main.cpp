// The program's entry and composition root: reads the command line, picks the
// receiver driver and clock, makes the translation table and the decoder,
// then the windows in their order.
#include "app/ReceiverChoice.h"
#include "app/TerminationSignals.h"
#include "boatnetview/WireBoatNetwork.h"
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
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "position/PositionHub.h"
#include "receiver/D2XXUnit.h"
#include "receiver/UsbDriver.h"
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

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <memory>

namespace {
// Whether a message box could be seen and answered.
bool HasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return QGuiApplication::primaryScreen() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}
} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const StartOptions options = ParseStartOptions(arguments); // --help and --version need no display
    if (options.exitNow)
        return options.exitCode;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrella"));
    QApplication::setApplicationName(QStringLiteral("PC Nimbolo"));
    QuitOnTerminationSignals();

    ReceiverChoice receiver = ChooseReceiver(options, ProgramFolderPath());
    SetClock(receiver.clock.get());
    SetUsbDriver(receiver.driver.get());

    const auto tellOnStandardError = [] { return TerminationRequested() || !HasScreen(); };
    MessageBoxNotifier notifier(tellOnStandardError);
    SetUserNotifier(&notifier);
    Localize = new TLocalize();
    // The toolkit's own texts (Cancel, Yes, the file dialogs) in the same language.
    UseToolkitLanguage(Translate(QStringLiteral("LanguageCode")));
    Synop = new TSynop();

    MainFormOptions formOptions;
    formOptions.TellOnStandardError = tellOnStandardError;

    // The ship observations: every bulletin the store files feeds them.
    ObservationService observations(Synop);
    // The land check on the chart's coastlines, where they are installed.
    const CoastlineMask coastlines(TheLandData());
    if (coastlines.Available())
        observations.SetLandMask(&coastlines);
    formOptions.Observations = &observations;
    formOptions.FiledListeners.push_back([&observations](const FiledMessage& filed) {
        observations.AddBulletin(filed.Lines, filed.ReceivedUtc);
    });

    // The chart's point forecast: the newest the store filed. An open chart
    // redraws once after a run of filings (a read-out files hundreds).
    NewestForecast newestForecast;
    QTimer chartRefresh;
    chartRefresh.setSingleShot(true);
    chartRefresh.setInterval(0);
    formOptions.FiledListeners.push_back([&newestForecast, &chartRefresh](const FiledMessage& filed) {
        newestForecast.Add(filed.Lines, filed.ReceivedUtc);
        chartRefresh.start();
    });

    // The history: every bulletin filed goes into "history.sqlite" beside
    // the archive; a file that cannot be used leaves it off for the run.
    // Its file is checked (and its index built or repaired) in the background
    // once the windows are up; reception never waits for it.
    auto history = std::make_unique<THistory>();
    history->BusyTimeoutMs = 100;
    history->OpenInBackground(ChooseDataFolder(ProgramFolderPath()) + QStringLiteral("history.sqlite"));
    formOptions.FiledListeners.push_back(history->Listener());
    std::unique_ptr<THistoryForm> historyForm;
    formOptions.ShowHistory = [&historyForm, &history] {
        if (!historyForm)
            historyForm = std::make_unique<THistoryForm>(*history);
        historyForm->ShowAndRaise();
    };
    formOptions.HistoryIcon = HistoryIcon();

    // The warnings board: every WODL45 and warning bulletin filed feeds it;
    // its banner sits in the main window, its notification on the desktop.
    warnings::WarningBoard board;
    WarnWord::SetDemo(options.simulated); // its alarms say "Demo"
    formOptions.FiledListeners.push_back([&board](const FiledMessage& filed) { board.AddFiled(filed); });
    formOptions.ReceiverAttached = [&board](bool attached) { board.SetReceiverAttached(attached); };
    std::unique_ptr<TWarningsForm> warningsForm;
    const auto showWarnings = [&warningsForm, &board] {
        if (!warningsForm)
            warningsForm = std::make_unique<TWarningsForm>(board);
        warningsForm->ShowAndRaise();
    };
    formOptions.ShowWarnings = showWarnings;
    formOptions.WarningsIcon = WarningsIcon();
    auto* banner = new TAlarmBanner(board); // the main window takes it over
    banner->OnShow = showWarnings;
    formOptions.Banner = banner;
    DesktopNotifier desktop;
    desktop.OnShow = showWarnings;
    const auto labelNotification = [&desktop] {
        desktop.SetActionLabels(WarnWord::T("Warnings.Acknowledge"), WarnWord::T("Warnings.Show"));
    };
    labelNotification();
    warnings::AlarmRinger ringer(board, desktop, [](const QList<warnings::Alarm>& alarms) {
        return std::pair{WarnWord::Titled(WarnWord::T("Warnings.NotifySummary")),
                         WarnWord::AlarmLines(alarms, 8).join(QLatin1Char('\n'))};
    });
    TAlarmTray tray(board);
    tray.OnShow = showWarnings;
    formOptions.LanguageChanged = [&] {
        banner->Retranslate();
        tray.Refill();
        labelNotification();
        if (warningsForm)
            warningsForm->Retranslate();
    };
    // Freshness and the repeat of the notification move with the clock.
    QTimer warningClock;
    QObject::connect(&warningClock, &QTimer::timeout, &ringer, &warnings::AlarmRinger::Tick);
    warningClock.start(30 * 1000);

    auto mainForm = std::make_unique<TMainForm>(formOptions);
    MainForm = mainForm.get();
    const ToolHooks hooks = mainForm->ToolWindowHooks();
    auto memoryConfig = std::make_unique<TMemoryConfig>(hooks);
    auto aboutForm = std::make_unique<TAboutForm>(hooks); // the start window shows itself
    auto tickerForm = std::make_unique<TTickerForm>(hooks);
    auto formLangSel = std::make_unique<TFormLangSel>(hooks);
    auto firmwareHardware = std::make_unique<TFirmwareHardware>(hooks);
    ChartSources chartSources = ChartSourcesFor(observations, Synop, newestForecast);
    chartSources.warnings = [&board] { return ChartMarks(board); };
    auto chartForm = std::make_unique<TChartForm>(chartSources);
    QObject::connect(&board, &warnings::WarningBoard::Changed, &chartRefresh, qOverload<>(&QTimer::start));
    QObject::connect(&chartRefresh, &QTimer::timeout, chartForm.get(), [chart = chartForm.get()] {
        if (chart->isVisible())
            chart->Refresh();
    });
    // What the history has to say stands in the status bar, never in a box.
    mainForm->StatusBar->addPermanentWidget(new THistoryStatus(*history, formOptions.ShowHistory));
    mainForm->SetToolWindows({memoryConfig.get(), aboutForm.get(), tickerForm.get(), formLangSel.get(),
                              firmwareHardware.get(), chartForm.get()});

    // The boat's network: Signal K, gpsd and NMEA, the own position.
    position::PositionHub ownPosition;
    const std::unique_ptr<signalk::BoatNetwork> boatNetwork =
        StartBoatNetwork(*mainForm, board, ownPosition, &observations);

    // A second copy has said so and ends here, before it could start polling;
    // so does a copy told to end while its windows were still being made.
    const int result = mainForm->AnotherCopyRunning() || TerminationRequested() ? 0 : app.exec();
    // No notification of ours outlives the program with dead buttons.
    desktop.CloseAll();

    chartForm.reset();
    firmwareHardware.reset();
    formLangSel.reset();
    tickerForm.reset();
    aboutForm.reset();
    memoryConfig.reset();
    historyForm.reset();
    warningsForm.reset();
    mainForm.reset(); // writes the settings and the archive
    MainForm = nullptr;
    history.reset();
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    return result;
}
