#pragma once

#include "history/History.h"

#include <QLabel>

#include <functional>

// The history's state in the main window's status bar: shown only while
// there is something to know (the file being checked, repaired, off, or
// bulletins it could not keep), with the whole message as its tooltip; a
// click opens the History window. Never a box: the start waits for nobody.
class THistoryStatus : public QLabel
{
    Q_OBJECT

public:
    explicit THistoryStatus(THistory& history, std::function<void()> showHistory = {},
                            QWidget* parent = nullptr);
    void Refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    THistory& history_;
    std::function<void()> showHistory_;
};
