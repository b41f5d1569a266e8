#pragma once

#include "tools/ToolHooks.h"

#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QList>

class QPlainTextEdit;
class QPushButton;
class QTimer;

// The reception test: while it is open the receiver streams every character
// it picks up from the air; the window shows them line by line and logs each
// completed line with a time stamp to "log.txt" in the data folder. The poll
// loop is stopped for the whole time because this window holds the channel.
class TTickerForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTickerForm(ToolHooks hooks = {}, QWidget* parent = nullptr);
    ~TTickerForm() override;

    void UpdateCaptions();

    // One received byte into the text area (and, at a line feed, into the log).
    void Ticker(char character);

    void OpenLogFile();
    void CloseLogFile();
    void LogToFile(const QByteArray& text);

    void FormShow();
    void TimerTimer();
    void FormClose();

    // The lines of the text area as received bytes; the last one is the line
    // still being received. At most kMaxLines.
    const QList<QByteArray>& MemoLines() const { return lines_; }
    static constexpr int kMaxLines = 500;

    // Full path of the log file ("log.txt" in the data folder).
    static QString LogFilePath();

    QPushButton* CloseButton = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QTimer* Timer = nullptr;
    QFile LogFile;
    bool LogOpen = false;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ToolHooks hooks_;
    void LogFailed();
    void AddMemoLine();

    QList<QByteArray> lines_;
    bool testRunning_ = false; // between FormShow and FormClose
};
