/*
 * Reads newline-ended lines from gpsd or NMEA over TCP, or from an NMEA serial port, and hands
 * each parsed position or no-fix to the position hub. Start opens a fresh device, dropping any old
 * one; a loss or a failed open goes through Lost and Retry, which restart after a delay doubling
 * from firstMs_ up to maxMs_ until Stop. OnData splits the byte stream into lines for OnLine,
 * discarding any longer than kLongestLine.
 */
#include "signalk/LineSource.h"

#include "platform/Clock.h"
#include "position/Gpsd.h"
#include "position/PositionHub.h"

#include <QSerialPort>
#include <QTcpSocket>

namespace signalk {

namespace {
constexpr qsizetype kLongestLine = 4096;

// Lets go of a connection or a port at once, what it still had unsent with it.
void Drop(QIODevice* device)
{
    // Disconnecting first keeps the device's own signals from reaching Lost or OnData while it is
    // torn down; deleteLater defers deletion past any handler of the device still running.
    device->disconnect();
    if (auto* tcp = qobject_cast<QTcpSocket*>(device))
        tcp->abort();
    else
        device->close();
    device->deleteLater();
}
} // namespace

LineSource::LineSource(Kind kind, QString host, quint16 port, position::PositionHub& hub, QObject* parent)
    : QObject(parent), kind_(kind), host_(std::move(host)), port_(port), hub_(hub)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &LineSource::Start);
}

// The serial device name is kept in host_; port_ stays 0.
LineSource::LineSource(QString device, qint32 baud, position::PositionHub& hub, QObject* parent)
    : LineSource(Kind::NmeaSerial, std::move(device), 0, hub, parent)
{
    baud_ = baud;
}

LineSource::~LineSource()
{
    Stop();
}

void LineSource::SetBackoff(int firstMs, int maxMs)
{
    firstMs_ = firstMs;
    maxMs_ = maxMs;
}

bool LineSource::Connected() const
{
    if (kind_ == Kind::NmeaSerial)
        return socket_ && socket_->isOpen();
    const auto* tcp = qobject_cast<const QTcpSocket*>(socket_);
    return tcp && tcp->state() == QAbstractSocket::ConnectedState;
}

void LineSource::Start()
{
    running_ = true;
    if (socket_) {
        Drop(socket_);
    }
    // Half a line from the previous connection is never joined to the next one's data.
    pending_.clear();
    skipping_ = false;
    if (kind_ == Kind::NmeaSerial) {
        StartSerial();
        return;
    }
    auto* tcp = new QTcpSocket(this);
    socket_ = tcp;
    connect(tcp, &QTcpSocket::connected, this, [this] {
        failures_ = 0;
        if (kind_ == Kind::Gpsd)
            socket_->write(position::kGpsdWatch);
        emit ConnectedChanged(true);
    });
    connect(tcp, &QTcpSocket::readyRead, this, &LineSource::OnData);
    connect(tcp, &QTcpSocket::disconnected, this, &LineSource::Lost);
    // Both disconnected and errorOccurred call Lost; Retry ignores the second while its timer
    // runs, so one loss schedules one retry.
    connect(tcp, &QTcpSocket::errorOccurred, this, &LineSource::Lost);
    tcp->connectToHost(host_, port_);
}

void LineSource::StartSerial()
{
    // Opening a serial port returns at once: no wait for a line that is
    // not there.
    auto* port = new QSerialPort(host_, this);
    socket_ = port;
    port->setBaudRate(baud_);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    connect(port, &QSerialPort::readyRead, this, &LineSource::OnData);
    // A port that cannot open is handled as a lost connection and retried with back-off.
    if (!port->open(QIODevice::ReadOnly)) {
        port->disconnect(this);
        Lost();
        return;
    }
    // A pulled adapter or a closed pseudo-terminal: close, and open again later.
    connect(port, &QSerialPort::errorOccurred, this, [this, port](QSerialPort::SerialPortError error) {
        // Timeouts and the no-error reset are not losses; any other error closes the port and
        // schedules a reopen.
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
            return;
        port->disconnect(this);
        port->close();
        Lost();
    });
    failures_ = 0;
    emit ConnectedChanged(true);
}

void LineSource::Lost()
{
    // ConnectedChanged(false) goes out only for the first loss after a success; later failed
    // attempts stay silent.
    const bool was = failures_ == 0;
    Retry();
    if (was)
        emit ConnectedChanged(false);
}

void LineSource::Stop()
{
    running_ = false;
    retry_.stop();
    if (socket_) {
        Drop(socket_);
        socket_ = nullptr;
    }
}

void LineSource::Retry()
{
    // The delay is firstMs_ shifted by the earlier failures, capped at maxMs_: with 1000 and 60000
    // the waits are 1, 2, 4 … 32, then 60 s; the shift stops at 16 and qint64 holds it.
    if (!running_ || retry_.isActive())
        return;
    const int shift = qMin(failures_, 16);
    ++failures_;
    retry_.start(int(qMin<qint64>(qint64(firstMs_) << shift, maxMs_)));
}

void LineSource::OnData()
{
    pending_ += socket_->readAll();
    qsizetype start = 0;
    // Each line is passed without its '\n'; a trailing '\r' remains.
    for (qsizetype end; (end = pending_.indexOf('\n', start)) >= 0; start = end + 1) {
        if (!skipping_)
            OnLine(pending_.mid(start, end - start));
        // The first newline after an overflow ends the oversized line, so that fragment is
        // skipped.
        skipping_ = false;
    }
    pending_.remove(0, start);
    // A remainder over 4096 bytes with no newline is dropped, and counted once.
    if (pending_.size() > kLongestLine) {
        pending_.clear();
        skipping_ = true;
        ++rejected_;
    }
}

void LineSource::OnLine(const QByteArray& line)
{
    // Blank lines are dropped without counting as rejected.
    if (line.trimmed().isEmpty())
        return;
    const QDateTime now = TheClock().NowUtc();
    const position::NmeaReading r =
        kind_ == Kind::Gpsd ? position::ReadGpsdLine(line, now) : position::ReadNmea(line, now);
    const position::Source source = kind_ == Kind::Gpsd ? position::Source::Gpsd : position::Source::Nmea;
    // Ignored sentences are expected; only bad checksums and malformed lines raise rejected_.
    switch (r.Result) {
    case position::NmeaResult::Position:
        hub_.Offer(source, r.Position);
        break;
    case position::NmeaResult::NoFix:
        hub_.NoFix(source);
        break;
    case position::NmeaResult::Ignored:
        break;
    case position::NmeaResult::BadChecksum:
    case position::NmeaResult::Malformed:
        ++rejected_;
        break;
    }
}

} // namespace signalk
