/*
 * Runs SignalKLink against FakeSignalK in the same process and drives the Qt event loop through
 * WaitFor, because every step is asynchronous. Each link test sets the server's switches, waits
 * for a LinkState, then checks what the server recorded: tokens, headers, deltas and the
 * notification tree. Other tests cover StoredCredentials on disk, the serialisation of kept
 * notices, the mapping from methodQuality to fix quality, and LineSource feeding a PositionHub
 * from gpsd, from NMEA over TCP and from a pseudo-terminal serial device. Tests that touch
 * positions install a VirtualClock through SetClock and clear it at the end.
 */
#include "FakeSignalK.h"

#include "platform/Clock.h"
#include "position/Gpsd.h"
#include "position/PositionHub.h"
#include "signalk/Credentials.h"
#include "signalk/LineSource.h"
#include "signalk/SignalKLink.h"
#include "support/TestFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>

using namespace signalk;

namespace {

// Runs the event loop until the condition holds (or five seconds passed).
bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    // The condition is checked before any waiting, so one that already holds returns at once. Each
    // turn waits for events for at most 20 ms. A timeout returns false, so the ASSERT fails
    // instead of hanging.
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// The fields are public, so a test can preset a token or inspect what the link stored. ClientId
// fixes its id on the first call and returns the same id after that.
class MemoryCredentials final : public Credentials
{
public:
    QString ClientId() override
    {
        if (id.isEmpty())
            id = QStringLiteral("0b7a3a4e-7d0c-4a4e-9d56-3f2b8f6a1c11");
        return id;
    }
    QString PendingHref() const override { return href; }
    void SetPendingHref(const QString& h) override { href = h; }
    QByteArray Token() const override { return token; }
    void SetToken(const QByteArray& t) override { token = t; }
    QString id, href;
    QByteArray token;
};

// A field of a notification's value in the fake server's tree.
QString Field(const QJsonObject& tree, const char* area, const char* issue, const char* field)
{
    // Reads tree[area][issue].value[field]. A missing level anywhere gives an empty string, so a
    // comparison fails instead of crashing.
    return tree.value(QLatin1String(area))
        .toObject()
        .value(QLatin1String(issue))
        .toObject()
        .value(QStringLiteral("value"))
        .toObject()
        .value(QLatin1String(field))
        .toString();
}

Notice Gale()
{
    Notice n;
    n.AlarmKey = "ELBE";
    // The last two parts of the path, "elbe" and "i202607030615galeWarning", are the keys the fake
    // server files the notice under. The Field calls read back through these keys.
    n.Path = "notifications.meteo.warning.elbe.i202607030615galeWarning";
    n.State = "alarm";
    n.Rank = 2;
    n.Message = QStringLiteral("Gale warning, Elbe");
    return n;
}

class LinkTest : public testing::Test
{
protected:
    // Short backoff, poll and read-back times let retries and approvals finish well inside
    // WaitFor's five seconds. The port comes from server_, which already listens after its
    // constructor.
    LinkOptions Options() const
    {
        LinkOptions o;
        o.Host = QStringLiteral("127.0.0.1");
        o.Port = server_.Port();
        o.BackoffFirstMs = 20;
        o.BackoffMaxMs = 100;
        o.PollMs = 10;
        o.ReadBackMs = 10;
        return o;
    }
    bool Reaches(SignalKLink& link, LinkState state)
    {
        return WaitFor([&] { return link.State() == state; });
    }

