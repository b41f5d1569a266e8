#pragma once

#include "position/Fix.h"
#include "position/Nmea.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace position {
class PositionHub;
}

namespace signalk {

// A position source that reads lines over TCP: gpsd's JSON (it sends the
// WATCH request first) or NMEA 0183 from a multiplexer. Reconnects with a
// back-off; never blocks. Lines longer than 4 KiB are dropped whole.
class LineSource : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Gpsd, Nmea };
    LineSource(Kind kind, QString host, quint16 port, position::PositionHub& hub, QObject* parent = nullptr);
    ~LineSource() override;

    void Start();
    void Stop();
    bool Connected() const;
    void SetBackoff(int firstMs, int maxMs);
    // Sentences with a wrong checksum or that could not be read, since the start.
    int Rejected() const { return rejected_; }

signals:
    void ConnectedChanged(bool connected);

private:
    void OnData();
    void OnLine(const QByteArray& line);
    void Retry();

    Kind kind_;
    QString host_;
    quint16 port_;
    position::PositionHub& hub_;
    QTcpSocket* socket_ = nullptr;
    QTimer retry_;
    QByteArray pending_;
    bool running_ = false;
    bool skipping_ = false; // inside an overlong line
    int failures_ = 0;
    int firstMs_ = 1000, maxMs_ = 60'000;
    int rejected_ = 0;
};

} // namespace signalk
