#include "receiver/drivers/SerialPortDriver.h"

#include "platform/Ansi.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStringDecoder>

#include <cctype>
#include <cstring>

namespace {
constexpr quint32 kHandle = 1;
constexpr int kFailure = UsbStatus::kInvalidHandle;
// A port named by hand that carries no USB information stands for the
// receiver (the emulator's pseudo-terminal); it identifies itself so.
constexpr char kNamedPortDescription[] = "ORVEKAN Nimbolo (serial port)";
} // namespace

QByteArray UdevTextToAnsi(const QString& text)
{
    // Characters beyond Latin-1 mean the text was decoded properly already.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return ToAnsi(text);
    }
    const QByteArray raw = text.toLatin1();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x' && std::isxdigit(uchar(raw[i + 2])) &&
            std::isxdigit(uchar(raw[i + 3]))) {
            bytes.append(static_cast<char>(raw.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
        } else {
            bytes.append(raw[i]);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return ToAnsi(decoded);
    return ToAnsi(QString::fromLatin1(bytes)); // not UTF-8 after all: one byte, one letter
}

SerialPortDriver::SerialPortDriver(QString portName) : namedPort_(std::move(portName)) {}

SerialPortDriver::~SerialPortDriver() = default;

QString SerialPortDriver::FindPortBySerialNumber(const QByteArray& serial)
{
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        if (info.serialNumber().toLatin1() == serial)
            return info.systemLocation();
    }
    return {};
}

QString SerialPortDriver::SearchPort(const QByteArray& serial)
{
    // The system's list of serial ports is slow to make (it asks udev about
    // every device), and with no receiver the poll loop would ask for it three
    // times a tick. On Linux every USB serial port has an entry under
    // /dev/serial/by-id: the list is made again only when those entries change.
#ifdef Q_OS_LINUX
    const QStringList ids =
        QDir(search_.byIdFolder)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (searched_ && ids == lastIds_ && serial == lastSerial_)
        return lastFound_;
    lastIds_ = ids;
#endif
    searched_ = true;
    lastSerial_ = serial;
    lastFound_ = search_.find ? search_.find(serial) : FindPortBySerialNumber(serial);
    return lastFound_;
}

bool SerialPortDriver::IsOpen(quint32 handle) const
{
    return handle == kHandle && port_ && port_->isOpen();
}

int SerialPortDriver::OpenBySerialNumber(const char* serial, quint32* handle)
{
    if (port_ && port_->isOpen())
        return kFailure; // one open at a time, as with the USB device
    const QByteArray wanted(serial);
    // Listing the system's ports is slow; the poll loop opens the receiver
    // every tick, so the port found (or named) is remembered until it fails.
    if (location_.isEmpty() || wanted != wanted_) {
        location_ = namedPort_.isEmpty() ? SearchPort(wanted) : namedPort_;
        wanted_ = wanted;
        if (location_.isEmpty())
            return kFailure;
        const QSerialPortInfo info(location_);
        serial_ = info.serialNumber().toLatin1();
        hasModemLines_ = info.hasVendorIdentifier() || !serial_.isEmpty();
        if (hasModemLines_) {
            // The receiver link compares descriptions as Windows-1252 bytes.
            description_ = UdevTextToAnsi(info.description());
        } else {
            serial_ = wanted;
            description_ = kNamedPortDescription;
        }
    }

    port_ = std::make_unique<QSerialPort>(location_);
    if (!port_->open(QIODevice::ReadWrite)) {
        port_.reset();
        if (namedPort_.isEmpty())
            location_.clear(); // unplugged or moved: look again next time
        return kFailure;
    }
    *handle = kHandle;
    return 0;
}

int SerialPortDriver::Close(quint32 handle)
{
    if (!IsOpen(handle))
        return kFailure;
    port_->close();
    port_.reset();
    return 0;
}

int SerialPortDriver::Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered)
{
    *delivered = 0;
    if (!IsOpen(handle))
        return kFailure;
    QDeadlineTimer deadline(readTimeoutMs_);
    quint32 got = 0;
    while (got < count) {
        if (port_->bytesAvailable() == 0) {
            const qint64 left = deadline.remainingTime();
            if (left == 0 || !port_->waitForReadyRead(static_cast<int>(left)))
                break;
        }
        const qint64 n = port_->read(reinterpret_cast<char*>(buffer) + got, count - got);
        if (n < 0)
            return kFailure;
        got += static_cast<quint32>(n);
    }
    *delivered = got;
    return 0;
}

int SerialPortDriver::Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written)
{
    *written = 0;
    if (!IsOpen(handle))
        return kFailure;
    const qint64 n = port_->write(reinterpret_cast<const char*>(buffer), count);
    if (n < 0)
        return kFailure;
    QDeadlineTimer deadline(writeTimeoutMs_);
    while (port_->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left == 0 || !port_->waitForBytesWritten(static_cast<int>(left)))
            break;
    }
    *written = static_cast<quint32>(n - port_->bytesToWrite());
    return 0;
}

int SerialPortDriver::SetBaudRate(quint32 handle, quint32 baud)
{
    return IsOpen(handle) && port_->setBaudRate(static_cast<qint32>(baud)) ? 0 : kFailure;
}

int SerialPortDriver::SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity)
{
    if (!IsOpen(handle) || dataBits < 5 || dataBits > 8)
        return kFailure;
    bool ok = port_->setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
    ok = port_->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    ok = port_->setParity(parity < 5 ? parities[parity] : QSerialPort::NoParity) && ok;
    return ok ? 0 : kFailure;
}

int SerialPortDriver::SetFlowControl(quint32 handle, quint16, quint8, quint8)
{
    // The serial port offers no DTR/DSR handshake; the kernel's driver paces
    // the line itself, so the call counts as done.
    return IsOpen(handle) ? 0 : kFailure;
}

int SerialPortDriver::SetDtr(quint32 handle)
{
    if (!IsOpen(handle))
        return kFailure;
    if (port_->setDataTerminalReady(true))
        return 0;
    // A pseudo-terminal has no modem lines ("Inappropriate ioctl for
    // device"); there is nothing to raise. A real port that refuses fails.
    return hasModemLines_ ? kFailure : 0;
}

int SerialPortDriver::Purge(quint32 handle, quint32 mask)
{
    if (!IsOpen(handle))
        return kFailure;
    if (mask & 2)
        port_->clear(QSerialPort::Output);
    if (mask & 1)
        port_->clear(QSerialPort::Input);
    return 0;
}

int SerialPortDriver::SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs)
{
    if (!IsOpen(handle))
        return kFailure;
    readTimeoutMs_ = static_cast<int>(readMs);
    writeTimeoutMs_ = static_cast<int>(writeMs);
    return 0;
}

int SerialPortDriver::GetQueueStatus(quint32 handle, quint32* count)
{
    if (!IsOpen(handle))
        return kFailure;
    port_->waitForReadyRead(0); // take what the system holds for us
    *count = static_cast<quint32>(port_->bytesAvailable());
    return 0;
}

int SerialPortDriver::GetDeviceInfo(quint32 handle, char* serial, char* description)
{
    if (!IsOpen(handle))
        return kFailure;
    CopyZeroTerminated(serial, serial_);
    CopyZeroTerminated(description, description_);
    return 0;
}
