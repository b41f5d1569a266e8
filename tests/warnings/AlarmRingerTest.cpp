/*
 * Drives an AlarmRinger over a virtual clock. A WODL45 with a German Bight warning added to the
 * board shows one notification, and Tick repeats it once the repeat interval has passed since the
 * last showing. Acknowledging from the notification clears the board's alarms, withdraws the
 * notification once, and stops any later repeats.
 */
#include "Wodl45Maker.h"

#include "platform/Clock.h"
#include "support/TestFolders.h"
#include "warnings/AlarmRinger.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace warnings;

namespace {
struct RecordingNotifier : AlarmNotifier
{
    // Only the summary is kept; the ringer's lambda below makes it the alarm count.
    void Notify(const QString& summary, const QString&) override { shown.append(summary); }
    void Withdraw() override { ++withdrawn; }
    QStringList shown;
    int withdrawn = 0;
};
} // namespace

TEST(AlarmRinger, RingsRepeatsUntilAcknowledgedAndWithdraws)
{
    TempSettings settings;
    VirtualClock clock;
    const QDateTime start(QDate(2026, 10, 7), QTime(12, 5), QTimeZone::utc());
    clock.SetStartUtc(start);
    SetClock(&clock);
    {
        WarningBoard board;
        RecordingNotifier notifier;
        // The summary is the number of active alarms, so one alarm shows as "1".
        AlarmRinger ringer(board, notifier, [](const QList<Alarm>& alarms) {
            return std::pair{QString::number(alarms.size()), QString()};
        });
        Wodl45Situation s;
        s.HeadingUtc = start.addSecs(-300);
        s.GermanBight = "SW 8.";
        board.Add(StoreLines(MakeWodl45(s)), "WODL45", Arrival::Live, start);
        EXPECT_EQ(notifier.shown, QStringList{"1"});

        clock.Advance(4 * 60 * 1000);
        ringer.Tick();
        EXPECT_EQ(notifier.shown.size(), 1);
        clock.Advance(60 * 1000);
        ringer.Tick();
        EXPECT_EQ(notifier.shown.size(), 2); // five minutes by default

        board.SetRepeatMinutes(30);
        // This is 29 minutes after the second showing, just under the new 30-minute interval.
        clock.Advance(29 * 60 * 1000);
        ringer.Tick();
        EXPECT_EQ(notifier.shown.size(), 2);

        // The notification's own Acknowledge acknowledges on the board.
        notifier.OnAcknowledge();
        EXPECT_TRUE(board.ActiveAlarms().isEmpty());
        EXPECT_EQ(notifier.withdrawn, 1);
        clock.Advance(60 * 60 * 1000);
        ringer.Tick();
        EXPECT_EQ(notifier.shown.size(), 2);
    }
    // The global clock is reset before the local VirtualClock goes out of scope.
    SetClock(nullptr);
}