    FakeSignalK server_;
    MemoryCredentials credentials_;
};

TEST_F(LinkTest, AServerWithoutSecurityNeedsNoToken)
{
    // Without security there are no device requests: a server says so with
    // 404, or (signalk-server 2.23.0) fails the request with 500.
    server_.Security = false;
    // Each round clears Tree and builds a new link, so the state check proves that this round's
    // write arrived.
    for (const int status : {404, 500}) {
        server_.NoSecurityStatus = status;
        server_.Tree = {};
        SignalKLink link(credentials_, Options());
        link.SetNotices({Gale()});
        link.Start();
        ASSERT_TRUE(Reaches(link, LinkState::Connected)) << status;
        // Without security the link stores no token and sends no Authorization header, yet its
        // notice still reaches the tree.
        EXPECT_TRUE(credentials_.token.isEmpty());
        EXPECT_TRUE(server_.Authorizations.isEmpty());
        EXPECT_EQ(Field(server_.Tree, "elbe", "i202607030615galeWarning", "state"), QStringLiteral("alarm"));
    }
}

TEST_F(LinkTest, AsksForAccessOnceAndKeepsTheToken)
{
    // Three polls keep the request pending long enough for the link to show AwaitingApproval.
    server_.PollsBeforeAnswer = 3;
    SignalKLink link(credentials_, Options());
    QList<LinkState> states;
    QObject::connect(&link, &SignalKLink::StateChanged, [&](LinkState s) { states.append(s); });
    link.SetNotices({Gale()});
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    EXPECT_TRUE(states.contains(LinkState::AwaitingApproval));
    EXPECT_EQ(server_.AccessRequests, 1);
    EXPECT_EQ(server_.LastClientId, credentials_.ClientId());
    EXPECT_EQ(credentials_.token, "token-1");
    // Once the request is answered, the pending href is cleared.
    EXPECT_TRUE(credentials_.href.isEmpty());
    EXPECT_TRUE(server_.Authorizations.contains("Bearer token-1"));

    // A restart: the kept token, no new request.
    link.Stop();
    EXPECT_EQ(link.State(), LinkState::Off);
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    EXPECT_EQ(server_.AccessRequests, 1);
}

TEST_F(LinkTest, ARefusedTokenStartsANewRequest)
{
    // "expired" does not match ValidToken, so the server answers 401 and the link has to make a
    // request.
    credentials_.token = "expired";
    SignalKLink link(credentials_, Options());
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    EXPECT_EQ(server_.AccessRequests, 1);
    EXPECT_EQ(credentials_.token, "token-1");
}

TEST_F(LinkTest, ADeniedRequestIsNotAuthorisedAndAsksAgainLater)
{
    server_.Approve = false;
    SignalKLink link(credentials_, Options());
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::NotAuthorised));
    EXPECT_TRUE(credentials_.token.isEmpty());
    // A second request proves that the link retries after a denial. Approving now lets that
    // retry's poll return a token.
    ASSERT_TRUE(WaitFor([&] { return server_.AccessRequests >= 2; }));
    server_.Approve = true;
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
}

TEST_F(LinkTest, WritesTheServerDropsShowAsNotAuthorised)
{
    // The server takes the delta but leaves Tree unchanged, so the link's read-back finds nothing
    // and it reports NotAuthorised after exactly one write.
    server_.DropWrites = true;
    SignalKLink link(credentials_, Options());
    link.SetNotices({Gale()});
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::NotAuthorised));
    ASSERT_EQ(server_.Deltas.size(), 1);
    // Allowed again: the next write is read back and found.
    server_.DropWrites = false;
    // A changed message makes the notice differ from the one already sent, so the link writes
    // again.
    Notice raised = Gale();
    raised.Message = QStringLiteral("Gale warning, Elbe, force 8");
    link.SetNotices({raised});
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
}

TEST_F(LinkTest, ReconnectsAndSendsWhatStandsAndWhatWasCancelledMeanwhile)
{
    SignalKLink link(credentials_, Options());
    Notice storm = Gale();
    storm.AlarmKey = "WESER";
    storm.Path = "notifications.meteo.warning.weser.i202607030615stormWarning";
    link.SetNotices({Gale(), storm});
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    // GoAway stops the listener. Listen(port) reopens the same port, which the link's options
    // still point at.
    const quint16 port = server_.Port();
    server_.GoAway();
    ASSERT_TRUE(Reaches(link, LinkState::NoServer));
    // After reconnecting, the link has to write the storm warning with state "normal" and the gale
    // warning with state "alarm".
    link.SetNotices({Gale()}); // the storm warning was cancelled while away
    server_.Deltas.clear();
    ASSERT_TRUE(server_.Listen(port));
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    EXPECT_EQ(Field(server_.Tree, "weser", "i202607030615stormWarning", "state"), QStringLiteral("normal"));
    EXPECT_EQ(Field(server_.Tree, "elbe", "i202607030615galeWarning", "state"), QStringLiteral("alarm"));
}

