/*
 * Exercises the reception-test window TTickerForm by feeding it received bytes one at a time
 * through Ticker and then checking three outputs: the lines it keeps (MemoLines), the lines its
 * text document shows, and log.txt in the data folder. In the log, each showing of the window is
 * bracketed by a "Log on" and a "Log off" line. The fixture's hooks record how the window switches
 * the main window's poll timer and how often it asks for the UTC clock. Message boxes are recorded
 * as requests instead of being shown. Most tests mark the simulated receiver absent, so only
 * hand-fed bytes arrive.
 */
#include "ToolsFixture.h"

#include "tools/Empfang.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>

namespace {
class TickerFormTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // The form takes the fixture's hooks, so it is built only after ToolsFixture::SetUp has
        // filled them in.
        form = std::make_unique<TTickerForm>(hooks);
    }
    void TearDown() override
    {
        // Released first, so the form goes away while the globals and store set up by the base
        // fixture still exist.
        form.reset();
        ToolsFixture::TearDown();
    }

    // Each byte goes through Ticker separately, as bytes from the receiver would, including bytes
    // above 0x7F.
    void Feed(const QByteArray& bytes)
    {
        for (const char c : bytes)
            form->Ticker(c);
    }

    // The log's lines without their time stamps; each line must carry one.
    QList<QByteArray> LoggedTexts() const
    {
        // The file is read whole; an empty log passes, otherwise it must end in CR LF, so a line
        // cut off at close fails here.
        const QByteArray log = data.Read("log.txt");
        EXPECT_TRUE(log.isEmpty() || log.endsWith("\r\n"));
        QList<QByteArray> texts;
        // A stamp is a non-blank start, anything up to a space and hh:mm:ss, then ": "; the lazy
        // .*? stops at the first time found. Example: "x 12:00:00: AB\r" leaves "AB".
        static const QRegularExpression stamp(QStringLiteral("^\\S.*? \\d\\d:\\d\\d:\\d\\d: "));
        // Splitting on LF alone leaves the CR on each line and an empty piece after the final LF,
        // which is skipped.
        for (const QByteArray& line : log.split('\n')) {
            if (line.isEmpty())
                continue;
            EXPECT_TRUE(line.endsWith('\r')) << line.constData();
            // Only the first 40 characters are matched, which is room enough for the stamp;
            // Latin-1 maps each byte to one character, so capturedLength is also a byte count into
            // line.
            const QString start = QString::fromLatin1(line.left(40));
            const auto match = stamp.match(start);
            EXPECT_TRUE(match.hasMatch()) << line.constData();
            // chopped(1) drops the CR checked above.
            texts.append(line.mid(match.capturedLength()).chopped(1));
        }
        return texts;
    }

    QStringList ShownLines() const
    {
        QStringList shown;
        // Each QTextBlock is one paragraph of the QPlainTextEdit, so this counts lines as stored,
        // not rows after wrapping.
        for (QTextBlock b = form->Memo->document()->firstBlock(); b.isValid(); b = b.next())
            shown.append(b.text());
        return shown;
    }

    // What the message boxes said.
    QStringList LogErrors() const
    {
        QStringList texts;
        for (const MessageBoxRequest& box : boxes)
            texts.append(box.Text);
        return texts;
    }

    std::unique_ptr<TTickerForm> form;
};

// One pair of these markers brackets each showing of the window in the log.
const QByteArray kLogOn = "----- Log on -----";
const QByteArray kLogOff = "----- Log off -----";

struct LineCase
{
    const char* name;
    QByteArray received;
    QList<QByteArray> logged; // between "Log on" and "Log off"
    // An empty list skips the comparison with MemoLines; only the count against the document is
    // then checked.
    QList<QByteArray> shown;
};
} // namespace

TEST_F(TickerFormTest, LineEndsDecideWhatIsShownAndLogged)
{
    // No receiver, so only bytes fed by hand reach the window.
    sim.SetPresent(false);
    // The cases trace the line-end rules. "AB\r\nCD" logs "AB" once and shows "AB" plus the
    // unfinished "CD". In "A\rB\n" the CR is dropped, so "AB" is logged and the LF opens an empty
    // shown line.
    const QList<LineCase> cases = {
        {"first character starts line 1", "Z", {}, {"Z"}},
        {"CR LF ends a line once", "AB\r\nCD", {"AB"}, {"AB", "CD"}},
        {"lone CR is dropped", "A\rB\n", {"AB"}, {"AB", ""}},
        {"LF alone ends a line", "A\nB", {"A"}, {"A", "B"}},
        {"two LFs log an empty line", "A\n\nB", {"A", ""}, {"A", "", "B"}},
        {"incomplete line at close is not logged", "done\npartial", {"done"}, {"done", "partial"}},
        {"bytes logged as received", "Wetterempf\xE4nger \x81\n", {"Wetterempf\xE4nger \x81"}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a log file, so the expected list holds exactly one Log on … Log
        // off pair.
        QFile::remove(data.FilePath("log.txt"));
        form->show();
        Feed(c.received);
        QList<QByteArray> shownBytes = form->MemoLines();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shownBytes, c.shown);
        }
        // The document must hold as many blocks as MemoLines has entries, even in the case whose
        // shown bytes are not compared.
        EXPECT_EQ(ShownLines().size(), shownBytes.size());
        // Closing writes Log off; the unfinished last line is not written.
        form->close();
        QList<QByteArray> expected = {kLogOn};
        expected += c.logged;
        expected.append(kLogOff);
        EXPECT_EQ(LoggedTexts(), expected);
    }
    // None of these log writes may raise a message box.
    EXPECT_TRUE(LogErrors().isEmpty());
}

