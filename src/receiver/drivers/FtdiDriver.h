#pragma once

#include "receiver/UsbDriver.h"
#include "receiver/drivers/FtdiCalls.h"

#include <QByteArray>

#include <memory>

// The receiver's USB serial converter through libftdi1. The device is found by
// its USB serial number; its USB product string is the description. libftdi's
// reads return whatever has arrived, so this driver keeps a small buffer of
// its own to offer reads that wait for a count within the read time-out, and
// the count of received bytes waiting.
class FtdiDriver final : public UsbDriver
{
public:
    // The real converter through libftdi1, or whatever tests stand in for it.
    FtdiDriver();
    explicit FtdiDriver(std::unique_ptr<FtdiCalls> calls);
    ~FtdiDriver() override;
    FtdiDriver(const FtdiDriver&) = delete;
    FtdiDriver& operator=(const FtdiDriver&) = delete;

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

private:
    bool Usable(quint32 handle) const;
    // Moves what the converter has received into pending_; false on a USB
    // error.
    bool Fetch(int wanted);
    void Release();

    std::unique_ptr<FtdiCalls> calls_;
    bool open_ = false;
    quint32 handle_ = 0;
    quint32 nextHandle_ = 1;
    QByteArray serial_;
    QByteArray description_;
    QByteArray pending_; // received, not yet read
    quint32 readTimeoutMs_ = 1000;
    quint32 writeTimeoutMs_ = 1000;
};

// The text of a USB string descriptor (its length, type 3, UTF-16LE) as
// Windows-1252 bytes, the way the receiver link compares descriptions;
// characters that code page lacks become '?'. Empty for anything that is not
// a string descriptor.
QByteArray UsbStringDescriptorToAnsi(const QByteArray& descriptor);
