/*
 * Connects the warning board to the desktop notifier. Ring runs on the board's Rang signal, and
 * Follow withdraws the notification on Changed once no alarm stands. Tick is called from outside
 * and rings again after RepeatMinutes. open_ and lastRing_ carry the state between these calls.
 */
#include "warnings/AlarmRinger.h"

#include "platform/Clock.h"

namespace warnings {

AlarmRinger::AlarmRinger(WarningBoard& board, AlarmNotifier& notifier, Describe describe)
    : board_(board), notifier_(notifier), describe_(std::move(describe))
{
    connect(&board_, &WarningBoard::Rang, this, &AlarmRinger::Ring);
    connect(&board_, &WarningBoard::Changed, this, &AlarmRinger::Follow);
    // Acknowledging in the notification acknowledges every active alarm on the board.
    notifier_.OnAcknowledge = [this] { board_.AcknowledgeAll(); };
}

void AlarmRinger::Ring()
{
    const QList<Alarm> alarms = board_.ActiveAlarms();
    if (alarms.isEmpty())
        return;
    const auto [summary, body] = describe_(alarms);
    notifier_.Notify(summary, body);
    lastRing_ = TheClock().NowUtc();
    open_ = true;
    ++rung_;
}

void AlarmRinger::Follow()
{
    if (open_ && board_.ActiveAlarms().isEmpty()) {
        notifier_.Withdraw();
        open_ = false;
    }
}

void AlarmRinger::Tick()
{
    board_.Tick();
    if (!open_ || board_.ActiveAlarms().isEmpty())
        return;
    // With a repeat of 10 minutes and a ring at 12:00, a tick at 12:10 rings again.
    if (lastRing_.secsTo(TheClock().NowUtc()) >= qint64(board_.RepeatMinutes()) * 60)
        Ring();
}

} // namespace warnings
