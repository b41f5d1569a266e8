#pragma once

#include "warnings/WarningBoard.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace warnings {

// Somewhere outside the program's windows that can tell the user of an
// alarm: the desktop's notification service. Calls never block; without such
// a service they do nothing.
class AlarmNotifier
{
public:
    virtual ~AlarmNotifier() = default;
    // Shows the alarm, or shows it again in place of the one still open.
    virtual void Notify(const QString& summary, const QString& body) = 0;
    // Takes the open notification away (acknowledged in the window).
    virtual void Withdraw() = 0;
    // What the user chose in the notification.
    std::function<void()> OnAcknowledge;
    std::function<void()> OnShow;
};

// Rings the notifier for the board: at once when an alarm appears, again
// every RepeatMinutes while one stands unacknowledged, and takes the
// notification away when none is left. Its own Tick follows the program's
// clock, so a test runs an hour in no time.
class AlarmRinger : public QObject
{
    Q_OBJECT

public:
    // describe gives the summary and the body for the alarms standing.
    using Describe = std::function<std::pair<QString, QString>(const QList<Alarm>&)>;
    AlarmRinger(WarningBoard& board, AlarmNotifier& notifier, Describe describe);

    void Tick();
    int TimesRung() const { return rung_; }

private:
    void Ring();
    void Follow();

    WarningBoard& board_;
    AlarmNotifier& notifier_;
    Describe describe_;
    QDateTime lastRing_;
    bool open_ = false;
    int rung_ = 0;
};

} // namespace warnings
