#pragma once

#include "receiver/UsbDriver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSerialPort;

// The receiver as the kernel's USB serial port (/dev/ttyUSB*, COM ports), or
// any serial device named by hand, such as the pseudo-terminal of the receiver
// emulator. Real time only.
class SerialPortDriver final : public UsbDriver
{
public:
    // portName empty: find the port whose USB serial number is asked for.
    explicit SerialPortDriver(QString portName = QString());
    ~SerialPortDriver() override;

    int OpenBySerialNumber(const char* serial, quint32* handle) override;
    int Close(quint32 handle) override;
    int Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered) override;
    int Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written) override;
    int SetBaudRate(quint32 handle, quint32 baud) override;
    int SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity) override;
    int SetFlowControl(quint32 handle, quint16 flow, quint8 xon, quint8 xoff) override;
    int SetDtr(quint32 handle) override;
    int Purge(quint32 handle, quint32 mask) override;
    int SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs) override;
    int GetQueueStatus(quint32 handle, quint32* count) override;
    int GetDeviceInfo(quint32 handle, char* serial, char* description) override;

    // The port a search by serial number would open, or the empty string.
    static QString FindPortBySerialNumber(const QByteArray& serial);

    // Where the system lists its USB serial ports by id, and how the port of
    // a serial number is found (empty: FindPortBySerialNumber); tests give
    // their own.
    struct PortSearch
    {
        QString byIdFolder = QStringLiteral("/dev/serial/by-id");
        std::function<QString(const QByteArray&)> find;
    };
    void SetPortSearch(PortSearch search)
    {
        search_ = std::move(search);
        searched_ = false;
    }

private:
    bool IsOpen(quint32 handle) const;
    QString SearchPort(const QByteArray& serial);

    QString namedPort_;
    PortSearch search_;
    QString location_;  // the port last found or named
    QByteArray wanted_; // the serial number it was found for
    bool searched_ = false;
    QStringList lastIds_; // /dev/serial/by-id at the last search
    QByteArray lastSerial_;
    QString lastFound_;
    std::unique_ptr<QSerialPort> port_;
    QByteArray serial_;
    QByteArray description_;
    bool hasModemLines_ = false;
    int readTimeoutMs_ = 1000;
    int writeTimeoutMs_ = 1000;
};

// A USB description as the system lists serial ports gives it, turned into
// Windows-1252 bytes: on Linux udev's UTF-8, with "\xNN" escapes for bytes it
// keeps out of names, arrives one byte per letter; characters that code page
// lacks become '?'.
QByteArray UdevTextToAnsi(const QString& text);