TEST_F(LinkTest, AcknowledgementsBothWays)
{
    SignalKLink link(credentials_, Options());
    QSignalSpy acked(&link, &SignalKLink::AcknowledgedRemotely);
    link.SetNotices({Gale()});
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));

    // On the server: the board hears of it.
    const Notice gale = Gale();
    // The context is the self URN from the hello message. The link has to treat it as its own
    // vessel.
    server_.Push(QJsonObject{
        {"context", "vessels.urn:mrn:signalk:uuid:self"},
        {"updates",
         QJsonArray{QJsonObject{
             {"values", QJsonArray{QJsonObject{
                            {"path", QString::fromLatin1(gale.Path)},
                            {"value", QJsonObject{{"state", "alarm"},
                                                  {"method", QJsonArray{}},
                                                  {"status", QJsonObject{{"acknowledged", true}}}}}}}}}}}});
    ASSERT_TRUE(WaitFor([&] { return acked.count() == 1; }));
    EXPECT_EQ(acked[0][0].toByteArray(), "ELBE");
    EXPECT_TRUE(link.Sent().value("ELBE").Acknowledged);
    // The board's answer (the same notice, acknowledged) sends nothing back.
    const qsizetype before = server_.Deltas.size();
    Notice ackedHere = gale;
    ackedHere.Acknowledged = true;
    link.SetNotices({ackedHere});
    QCoreApplication::processEvents();
    EXPECT_EQ(server_.Deltas.size(), before);

    // In the program: the server hears of it.
    Notice weser = gale;
    weser.AlarmKey = "WESER";
    weser.Path = "notifications.meteo.warning.weser.i1galeWarning";
    // WESER is set first unacknowledged and then acknowledged, so the change is an acknowledgement
    // made locally. It must reach the tree as acknowledgeStatus "Yes".
    link.SetNotices({ackedHere, weser});
    weser.Acknowledged = true;
    link.SetNotices({ackedHere, weser});
    ASSERT_TRUE(WaitFor([&] {
        return Field(server_.Tree, "weser", "i1galeWarning", "acknowledgeStatus") == QLatin1String("Yes");
    }));
}

TEST_F(LinkTest, OwnPositionAndDayNightComeIn)
{
    VirtualClock clock;
    SetClock(&clock);
    position::PositionHub hub;
    SignalKLink link(credentials_, Options());
    link.SetPositionHub(&hub);
    QSignalSpy mode(&link, &SignalKLink::EnvironmentModeChanged);
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    // The first push carries the own position and the day/night mode together. The second push
    // uses another vessel's context, and its latitude of 1.0 must not reach the hub.
    server_.Push(QJsonObject{
        {"context", "vessels.urn:mrn:signalk:uuid:self"},
        {"updates",
         QJsonArray{QJsonObject{
             {"values",
              QJsonArray{QJsonObject{{"path", "navigation.position"},
                                     {"value", QJsonObject{{"latitude", 54.1}, {"longitude", 7.9}}}},
                         QJsonObject{{"path", "environment.mode"}, {"value", "night"}}}}}}}});
    // Another vessel's position is not ours.
    server_.Push(QJsonObject{
        {"context", "vessels.urn:mrn:imo:mmsi:211000000"},
        {"updates", QJsonArray{QJsonObject{
                        {"values", QJsonArray{QJsonObject{
                                       {"path", "navigation.position"},
                                       {"value", QJsonObject{{"latitude", 1.0}, {"longitude", 1.0}}}}}}}}}});
    ASSERT_TRUE(WaitFor([&] { return mode.count() == 1; }));
    const position::OwnPosition own = hub.Current();
    EXPECT_EQ(own.From, position::Source::SignalK);
    EXPECT_DOUBLE_EQ(own.Position.LatitudeDeg, 54.1);
    EXPECT_EQ(link.EnvironmentMode(), QStringLiteral("night"));
    SetClock(nullptr);
}

