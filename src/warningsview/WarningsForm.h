#pragma once

#include "warnings/WarningBoard.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The Warnings window: one row per sea area and coast section with the
// status written out and coloured, mean and gusts, since when in UTC and
// local time, the source and the verbatim text; above, the bulletin it comes
// from with its age, freshness and the next issue; below, the other warning
// bulletins of the last 24 hours and the reception of every type. The "mine"
// ticks choose the areas that alarm.
class TWarningsForm : public QWidget
{
    Q_OBJECT

public:
    enum Column {
        ColMine,
        ColArea,
        ColStatus,
        ColChange,
        ColMean,
        ColGusts,
        ColSinceUtc,
        ColSinceLocal,
        ColSource,
        ColText,
        ColCount
    };

    explicit TWarningsForm(warnings::WarningBoard& board, QWidget* parent = nullptr);

    void ShowAndRaise();
    void Retranslate();
    // Reads the board again. When the board changes the window does it
    // itself, at once while it is shown, else when it is shown next.
    void Refill();
    // How often the table was built (a hidden window builds none).
    int Fills() const { return fills_; }
    // While the receiver's memory is filed in one go the table is rebuilt
    // once at the end, not for every bulletin.
    void HoldRefills(bool hold);

    QLabel* HeaderLabel = nullptr;
    QLabel* FreshnessLabel = nullptr;
    QLabel* HintLabel = nullptr;
    QPushButton* AllAreasButton = nullptr;
    QPushButton* AcknowledgeButton = nullptr;
    QTableWidget* Table = nullptr;
    QLabel* OtherLabel = nullptr;
    QPlainTextEdit* OtherText = nullptr;
    QLabel* HealthLabel = nullptr;
    QPlainTextEdit* HealthText = nullptr;
    QLabel* RepeatLabel = nullptr;
    QSpinBox* RepeatSpin = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateComponents();
    void BoardChanged();
    void FitColumns();
    void MineTicked();

    warnings::WarningBoard& board_;
    bool filling_ = false;
    bool outdated_ = false;
    bool held_ = false;
    QStringList headerLabels_; // as translated; the header shows them wrapped
    int fills_ = 0;
};
