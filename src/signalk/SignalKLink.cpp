/*
 * Drives the link to a Signal K server through Qt signals alone: Start picks a first step from
 * what Credentials holds, and each reply leads to the next step until OpenStream opens the
 * WebSocket. Every asynchronous step captures generation_ when it begins and ignores its reply
 * once Stop, Fail or a later step has raised the counter, so only the newest attempt acts. Fail
 * closes the socket, stops the timers and arms retry_ with a doubling back-off, and retry_
 * re-enters at CheckToken or RequestAccess. Once the stream is open, warnings go out as
 * notification deltas and ship reports are resent on resend_. ReadBack fetches the warning tree
 * over REST to choose between Connected and NotAuthorised, while incoming deltas feed own
 * position, day/night mode and remote acknowledgements.
 */
#include "signalk/SignalKLink.h"

#include "observations/ShipObservation.h"
#include "platform/Clock.h"
#include "position/PositionHub.h"
#include "signalk/Credentials.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

namespace signalk {

namespace {

// ReadBack strips this prefix's length from a notice path to walk the REST tree under the warning
// node, and NoticesKept drops kept notices whose path lacks it.
constexpr char kWarningRoot[] = "notifications.meteo.warning.";

// An unparsable body or a non-object top level gives an empty object, so callers see missing
// fields as empty strings.
QJsonObject ReplyJson(QNetworkReply* reply)
{
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// QVariant::toInt gives 0 when the attribute is absent, which NoAnswer relies on.
int HttpStatus(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A reply with no HTTP status at all: nothing answered.
bool NoAnswer(QNetworkReply* reply)
{
    // A refused connection, a failed lookup or the transfer timeout all end without any response
    // header, so they all count as no server.
    return HttpStatus(reply) == 0;
}

// The value at a dotted path inside the REST tree.
QJsonValue Walk(QJsonValue tree, QByteArrayView path)
{
    // For example, the path "gale.1" against {"gale":{"1":{...}}} takes "gale" and then "1". A
    // missing key gives an undefined value, and a step that meets a non-object returns undefined
    // as well.
    for (const QByteArray& part : path.toByteArray().split('.')) {
        if (!tree.isObject())
            return {};
        tree = tree.toObject().value(QString::fromLatin1(part));
    }
    return tree;
}

} // namespace

// Text for the status display. The return after the switch is reached only for a value outside the
// enum.
QString StateText(LinkState state)
{
    switch (state) {
    case LinkState::Off:
        return QStringLiteral("Signal K: off");
    case LinkState::NoServer:
        return QStringLiteral("Signal K: no server");
    case LinkState::Connecting:
        return QStringLiteral("Signal K: connecting");
    case LinkState::AwaitingApproval:
        return QStringLiteral("Signal K: waiting for approval");
    case LinkState::NotAuthorised:
        return QStringLiteral("Signal K: not authorised");
    case LinkState::Connected:
        return QStringLiteral("Signal K: connected");
    }
    return {};
}

SignalKLink::SignalKLink(Credentials& credentials, LinkOptions options, QObject* parent)
    : QObject(parent), credentials_(credentials), options_(std::move(options)),
      http_(std::make_unique<QNetworkAccessManager>())
{
    // Replies delete themselves after finished, so each lambda reads its reply only while handling
    // finished and never keeps it.
    http_->setAutoDeleteReplies(true);
    http_->setTransferTimeout(10'000);
    // retry_, poll_ and readBack_ fire once per start, while resend_ keeps repeating.
    for (QTimer* t : {&retry_, &poll_, &readBack_})
        t->setSingleShot(true);
    // The back-off resumes at the token check when a token is stored, otherwise with a new access
    // request. A pending href is not polled from here.
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (!credentials_.Token().isEmpty())
            CheckToken();
        else
            RequestAccess();
    });
    connect(&poll_, &QTimer::timeout, this, &SignalKLink::PollRequest);
    connect(&readBack_, &QTimer::timeout, this, &SignalKLink::ReadBack);
    // resend_ starts when the stream connects and stops in Stop and Fail.
    resend_.setInterval(options_.ResendMs);
    connect(&resend_, &QTimer::timeout, this, &SignalKLink::SendShips);
}

SignalKLink::~SignalKLink()
{
    // Stop would emit StateChanged(Off), and blocking signals keeps that from reaching listeners
    // while the link is being destroyed.
    blockSignals(true); // nobody hears of a link going away
    Stop();
}

void SignalKLink::Start()
{
    // Stop raises generation_ and drops the socket, so replies from a previous run are ignored.
    // From a running link this emits Off and then Connecting.
    Stop();
    running_ = true;
    failures_ = 0;
    SetState(LinkState::Connecting);
    // The order of preference is a stored token, then a request from an earlier run that still
    // waits for approval, then a new request.
    if (!credentials_.Token().isEmpty())
        CheckToken();
    else if (!credentials_.PendingHref().isEmpty())
        PollRequest();
    else
        RequestAccess();
}

void SignalKLink::Stop()
{
    running_ = false;
    // Every reply lambda holding an older generation now returns at its first check.
    ++generation_;
    retry_.stop();
    poll_.stop();
    readBack_.stop();
    resend_.stop();
    // Disconnecting before abort keeps the socket's disconnected and error signals from reaching
    // Fail. deleteLater is used because the socket may be inside one of its own signals.
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    SetState(LinkState::Off);
}

void SignalKLink::SetState(LinkState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit StateChanged(state);
}

void SignalKLink::Fail(LinkState state)
{
    // After Stop, late errors leave the state Off and arm no retry.
    if (!running_)
        return;
    ++generation_;
    poll_.stop();
    readBack_.stop();
    resend_.stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    SetState(state);
    // With the defaults 1000 and 60000, failures 0, 1, 2 and so on wait 1000, 2000, 4000 up to
    // 32000 ms, and then 64000 is capped to 60000. The shift is capped at 16 and done in qint64 so
    // it cannot overflow. failures_ returns to 0 at Start, on connecting, and on entering
    // AwaitingApproval.
    const int shift = qMin(failures_, 16);
    ++failures_;
    Retry(int(qMin<qint64>(qint64(options_.BackoffFirstMs) << shift, options_.BackoffMaxMs)));
}

void SignalKLink::Retry(int delayMs)
{
    if (running_)
        retry_.start(delayMs);
}

QUrl SignalKLink::HttpUrl(const QString& path) const
{
    // Plain http. OpenStream swaps the scheme to ws on the same host and port.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(options_.Host);
    url.setPort(options_.Port);
    url.setPath(path);
    return url;
}

QNetworkReply* SignalKLink::Get(const QString& path, bool withToken)
{
    QNetworkRequest request(HttpUrl(path));
    const QByteArray token = credentials_.Token();
    // The bearer header is sent only when asked for and when a token is stored.
    if (withToken && !token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    return http_->get(request);
}

void SignalKLink::RequestAccess()
{
    // The step takes its own generation so that a late reply from a superseded step is dropped.
    const quint64 gen = ++generation_;
    open_ = false; // each answer decides anew whether the server wants a token
    QNetworkRequest request(HttpUrl(QStringLiteral("/signalk/v1/access/requests")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QJsonObject body{{QStringLiteral("clientId"), credentials_.ClientId()},
                           {QStringLiteral("description"), QStringLiteral("PC Nimbolo")},
                           {QStringLiteral("permissions"), QStringLiteral("readwrite")}};
    QNetworkReply* reply = http_->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, reply, gen] {
        if (gen != generation_)
            return;
        const int status = HttpStatus(reply);
        if (NoAnswer(reply))
            return Fail(LinkState::NoServer);
        // A server without security takes no device requests and needs no
        // token: it answers 404, or fails the request (signalk-server 2.23.0
        // answers 500). Should it want a token after all, the stream or the
        // read-back says so, and the request is made again.
        if (status == 404 || status >= 500) {
            // With open_ set, OpenStream and ReadBack send no token even if one is stored.
            open_ = true;
            return OpenStream();
        }
        const QJsonObject o = ReplyJson(reply);
        const QString href = o.value(QStringLiteral("href")).toString();
        // Only a PENDING answer with a server-relative href is kept. The href persists in
        // Credentials, so the next Start polls it instead of asking again.
        if (o.value(QStringLiteral("state")).toString() == QLatin1String("PENDING") &&
            href.startsWith(u'/')) {
            credentials_.SetPendingHref(href);
            SetState(LinkState::AwaitingApproval);
            // Waiting for approval is not a failure, so the back-off starts over when the wait
            // ends.
            failures_ = 0;
            poll_.start(options_.PollMs);
            return;
        }
        // Refused outright (403: the server takes no device requests; 400:
        // one of ours still waits but its address was lost).
        Fail(status == 400 ? LinkState::AwaitingApproval : LinkState::NotAuthorised);
    });
}

void SignalKLink::PollRequest()
{
    const QString href = credentials_.PendingHref();
    // An href that is not server-relative cannot be fetched against HttpUrl, so a new request
    // replaces it.
    if (href.isEmpty() || !href.startsWith(u'/'))
        return RequestAccess();
    const quint64 gen = ++generation_;
    // Sent without a token, because none has been granted yet.
    QNetworkReply* reply = Get(href, false);
    connect(reply, &QNetworkReply::finished, this, [this, reply, gen] {
        if (gen != generation_)
            return;
        if (NoAnswer(reply))
            return Fail(LinkState::NoServer);
        const QJsonObject o = ReplyJson(reply);
        const QString state = o.value(QStringLiteral("state")).toString();
        if (HttpStatus(reply) != 200 || state.isEmpty()) {
            // The server forgot the request (restarted): ask again.
            credentials_.SetPendingHref({});
            return RequestAccess();
        }
        if (state == QLatin1String("PENDING")) {
            SetState(LinkState::AwaitingApproval);
            // Polling continues every PollMs with no limit for as long as the server answers
            // PENDING.
            poll_.start(options_.PollMs);
            return;
        }
        // Any final answer, approved or not, ends the request, so the href is cleared before the
        // result is read.
        credentials_.SetPendingHref({});
        const QJsonObject access = o.value(QStringLiteral("accessRequest")).toObject();
        const QByteArray token = access.value(QStringLiteral("token")).toString().toLatin1();
        // An approval that carries no token is treated like a denial.
        if (access.value(QStringLiteral("permission")).toString() == QLatin1String("APPROVED") &&
            !token.isEmpty()) {
            credentials_.SetToken(token);
            return CheckToken();
        }
        Fail(LinkState::NotAuthorised); // denied: ask again after the back-off
    });
}

void SignalKLink::CheckToken()
{
    const quint64 gen = ++generation_;
    // Only 401 and 403 count as a refusal. Any other status, even 404 or 500, goes on to the
    // stream, and the read-back later shows whether writes are accepted.
    QNetworkReply* reply = Get(QStringLiteral("/signalk/v1/api/vessels/self/uuid"), true);
    connect(reply, &QNetworkReply::finished, this, [this, reply, gen] {
        if (gen != generation_)
            return;
        if (NoAnswer(reply))
            return Fail(LinkState::NoServer);
        const int status = HttpStatus(reply);
        if (status == 401 || status == 403) {
            // The token is refused (expired, or the device was removed): a
            // new request.
            credentials_.SetToken({});
            return RequestAccess();
        }
        OpenStream();
    });
}

void SignalKLink::OpenStream()
{
    // This is reached from reply lambdas, and a stopped link opens nothing.
    if (!running_)
        return;
    const quint64 gen = ++generation_;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    // Parented to the link so it is destroyed with it. socket_ is a QPointer, so it becomes null
    // once the object is deleted.
    socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QUrl url = HttpUrl(QStringLiteral("/signalk/v1/stream"));
    url.setScheme(QStringLiteral("ws"));
    // subscribe=none makes the server send no deltas until the explicit subscription below.
    url.setQuery(QStringLiteral("subscribe=none"));
    QNetworkRequest request(url);
    const QByteArray token = credentials_.Token();
    // With security off no header is sent, even if a token remains from an earlier run.
    if (!open_ && !token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    // The state stays Connecting here; only the read-back started at the end of this handler can
    // set Connected.
    connect(socket_, &QWebSocket::connected, this, [this, gen] {
        if (gen != generation_)
            return;
        // A stream that opens resets the back-off.
        failures_ = 0;
        const QJsonObject subscribe{
            {QStringLiteral("context"), QStringLiteral("vessels.self")},
            {QStringLiteral("subscribe"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("path"), QStringLiteral("navigation.position")}},
                 QJsonObject{{QStringLiteral("path"), QStringLiteral("navigation.gnss.methodQuality")}},
                 QJsonObject{{QStringLiteral("path"), QStringLiteral("navigation.gnss.satellites")}},
                 QJsonObject{{QStringLiteral("path"), QStringLiteral("environment.mode")}},
                 QJsonObject{{QStringLiteral("path"), QStringLiteral("notifications.meteo.*")}}}}};
        socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(subscribe).toJson(QJsonDocument::Compact)));
        // Sends every notice along with all clears still pending, since anything written while
        // disconnected was never sent.
        SendAll();
        SendShips();
        resend_.start();
        // Connected once what was written is read back.
        readBack_.start(options_.ReadBackMs);
    });
    // This connection has no generation check. It relies on each older socket being disconnected
    // from this object before it is replaced.
    connect(socket_, &QWebSocket::textMessageReceived, this, &SignalKLink::OnStreamText);
    // A clean close and an error can both fire for one loss. The first Fail raises generation_ and
    // disconnects the socket, so the second is ignored.
    connect(socket_, &QWebSocket::disconnected, this, [this, gen] {
        if (gen == generation_)
            Fail(LinkState::NoServer);
    });
    connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, gen] {
        if (gen == generation_)
            Fail(LinkState::NoServer);
    });
    socket_->open(request);
}

