/*
 * Runs a small Signal K server on the loopback address, with the HTTP side parsed by hand on raw
 * TCP sockets. A request that asks to upgrade to WebSocket is handed to an in-process
 * QWebSocketServer and becomes a stream. Each stream gets a hello message, and deltas it receives
 * are recorded in Deltas; those for vessels.self notifications are merged into Tree, which the
 * REST path serves back. Access requests follow POST, then GET polls: polls_ counts the polls up
 * to PollsBeforeAnswer, and the answer carries ValidToken when Approve is set. Each HTTP reply
 * closes its connection.
 */
#include "FakeSignalK.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

// ws_ never listens by itself; it only gets the sockets that OnHttp passes to it through
// handleConnection.
FakeSignalK::FakeSignalK() : ws_(QStringLiteral("fake"), QWebSocketServer::NonSecureMode)
{
    connect(&tcp_, &QTcpServer::newConnection, this, &FakeSignalK::OnConnection);
    connect(&ws_, &QWebSocketServer::newConnection, this, [this] {
        // The loop drains every pending connection, because one newConnection signal can stand for
        // several sockets.
        while (QWebSocket* s = ws_.nextPendingConnection()) {
            streams_.append(s);
            // The socket leaves streams_ when it disconnects, so Push and Streams() count only
            // live streams.
            connect(s, &QWebSocket::disconnected, this, [this, s] {
                streams_.removeAll(s);
                s->deleteLater();
            });
            connect(s, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
                // Text that is not JSON gives an empty object, which has no "updates" and is
                // ignored.
                const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
                if (!o.contains(QStringLiteral("updates")))
                    return;
                // Deltas are recorded even when DropWrites is set, so a test can count writes the
                // server dropped.
                Deltas.append(o);
                if (!DropWrites &&
                    o.value(QStringLiteral("context")).toString() == QLatin1String("vessels.self")) {
                    for (const QJsonValue& u : o.value(QStringLiteral("updates")).toArray())
                        for (const QJsonValue& v : u.toObject().value(QStringLiteral("values")).toArray()) {
                            // For example, "notifications.meteo.warning.elbe.i1galeWarning" gives
                            // parts[3] = "elbe" and parts[4] = "i1galeWarning", which become the
                            // area key and the issue key in Tree. The middle two parts are not
                            // checked.
                            const QStringList parts = v[QStringLiteral("path")].toString().split(u'.');
                            if (parts.size() != 5 || parts[0] != QLatin1String("notifications"))
                                continue;
                            // value() returns a copy, so the area is edited and then inserted
                            // back. A second write to the same issue replaces its value.
                            QJsonObject area = Tree.value(parts[3]).toObject();
                            area.insert(parts[4],
                                        QJsonObject{{QStringLiteral("value"), v[QStringLiteral("value")]}});
                            Tree.insert(parts[3], area);
                        }
                }
                emit DeltaReceived();
            });
            // The hello message goes out first on every stream and names the self context.
            s->sendTextMessage(QStringLiteral(
                R"({"name":"fake","version":"2.23.0","self":"vessels.urn:mrn:signalk:uuid:self","roles":["master"]})"));
            emit StreamOpened();
        }
    });
    Listen();
}

// Port 0 lets the system pick a free port. It returns false when the port cannot be bound.
bool FakeSignalK::Listen(quint16 port)
{
    return tcp_.listen(QHostAddress::LocalHost, port);
}

void FakeSignalK::GoAway()
{
    tcp_.close();
    for (QWebSocket* s : streams_)
        s->abort();
    for (QTcpSocket* s : findChildren<QTcpSocket*>())
        s->abort();
}

// When no stream is open, nothing is sent.
void FakeSignalK::Push(const QJsonObject& delta)
{
    const QString text = QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact));
    for (QWebSocket* s : streams_)
        s->sendTextMessage(text);
}

