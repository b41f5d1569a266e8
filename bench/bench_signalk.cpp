// The boat network against the real Signal K server (the pinned one the
// peers test installs into the build tree): the time from a filed WODL45 to
// its notification on the server, seen by a second client of the server's
// stream, and the CPU the link takes while nothing happens. Runs in a
// network namespace of its own (unshare -rn), the server without security
// (the access request is the peers test's matter). Prints one line:
//   wodl45_to_server_ms_median=... worst=... idle_cpu_percent=...
// Usage: bench_signalk SERVER-DIR [IDLE-SECONDS]
#include "Wodl45Maker.h"
#include "platform/Clock.h"
#include "signalk/Credentials.h"
#include "signalk/Deltas.h"
#include "signalk/SignalKLink.h"
#include "warnings/WarningBoard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// A fixed port works here because the process runs in a network namespace of its own, where
// nothing else listens.
constexpr quint16 kPort = 3000; // alone in our namespace

// Runs the event loop until condition is true or ms milliseconds have passed, and returns whether
// the condition held. Each wait returns after at most 50 ms, so the deadline is checked even when
// no events come.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The loopback device in a fresh namespace from unshare -rn is down. Its flags are read with
// SIOCGIFFLAGS and written back with IFF_UP through SIOCSIFFLAGS, and the result is false if
// either ioctl fails. The datagram socket only serves as a handle for the ioctls.
bool LoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return ok;
}

// User plus system CPU time of this process in seconds, from getrusage. The two seconds fields and
// the two microsecond fields are summed separately, then combined.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Credentials with a fixed client id, no pending request and no token, which is enough for a
// server run without security. The setters drop what they are given.
class NoCredentials final : public signalk::Credentials
{
public:
    QString ClientId() override { return QStringLiteral("5d0b8a52-2f0e-4f7c-9d0e-6f1d1f3a2b10"); }
    QString PendingHref() const override { return {}; }
    void SetPendingHref(const QString&) override {}
    QByteArray Token() const override { return {}; }
    void SetToken(const QByteArray&) override {}
};