void SignalKLink::OnStreamText(const QString& text)
{
    // Text that does not parse gives an empty object and is ignored. A message with both self and
    // version supplies the server's own context, which OnDelta also accepts.
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    if (o.contains(QStringLiteral("self")) && o.contains(QStringLiteral("version")))
        self_ = o.value(QStringLiteral("self")).toString().toLatin1();
    else if (o.contains(QStringLiteral("updates")))
        OnDelta(o);
}

// Matching ignores case and surrounding spaces: " DGNSS Fix " becomes "dgnss fix" and maps to
// Differential. "RTK float" starts with "rtk" and also maps to Differential. An unknown text gives
// nullopt, which OnDelta treats as Fix2D.
std::optional<position::Quality> QualityOfMethod(const QString& method)
{
    // The texts of navigation.gnss.methodQuality, as the NMEA GGA quality
    // indicator names them.
    const QString m = method.trimmed().toLower();
    if (m == QLatin1String("no gps"))
        return position::Quality::NoFix;
    if (m == QLatin1String("gnss fix"))
        return position::Quality::Fix2D;
    if (m == QLatin1String("dgnss fix") || m == QLatin1String("precise gnss") ||
        m.startsWith(QLatin1String("rtk")))
        return position::Quality::Differential;
    if (m.startsWith(QLatin1String("estimated")) || m == QLatin1String("simulator mode"))
        return position::Quality::Estimated;
    if (m == QLatin1String("manual input"))
        return position::Quality::Manual;
    return std::nullopt;
}