void FakeSignalK::OnConnection()
{
    while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
        // Parenting to this lets GoAway find the plain HTTP sockets through findChildren.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnHttp(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeSignalK::OnHttp(QTcpSocket* socket)
{
    // peek leaves the bytes buffered, so a request that arrives in pieces is parsed again from the
    // start on each readyRead. At most 64 KiB is looked at.
    const QByteArray head = socket->peek(64 * 1024);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    QHash<QByteArray, QByteArray> headers;
    const QList<QByteArray> lines = head.left(end).split('\n');
    // Index 0 is the request line. trimmed() removes the '\r' left by splitting on '\n'. Names are
    // lowercased, so the lookups below use lowercase keys.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Every Authorization header is recorded, including those on upgrades and on requests that are
    // refused.
    const QByteArray auth = headers.value("authorization");
    if (!auth.isEmpty())
        Authorizations.append(auth);
    if (headers.value("upgrade").toLower() == "websocket") {
        if (Security && auth != "Bearer " + ValidToken) {
            Reply(socket, 401, "{}");
            return;
        }
        // Cutting the connections to this stops OnHttp from parsing the handshake. Clearing the
        // parent keeps GoAway's findChildren from reaching the socket.
        socket->disconnect(this);
        socket->setParent(nullptr);
        ws_.handleConnection(socket);
        // The handshake is already in the buffer: let the server read it.
        QTimer::singleShot(0, socket, [socket] { emit socket->readyRead(); });
        return;
    }
    // A missing Content-Length reads as 0.
    const qsizetype length = headers.value("content-length").toLongLong();
    // The request is handled only once the headers, the blank line and the body are all here. For
    // example, end = 100 and length = 20 need 124 bytes.
    if (head.size() < end + 4 + length)
        return;
    socket->read(end + 4 + length);
    const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
    const QByteArray method = requestLine.value(0), path = requestLine.value(1);
    const QByteArray body = head.mid(end + 4, length);

    if (method == "POST" && path == "/signalk/v1/access/requests") {
        ++AccessRequests;
        LastClientId = QJsonDocument::fromJson(body).object().value(QStringLiteral("clientId")).toString();
        if (!Security)
            return Reply(socket, NoSecurityStatus, R"({"message":"Access requests not available."})");
        // A new request restarts the poll count. Only request id "1" exists.
        polls_ = 0;
        return Reply(socket, 202, R"({"state":"PENDING","requestId":"1","href":"/signalk/v1/requests/1"})");
    }
    if (method == "GET" && path == "/signalk/v1/requests/1") {
        // With PollsBeforeAnswer = 3, polls 1 and 2 stay PENDING and poll 3 gets the answer. With
        // 1, the first poll answers.
        if (++polls_ < PollsBeforeAnswer)
            return Reply(socket, 200, R"({"state":"PENDING","requestId":"1"})");
        return Reply(
            socket, 200,
            Approve
                ? R"({"state":"COMPLETED","requestId":"1","statusCode":200,"accessRequest":{"permission":"APPROVED","token":")" +
                      ValidToken + R"("}})"
                : QByteArray(
                      R"({"state":"COMPLETED","requestId":"1","statusCode":200,"accessRequest":{"permission":"DENIED"}})"));
    }
    if (method == "GET" && path.startsWith("/signalk/v1/api/")) {
        if (Security && auth != "Bearer " + ValidToken)
            return Reply(socket, 401, "{}");
        // Only this path serves Tree. Any other API path returns the self id string.
        if (path == "/signalk/v1/api/vessels/self/notifications/meteo/warning")
            return Tree.isEmpty() ? Reply(socket, 404, "{}")
                                  : Reply(socket, 200, QJsonDocument(Tree).toJson());
        return Reply(socket, 200, R"("urn:mrn:signalk:uuid:self")");
    }
    Reply(socket, 404, "{}");
}

void FakeSignalK::Reply(QTcpSocket* socket, int status, const QByteArray& body)
{
    // Connection: close together with disconnectFromHost means each connection carries exactly one
    // request.
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(status) +
        " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    socket->write(out);
    socket->disconnectFromHost();
}
