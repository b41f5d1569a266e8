// The desktop notification through a notification service of our own on a
// private session bus (the test runs under dbus-run-session).
#include "FakeNotificationService.h"

#include "notify/DesktopNotifier.h"
#include "platform/Clock.h"
#include "support/GlobalState.h"
#include "support/SessionBus.h"
#include "support/TestFolders.h"
#include "warnings/AlarmRinger.h"
#include "warnings/Wodl45Maker.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace warnings;

namespace {
const QDateTime kStart(QDate(2026, 10, 7), QTime(12, 5), QTimeZone::utc());

// Lets the bus deliver until the condition holds (a real bus round trip;
// nothing here waits for time to pass).
template <typename Condition> bool Deliver(Condition done, int ms = 5000)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class Notification : public CoreFixture
{
protected:
    void SetUp() override
    {
        REQUIRE_SESSION_BUS();
        clock.SetStartUtc(kStart);
        SetClock(&clock);
    }

    static void FeedWarning(WarningBoard& board)
    {
        Wodl45Situation s;
        s.HeadingUtc = kStart.addSecs(-300);
        s.GermanBight = "SW 8.";
        board.Add(StoreLines(MakeWodl45(s)), "WODL45", Arrival::Live, kStart);
    }

    TempSettings settings;
    VirtualClock clock;
};

std::pair<QString, QString> Describe(const QList<Alarm>& alarms)
{
    return {QStringLiteral("Warning"), QString::fromLatin1(alarms.value(0).AreaId)};
}
} // namespace

TEST_F(Notification, CriticalWithoutExpiryActionsWorkAndAcknowledgedClosesIt)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.Register());
    {
        WarningBoard board;
        DesktopNotifier notifier;
        notifier.SetActionLabels(QStringLiteral("Bestätigen"), QStringLiteral("Anzeigen"));
        int shown = 0;
        notifier.OnShow = [&shown] { ++shown; };
        AlarmRinger ringer(board, notifier, Describe);

        FeedWarning(board);
        ASSERT_TRUE(Deliver([&] { return notifier.OpenId() != 0; }));
        ASSERT_EQ(service.calls.size(), 1);
        const FakeNotificationService::Call& call = service.calls[0];
        EXPECT_EQ(call.summary, QStringLiteral("Warning"));
        EXPECT_EQ(call.body, QStringLiteral("GERMAN BIGHT"));
        EXPECT_EQ(call.hints.value(QStringLiteral("urgency")).toInt(), 2);
        EXPECT_EQ(call.timeout, 0);
        EXPECT_EQ(call.actions, (QStringList{QStringLiteral("acknowledge"), QStringLiteral("Bestätigen"),
                                             QStringLiteral("default"), QStringLiteral("Anzeigen")}));

        // Repeated in place while it stands.
        clock.Advance(5 * 60 * 1000);
        ringer.Tick();
        ASSERT_TRUE(Deliver([&] { return service.calls.size() == 2; }));
        EXPECT_EQ(service.calls[1].replaces, notifier.OpenId());

        // Another id's action, or the same from another sender, is not ours.
        emit service.ActionInvoked(notifier.OpenId() + 1, QStringLiteral("acknowledge"));
        QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        forged << notifier.OpenId() << QStringLiteral("acknowledge");
        QDBusConnection forger =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("forger"));
        forger.send(forged);
        emit service.ActionInvoked(notifier.OpenId(), QStringLiteral("default"));
        ASSERT_TRUE(Deliver([&] { return shown == 1; }));
        EXPECT_FALSE(board.ActiveAlarms().isEmpty());
        QDBusConnection::disconnectFromBus(QStringLiteral("forger"));

        const uint id = notifier.OpenId();
        emit service.ActionInvoked(id, QStringLiteral("acknowledge"));
        ASSERT_TRUE(Deliver([&] { return board.ActiveAlarms().isEmpty(); }));
        ASSERT_TRUE(Deliver([&] { return service.closed.contains(id); }));
        EXPECT_EQ(notifier.OpenId(), 0u);
    }
    // Acknowledged in the window: the open notification goes as well.
    {
        WarningBoard board;
        DesktopNotifier notifier;
        AlarmRinger ringer(board, notifier, Describe);
        Wodl45Situation s;
        s.HeadingUtc = kStart;
        s.WesternBaltic = "W 9.";
        clock.Advance(3600 * 1000);
        board.Add(StoreLines(MakeWodl45(s)), "WODL45", Arrival::Live, clock.NowUtc());
        ASSERT_TRUE(Deliver([&] { return notifier.OpenId() != 0; }));
        const uint id = notifier.OpenId();
        board.AcknowledgeAll();
        ASSERT_TRUE(Deliver([&] { return service.closed.contains(id); }));
    }
    service.Unregister();
}

// A burst of rings (the read-out of the memory) while the first call is out
// becomes one notification, replaced in place by the newest text.
TEST_F(Notification, RingsWhileACallIsOutAreReplacedInPlace)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.Register());
    DesktopNotifier notifier;
    for (int i = 1; i <= 5; ++i)
        notifier.Notify(QStringLiteral("Warning"), QString::number(i));
    ASSERT_TRUE(Deliver([&] { return service.calls.size() == 2 && notifier.OpenId() != 0; }));
    Deliver([] { return false; }, 300); // nothing more comes
    ASSERT_EQ(service.calls.size(), 2);
    EXPECT_EQ(service.calls[0].body, QStringLiteral("1"));
    EXPECT_EQ(service.calls[1].body, QStringLiteral("5"));
    EXPECT_EQ(service.calls[1].replaces, 41u); // the id the first call was given
    service.Unregister();
}

// Withdrawn while its call was still out, and then a new alarm (a read-out
// after hours away): the old one is closed and the newest is shown at once.
TEST_F(Notification, TheNewestAlarmAfterAWithdrawalIsNotLost)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.Register());
    DesktopNotifier notifier;
    notifier.Notify(QStringLiteral("Warning"), QStringLiteral("old"));
    notifier.Withdraw();
    notifier.Notify(QStringLiteral("Warning"), QStringLiteral("new"));
    ASSERT_TRUE(Deliver([&] { return service.calls.size() == 2 && notifier.OpenId() != 0; }));
    EXPECT_TRUE(service.closed.contains(41u));
    EXPECT_EQ(service.calls[1].body, QStringLiteral("new"));
    EXPECT_EQ(service.calls[1].replaces, 0u);
    EXPECT_EQ(notifier.OpenId(), 42u);
    service.Unregister();
}

TEST_F(Notification, WithoutServiceNothingBlocksAndTheBoardStillAlarms)
{
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications")))
        << "a notification service runs on this bus";
    WarningBoard board;
    DesktopNotifier notifier;
    QSignalSpy answered(&notifier, &DesktopNotifier::Answered);
    AlarmRinger ringer(board, notifier, Describe);
    QElapsedTimer took;
    took.start();
    FeedWarning(board);
    EXPECT_LT(took.elapsed(), 1000); // the call went out and returned at once
    EXPECT_EQ(ringer.TimesRung(), 1);
    ASSERT_TRUE(Deliver([&] { return answered.count() == 1; }));
    EXPECT_TRUE(notifier.ServiceFailed());
    EXPECT_EQ(notifier.OpenId(), 0u);
    EXPECT_FALSE(board.ActiveAlarms().isEmpty());
    board.AcknowledgeAll(); // withdrawing nothing is harmless
    EXPECT_TRUE(board.ActiveAlarms().isEmpty());
}