void SignalKLink::OnDelta(const QJsonObject& delta)
{
    const QByteArray context = delta.value(QStringLiteral("context")).toString().toLatin1();
    // Deltas without a context are accepted, as are those for vessels.self or the server's own
    // identifier. Deltas for other vessels are ignored.
    if (!context.isEmpty() && context != "vessels.self" && context != self_)
        return;
    for (const QJsonValue& update : delta.value(QStringLiteral("updates")).toArray()) {
        const QJsonArray values = update.toObject().value(QStringLiteral("values")).toArray();
        // The receiver's quality first: it may come after the position in
        // the same update, and belongs to it.
        for (const QJsonValue& v : values) {
            const QByteArray path = v.toObject().value(QStringLiteral("path")).toString().toLatin1();
            const QJsonValue value = v.toObject().value(QStringLiteral("value"));
            if (path == "navigation.gnss.methodQuality")
                gnssQuality_ = value.isString() ? QualityOfMethod(value.toString()) : std::nullopt;
            else if (path == "navigation.gnss.satellites")
                satellites_ = value.isDouble() ? std::optional<int>(value.toInt()) : std::nullopt;
        }
        for (const QJsonValue& v : values) {
            const QByteArray path = v.toObject().value(QStringLiteral("path")).toString().toLatin1();
            const QJsonValue value = v.toObject().value(QStringLiteral("value"));
            // Positions are dropped while no hub is set. A value without numeric latitude and
            // longitude is skipped.
            if (path == "navigation.position" && hub_) {
                const QJsonObject p = value.toObject();
                if (!p.value(QStringLiteral("latitude")).isDouble() ||
                    !p.value(QStringLiteral("longitude")).isDouble())
                    continue;
                position::Fix fix;
                fix.LatitudeDeg = p.value(QStringLiteral("latitude")).toDouble();
                fix.LongitudeDeg = p.value(QStringLiteral("longitude")).toDouble();
                // Without a quality from the server: a position, no more is known.
                fix.Kind = gnssQuality_.value_or(position::Quality::Fix2D);
                // A "no gps" quality reports a loss of fix to the hub instead of a position.
                if (fix.Kind == position::Quality::NoFix) {
                    hub_->NoFix(position::Source::SignalK);
                    continue;
                }
                fix.Satellites = satellites_;
                fix.ReceivedUtc = TheClock().NowUtc();
                // FixUtc comes from the update's timestamp. If the timestamp is missing or
                // unparsable it is an invalid QDateTime, while ReceivedUtc still records the
                // arrival time.
                fix.FixUtc = QDateTime::fromString(
                    update.toObject().value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs);
                hub_->Offer(position::Source::SignalK, fix);
            } else if (path == "environment.mode") {
                const QString mode = value.toString();
                // Emits only on change. A non-string value gives an empty mode, which counts as a
                // change from a named one.
                if (mode != mode_) {
                    mode_ = mode;
                    emit EnvironmentModeChanged(mode_);
                }
            } else if (path.startsWith(kWarningRoot)) {
                const QJsonObject n = value.toObject();
                // Two forms of acknowledgement are accepted: status.acknowledged set to true, or
                // acknowledgeStatus equal to "Yes".
                const bool acked =
                    n.value(QStringLiteral("status"))
                        .toObject()
                        .value(QStringLiteral("acknowledged"))
                        .toBool() ||
                    n.value(QStringLiteral("acknowledgeStatus")).toString() == QLatin1String("Yes");
                if (!acked)
                    continue;
                // At most one notice per value is marked. A notice that is already acknowledged
                // stays silent, so the server's echo of an acknowledgement made here emits
                // nothing.
                for (auto it = notices_.begin(); it != notices_.end(); ++it)
                    if (it->Path == path && !it->Acknowledged) {
                        // Marked here first, so the board's answer sends nothing back.
                        it->Acknowledged = true;
                        emit NoticesChanged();
                        emit AcknowledgedRemotely(it->AlarmKey);
                        break;
                    }
            }
        }
    }
}

