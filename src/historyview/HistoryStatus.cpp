/*
 * Shows the history's state as a clickable status-bar label. Refresh chooses a short word for the
 * label and a full message for its tooltip from the history's state, and hides the label whenever
 * the word is empty. The constructor connects the history's Changed signal to Refresh and also
 * calls it once, so the label is right before the first change. A left click calls showHistory
 * when one was given.
 */
#include "historyview/HistoryStatus.h"

#include "history/HistoryTexts.h"
#include "historyview/HistoryWords.h"

#include <QMouseEvent>

THistoryStatus::THistoryStatus(THistory& history, std::function<void()> showHistory, QWidget* parent)
    : QLabel(parent), history_(history), showHistory_(std::move(showHistory))
{
    setObjectName(QStringLiteral("HistoryStatus"));
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    connect(&history_, &THistory::Changed, this, &THistoryStatus::Refresh);
    Refresh();
}

void THistoryStatus::Refresh()
{
    QString brief;
    QString full;
    // Starting always shows a word; Off and On show one only when there is a reason or notice,
    // otherwise brief stays empty and the label hides.
    switch (history_.State()) {
    case HistoryState::Starting:
        brief = Word::StatusChecking();
        full = HistoryText::Checking();
        break;
    case HistoryState::Off:
        if (!history_.OffReason().isEmpty()) {
            brief = Word::StatusOff();
            full = history_.OffReason();
        }
        break;
    case HistoryState::On:
        if (!history_.Notice().isEmpty()) {
            brief = Word::StatusNotice();
            full = history_.Notice();
        }
        break;
    }
    setText(brief);
    setToolTip(full);
    setVisible(!brief.isEmpty());
}

void THistoryStatus::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && showHistory_)
        showHistory_();
    // The base class still gets the press after the callback has run.
    QLabel::mousePressEvent(event);
}
