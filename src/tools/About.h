#pragma once

#include "tools/ToolHooks.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The about window, which is also the start window: it shows itself as soon
// as it is created, and after 1.5 s makes the main window visible and hides.
// Later the main window shows it modally, then with its OK button.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(ToolHooks hooks = {}, QWidget* parent = nullptr);

    void UpdateCaptions();
    void TimerTimer();
    void LinkLabelClick();

    // The picture the program carries, used when there is no "logo.bmp".
    static QPixmap BuiltInLogo();
    static constexpr int kLogoWidth = 236;
    static constexpr int kLogoHeight = 110;

    QTimer* Timer = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* OkButton = nullptr;
    QLabel* LabelNameLong = nullptr;
    QLabel* LabelCopyright = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LinkLabel = nullptr;
    QLabel* Logo = nullptr;

    // Whether the picture came from "logo.bmp".
    bool LogoFromFile = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ToolHooks hooks_;
    void FormCreate();
};
