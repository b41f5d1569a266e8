#pragma once

#include "warnings/WarningBoard.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

// The alarm banner above the main window's list: not modal, so the poll
// loop keeps running. Alarms (a new or raised warning in my areas, an
// unknown state, a warning bulletin) with Acknowledge and Show; a
// cancellation is information with an OK. Hidden when there is neither.
class TAlarmBanner : public QFrame
{
    Q_OBJECT

public:
    explicit TAlarmBanner(warnings::WarningBoard& board, QWidget* parent = nullptr);

    // Opens the Warnings window.
    std::function<void()> OnShow;

    void Retranslate();
    void Refill();
    bool Alarming() const { return alarming_; }

    QLabel* TextLabel = nullptr;
    QPushButton* AcknowledgeButton = nullptr;
    QPushButton* ShowButton = nullptr;
    QPushButton* DismissButton = nullptr;

private:
    warnings::WarningBoard& board_;
    bool alarming_ = false;
};
