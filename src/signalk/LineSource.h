#pragma once

#include "position/Fix.h"
#include "position/Nmea.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QIODevice;

namespace position {
class PositionHub;
}

namespace signalk {

// A position source that reads lines: over TCP gpsd's JSON (it sends the
// WATCH request first) or NMEA 0183 from a multiplexer, or NMEA 0183 from a
// serial port (a GPS on USB or an RS-422 adapter). Reconnects (reopens) with
// a back-off, also when a serial adapter is pulled and put back; never
// blocks. Lines longer than 4 KiB are dropped whole.
class LineSource : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Gpsd, Nmea, NmeaSerial };
    // Gpsd and Nmea: host and port. NmeaSerial: the device ("/dev/ttyUSB0",
    // "COM3") and its speed in baud, 8 data bits, no parity, one stop bit.
    LineSource(Kind kind, QString host, quint16 port, position::PositionHub& hub, QObject* parent = nullptr);
    LineSource(QString device, qint32 baud, position::PositionHub& hub, QObject* parent = nullptr);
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
    void Lost();
    void StartSerial();

    Kind kind_;
    QString host_;
    quint16 port_;
    position::PositionHub& hub_;
    qint32 baud_ = 4800;
    QIODevice* socket_ = nullptr; // a QTcpSocket or a QSerialPort
    QTimer retry_;
    QByteArray pending_;
    bool running_ = false;
    bool skipping_ = false; // inside an overlong line
    int failures_ = 0;
    int firstMs_ = 1000, maxMs_ = 60'000;
    int rejected_ = 0;
};

} // namespace signalk
