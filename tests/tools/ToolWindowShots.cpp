// Shows every tool window in one language with sample content and saves a
// picture of each: tool_window_shots LANGUAGE OUTPUT_FOLDER. Under a real X
// server (Xvfb) it also saves what the screen shows.
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "tools/About.h"
#include "tools/Empfang.h"
#include "tools/FirmwHardw.h"
#include "tools/MemConf.h"
#include "tools/SelLang.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
// Runs the event loop for ms milliseconds of wall time, handling events for at most 20 ms per
// call, so that layouts, paints and timers can catch up.
void Settle(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget* window, const QString& folder, const QString& name)
{
    // Waits 300 ms first, so the window is laid out and painted before it is captured.
    Settle(300);
    // grab renders the widget itself without a frame, which also works on the offscreen platform.
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    // With a real display, a second picture takes the screen area under the window, frame included
    // and widened by 8 pixels on each side; grabWindow(0, …) reads that rectangle from the whole
    // screen.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QRect frame = window->frameGeometry().adjusted(-8, -8, 8, 8);
        window->screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(folder + QLatin1Char('/') + name + QStringLiteral("-screen.png"));
    }
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Exit code 2 marks wrong usage.
    if (argc < 3) {
        std::fprintf(stderr, "usage: tool_window_shots LANGUAGE OUTPUT_FOLDER\n");
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    // Never the user's own settings or files.
    QTemporaryDir settings;
    QTemporaryDir dataDir;
    // Settings go to a temporary folder, which is removed when the program ends.
    SetRegistryFolderForTests(settings.path());
    // The language files are looked for two folders above the executable; absolutePath folds the
    // ".." parts away.
    ProgramFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    ProgramFolder = QDir(ProgramFolder).absolutePath() + QLatin1Char('/');
    DataFolder = dataDir.path() + QLatin1Char('/');

    Localize = new TLocalize(ProgramFolder);
    Localize->SetLanguage(language + QStringLiteral(".trf"));
    Localize->LoadLanguage();

    VirtualClock clock;
    SimulatedReceiver sim(clock);
    // Fixed receiver and memory figures, so that every run shows the same numbers.
    sim.SetFirmwareVersion(23);
    sim.SetBatteryType(1, 190);
    SetClock(&clock);
    TWetterData store;
    WetterData = &store;
    DetectedFirmwareVersion = 23;
    MaxMemoryPages = 8192;
    MemoryPagesInUse = 1056;

    TMemoryConfig memory;
    TAboutForm about;
    // The About window is saved once before its timer ends the start phase and once after.
    Save(&about, out, QStringLiteral("about-start"));
    about.TimerTimer();
    TTickerForm ticker;
    TFormLangSel languages;
    TFirmwareHardware firmware;

    // Each modal window is saved from a zero-delay callback that runs once exec has started its
    // event loop, then closed, so that exec returns and the next window follows.
    QTimer::singleShot(0, &about, [&] {
        Save(&about, out, QStringLiteral("about"));
        about.accept();
    });
    about.exec();

    QTimer::singleShot(0, &memory, [&] {
        Save(&memory, out, QStringLiteral("memory"));
        memory.reject();
    });
    memory.exec();

    QTimer::singleShot(0, &languages, [&] {
        Save(&languages, out, QStringLiteral("language"));
        languages.reject();
    });
    languages.exec();

    // The reception test without receiver, fed by hand.
    QTimer::singleShot(0, &ticker, [&] {
        // The sample mixes CR LF lines, a byte above 0x7F, a line long enough to wrap and an
        // unfinished "ZCZC" at the end.
        const QByteArray air =
            "ZCZC FA01\r\nWETTERBERICHT F\xDCR DIE DEUTSCHE BUCHT\r\n"
            "WIND WEST 5 BIS 6, SPAETER ABNEHMEND 4, SEE 2 METER\r\n"
            "A LONG LINE THAT DOES NOT FIT INTO ONE ROW OF THE TEXT AREA AND HAS TO WRAP AT "
            "THE EDGE OF THE WINDOW\r\nNNNN\r\nZCZC";
        for (const char c : air)
            ticker.Ticker(c);
        Save(&ticker, out, QStringLiteral("ticker"));
        ticker.accept();
    });
    ticker.exec();

    // The receiver is attached only now, so the windows before found none.
    SetUsbDriver(&sim);
    // Typed by its own timer, as the user sees it.
    firmware.show();
    firmware.activateWindow();
    Settle(300);
    if (!firmware.Timer1->isActive())
        firmware.FormActivate(); // no window activation without a window manager
    QElapsedTimer typing;
    typing.start();
    // Waits until the typing timer stops, for at most 10 s of wall time.
    while (firmware.Timer1->isActive() && typing.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    Save(&firmware, out, QStringLiteral("firmware"));
    firmware.hide();

    // The globals are cleared before the stack objects they point to go out of scope.
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    WetterData = nullptr;
    return 0;
}
