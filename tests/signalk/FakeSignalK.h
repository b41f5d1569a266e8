#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QWebSocketServer>

class QTcpSocket;
class QWebSocket;

// A small Signal K server in the test process, on 127.0.0.1: access
// requests, their polling, a token check, the stream, and the REST tree of
// notifications. Each behaviour the link must survive is a switch.
class FakeSignalK : public QObject
{
    Q_OBJECT

public:
    FakeSignalK();
    quint16 Port() const { return tcp_.serverPort(); }

    // --- switches
    bool Security = true;       // false: access requests answer NoSecurityStatus
    int NoSecurityStatus = 404; // signalk-server 2.23.0 fails them with 500
    bool Approve = true;        // the request is approved (else denied) ...
    int PollsBeforeAnswer = 1;  // ... after this many polls
    bool DropWrites = false;    // deltas are taken and silently dropped
    QByteArray ValidToken = "token-1";

    // --- what happened
    int AccessRequests = 0;
    QString LastClientId;
    QList<QByteArray> Authorizations; // every Authorization header seen
    QList<QJsonObject> Deltas;        // every delta received on the stream
    QJsonObject Tree;                 // notifications.meteo.warning as the REST API shows it

    // Sends a delta to every open stream.
    void Push(const QJsonObject& delta);
    // Closes every connection and stops listening; Listen again on the same port.
    void GoAway();
    bool Listen(quint16 port = 0);
    int Streams() const { return streams_.size(); }

signals:
    void DeltaReceived();
    void StreamOpened();

private:
    void OnConnection();
    void OnHttp(QTcpSocket* socket);
    void Reply(QTcpSocket* socket, int status, const QByteArray& body);

    QTcpServer tcp_;
    QWebSocketServer ws_;
    QList<QWebSocket*> streams_;
    int polls_ = 0;
};
