#include "signalk/LineSource.h"

#include "platform/Clock.h"
#include "position/Gpsd.h"
#include "position/PositionHub.h"

#include <QTcpSocket>

namespace signalk {

namespace {
constexpr qsizetype kLongestLine = 4096;
}

LineSource::LineSource(Kind kind, QString host, quint16 port, position::PositionHub& hub, QObject* parent)
    : QObject(parent), kind_(kind), host_(std::move(host)), port_(port), hub_(hub)
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &LineSource::Start);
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
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void LineSource::Start()
{
    running_ = true;
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    pending_.clear();
    skipping_ = false;
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        failures_ = 0;
        if (kind_ == Kind::Gpsd)
            socket_->write(position::kGpsdWatch);
        emit ConnectedChanged(true);
    });
    connect(socket_, &QTcpSocket::readyRead, this, &LineSource::OnData);
    auto lost = [this] {
        const bool was = failures_ == 0;
        Retry();
        if (was)
            emit ConnectedChanged(false);
    };
    connect(socket_, &QTcpSocket::disconnected, this, lost);
    connect(socket_, &QTcpSocket::errorOccurred, this, lost);
    socket_->connectToHost(host_, port_);
}

void LineSource::Stop()
{
    running_ = false;
    retry_.stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
}

void LineSource::Retry()
{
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
    for (qsizetype end; (end = pending_.indexOf('\n', start)) >= 0; start = end + 1) {
        if (!skipping_)
            OnLine(pending_.mid(start, end - start));
        skipping_ = false;
    }
    pending_.remove(0, start);
    if (pending_.size() > kLongestLine) {
        pending_.clear();
        skipping_ = true;
        ++rejected_;
    }
}

void LineSource::OnLine(const QByteArray& line)
{
    if (line.trimmed().isEmpty())
        return;
    const QDateTime now = TheClock().NowUtc();
    const position::NmeaReading r =
        kind_ == Kind::Gpsd ? position::ReadGpsdLine(line, now) : position::ReadNmea(line, now);
    const position::Source source = kind_ == Kind::Gpsd ? position::Source::Gpsd : position::Source::Nmea;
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