TEST_F(LinkTest, NoServerBacksOffAndNeverBlocks)
{
    const quint16 port = server_.Port();
    SignalKLink link(credentials_, Options());
    // The server is gone before Start, so the first connect fails and the backoff retries have to
    // find the reopened port.
    server_.GoAway();
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::NoServer));
    ASSERT_TRUE(server_.Listen(port));
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    link.Stop();
    EXPECT_EQ(link.State(), LinkState::Off);
}

TEST(Credentials, ClientIdKeptAndTokenReadableByTheUserOnly)
{
    TempSettings settings;
    TempFolder folder;
    // The token file lies in a subfolder that does not yet exist.
    StoredCredentials credentials(folder.FilePath(QStringLiteral("sub/signalk-token")));
    const QString id = credentials.ClientId();
    EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Random);
    // An instance with another file path returns the same client id, so the id does not depend on
    // the token file.
    EXPECT_EQ(StoredCredentials(folder.FilePath(QStringLiteral("x"))).ClientId(), id);
    credentials.SetToken("secret");
    EXPECT_EQ(credentials.Token(), "secret");
    // The token file may be read and written only by its owner.
    EXPECT_EQ(QFile::permissions(folder.FilePath(QStringLiteral("sub/signalk-token"))),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
    credentials.SetToken({});
    EXPECT_TRUE(credentials.Token().isEmpty());
    // The pending href also shows through a separate instance.
    credentials.SetPendingHref(QStringLiteral("/signalk/v1/requests/7"));
    EXPECT_EQ(StoredCredentials(folder.FilePath(QStringLiteral("x"))).PendingHref(),
              QStringLiteral("/signalk/v1/requests/7"));
}

TEST(Credentials, NoticesKeptBetweenRuns)
{
    Notice n = Gale();
    n.Acknowledged = true;
    // A notice survives the round trip through NoticesToKeep and NoticesKept, acknowledgement
    // included. Unreadable input gives an empty hash.
    const QHash<QByteArray, Notice> kept = NoticesKept(NoticesToKeep({{n.AlarmKey, n}}));
    EXPECT_EQ(kept.value("ELBE"), n);
    EXPECT_TRUE(NoticesKept("garbage").isEmpty());
}

