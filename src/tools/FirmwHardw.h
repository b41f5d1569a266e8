#pragma once

#include "tools/ToolHooks.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QTimer;

// What the program knows about the attached receiver, typed out one
// character at a time each time the window becomes active. Not modal: the
// poll loop keeps running meanwhile.
class TFirmwareHardware : public QDialog
{
    Q_OBJECT

public:
    explicit TFirmwareHardware(ToolHooks hooks = {}, QWidget* parent = nullptr);

    void UpdateCaptions();
    void TypeChar(QChar character);

    void FormActivate();
    void Timer1Timer();
    void CloseButtonClick();

    // The text the window types for the current store values; asks the
    // receiver for its firmware and battery on the way.
    static QString BuildInfoText();
    // pages of 264 bytes as whole kilobytes, e.g. "2112 kByte".
    static QString KiloBytesText(int pages);
    static QString VersionText(int version);
    static int BatteryFigure(qint32 value);

    // Whether extended memory may show 25 messages a type.
    static bool IsWindowsNT();

    QTimer* Timer1 = nullptr;
    QPushButton* CloseButton = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ToolHooks hooks_;
    int lineCount_ = 0;
};

// The text being typed and the 1-based position of its next character.
extern QString InfoText;
extern int InfoPos;
