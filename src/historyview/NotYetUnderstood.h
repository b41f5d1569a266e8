#pragma once

#include "bulletins/ForecastGrammar.h"

#include <QWidget>

class QLabel;
class QTabWidget;
class QTreeWidget;

// The History window's "Not yet understood" page: the clauses of the area
// forecasts in the history that the reading aid shows in German only, with
// how often and where they were last met, so the grammar can grow by them.
class TNotYetUnderstood : public QWidget
{
    Q_OBJECT

public:
    explicit TNotYetUnderstood(QString historyPath, QWidget* parent = nullptr);
    // Reads the newest forecasts of the history anew; false when it cannot.
    bool Reload();
    void Retranslate();
    const QList<bulletins::UnreadClause>& Clauses() const { return clauses_; }

    QLabel* HintLabel = nullptr;
    QTreeWidget* ClauseList = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched,
                     QEvent* event) override; // the tabs shown: the label in the current language

private:
    void Fill();
    QString historyPath_;
    QList<bulletins::UnreadClause> clauses_;
};

// Adds the page to the History window's tabs (the one hook there).
TNotYetUnderstood* AddNotYetUnderstoodTab(QTabWidget* tabs, const QString& historyPath);
