#include "app/Composition.h"
#include "history/History.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/Version.h"
#include "support/ToolRun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

using CompositionTest = MainWindowFixture;

TEST_F(CompositionTest, BuildsTheWholeProgramWiresEveryListenerAndTakesItDownInOrder)
{
    receiver->SetMessages({Bulletin("FQEN51", "FIVE"), Bulletin("FQEN50", "FOUR")});
    receiver->SetPresent(true);

    CompositionOptions options;
    options.ProgramFolder = program.Path();
    options.PollIntervalMs = 24 * 3600 * 1000;
    options.TellOnStandardError = [] { return true; };
    QList<QByteArray> heard;
    options.ExtraFiledListeners.push_back(
        [&](const FiledMessage& filed) { heard.append(filed.Lines.value(1)); });
    {
        Composition composition(options);
        EXPECT_EQ(MainForm, &composition.MainWindow());
        EXPECT_EQ(WetterData, &composition.Store()); // the window drives the root's store
        QSignalSpy history(&composition.History(), &THistory::Changed);
        composition.OpenEveryWindow();
        composition.MainWindow().TickerTimerTimer(); // the receiver arrives: its memory is read
        EXPECT_EQ(heard.size(), 2);
        EXPECT_GE(history.count(), 1);
        // The history opens off the interface thread: give it its time.
        QDeadlineTimer opening(10000);
        while (!composition.History().IsOn() && !opening.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(composition.History().IsOn());

        // History and Warnings open over the main window, within the screen.
        int shown = 0;
        const QRect screen = composition.MainWindow().screen()->availableGeometry();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowTitle().isEmpty())
                continue;
            ++shown;
            // The main window keeps the size the user gave it; a window whose
            // least size is larger than the test's small screen cannot fit.
            if (window == &composition.MainWindow() || window->minimumSize().width() > screen.width() ||
                window->minimumSize().height() > screen.height())
                continue;
            // Its size fits the screen and its title bar can be reached (the
            // offscreen platform places it a frame's width further right).
            const QRect shownAt = window->geometry();
            EXPECT_TRUE(screen.size().boundedTo(shownAt.size()) == shownAt.size() &&
                        screen.contains(shownAt.topLeft()))
                << window->windowTitle().toStdString() << " at " << shownAt.x() << "," << shownAt.y() << " "
                << shownAt.width() << "x" << shownAt.height() << " on " << screen.width() << "x"
                << screen.height();
        }
        EXPECT_GE(shown, 3); // the main window, History, Warnings
    }
    EXPECT_EQ(MainForm, nullptr);
    // The main window wrote the archive as it was taken down.
    EXPECT_TRUE(program.Read(QStringLiteral("Wetter.dat")).contains("FIVE"));
    EXPECT_TRUE(program.Exists(QStringLiteral("history.sqlite")));
}

// Started without a receiver, the window offers the demo; taking it ends the
// run with the wish for the demo. The demo itself offers nothing.
TEST_F(CompositionTest, WithoutAReceiverTheWindowOffersTheDemo)
{
    receiver->SetPresent(false);
    CompositionOptions options;
    options.ProgramFolder = program.Path();
    options.PollIntervalMs = 24 * 3600 * 1000;
    options.TellOnStandardError = [] { return true; };
    {
        Composition composition(options);
        TMainForm& form = composition.MainWindow();
        form.show();
        ASSERT_NE(form.DemoButton, nullptr);
        EXPECT_FALSE(form.DemoButton->isVisible());
        form.TickerTimerTimer();
        EXPECT_TRUE(form.DemoButton->isVisible());
        EXPECT_EQ(form.DemoButton->text(), QStringLiteral("No receiver found: try the demo"));
        EXPECT_FALSE(composition.DemoWanted());
        form.DemoButton->click();
        EXPECT_TRUE(composition.DemoWanted());
        EXPECT_FALSE(form.isVisible());
    }
    options.Demo = true;
    Composition demo(options);
    EXPECT_EQ(demo.MainWindow().DemoButton, nullptr);
}

// Every program of ours answers --help, -h and --version alike, on standard
// output, with status 0 and nothing on standard error (no toolkit warning).
TEST(EveryProgram, AnswersHelpAndVersionAlike)
{
    for (const char* name :
         {"nimbolo", "nimbolo-bulletin", "nimbolo-synop", "nimbolo-export", "nimbolo-history",
          "nimbolo-chart", "nimbolo-briefing", "nimbolo-receiver-emulator"}) {
        for (const char* option : {"--help", "-h", "--version"}) {
            SCOPED_TRACE(std::string(name) + " " + option);
            const ToolRun run = RunProgram(BuiltProgram(QLatin1String(name)), {QLatin1String(option)});
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
            if (QByteArray(option) == "--version")
                EXPECT_TRUE(run.out.contains(kVersionNumber) || run.out.contains(kVersionText))
                    << run.out.constData();
            else
                EXPECT_TRUE(run.out.startsWith("Usage: ")) << run.out.constData();
        }
    }
}

TEST(EveryProgram, TheEmulatorRefusesBadValuesWithStatusTwo)
{
    TempFolder folder;
    folder.Write("air.txt", "ZCZC 1\r\nFQEN50 EDZW 161200\r\nTEXT\r\n");
    const QString air = folder.FilePath("air.txt");
    const QList<QStringList> cases = {
        {"--firmware", "300"},
        {"--firmware", "x"},
        {"--firmware"},
        {"--reception", air + "@x+10"},
        {"--reception", air + "@10"},
        {"--reception", folder.FilePath("none") + "@0+1"},
        {"--demo-folder", air + "/sub"},
        {"--bogus"},
        {"operand"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = RunProgram(BuiltProgram("nimbolo-receiver-emulator"), arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.startsWith("nimbolo-receiver-emulator: ")) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
    }
}