void SignalKLink::SetNotices(const QList<Notice>& notices)
{
    // plan.Now becomes the sent set. Paths to clear collect in toClear_ without duplicates until a
    // read-back confirms them.
    Plan plan = PlanNotices(notices_, notices);
    notices_ = plan.Now;
    for (const QByteArray& path : plan.Clear)
        if (!toClear_.contains(path))
            toClear_.append(path);
    if (!plan.Send.isEmpty() || !plan.Clear.isEmpty())
        emit NoticesChanged();
    // While disconnected nothing is sent, and the connect handler sends everything. Each send
    // carries all pending clears, not just this plan's.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        plan.Clear = toClear_;
        SendPlan(plan);
    }
}

void SignalKLink::SendAll()
{
    Plan plan;
    // Sorting by path keeps the delta's order independent of hash order.
    plan.Send = notices_.values();
    std::sort(plan.Send.begin(), plan.Send.end(),
              [](const Notice& a, const Notice& b) { return a.Path < b.Path; });
    plan.Clear = toClear_;
    SendPlan(plan);
}

void SignalKLink::SendPlan(const Plan& plan)
{
    const QJsonObject delta = NotificationDelta(plan, TheClock().NowUtc());
    // When there is nothing to send or no socket, no message goes out and no read-back is
    // scheduled.
    if (delta.isEmpty() || !socket_)
        return;
    socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact)));
    // This restarts the single-shot timer, so several quick writes lead to one read-back
    // ReadBackMs after the last.
    readBack_.start(options_.ReadBackMs);
}

