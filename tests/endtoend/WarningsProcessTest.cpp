// The program as a process on the receiver emulator over a pseudo-terminal,
// with a notification service of our own on a private session bus (the test
// runs under dbus-run-session): a quiet WODL45 in the memory, then one with a
// warning heard from the air, then its cancellation. Exactly one critical
// notification, withdrawn when the warning is gone. Real time: the read-out of
// the whole memory over the line comes first, so the receptions are far apart
// (the receiver holds one new message at a time).
#include "notify/FakeNotificationService.h"
#include "support/SessionBus.h"
#include "support/TestFolders.h"
#include "warnings/Wodl45Maker.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// Wraps the text between a "ZCZC <serial>" line and an "NNNN" line, then makes every line end in
// CR LF.
QByteArray Framed(int serial, const QByteArray& text)
{
    QByteArray out = "ZCZC " + QByteArray::number(serial) + "\r\n" + text + "NNNN\r\n";
    // Collapsing CR LF to LF first keeps the next replace from turning an existing "\r\n" into
    // "\r\r\n"; "a\r\nb\n" becomes "a\nb\n", then "a\r\nb\r\n".
    out.replace("\r\n", "\n");
    out.replace("\n", "\r\n");
    return out;
}

// Serves the bus (the program's calls to our service) until done or the time is up.
template <typename Condition> bool ServeUntil(Condition done, int ms)
{
    // Polls the event loop in slices of at most 50 ms so D-Bus calls reach the fake service while
    // the test waits; the final done() lets a condition met in the last slice still count, and it
    // is false on timeout.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}
} // namespace

