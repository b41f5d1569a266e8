#pragma once

#include "position/Fix.h"
#include "signalk/Deltas.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QWebSocket;

namespace position {
class PositionHub;
}

namespace signalk {

class Credentials;

enum class LinkState {
    Off,              // switched off in the settings
    NoServer,         // nothing answers at the address
    Connecting,       // asking, opening the stream
    AwaitingApproval, // the access request waits for the skipper
    NotAuthorised,    // denied, or writes dropped by the server
    Connected,        // the stream is open and what we wrote is there
};

// "Signal K: connected", "Signal K: not authorised", "Signal K: no server", ...
QString StateText(LinkState state);

struct LinkOptions
{
    QString Host = QStringLiteral("localhost");
    quint16 Port = 3000;
    // Reconnection: the first wait, doubled after each failure up to the last.
    int BackoffFirstMs = 1000;
    int BackoffMaxMs = 60'000;
    int PollMs = 2000;              // asking after an access request
    int ReadBackMs = 1500;          // reading the notifications back after a write
    int ResendMs = 30 * 60'000;     // ship reports again, before the server drops them
    qint64 ShipMaxAgeS = 12 * 3600; // the chart's age filter
};

// The link to the boat's Signal K server: the device access request, the
// token as a bearer token, warnings out as notifications (one path per
// warning instance) checked by reading them back, acknowledgements both
// ways, ship reports as weather stations, own position and day/night in.
// Everything runs on the event loop; nothing waits.
class SignalKLink : public QObject
{
    Q_OBJECT

public:
    SignalKLink(Credentials& credentials, LinkOptions options, QObject* parent = nullptr);
    ~SignalKLink() override;

    void Start();
    void Stop();
    LinkState State() const { return state_; }
    const LinkOptions& Options() const { return options_; }

    // Where own positions go (may be nullptr).
    void SetPositionHub(position::PositionHub* hub) { hub_ = hub; }

    // The notices of the board now; sends what changed (on connecting, all).
    void SetNotices(const QList<Notice>& notices);
    const QHash<QByteArray, Notice>& Sent() const { return notices_; }
    // The notices kept from the last run (see NoticesToKeep).
    void RestoreNotices(const QHash<QByteArray, Notice>& notices) { notices_ = notices; }

    // The ship reports to show as weather stations.
    void SetShipReports(const QList<ShipObservation>& reports);

    // "day", "night", ... as the server last said; empty when it did not.
    QString EnvironmentMode() const { return mode_; }

signals:
    void StateChanged(LinkState state);
    // A warning was acknowledged on the server: the board's alarm key.
    void AcknowledgedRemotely(const QByteArray& alarmKey);
    void EnvironmentModeChanged(const QString& mode);
    // Tells the composition to keep the notices for the next run.
    void NoticesChanged();

private:
    void SetState(LinkState state);
    void Fail(LinkState state);
    void Retry(int delayMs);
    QUrl HttpUrl(const QString& path) const;
    QNetworkReply* Get(const QString& path, bool withToken);

    void RequestAccess();
    void PollRequest();
    void CheckToken();
    void OpenStream();
    void OnStreamText(const QString& text);
    void OnDelta(const QJsonObject& delta);
    void SendAll();
    void SendPlan(const Plan& plan);
    void SendShips();
    void ReadBack();

    Credentials& credentials_;
    LinkOptions options_;
    std::unique_ptr<QNetworkAccessManager> http_;
    QPointer<QWebSocket> socket_;
    QTimer retry_, poll_, readBack_, resend_;
    LinkState state_ = LinkState::Off;
    bool running_ = false;
    bool open_ = false; // security off: no token needed
    int failures_ = 0;
    quint64 generation_ = 0; // replies of an older attempt are dropped
    position::PositionHub* hub_ = nullptr;
    QHash<QByteArray, Notice> notices_; // alarm key -> as sent
    QList<QByteArray> toClear_;         // paths still to set to normal
    QList<QPair<QDateTime, QJsonObject>> ships_;
    QByteArray self_; // the server's own vessel context
    QString mode_;
    // What the server said of its receiver's fix, for the positions after it.
    std::optional<position::Quality> gnssQuality_;
    std::optional<int> satellites_;
};

// The quality of a fix as Signal K's navigation.gnss.methodQuality names it
// ("GNSS Fix", "DGNSS fix", "RTK fixed integer", "no GPS", ...); none for a
// text it does not know.
std::optional<position::Quality> QualityOfMethod(const QString& method);

// The notices as kept in the settings between runs, and back.
QByteArray NoticesToKeep(const QHash<QByteArray, Notice>& notices);
QHash<QByteArray, Notice> NoticesKept(const QByteArray& kept);

} // namespace signalk