void SignalKLink::SetShipReports(const QList<ShipObservation>& reports)
{
    // The list is replaced whole, and reports for which ShipDelta yields nothing are dropped.
    ships_.clear();
    for (const ShipObservation& r : reports) {
        const QJsonObject delta = ShipDelta(r);
        if (!delta.isEmpty())
            ships_.append({r.TimeUtc, delta});
    }
    SendShips();
}

void SignalKLink::SendShips()
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    // Reports older than ShipMaxAgeS stay held but are not sent; with 12 h and a time of 18:00,
    // anything before 06:00 is skipped. Each call resends every recent report.
    const QDateTime oldest = TheClock().NowUtc().addSecs(-options_.ShipMaxAgeS);
    for (const auto& [time, delta] : ships_)
        if (time >= oldest)
            socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact)));
}

void SignalKLink::ReadBack()
{
    // No new generation is taken: the reply belongs to the current attempt and is dropped if that
    // attempt has ended.
    const quint64 gen = generation_;
    QNetworkReply* reply =
        Get(QStringLiteral("/signalk/v1/api/vessels/self/notifications/meteo/warning"), !open_);
    // These snapshots are compared rather than the live state, so changes made after the request
    // wait for their own read-back, and only the snapshotted clears are removed.
    const QHash<QByteArray, Notice> expected = notices_;
    const QList<QByteArray> cleared = toClear_;
    connect(reply, &QNetworkReply::finished, this, [this, reply, gen, expected, cleared] {
        if (gen != generation_)
            return;
        if (NoAnswer(reply))
            return Fail(LinkState::NoServer);
        const int status = HttpStatus(reply);
        // The cleared token makes the back-off retry send a new access request.
        if (status == 401 || status == 403) {
            credentials_.SetToken({});
            return Fail(LinkState::NotAuthorised);
        }
        // An unparsable body gives an empty tree, so every expected notice mismatches and the
        // result is NotAuthorised.
        const QJsonValue tree = QJsonDocument::fromJson(reply->readAll()).object();
        const int root = int(qstrlen(kWarningRoot));
        bool all = true;
        // Each sent notice must appear with the same state. For example,
        // notifications.meteo.warning.gale.1 is looked up at gale.1, then value.state.
        for (const Notice& n : expected) {
            const QJsonValue node = Walk(tree, QByteArrayView(n.Path).sliced(root));
            const QJsonObject value = node.toObject().value(QStringLiteral("value")).toObject();
            if (value.value(QStringLiteral("state")).toString().toLatin1() != n.State)
                all = false;
        }
        QList<QByteArray> stillToClear;
        for (const QByteArray& path : cleared) {
            const QJsonValue node = Walk(tree, QByteArrayView(path).sliced(root));
            const QString state = node.toObject()
                                      .value(QStringLiteral("value"))
                                      .toObject()
                                      .value(QStringLiteral("state"))
                                      .toString();
            // A cleared path counts as done when the server shows "normal" or has no node there at
            // all.
            if (state != QLatin1String("normal") && !node.isUndefined())
                all = false;
        }
        // With nothing expected and nothing cleared, all stays true and the link becomes
        // Connected.
        if (all) {
            for (const QByteArray& path : cleared)
                toClear_.removeAll(path);
            SetState(LinkState::Connected);
        } else {
            // The server dropped the writes without a word: no permission.
            SetState(LinkState::NotAuthorised);
        }
    });
}

