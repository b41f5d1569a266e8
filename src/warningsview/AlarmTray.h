#pragma once

#include "warnings/WarningBoard.h"

#include <QObject>

#include <functional>
#include <memory>

class QSystemTrayIcon;

// The tray icon, only where the desktop offers a tray: the warning triangle,
// red while an alarm stands unacknowledged; a click opens the Warnings window.
class TAlarmTray : public QObject
{
    Q_OBJECT

public:
    explicit TAlarmTray(warnings::WarningBoard& board, QObject* parent = nullptr);
    ~TAlarmTray() override;

    std::function<void()> OnShow;
    // Whether there is an icon at all (no tray: none).
    bool Present() const { return bool(icon_); }
    bool Red() const { return red_; }
    void Refill();

private:
    warnings::WarningBoard& board_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    bool red_ = false;
};
