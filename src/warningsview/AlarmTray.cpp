#include "warningsview/AlarmTray.h"

#include "warningsview/WarningsIcon.h"
#include "warningsview/WarningsWords.h"

#include "platform/Clock.h"

#include <QSystemTrayIcon>

namespace {
// A tool tip longer than this is cut by some desktops.
constexpr int kTrayLines = 6;
} // namespace

TAlarmTray::TAlarmTray(warnings::WarningBoard& board, QObject* parent) : QObject(parent), board_(board)
{
    // GNOME and others show no tray without an extension: the banner and the
    // notification never depend on it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) {
            if (OnShow)
                OnShow();
        });
    }
    connect(&board_, &warnings::WarningBoard::Changed, this, &TAlarmTray::Refill);
    Refill();
    if (icon_)
        icon_->show();
}

TAlarmTray::~TAlarmTray() = default;

void TAlarmTray::Refill()
{
    const QList<warnings::Alarm> alarms = board_.ActiveAlarms();
    red_ = !alarms.isEmpty();
    if (!icon_)
        return;
    icon_->setIcon(WarningsIcon(red_));
    QStringList lines{WarnWord::Titled(WarnWord::T("Warnings.Caption"))};
    lines += WarnWord::AlarmLines(alarms, kTrayLines);
    lines += WarnWord::StaleLines(board_, TheClock().NowUtc());
    icon_->setToolTip(lines.join(QLatin1Char('\n')));
}