TEST_F(TickerFormTest, ShowsReceivedTextInTheWindowsCharacterSet)
{
    sim.SetPresent(false);
    form->show();
    Feed("Wetterempf\xE4nger\r\nx");
    // The raw 8-bit byte in the feed must appear as the matching character of the expected text,
    // so the window converts what it receives instead of showing bytes; "x" after CR LF starts a
    // second line.
    EXPECT_EQ(ShownLines(), QStringList({QStringLiteral("Wetterempfänger"), QStringLiteral("x")}));
    form->close();
}

TEST_F(TickerFormTest, KeepsAtMost500LinesAndTheClockFollowsLineFeeds)
{
    sim.SetPresent(false);
    form->show();
    // 600 complete lines and then an unfinished "tail" make 601 lines. Keeping 500 drops L1 to
    // L101, so the first kept line is L102, and L600 sits at index 498 just before "tail".
    for (int i = 1; i <= 600; ++i)
        Feed("L" + QByteArray::number(i) + "\r\n");
    // One clock update per LF, so 600.
    EXPECT_EQ(clockUpdates, 600);
    Feed("tail");
    EXPECT_EQ(clockUpdates, 600); // only a line feed moves the clock
    ASSERT_EQ(form->MemoLines().size(), 500);
    EXPECT_EQ(form->MemoLines().first(), "L102");
    EXPECT_EQ(form->MemoLines().last(), "tail");
    const QStringList shown = ShownLines();
    ASSERT_EQ(shown.size(), 500);
    EXPECT_EQ(shown.first(), QStringLiteral("L102"));
    EXPECT_EQ(shown.at(498), QStringLiteral("L600"));
    EXPECT_EQ(shown.last(), QStringLiteral("tail"));
    form->close();
    // Log on, all 600 finished lines and Log off make 602; the unfinished "tail" is not logged.
    EXPECT_EQ(LoggedTexts().size(), 602); // every line, not only those still shown
}

TEST_F(TickerFormTest, StreamsFromTheReceiverWithThePollLoopStopped)
{
    // The simulated receiver is present with this text waiting in its live stream; the last line,
    // "NNNN", has no line end.
    sim.SetLiveStream("ZCZC NA01\r\nGALE WARNING\r\nNNNN", 0);
    form->show();
    // Showing turns the main window's poll loop off once and starts the receiver's live stream on
    // the opened device.
    EXPECT_EQ(pollTimerCalls, QList<bool>({false}));
    EXPECT_TRUE(sim.LiveStreamOn());
    EXPECT_TRUE(sim.IsOpen());
    EXPECT_TRUE(form->Timer->isActive());
    EXPECT_EQ(form->Timer->interval(), 150);

    // Virtual time is moved 200 ms, more than one 150 ms period, before the tick is called by
    // hand.
    clock.Advance(200);
    form->TimerTimer();
    form->TimerTimer(); // nothing more waits: no change
    EXPECT_EQ(form->MemoLines(), QList<QByteArray>({"ZCZC NA01", "GALE WARNING", "NNNN"}));
    // Two CR LF pairs give two clock updates; "NNNN" has no line end yet.
    EXPECT_EQ(clockUpdates, 2);

    const qint64 before = clock.NowMs();
    bool eventsRan = false; // while the receiver leaves live mode
    // This zero-delay callback can only run if close() processes events while it waits for the
    // receiver.
    QTimer::singleShot(0, form.get(), [&eventsRan] { eventsRan = true; });
    form->close();
    EXPECT_TRUE(eventsRan);
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_FALSE(sim.LiveStreamOn());
    EXPECT_FALSE(sim.IsOpen());
    // Closing must let at least 100 ms of virtual time pass before it returns.
    EXPECT_GE(clock.NowMs() - before, 100);
    EXPECT_TRUE(sim.Written().endsWith('0'));
    // The poll loop is switched back on exactly once, at close.
    EXPECT_EQ(pollTimerCalls, QList<bool>({false, true}));
    // "NNNN" lacks a line end, so it is shown but not logged.
    EXPECT_EQ(LoggedTexts(), QList<QByteArray>({kLogOn, "ZCZC NA01", "GALE WARNING", kLogOff}));
}