// gpsd on a loopback port: the WATCH request, then TPV reports.
TEST_F(LinkTest, TheFixQualityTheServerGives)
{
    VirtualClock clock;
    SetClock(&clock);
    position::PositionHub hub;
    SignalKLink link(credentials_, Options());
    link.SetPositionHub(&hub);
    link.Start();
    ASSERT_TRUE(Reaches(link, LinkState::Connected));
    // The quality may follow the position in the same update; it stays for
    // the positions after it until the server says otherwise.
    auto push = [&](double latitude, const QJsonArray& more) {
        QJsonArray values{QJsonObject{{"path", "navigation.position"},
                                      {"value", QJsonObject{{"latitude", latitude}, {"longitude", 7.9}}}}};
        for (const QJsonValue& v : more)
            values.append(v);
        server_.Push(QJsonObject{{"context", "vessels.self"},
                                 {"updates", QJsonArray{QJsonObject{{"values", values}}}}});
    };
    auto quality = [](const char* method) {
        return QJsonObject{{"path", "navigation.gnss.methodQuality"}, {"value", method}};
    };
    // A position with no quality given counts as Fix2D. DGNSS then gives Differential and 9
    // satellites, and the next plain position keeps Differential.
    push(54.0, {});
    ASSERT_TRUE(WaitFor([&] { return hub.LastOf(position::Source::SignalK).LatitudeDeg == 54.0; }));
    EXPECT_EQ(hub.LastOf(position::Source::SignalK).Kind, position::Quality::Fix2D); // none given
    push(54.1, {quality("DGNSS fix"), QJsonObject{{"path", "navigation.gnss.satellites"}, {"value", 9}}});
    ASSERT_TRUE(WaitFor([&] { return hub.LastOf(position::Source::SignalK).LatitudeDeg == 54.1; }));
    EXPECT_EQ(hub.LastOf(position::Source::SignalK).Kind, position::Quality::Differential);
    EXPECT_EQ(hub.LastOf(position::Source::SignalK).Satellites, 9);
    push(54.2, {});
    ASSERT_TRUE(WaitFor([&] { return hub.LastOf(position::Source::SignalK).LatitudeDeg == 54.2; }));
    EXPECT_EQ(hub.LastOf(position::Source::SignalK).Kind, position::Quality::Differential);
    // "no GPS": the position it still sends is no fix.
    push(1.0, {quality("no GPS")});
    ASSERT_TRUE(WaitFor([&] { return hub.SaysNoFix(position::Source::SignalK); }));
    EXPECT_DOUBLE_EQ(hub.LastOf(position::Source::SignalK).LatitudeDeg, 54.2);
    SetClock(nullptr);
}

TEST(SignalK, QualityOfMethod)
{
    // Empty or unknown method strings give no quality at all.
    const std::pair<const char*, std::optional<position::Quality>> cases[] = {
        {"no GPS", position::Quality::NoFix},
        {"GNSS Fix", position::Quality::Fix2D},
        {"DGNSS fix", position::Quality::Differential},
        {"Precise GNSS", position::Quality::Differential},
        {"RTK fixed integer", position::Quality::Differential},
        {"RTK float", position::Quality::Differential},
        {"Estimated (DR) mode", position::Quality::Estimated},
        {"Manual input", position::Quality::Manual},
        {"Simulator mode", position::Quality::Estimated},
        {"", std::nullopt},
        {"fix of sorts", std::nullopt},
    };
    for (const auto& [method, expected] : cases)
        EXPECT_EQ(QualityOfMethod(QString::fromLatin1(method)), expected) << method;
}

TEST(LineSource, GpsdAndNmeaIntoTheHub)
{
    VirtualClock clock;
    SetClock(&clock);
    QTcpServer gpsd;
    ASSERT_TRUE(gpsd.listen(QHostAddress::LocalHost));
    QByteArray watch;
    // Each read is answered with a VERSION line and one TPV report. watch collects the bytes the
    // source sent, which must equal kGpsdWatch.
    QObject::connect(&gpsd, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = gpsd.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
            watch += s->readAll();
            s->write(R"({"class":"VERSION","release":"3.25"})"
                     "\n"
                     R"({"class":"TPV","mode":3,"lat":54.2,"lon":7.9})"
                     "\n");
        });
    });
    position::PositionHub hub;
    LineSource source(LineSource::Kind::Gpsd, QStringLiteral("127.0.0.1"), gpsd.serverPort(), hub);
    source.Start();
    ASSERT_TRUE(WaitFor([&] { return hub.Current().From == position::Source::Gpsd; }));
    EXPECT_EQ(watch, QByteArray(position::kGpsdWatch));

    QTcpServer mux;
    ASSERT_TRUE(mux.listen(QHostAddress::LocalHost));
    QObject::connect(&mux, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = mux.nextPendingConnection();
        // The RMC sentence has a wrong checksum and the 5000-byte line is junk, so Rejected
        // reaches 2. The GGA latitude 5412.300 gives 54 + 12.3/60 = 54.205.
        s->write("$GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W*00\r\n");
        s->write(QByteArray(5000, 'x') + "\r\n");
        s->write("$GPGGA,123519,5412.300,N,00753.100,E,1,08,0.9,12.4,M,46.9,M,,*73\r\n");
    });
    position::PositionHub hub2;
    LineSource nmea(LineSource::Kind::Nmea, QStringLiteral("127.0.0.1"), mux.serverPort(), hub2);
    nmea.Start();
    ASSERT_TRUE(WaitFor([&] { return nmea.Rejected() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return hub2.Current().From == position::Source::Nmea; }));
    EXPECT_NEAR(hub2.Current().Position.LatitudeDeg, 54.205, 1e-9);
    SetClock(nullptr);
}

