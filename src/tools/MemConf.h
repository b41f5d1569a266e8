#pragma once

#include "tools/ToolHooks.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// Lets the user choose how many pages of the receiver's memory hold messages.
// It only chooses: after OK the caller reads TrackBar1->value() (pages) and
// sends it to the receiver.
class TMemoryConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TMemoryConfig(ToolHooks hooks = {}, QWidget* parent = nullptr);

    void UpdateCaptions();
    void FormShow();
    void TrackBar1Change();

    // pages of 264 bytes as whole kilobytes, e.g. "132 kByte".
    static QString SizeText(int pages);
    static constexpr int kMinPages = 512;

    QGroupBox* Speicher = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Min = nullptr;
    QLabel* Max = nullptr;
    QLabel* Ist = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QGroupBox* Warnung = nullptr;
    QLabel* MemExplanation = nullptr;
    QLabel* MemQuestion = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ToolHooks hooks_;
};