// Prints the reason and returns 1, so that main can return it as the exit status.
int Fail(const char* why)
{
    std::printf("bench_signalk: %s\n", why);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Fail("usage: bench_signalk SERVER-DIR [IDLE-SECONDS]");
    // On the first run, the marker is set and this process is replaced by unshare -rn running the
    // same command line. The re-executed process sees the marker and goes on. execvp only returns
    // when it fails.
    if (qgetenv("NIMBOLO_IN_NETNS") != "1") {
        qputenv("NIMBOLO_IN_NETNS", "1");
        std::vector<char*> args{const_cast<char*>("unshare"), const_cast<char*>("-rn")};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        ::execvp("unshare", args.data());
        return Fail("unshare -rn could not be run");
    }
    if (!LoopbackUp())
        return Fail("cannot bring the loopback device up");
    // The board keeps its acknowledgements in the settings: none of the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    const QString script =
        QString::fromLocal8Bit(argv[1]) + QStringLiteral("/node_modules/signalk-server/bin/signalk-server");
    // The idle measurement lasts 30 s by default. A second argument sets it, clamped to at least
    // one second, so a non-number (atoi gives 0) becomes 1.
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    if (!QFile::exists(script))
        return Fail("no signalk-server installed there (the peers test installs it)");

    QTemporaryDir config;
    {
        // These settings go into the temporary folder that is passed with -c. App store, plugins,
        // TLS and mDNS are off, and there are no piped data providers.
        const QJsonObject settings{{"interfaces", QJsonObject{{"appstore", false}, {"plugins", false}}},
                                   {"ssl", false},
                                   {"mdns", false},
                                   {"pipedProviders", QJsonArray{}},
                                   {"vessel", QJsonObject{{"name", "Bench"}}}};
        QFile file(config.filePath(QStringLiteral("settings.json")));
        if (!file.open(QIODevice::WriteOnly))
            return Fail("cannot write the server's settings");
        file.write(QJsonDocument(settings).toJson());
    }
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PORT"), QString::number(kPort));
    env.insert(QStringLiteral("SIGNALK_DISABLE_SERVER_UPDATES"), QStringLiteral("true"));
    env.insert(QStringLiteral("DISABLEPLUGINS"), QStringLiteral("true"));
    env.insert(QStringLiteral("SKIP_ADMINUI_VERSION_CHECK"), QStringLiteral("true"));
    server.setProcessEnvironment(env);
    // Merged channels let readAll return the server's whole log when the link fails to connect
    // below.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("node"), {script, QStringLiteral("-c"), config.path()});
    QNetworkAccessManager http;
    // Polls the server's /signalk endpoint until it answers HTTP 200, for up to 90 s. Each request
    // gets up to 5 s to finish. A refused connection carries no status code, so toInt gives 0 and
    // the polling goes on.
    const bool up = WaitFor(
        [&] {
            QNetworkReply* reply =
                http.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/signalk").arg(kPort))));
            WaitFor([&] { return reply->isFinished(); }, 5000);
            const bool ok = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
            reply->deleteLater();
            return ok;
        },
        90'000);
    // Terminates the server and kills it if it has not finished within 10 s. Every exit path after
    // the server's start calls this.
    auto stop = [&server] {
        server.terminate();
        if (!server.waitForFinished(10'000))
            server.kill();
    };
    if (!up) {
        stop();
        return Fail("the server did not start");
    }

    // The program's side: the board, and the link fed from it as the
    // composition root wires them.
    warnings::WarningBoard board;
    NoCredentials credentials;
    signalk::LinkOptions options;
    options.Host = QStringLiteral("127.0.0.1");
    options.Port = kPort;
    signalk::SignalKLink link(credentials, options);
    // Each change of the board recomputes the notices from a view of the board and hands them to
    // the link. This is the path that the rounds below time.
    QObject::connect(&board, &warnings::WarningBoard::Changed, &link,
                     [&] { link.SetNotices(signalk::NoticesFor(signalk::ViewOf(board))); });
    link.Start();
    // If the link does not connect, its state text and the last 3000 bytes of the server's output
    // are printed before failing.
    if (!WaitFor([&] { return link.State() == signalk::LinkState::Connected; }, 30'000)) {
        const QString state = signalk::StateText(link.State());
        stop();
        std::printf("%s\n%s\n", qPrintable(state), server.readAll().right(3000).constData());
        return Fail("the link did not connect");
    }

    // A helm display: another client of the server's stream.
    QWebSocket display;
    QElapsedTimer clock;
    // Nanoseconds from filing to the first matching notification; -1 until one is seen. Because
    // seenNs < 0 is part of the match condition, only the first match of a round is kept.
    qint64 seenNs = -1;
    QByteArray expectState;
    // A value matches when its path lies under notifications.meteo.warning and its state equals
    // expectState for the round ("alarm" or "normal").
    QObject::connect(&display, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject delta = QJsonDocument::fromJson(text.toUtf8()).object();
        for (const QJsonValue& update : delta.value(QStringLiteral("updates")).toArray())
            for (const QJsonValue& v : update.toObject().value(QStringLiteral("values")).toArray()) {
                const QJsonObject value = v.toObject();
                if (value.value(QStringLiteral("path"))
                        .toString()
                        .startsWith(QLatin1String("notifications.meteo.warning")) &&
                    value.value(QStringLiteral("value"))
                            .toObject()
                            .value(QStringLiteral("state"))
                            .toString()
                            .toLatin1() == expectState &&
                    seenNs < 0)
                    seenNs = clock.nsecsElapsed();
            }
    });
    bool open = false;
    QObject::connect(&display, &QWebSocket::connected, [&] {
        // Subscribes to every notification of the own vessel with the instant policy.
        // subscribe=none in the URL keeps the default subscription out, so only these deltas
        // arrive.
        display.sendTextMessage(QStringLiteral(
            R"({"context":"vessels.self","subscribe":[{"path":"notifications.*","policy":"instant"}]})"));
        open = true;
    });
    display.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/signalk/v1/stream?subscribe=none").arg(kPort)));
    if (!WaitFor([&] { return open; }, 10'000)) {
        stop();
        return Fail("the display could not connect");
    }
    // With an always-false condition, this simply runs the event loop for 500 ms.
    WaitFor([] { return false; }, 500); // the subscription settles

    // A gale in the German Bight, then no warning, five times: each the
    // bulletin filed as the program files it.
    std::vector<double> ms;
    // Headings start an hour before now and advance five minutes per round; round 3, for example,
    // is headed 45 minutes ago.
    const QDateTime start = TheClock().NowUtc().addSecs(-3600);
    // Even rounds file a gale (SW 8) and expect "alarm", odd rounds file no warning and expect
    // "normal", so every round changes the board's state.
    for (int round = 0; round < 10; ++round) {
        Wodl45Situation s;
        s.HeadingUtc = start.addSecs(60 * 5 * round);
        const bool gale = round % 2 == 0;
        if (gale)
            s.GermanBight = "SW 8.";
        expectState = gale ? "alarm" : "normal";
        seenNs = -1;
        // The clock starts just before Add, so the measured time spans the board, the link, the
        // server and the display's stream.
        clock.start();
        board.Add(StoreLines(MakeWodl45(s)), "WODL45", warnings::Arrival::Live, TheClock().NowUtc());
        if (!WaitFor([&] { return seenNs >= 0; }, 10'000)) {
            stop();
            return Fail("a notification never reached the server's stream");
        }
        ms.push_back(double(seenNs) / 1e6);
        WaitFor([] { return false; }, 300);
    }
    std::sort(ms.begin(), ms.end());
    // With ten samples the median is the mean of sorted entries 4 and 5 (10/2-1 and 10/2). After
    // sorting, ms.back() is the worst.
    const double median = (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;

    // Idle: connected, nothing filed. The display client is idle as well.
    // Idle from when the last exchange settled (the display's goodbye, the
    // read-back's connection closed).
    display.close();
    {
        // A 5 s event loop lets the last exchanges finish before the idle time starts.
        QEventLoop settle;
        QTimer::singleShot(5000, &settle, &QEventLoop::quit);
        settle.exec();
    }
    // A real event loop: waiting, not polling.
    const double cpu0 = CpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QEventLoop loop;
    QTimer::singleShot(idleSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    // CPU seconds used, divided by elapsed wall seconds, times 100. For example, 0.03 s over 30 s
    // gives 0.1 percent.
    const double percent = (CpuSeconds() - cpu0) / (double(idle.elapsed()) / 1000.0) * 100.0;
    // The state is read before Stop, so the printout can tell that the link lost its server while
    // idle.
    const bool connected = link.State() == signalk::LinkState::Connected;
    link.Stop();
    stop();
    std::printf("wodl45_to_server_ms_median=%.1f worst=%.1f idle_cpu_percent=%.3f idle_seconds=%d%s\n",
                median, ms.back(), percent, idleSeconds,
                connected ? "" : " (the link lost its server while idle)");
    return 0;
}
