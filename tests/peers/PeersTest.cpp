// The link and the position sources against the real peers: a Signal K
// server from npm and gpsd fed by gpsfake. The whole test runs in a network
// namespace of its own (unshare -rn, loopback up), so the server reaches
// nothing but loopback and every port is ours. A peer that cannot be
// started fails the test in CI (CI=true) and skips it elsewhere, saying why.

#include "bulletins/Gazetteer.h"
#include "observations/ShipObservation.h"
#include "platform/Clock.h"
#include "position/NearbyAreas.h"
#include "position/PositionHub.h"
#include "signalk/Credentials.h"
#include "signalk/LineSource.h"
#include "signalk/SignalKLink.h"
#include "support/TestFolders.h"
#include "warnings/WarningBoard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace signalk;

namespace {

// The installed server package must report this version; any other version, or a changed lock
// file, causes a fresh npm ci.
constexpr char kServerVersion[] = "2.23.0";
// Inside the private namespace no other process can hold this port.
constexpr quint16 kServerPort = 3000; // the link's default: nothing else listens in our namespace
// Port for the gpsd that gpsfake starts, passed to it with -P and used by the line source.
constexpr quint16 kGpsdPort = 29470;

// Set before the tests run: why a peer cannot be used (empty: it can).
QString g_serverProblem;
// Set in main: empty only inside the namespace with loopback up; outside it holds why the re-run
// in a namespace did not happen, or the server problem that prevented it.
QString g_namespaceProblem;

// On a non-empty problem, fails in CI and skips elsewhere; FAIL and GTEST_SKIP both return from
// the current function, so the rest of SetUp or the test body does not run. The do/while(0) makes
// it one statement, usable after an unbraced if.
#define REQUIRE_PEER(problem)                                                                                \
    do {                                                                                                     \
        if (!(problem).isEmpty()) {                                                                          \
            if (qgetenv("CI") == "true")                                                                     \
                FAIL() << "cannot run against the real peer: " << (problem).toStdString();                   \
            else                                                                                             \
                GTEST_SKIP() << "skipped, cannot run against the real peer: " << (problem).toStdString();    \
        }                                                                                                    \
    } while (0)

// Polls the condition and processes events for up to 50 ms between tries so network replies and
// process output are delivered; the condition is checked before the deadline, so one that already
// holds returns true at once.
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

QString CacheDir()
{
    // The cache folder is fixed at build time, so installed packages survive between runs.
    return QStringLiteral(NIMBOLO_PEER_CACHE);
}

QString ServerScript()
{
    return CacheDir() + QStringLiteral("/node_modules/signalk-server/bin/signalk-server");
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Node.js 20 or later, and the pinned server installed from our lock file
// into the build tree (npm's cache kept beside it, so a warm run is quick).
QString PrepareServer()
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral("--version")});
    if (!node.waitForFinished(20'000) || node.exitCode() != 0)
        return QStringLiteral("Node.js is not installed");
    const QByteArray version = node.readAllStandardOutput().trimmed();
    // node prints e.g. "v18.19.1": mid(1) drops the v, the first dot-separated part gives 18, and
    // 18 < 20 is refused.
    if (version.mid(1).split('.').value(0).toInt() < 20)
        return QStringLiteral("Node.js 20 or later is needed, this is ") + QString::fromLatin1(version);

    const QString source = QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/peers/signalk-server/");
    const QByteArray lock = ReadAll(source + QStringLiteral("package-lock.json"));
    const QJsonObject installed =
        QJsonDocument::fromJson(
            ReadAll(CacheDir() + QStringLiteral("/node_modules/signalk-server/package.json")))
            .object();
    // Reinstalls only when needed: the installed version must equal the pinned one and the cached
    // lock file must match the source one byte for byte.
    if (installed.value(QStringLiteral("version")).toString() == QLatin1String(kServerVersion) &&
        ReadAll(CacheDir() + QStringLiteral("/package-lock.json")) == lock)
        return {};
    QDir().mkpath(CacheDir());
    for (const QString& name : {QStringLiteral("package.json"), QStringLiteral("package-lock.json")}) {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(CacheDir() + u'/' + name);
        if (!QFile::copy(source + name, CacheDir() + u'/' + name))
            return QStringLiteral("cannot copy ") + name + QStringLiteral(" into ") + CacheDir();
    }
    // npm ci installs exactly what the lock file names, each package checked
    // against its hash.
    QProcess npm;
    // Merged channels, so the failure message below also carries npm's error output.
    npm.setProcessChannelMode(QProcess::MergedChannels);
    npm.start(QStringLiteral("npm"), {QStringLiteral("ci"), QStringLiteral("--prefix"), CacheDir(),
                                      QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                                      QStringLiteral("--cache"), CacheDir() + QStringLiteral("-npm-cache")});
    // Up to 15 minutes for a cold install; on failure the last 2000 characters of output are
    // returned.
    if (!npm.waitForFinished(15 * 60'000) || npm.exitCode() != 0)
        return QStringLiteral("npm ci of signalk-server failed: ") +
               QString::fromLocal8Bit(npm.readAll().right(2000));
    // An empty string means the server can be used.
    return {};
}

// In a fresh network namespace the loopback device is down.
QString LoopbackUp()
{
    // Any socket serves as a handle for the interface ioctls.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return QStringLiteral("no socket for the loopback device");
    ifreq request{};
    // The request was zero-initialized, so copying at most IFNAMSIZ - 1 characters leaves the name
    // terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    QString problem;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) < 0)
        problem = QStringLiteral("cannot read the loopback device's flags");
    // The current flags were read first so that raising IFF_UP keeps the others as they are.
    request.ifr_flags |= IFF_UP;
    // Setting is tried only if reading the flags succeeded.
    if (problem.isEmpty() && ::ioctl(fd, SIOCSIFFLAGS, &request) < 0)
        problem = QStringLiteral("cannot bring the loopback device up");
    ::close(fd);
    return problem;
}

// A blocking-free HTTP exchange with the server, for the test's admin steps.
struct Answer
{
    int Status = 0;
    QByteArray Body;
    QJsonObject Json() const { return QJsonDocument::fromJson(Body).object(); }
};

// Sends to the server on loopback with a JSON content type, adds a bearer token when one is given
// and a body for every verb but GET, then waits up to 30 s. A reply without an HTTP status gives
// Status 0, which the startup probe treats as not yet up.
Answer Http(QNetworkAccessManager& http, const QByteArray& verb, const QString& path,
            const QByteArray& token = {}, const QJsonObject& body = {})
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(kServerPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply =
        http.sendCustomRequest(request, verb, verb == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    WaitFor([&] { return reply->isFinished(); }, 30'000);
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    // The reply is freed at a later event-loop pass, after its data has been copied into the
    // Answer.
    reply->deleteLater();
    return a;
}

// Credentials kept only in memory; each instance makes a fresh UUID as client id, so each test
// sends an access request the server has not seen before.
class MemoryCredentials final : public Credentials
{
public:
    QString ClientId() override { return id; }
    QString PendingHref() const override { return href; }
    void SetPendingHref(const QString& h) override { href = h; }
    QByteArray Token() const override { return token; }
    void SetToken(const QByteArray& t) override { token = t; }
    // The client id also names the access request the test approves.
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces), href;
    QByteArray token;
};

// Writes its own settings.json into a temporary folder, starts the server on it, waits for
// /signalk to answer 200, and with security on creates an admin and keeps its token in admin_ for
// the test's own requests.
class SignalKServer : public testing::Test
{
protected:
    void SetUp() override
    {
        // The namespace is checked first: without it neither port 3000 nor loopback can be counted
        // on.
        REQUIRE_PEER(g_namespaceProblem);
        REQUIRE_PEER(g_serverProblem);
        ASSERT_TRUE(config_.isValid());
        // Our own configuration: no mDNS, no app store or plugins, no update
        // checks, token security with no user yet (the test makes the admin).
        QJsonObject settings{
            {"interfaces", QJsonObject{{"appstore", false}, {"plugins", false}}},
            {"ssl", false},
            {"mdns", false},
            {"pipedProviders", QJsonArray{}},
            {"vessel", QJsonObject{{"name", "Test"},
                                   {"uuid", "urn:mrn:signalk:uuid:c0d79334-4e25-4245-8892-54e8ccc8021d"}}}};
        // Token security only when security_ is set; OpenSignalKServer clears it before this runs.
        if (security_)
            settings.insert("security", QJsonObject{{"strategy", "./tokensecurity"}});
        QFile file(config_.filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
        file.close();

        // The server reads its port and its switches for updates, plugins and the admin UI version
        // check from the environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PORT"), QString::number(kServerPort));
        env.insert(QStringLiteral("SIGNALK_DISABLE_SERVER_UPDATES"), QStringLiteral("true"));
        env.insert(QStringLiteral("DISABLEPLUGINS"), QStringLiteral("true"));
        env.insert(QStringLiteral("SKIP_ADMINUI_VERSION_CHECK"), QStringLiteral("true"));
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.start(QStringLiteral("node"), {ServerScript(), QStringLiteral("-c"), config_.path()});
        // Waits up to 90 s for the server to answer; each probe itself may take up to 30 s.
        const bool up =
            WaitFor([&] { return Http(http_, "GET", QStringLiteral("/signalk")).Status == 200; }, 90'000);
        // On timeout the problem names the last 3000 characters of the server's output, then fails
        // or skips as REQUIRE_PEER decides.
        if (!up)
            REQUIRE_PEER(QStringLiteral("the server did not start: ") +
                         QString::fromLocal8Bit(server_.readAll().right(3000)));

        // Without security no admin exists, admin_ stays empty and Http sends no Authorization
        // header.
        if (!security_)
            return;
        // The admin, made here with a password of this run.
        const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
        // enableSecurity creates the admin user; logging in with the same password then returns
        // the token.
        ASSERT_EQ(Http(http_, "POST", QStringLiteral("/skServer/enableSecurity"), {},
                       {{"userId", "admin"}, {"password", password}, {"type", "admin"}})
                      .Status,
                  200);
        const Answer login = Http(http_, "POST", QStringLiteral("/signalk/v1/auth/login"), {},
                                  {{"username", "admin"}, {"password", password}});
        ASSERT_EQ(login.Status, 200);
        admin_ = login.Json().value(QStringLiteral("token")).toString().toLatin1();
        ASSERT_FALSE(admin_.isEmpty());
    }

    void TearDown() override
    {
        // A server that was never started, as in a skipped test, is left alone; otherwise
        // terminate, then kill after 10 s.
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(10'000))
                server_.kill();
            server_.waitForFinished(5000);
        }
    }

    // Fetches the whole notifications tree, skips the path's first dot-separated part, descends by
    // the rest and returns the node's "value"; a missing node yields an undefined value, so
    // callers see an empty object.
    QJsonValue Notification(const QString& path)
    {
        QJsonValue node =
            Http(http_, "GET", QStringLiteral("/signalk/v1/api/vessels/self/notifications"), admin_).Json();
        for (const QString& part : path.split(u'.').mid(1))
            node = node.toObject().value(part);
        return node.toObject().value(QStringLiteral("value"));
    }

    // Read by SetUp; subclasses must set it before calling the base SetUp.
    bool security_ = true; // false: a server as it comes, without security
    QTemporaryDir config_;
    QProcess server_;
    QNetworkAccessManager http_;
    QByteArray admin_;
};

class OpenSignalKServer : public SignalKServer
{
protected:
    void SetUp() override
    {
        // Cleared before the base SetUp reads it.
        security_ = false;
        SignalKServer::SetUp();
    }
};

// A server without security takes no device requests (it fails them) and
// needs no approval: the warning goes out all the same.
TEST_F(OpenSignalKServer, NeedsNoApproval)
{
    MemoryCredentials credentials;
    LinkOptions options;
    // Short read-back and back-off times keep the test quick.
    options.ReadBackMs = 300;
    options.BackoffFirstMs = 200;
    SignalKLink link(credentials, options);
    warnings::AreaRow row;
    row.Id = "WESTERN BALTIC";
    row.English = "Western Baltic";
    row.State = bulletins::Status::Warning;
    row.Strength = bulletins::Level::StrongWind;
    row.Mean = 6;
    row.SinceUtc = QDateTime(QDate(2026, 7, 3), QTime(6, 0), Qt::UTC);
    row.Text = "West 6.";
    BoardView view;
    view.Rows = {row};
    // One board row gives one notice.
    const QList<Notice> notices = NoticesFor(view);
    ASSERT_EQ(notices.size(), 1);
    link.SetNotices(notices);
    link.Start();
    ASSERT_TRUE(WaitFor([&] { return link.State() == LinkState::Connected; }, 20'000))
        << StateText(link.State()).toStdString();
    // An open server needs no approval, so no token is ever stored.
    EXPECT_TRUE(credentials.token.isEmpty());
    EXPECT_EQ(Notification(QString::fromLatin1(notices[0].Path)).toObject()["state"].toString(),
              QStringLiteral("warn"));
}

TEST_F(SignalKServer, WarningsGoOutAreAcknowledgedAndCancelled)
{
    MemoryCredentials credentials;
    LinkOptions options; // localhost:3000, as a skipper's server
    // A short poll lets the link hear of the remote acknowledgement quickly.
    options.PollMs = 200;
    options.ReadBackMs = 300;
    options.BackoffFirstMs = 200;
    SignalKLink link(credentials, options);
    // Counts AcknowledgedRemotely emissions and keeps their arguments.
    QSignalSpy acked(&link, &SignalKLink::AcknowledgedRemotely);

    warnings::AreaRow row;
    row.Id = "GERMAN BIGHT";
    row.English = "German Bight";
    row.State = bulletins::Status::Warning;
    row.Strength = bulletins::Level::Gale;
    row.Mean = 8;
    row.SinceUtc = QDateTime(QDate(2026, 7, 3), QTime(6, 0), Qt::UTC);
    row.Text = "Suedwest 8.";
    BoardView view;
    view.Rows = {row};
    const QList<Notice> notices = NoticesFor(view);
    ASSERT_EQ(notices.size(), 1);
    const QString path = QString::fromLatin1(notices[0].Path);
    link.SetNotices(notices);

    // The skipper approves the program's request.
    link.Start();
    // The link waits here until the request under credentials.id is approved; the test approves it
    // as admin with read-write permission.
    ASSERT_TRUE(WaitFor([&] { return link.State() == LinkState::AwaitingApproval; }, 20'000));
    ASSERT_EQ(Http(http_, "PUT",
                   QStringLiteral("/skServer/security/access/requests/%1/approved").arg(credentials.id),
                   admin_, {{"permissions", "readwrite"}, {"expiration", "1y"}})
                  .Status,
              200);
    ASSERT_TRUE(WaitFor([&] { return link.State() == LinkState::Connected; }, 20'000))
        << StateText(link.State()).toStdString();
    // Once approved, the link stores the token it received.
    EXPECT_FALSE(credentials.token.isEmpty());

    QJsonObject value = Notification(path).toObject();
    // A gale warning is raised as an alarm, with sound among its methods.
    EXPECT_EQ(value["state"].toString(), QStringLiteral("alarm"));
    EXPECT_TRUE(value["message"].toString().startsWith(
        QStringLiteral("Gale warning, German Bight, force 8: Suedwest 8.")));
    EXPECT_TRUE(value["method"].toArray().contains(QStringLiteral("sound")));

    // Acknowledged on the server: the program hears of it.
    QString id;
    // The v2 list is keyed by notification id; the entry whose path matches the notice gives the
    // id to acknowledge.
    const QJsonObject list =
        Http(http_, "GET", QStringLiteral("/signalk/v2/api/notifications"), admin_).Json();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->toObject().value(QStringLiteral("path")).toString() == path)
            id = it.key();
    // On failure the message lists every id that was found.
    ASSERT_FALSE(id.isEmpty()) << list.keys().join(u',').toStdString();
    ASSERT_EQ(
        Http(http_, "POST", QStringLiteral("/signalk/v2/api/notifications/%1/acknowledge").arg(id), admin_)
            .Status,
        200);
    ASSERT_TRUE(WaitFor([&] { return acked.count() == 1; }, 10'000));
    // The signal carries the area id of the acknowledged warning.
    EXPECT_EQ(acked[0][0].toByteArray(), "GERMAN BIGHT");

    // Cancelled: normal, no method.
    link.SetNotices({});
    ASSERT_TRUE(
        WaitFor([&] { return Notification(path).toObject()["state"].toString() == QLatin1String("normal"); },
                10'000));
    EXPECT_TRUE(Notification(path).toObject()["method"].toArray().isEmpty());

    // A ship report as a weather station.
    ShipObservation ship;
    ship.CallSign = "DBBH";
    // Half an hour before the real current time, since the server runs on the real clock.
    ship.TimeUtc = QDateTime::currentDateTimeUtc().addSecs(-1800);
    ship.LatitudeDeg = 54.2;
    ship.LongitudeDeg = 7.6;
    ship.SeaLevelPressureHpa = 1008.0;
    link.SetShipReports({ship});
    // ShipContext gives a context beginning "meteo."; the rest is the station's key under /meteo.
    const QString station = QString::fromLatin1(ShipContext("DBBH")).mid(int(qstrlen("meteo.")));
    ASSERT_TRUE(WaitFor(
        [&] {
            return Http(http_, "GET", QStringLiteral("/signalk/v1/api/meteo"), admin_)
                .Json()
                .contains(station);
        },
        10'000));
    const QJsonObject meteo =
        Http(http_, "GET", QStringLiteral("/signalk/v1/api/meteo"), admin_).Json()[station].toObject();
    EXPECT_EQ(meteo["name"].toString(), QStringLiteral("DBBH"));
    // 1008.0 hPa is sent as 100800 Pa.
    EXPECT_DOUBLE_EQ(meteo["environment"]["outside"]["pressure"]["value"].toDouble(), 100800.0);
}

// gpsfake replays the NMEA track through a gpsd on kGpsdPort, one sentence every 0.2 s; the
// follower turns each hub position into the board's own areas.
TEST(Gpsd, PositionAndMyAreasFollowTheTrack)
{
    REQUIRE_PEER(g_namespaceProblem);
    QProcess gpsfake;
    gpsfake.setProcessChannelMode(QProcess::MergedChannels);
    gpsfake.start(QStringLiteral("gpsfake"),
                  {QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("0.2"), QStringLiteral("-P"),
                   QString::number(kGpsdPort), QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/peers/track.nmea")});
    // waitForStarted only shows that gpsfake launched; a gpsd that fails later shows as gpsfake
    // having stopped, checked below.
    if (!gpsfake.waitForStarted(10'000))
        REQUIRE_PEER(QStringLiteral("gpsfake could not be started (packages gpsd and gpsd-clients)"));

    TempSettings settings;
    warnings::WarningBoard board;
    position::PositionHub hub;
    position::AreaFollower follower(hub, [&](const QSet<QByteArray>& ids) { board.SetMyAreas(ids); });
    follower.SetEnabled(true);
    LineSource source(LineSource::Kind::Gpsd, QStringLiteral("127.0.0.1"), kGpsdPort, hub);
    // Reconnects after 100 ms at first, backing off to 500 ms, while gpsfake opens its port.
    source.SetBackoff(100, 500); // gpsfake needs a moment to open its port
    source.Start();

    // The track first places the ship in German Bight, then moves it into the Western Baltic and
    // ends at 11.0 E.
    const bool west = WaitFor([&] { return board.AreasPicked() && board.IsMine("GERMAN BIGHT"); }, 30'000);
    // A stopped gpsfake is reported as a peer problem; a running one that gave no area fails the
    // assertion.
    if (!west && gpsfake.state() == QProcess::NotRunning)
        REQUIRE_PEER(QStringLiteral("gpsfake stopped: ") +
                     QString::fromLocal8Bit(gpsfake.readAll().right(2000)));
    ASSERT_TRUE(west);
    EXPECT_EQ(hub.Current().From, position::Source::Gpsd);
    EXPECT_FALSE(board.IsMine("WESTERN BALTIC"));
    ASSERT_TRUE(WaitFor([&] { return board.IsMine("WESTERN BALTIC"); }, 30'000));
    EXPECT_FALSE(board.IsMine("GERMAN BIGHT"));
    EXPECT_NEAR(hub.Current().Position.LongitudeDeg, 11.0, 1e-6);

    // The source is stopped before gpsfake, so it does not keep reconnecting to a port that has
    // gone.
    source.Stop();
    gpsfake.terminate();
    if (!gpsfake.waitForFinished(10'000))
        gpsfake.kill();
}

} // namespace

int main(int argc, char** argv)
{
    // argv is copied before InitGoogleTest strips the gtest flags, so the re-run gets the full
    // command line.
    const std::vector<char*> original(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    // The marker is set before the exec and inherited, so the re-run process does not exec again.
    const bool inside = qgetenv("NIMBOLO_IN_NETNS") == "1";
    if (!inside) {
        {
            // This application lives only for PrepareServer's processes and is gone before the one
            // made at the end.
            QCoreApplication prepare(argc, argv);
            g_serverProblem = PrepareServer();
        }
        if (g_serverProblem.isEmpty()) {
            // Again, in a network namespace of our own.
            qputenv("NIMBOLO_IN_NETNS", "1");
            // unshare -r maps the user to root in a new user namespace, which lets -n create a
            // network namespace without privileges; the original arguments follow.
            std::vector<char*> args{const_cast<char*>("unshare"), const_cast<char*>("-rn")};
            args.insert(args.end(), original.begin(), original.end());
            args.push_back(nullptr);
            ::execvp("unshare", args.data());
            g_namespaceProblem = QStringLiteral("unshare -rn could not be run: ") +
                                 QString::fromLocal8Bit(std::strerror(errno));
        } else {
            // Without a server there is no namespace either, so the gpsd test is also failed or
            // skipped.
            g_namespaceProblem = g_serverProblem;
        }
    } else {
        // Inside the namespace the server was prepared by the parent, so g_serverProblem stays
        // empty and only the loopback result counts.
        g_namespaceProblem = LoopbackUp();
    }
    IsolateUserFolders();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
