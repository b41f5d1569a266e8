/*
 * Runs the reception test window. Showing it stops the poll loop, opens the receiver, starts the
 * live ticker and a 150 ms timer, and opens the log; closing or hiding it undoes these steps. Each
 * timer tick drains the bytes the receiver delivered and feeds them one at a time to Ticker, which
 * keeps lines_ and the text area in step, writes each finished line to the log and trims both to
 * kMaxLines. testRunning_ ties the show and close paths together, so the start and stop steps run
 * once per test whichever of done or hideEvent comes first.
 */
#include "tools/Empfang.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/LocaleFacts.h"
#include "store/WetterData.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowLook.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

TTickerForm::TTickerForm(ToolHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("TickerForm"));
    UseToolWindowFont(this);
    setFixedSize(481, 254);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry(208, 216, 75, 25);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(8, 8, 465, 193);
    Memo->setReadOnly(true);
    Memo->setFont(FixedPitchFont());
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setUndoRedoEnabled(false);

    Timer = new QTimer(this);
    // The timer starts only in FormShow, and only once the receiver has opened.
    Timer->setInterval(150);
    connect(Timer, &QTimer::timeout, this, &TTickerForm::TimerTimer);

    UpdateCaptions();
}

TTickerForm::~TTickerForm()
{
    // The program may end while a test runs; the log still gets its last line.
    CloseLogFile();
}

void TTickerForm::UpdateCaptions()
{
    setWindowTitle(Translate(QStringLiteral("TickerForm.Caption")));
    CloseButton->setText(Translate(QStringLiteral("CLOSE")));
}

QString TTickerForm::LogFilePath()
{
    // The main window has settled the data folder before any tool window exists.
    return DataFolder + QStringLiteral("log.txt");
}

void TTickerForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        CentreOn(this, hooks_.Owner);
    QDialog::showEvent(event);
    // A show while a test already runs does not restart it, so the lines and the open log stay as
    // they are.
    if (!event->spontaneous() && !testRunning_)
        FormShow();
}

void TTickerForm::done(int result)
{
    // accept and reject both end here, so the close button and the close box end the test before
    // the dialog finishes; testRunning_ then keeps the following hideEvent from running FormClose
    // a second time.
    if (testRunning_)
        FormClose();
    QDialog::done(result);
}

void TTickerForm::hideEvent(QHideEvent* event)
{
    // Hidden by code rather than closed: the test ends all the same, so the
    // channel is released and the poll loop runs again.
    if (!event->spontaneous() && testRunning_)
        FormClose();
    QDialog::hideEvent(event);
}

void TTickerForm::FormShow()
{
    testRunning_ = true;
    UpdateCaptions();
    if (hooks_.SetPollTimerEnabled)
        hooks_.SetPollTimerEnabled(false);
    lines_.clear();
    Memo->clear();
    Memo->setFocus();
    // Without the store, or with a receiver that does not open, no ticker or timer runs, but the
    // log still opens and gets its header line.
    if (WetterData && WetterData->OpenReceiver()) {
        WetterData->StartTicker();
        Timer->start();
    }
    OpenLogFile();
}

void TTickerForm::TimerTimer()
{
    if (!WetterData)
        return;
    QByteArray text;
    WetterData->ReadTicker(text);
    if (text.isEmpty())
        return;
    for (const char character : std::as_const(text))
        Ticker(character);
}

void TTickerForm::FormClose()
{
    testRunning_ = false;
    CloseLogFile();
    Timer->stop();
    if (WetterData) {
        WetterData->StopTicker();
        // The receiver leaves live mode before the channel closes; the
        // window repaints meanwhile.
        Clock& clock = TheClock();
        // Waits 100 ms of clock time in slices of at most 20 ms, handling pending events except
        // user input between them, so the user cannot act on the window during the wait.
        const qint64 end = clock.NowMs() + 100;
        for (qint64 left = 100; left > 0; left = end - clock.NowMs()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            clock.Sleep(static_cast<int>(std::min<qint64>(left, 20)));
        }
        WetterData->CloseReceiver();
    }
    if (hooks_.SetPollTimerEnabled)
        hooks_.SetPollTimerEnabled(true);
}

void TTickerForm::AddMemoLine()
{
    lines_.append(QByteArray());
    // The first line of a test maps to the empty block a cleared editor already holds; every later
    // line needs a new block at the end, so lines_ and the document blocks stay one to one.
    if (Memo->document()->isEmpty() && lines_.size() == 1)
        return; // an empty editor already shows one empty line
    QTextCursor cursor(Memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
}

void TTickerForm::Ticker(char character)
{
    // The first byte of a test creates the line it goes into.
    if (lines_.isEmpty())
        AddMemoLine();
    if (character == '\n') {
        LogToFile(lines_.last());
        AddMemoLine();
        // At the 500th line feed lines_ reaches 501 entries; the oldest entry and the first block,
        // selected up to the start of the next block, are removed together, which keeps the count
        // at 500.
        if (lines_.size() > kMaxLines) {
            lines_.removeFirst();
            QTextCursor cursor(Memo->document()->firstBlock());
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (hooks_.ShowUtcClock)
            hooks_.ShowUtcClock();
    } else if (character == '\r') {
        // Carriage returns are dropped without touching the view or the log, so a CR LF pair gives
        // one line.
        return;
    } else {
        // lines_ keeps the raw byte while the text area shows it converted by AnsiToChar.
        lines_.last().append(character);
        QTextCursor cursor(Memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString(AnsiToChar(static_cast<unsigned char>(character))));
    }
    // The view follows the newest line.
    Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum());
}

void TTickerForm::OpenLogFile()
{
    // The guard keeps a second call from writing a second header line.
    if (LogOpen)
        return;
    LogFile.setFileName(LogFilePath());
    // Append keeps the lines of earlier tests in the file.
    if (!LogFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        LogFailed();
        return;
    }
    LogOpen = true;
    LogToFile(QByteArrayLiteral("----- Log on -----"));
}

void TTickerForm::CloseLogFile()
{
    if (!LogOpen)
        return;
    LogToFile(QByteArrayLiteral("----- Log off -----"));
    if (!LogOpen)
        return; // that line already failed and closed the file
    if (!LogFile.flush()) {
        LogFailed();
        return;
    }
    LogFile.close();
    LogOpen = false;
}

void TTickerForm::LogToFile(const QByteArray& text)
{
    if (!LogOpen)
        return;
    // The stamp is a locale text; the line itself stays the bytes received.
    const QByteArray line = ToAnsi(LogTimeStamp()) + ": " + text + "\r\n";
    // A short write counts as a failure and closes the log for the rest of the test.
    if (LogFile.write(line) != line.size())
        LogFailed();
}

void TTickerForm::LogFailed()
{
    // Reported once; the test goes on without a log until the next opening.
    const QString reason = LogFile.fileName() + QStringLiteral(": ") + LogFile.errorString();
    // The file is closed and LogOpen cleared before the message box, so any LogToFile call made
    // meanwhile returns at once.
    LogFile.close();
    LogOpen = false;
    MessageBoxRequest request;
    request.Title = ApplicationTitle();
    request.Text = reason;
    request.Parent = this;
    ShowMessageBox(request);
}