TEST_F(TickerFormTest, WithoutReceiverTheWindowStaysEmptyAndTheLogIsExtended)
{
    sim.SetPresent(false);
    form->show();
    // Without a receiver no timer runs, and a tick called by hand adds nothing.
    EXPECT_FALSE(form->Timer->isActive());
    form->TimerTimer();
    EXPECT_TRUE(form->MemoLines().isEmpty());
    form->close();
    // Every way of ending the test closes it once: a button, done(), hide().
    form->show();
    // The close button ends the second showing.
    form->CloseButton->click();
    form->show();
    // hide ends the third showing; the second hide must neither log another Log off nor call the
    // hook again.
    form->hide();
    form->hide();
    // Three showings give three marker pairs and three false/true pairs of poll-timer calls.
    EXPECT_EQ(LoggedTexts(), QList<QByteArray>({kLogOn, kLogOff, kLogOn, kLogOff, kLogOn, kLogOff}));
    EXPECT_EQ(pollTimerCalls, QList<bool>({false, true, false, true, false, true}));
}

TEST_F(TickerFormTest, ReopeningEmptiesTheWindow)
{
    sim.SetPresent(false);
    form->show();
    Feed("old\nline");
    form->close();
    form->show();
    // Lines from the earlier showing are gone from both the kept list and the document.
    EXPECT_TRUE(form->MemoLines().isEmpty());
    EXPECT_TRUE(form->Memo->toPlainText().isEmpty());
    form->close();
}

TEST_F(TickerFormTest, ModalShowingClosesThroughItsButton)
{
    sim.SetPresent(false);
    // The click is queued so that it runs inside exec's event loop; the close button must accept
    // the dialog.
    QTimer::singleShot(0, form.get(), [this] { form->CloseButton->click(); });
    EXPECT_EQ(form->exec(), QDialog::Accepted);
    EXPECT_EQ(LoggedTexts(), QList<QByteArray>({kLogOn, kLogOff}));
}

TEST_F(TickerFormTest, ALogThatCannotBeOpenedIsReportedOnceAndTheTestGoesOn)
{
    sim.SetPresent(false);
    ASSERT_TRUE(QDir().mkpath(data.FilePath("log.txt"))); // a folder in the file's place
    // A failed open must not stop reception: fed lines are still shown, and closing neither
    // reports the error again nor skips switching the poll loop back on.
    form->show();
    ASSERT_EQ(LogErrors().size(), 1);
    EXPECT_TRUE(LogErrors().first().contains(QStringLiteral("log.txt")));
    EXPECT_FALSE(form->LogOpen);
    Feed("still shown\n");
    EXPECT_EQ(form->MemoLines().first(), "still shown");
    form->close();
    EXPECT_EQ(LogErrors().size(), 1);
    EXPECT_EQ(pollTimerCalls, QList<bool>({false, true}));
}

TEST_F(TickerFormTest, ALogThatCannotBeWrittenIsReportedOnce)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    sim.SetPresent(false);
    // Every write to /dev/full fails with no space left, so the log opens but cannot be written.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), data.FilePath("log.txt")));
    form->show();
    for (int i = 0; i < 800; ++i) // well past the file's write buffer
        Feed("a line that fills the disk\n");
    form->close();
    // However many writes fail, including the flush at close, the user sees only one box, and the
    // log counts as closed.
    EXPECT_EQ(LogErrors().size(), 1);
    EXPECT_FALSE(form->LogOpen);
}

TEST_F(TickerFormTest, CaptionsComeFromTheLanguageFile)
{
    // The fixture selects English, so these texts come from the copied English.trf.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reception test"));
    EXPECT_EQ(form->CloseButton->text(), QStringLiteral("Close"));
    // Sizes and positions in pixels.
    EXPECT_EQ(form->size(), QSize(481, 254));
    EXPECT_EQ(form->Memo->geometry(), QRect(8, 8, 465, 193));
    EXPECT_TRUE(form->Memo->isReadOnly());
    EXPECT_TRUE(form->Memo->font().fixedPitch());
}

TEST_F(TickerFormTest, ALogErrorIsAMessageBoxOverTheWindow)
{
    sim.SetPresent(false);
    ASSERT_TRUE(QDir().mkpath(data.FilePath("log.txt")));
    form->show();
    // The box belongs to the ticker window itself, carries the application title and offers only
    // Ok.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().Text.contains(QStringLiteral("log.txt")));
    EXPECT_EQ(boxes.first().Title, ApplicationTitle());
    EXPECT_EQ(boxes.first().Parent, form.get());
    EXPECT_EQ(boxes.first().Buttons, QMessageBox::Ok);
    form->close();
}