// A pseudo-terminal stands in for a GPS on a serial port: its other end is
// the device the source opens.
class FakeGps
{
public:
    // If any pseudo-terminal call fails, device_ stays empty, which the test checks before using
    // it.
    FakeGps()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            device_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~FakeGps() { Pull(); }
    QString Device() const { return device_; }
    void Send(const QByteArray& text)
    {
        ASSERT_EQ(::write(master_, text.constData(), size_t(text.size())), text.size());
    }
    // The adapter pulled out.
    void Pull()
    {
        // Setting master_ to -1 makes a second Pull, including the one in the destructor, do
        // nothing.
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString device_;
};

TEST(LineSource, NmeaFromASerialPort)
{
    VirtualClock clock;
    SetClock(&clock);
    // The device is a link, as udev makes one (/dev/serial/by-id/...): no
    // GPS plugged in at first.
    TempFolder folder;
    // The link at this path does not exist yet, so Start begins disconnected and retries with the
    // 10 to 40 ms backoff.
    const QString device = folder.FilePath(QStringLiteral("gps"));
    position::PositionHub hub;
    LineSource nmea(device, 4800, hub);
    nmea.SetBackoff(10, 40);
    QSignalSpy connected(&nmea, &LineSource::ConnectedChanged);
    nmea.Start();
    EXPECT_FALSE(nmea.Connected());

    auto first = std::make_unique<FakeGps>();
    ASSERT_FALSE(first->Device().isEmpty());
    ASSERT_TRUE(QFile::link(first->Device(), device));
    ASSERT_TRUE(WaitFor([&] { return nmea.Connected(); }));
    first->Send("$GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W*00\r\n" // bad checksum
                "$GPGGA,123519,5412.300,N,00753.100,E,1,08,0.9,12.4,M,46.9,M,,*73\r\n");
    ASSERT_TRUE(WaitFor([&] { return hub.Current().From == position::Source::Nmea; }));
    EXPECT_NEAR(hub.Current().Position.LatitudeDeg, 54.205, 1e-9);
    EXPECT_EQ(nmea.Rejected(), 1);

    // Pulled out and put back (as another terminal): the port is opened again.
    first->Pull();
    ASSERT_TRUE(WaitFor([&] { return !nmea.Connected(); }));
    // The old link is removed before another one points the same path at the second terminal.
    ASSERT_TRUE(QFile::remove(device));
    FakeGps second;
    ASSERT_TRUE(QFile::link(second.Device(), device));
    ASSERT_TRUE(WaitFor([&] { return nmea.Connected(); }));
    // The checksum is computed over the text between "$" and "*" and written as two uppercase hex
    // digits. 5500.000 gives exactly 55.0.
    const QByteArray body = "GPGGA,123520,5500.000,N,00800.000,E,1,08,0.9,12.4,M,46.9,M,,";
    second.Send("$" + body + "*" +
                QByteArray::number(position::NmeaChecksum(body), 16).rightJustified(2, '0').toUpper() +
                "\r\n");
    ASSERT_TRUE(WaitFor([&] { return hub.Current().Position.LatitudeDeg == 55.0; }));
    // At least three changes cover the connect, the loss after Pull, and the reconnect.
    EXPECT_GE(connected.count(), 3); // up, down, up
    SetClock(nullptr);
}

} // namespace