TEST(WarningsProcess, OneCriticalNotificationForAWarningAndItsCancellation)
{
    // The fake service must hold the notification name before the program starts, or the program's
    // first notification would miss it.
    REQUIRE_SESSION_BUS();
    FakeNotificationService service;
    ASSERT_TRUE(service.Register());

    TempFolder program;
    TempFolder home;
    TempFolder air;
    QFile::copy(RuntimeFile("nimbolo"), program.FilePath("nimbolo"));
    QFile::copy(RuntimeFile("English.trf"), program.FilePath("English.trf"));

    // Current times, so the board finds them fresh.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Headings grow newer from quiet (60 minutes ago) to warned (30) to cancelled (20), with
    // numbers 600, 601 and 602, so each message follows the one before.
    Wodl45Situation quiet;
    quiet.HeadingUtc = now.addSecs(-60 * 60);
    quiet.NorthSea.Number = 600;
    Wodl45Situation warned = quiet;
    warned.HeadingUtc = now.addSecs(-30 * 60);
    warned.NorthSea = {601, "STURM-Warnung", "Nordwest 7 bis 8, dabei Boeen von 9 Beaufort.",
                       now.addSecs(-40 * 60)};
    // Copied from quiet, so it carries no warning text, only a newer heading and number.
    Wodl45Situation cancelled = quiet;
    cancelled.HeadingUtc = now.addSecs(-20 * 60);
    cancelled.NorthSea.Number = 602;
    // The quiet message sits in the receiver's memory; the warned and cancelled ones only come
    // later as receptions, in that order.
    air.Write("memory/1.txt", Framed(101, MakeWodl45(quiet)));
    air.Write("warned.txt", Framed(102, MakeWodl45(warned)));
    air.Write("cancelled.txt", Framed(103, MakeWodl45(cancelled)));

    QProcess emulator;
    emulator.start(RuntimeFile("nimbolo-receiver-emulator"),
                   {"--quiet-air", "--demo-folder", air.FilePath("memory"), "--reception",
                    air.FilePath("warned.txt") + "@6000+1500", "--reception",
                    air.FilePath("cancelled.txt") + "@75000+1500"});
    ASSERT_TRUE(emulator.waitForStarted(5000));
    ASSERT_TRUE(emulator.waitForReadyRead(5000));
    // The emulator prints the pseudo-terminal's path as its first line of output, which is why the
    // read waits for output first.
    const QString pty = QString::fromLocal8Bit(emulator.readLine()).trimmed();
    ASSERT_TRUE(pty.startsWith("/dev/")) << pty.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // the private bus's address with it
    // Private config, data and runtime folders keep this run's settings and lock apart from the
    // user's and from other tests.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.FilePath("config"));
    env.insert("XDG_DATA_HOME", home.FilePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.FilePath("runtime"));
    // Qt expects the runtime folder to be owner-only, so it gets mode 0700.
    QDir().mkpath(home.FilePath("runtime"));
    QFile::setPermissions(home.FilePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess nimbolo;
    nimbolo.setProcessEnvironment(env);
    nimbolo.setWorkingDirectory(program.Path());
    // The real program talks to the emulator through the pseudo-terminal, as with a plugged-in
    // receiver.
    nimbolo.start(program.FilePath("nimbolo"), {"--port", pty});
    ASSERT_TRUE(nimbolo.waitForStarted(10000));

    QElapsedTimer elapsed;
    elapsed.start();
    // The 90 s wait covers the read-out of the whole memory and the first reception.
    ASSERT_TRUE(ServeUntil([&] { return !service.calls.isEmpty(); }, 90000)) << "no notification came";
    const qint64 notifiedMs = elapsed.elapsed();
    const FakeNotificationService::Call first = service.calls[0];
    // In the freedesktop notification standard, urgency 2 is critical and an expire timeout of 0
    // means the notification never expires on its own.
    EXPECT_EQ(first.hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(first.timeout, 0);
    EXPECT_TRUE(first.body.contains(QStringLiteral("Gale warning"))) << first.body.toStdString();

    // The cancellation withdraws it; nothing rings again.
    EXPECT_TRUE(ServeUntil([&] { return !service.closed.isEmpty(); }, 90000))
        << "never withdrawn; notified after " << notifiedMs << " ms, waited until " << elapsed.elapsed()
        << " ms";
    // The condition is never true, so this simply serves the bus for 2 s; a second notification
    // sent late would show up in the count below.
    ServeUntil([] { return false; }, 2000);
    EXPECT_EQ(service.calls.size(), 1);

    // The program ends before the emulator so it never sees the line vanish while running.
    nimbolo.terminate();
    EXPECT_TRUE(nimbolo.waitForFinished(20000));
    emulator.terminate();
    emulator.waitForFinished(5000);
    service.Unregister();
}

// Ring, acknowledge in the notification, exit, start again on the same data:
// the exit withdraws the notification, and the start rings nothing and keeps
// the acknowledgement in the settings.
TEST(WarningsProcess, ARestartChangesNothing)
{
    REQUIRE_SESSION_BUS();
    FakeNotificationService service;
    ASSERT_TRUE(service.Register());

    TempFolder program;
    TempFolder home;
    TempFolder air;
    QFile::copy(RuntimeFile("nimbolo"), program.FilePath("nimbolo"));
    QFile::copy(RuntimeFile("English.trf"), program.FilePath("English.trf"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Wodl45Situation quiet;
    quiet.HeadingUtc = now.addSecs(-60 * 60);
    quiet.NorthSea.Number = 600;
    Wodl45Situation warned = quiet;
    warned.HeadingUtc = now.addSecs(-30 * 60);
    warned.NorthSea = {601, "STURM-Warnung", "Nordwest 7 bis 8, dabei Boeen von 9 Beaufort.",
                       now.addSecs(-40 * 60)};
    air.Write("memory/1.txt", Framed(101, MakeWodl45(quiet)));
    // Both messages are in memory, so the read-out alone brings the warning; no reception is
    // needed.
    air.Write("memory/2.txt", Framed(102, MakeWodl45(warned)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.FilePath("config"));
    env.insert("XDG_DATA_HOME", home.FilePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.FilePath("runtime"));
    QDir().mkpath(home.FilePath("runtime"));
    QFile::setPermissions(home.FilePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString settingsFile = home.FilePath("config/Ostrella/PC Nimbolo.conf");
    // Reads the whole settings file, or gives an empty array while it does not exist yet.
    auto storedAcks = [&] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // Both runs share the program, home and air folders, so the second run starts on the archive
    // and settings the first one left.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        QProcess emulator;
        emulator.start(RuntimeFile("nimbolo-receiver-emulator"),
                       {"--quiet-air", "--demo-folder", air.FilePath("memory")});
        ASSERT_TRUE(emulator.waitForStarted(5000));
        ASSERT_TRUE(emulator.waitForReadyRead(5000));
        const QString pty = QString::fromLocal8Bit(emulator.readLine()).trimmed();
        QProcess nimbolo;
        nimbolo.setProcessEnvironment(env);
        nimbolo.setWorkingDirectory(program.Path());
        nimbolo.start(program.FilePath("nimbolo"), {"--port", pty});
        ASSERT_TRUE(nimbolo.waitForStarted(10000));
        if (run == 0) {
            // The read-out brings the warning: it rings; acknowledged in the notification.
            ASSERT_TRUE(ServeUntil([&] { return !service.calls.isEmpty(); }, 60000))
                << "no notification came";
            // Taken as the id the service gave the latest notification.
            const uint id = service.nextId - 1;
            // Emitted as if the user had pressed the notification's acknowledge action.
            emit service.ActionInvoked(id, QStringLiteral("acknowledge"));
            // The acknowledgement first withdraws the notification, then reaches the settings file
            // as HELGOLAND=2.
            ASSERT_TRUE(ServeUntil([&] { return service.closed.contains(id); }, 10000));
            ASSERT_TRUE(ServeUntil([&] { return storedAcks().contains("HELGOLAND=2"); }, 10000));
            // Cleared so the second run's check for silence starts empty; closed is left as it is.
            service.calls.clear();
        } else {
            // The archive and the memory bring nothing new: silence.
            ServeUntil([] { return false; }, 8000);
            EXPECT_TRUE(service.calls.isEmpty()) << service.calls.value(0).body.toStdString();
        }
        nimbolo.terminate();
        // Serving the bus while waiting, rather than blocking in waitForFinished, lets the
        // program's exit-time D-Bus calls be answered.
        ServeUntil([&] { return nimbolo.state() == QProcess::NotRunning; }, 20000);
        EXPECT_EQ(nimbolo.exitStatus(), QProcess::NormalExit);
        // Checked after each run's exit, so the acknowledgement must survive both the exit and the
        // second start.
        EXPECT_TRUE(storedAcks().contains("HELGOLAND=2")) << storedAcks().toStdString();
        emulator.terminate();
        emulator.waitForFinished(5000);
    }
    service.Unregister();
}

// A notification still on screen at the exit is withdrawn by it.
TEST(WarningsProcess, TheExitWithdrawsTheNotification)
{
    REQUIRE_SESSION_BUS();
    FakeNotificationService service;
    ASSERT_TRUE(service.Register());
    TempFolder program;
    TempFolder home;
    TempFolder air;
    QFile::copy(RuntimeFile("nimbolo"), program.FilePath("nimbolo"));
    QFile::copy(RuntimeFile("English.trf"), program.FilePath("English.trf"));
    Wodl45Situation warned;
    warned.HeadingUtc = QDateTime::currentDateTimeUtc().addSecs(-30 * 60);
    // The single memory message carries this German Bight text, so the read-out alone raises the
    // notification.
    warned.GermanBight = "SW 9.";
    air.Write("memory/1.txt", Framed(101, MakeWodl45(warned)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.FilePath("config"));
    env.insert("XDG_DATA_HOME", home.FilePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.FilePath("runtime"));
    QDir().mkpath(home.FilePath("runtime"));
    QFile::setPermissions(home.FilePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess emulator;
    emulator.start(RuntimeFile("nimbolo-receiver-emulator"),
                   {"--quiet-air", "--demo-folder", air.FilePath("memory")});
    ASSERT_TRUE(emulator.waitForStarted(5000));
    ASSERT_TRUE(emulator.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(emulator.readLine()).trimmed();
    QProcess nimbolo;
    nimbolo.setProcessEnvironment(env);
    nimbolo.setWorkingDirectory(program.Path());
    nimbolo.start(program.FilePath("nimbolo"), {"--port", pty});
    ASSERT_TRUE(nimbolo.waitForStarted(10000));
    ASSERT_TRUE(ServeUntil([&] { return !service.calls.isEmpty(); }, 60000)) << "no notification came";
    // A short pause shows the notification is still up before the exit.
    ServeUntil([] { return false; }, 500);
    EXPECT_TRUE(service.closed.isEmpty());
    nimbolo.terminate(); // SIGTERM
    // Again the bus is served during the exit so the withdrawal call can arrive.
    ServeUntil([&] { return nimbolo.state() == QProcess::NotRunning; }, 20000);
    // The withdrawn id must be the one the service gave last, the notification from this run.
    EXPECT_TRUE(service.closed.contains(service.nextId - 1));
    emulator.terminate();
    emulator.waitForFinished(5000);
    service.Unregister();
}