// The alarm key is stored as base64 because it may hold any bytes. Path and state are stored as
// Latin-1 text.
QByteArray NoticesToKeep(const QHash<QByteArray, Notice>& notices)
{
    QJsonArray out;
    for (const Notice& n : notices)
        out.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(n.AlarmKey.toBase64())},
                               {QStringLiteral("path"), QString::fromLatin1(n.Path)},
                               {QStringLiteral("state"), QString::fromLatin1(n.State)},
                               {QStringLiteral("rank"), n.Rank},
                               {QStringLiteral("acked"), n.Acknowledged},
                               {QStringLiteral("message"), n.Message}});
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

QHash<QByteArray, Notice> NoticesKept(const QByteArray& kept)
{
    QHash<QByteArray, Notice> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(kept).array()) {
        const QJsonObject o = v.toObject();
        Notice n;
        // fromBase64 skips characters that are not base64, so a damaged key can come back empty
        // and then be dropped below.
        n.AlarmKey = QByteArray::fromBase64(o.value(QStringLiteral("key")).toString().toLatin1());
        n.Path = o.value(QStringLiteral("path")).toString().toLatin1();
        n.State = o.value(QStringLiteral("state")).toString().toLatin1();
        n.Rank = o.value(QStringLiteral("rank")).toInt();
        n.Acknowledged = o.value(QStringLiteral("acked")).toBool();
        n.Message = o.value(QStringLiteral("message")).toString();
        // Entries without a key or outside the warning root are dropped, and when a key repeats
        // the last entry wins. Input that does not parse gives an empty hash.
        if (!n.AlarmKey.isEmpty() && n.Path.startsWith(kWarningRoot))
            out.insert(n.AlarmKey, n);
    }
    return out;
}

} // namespace signalk
