#pragma once

#include "receiver/UsbDriver.h"

#include <QByteArray>

struct ftdi_context;

// The receiver's USB serial converter through libftdi1. The device is found by
// its USB serial number; its USB product string is the description. libftdi's
// reads return whatever has arrived, so this driver keeps a small buffer of
// its own to offer reads that wait for a count within the read time-out, and
// the count of received bytes waiting.
class FtdiDriver final : public UsbDriver
{
public:
    FtdiDriver() = default;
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

    ftdi_context* ftdi_ = nullptr;
    quint32 handle_ = 0;
    quint32 nextHandle_ = 1;
    QByteArray serial_;
    QByteArray description_;
    QByteArray pending_; // received, not yet read
    quint32 readTimeoutMs_ = 1000;
    quint32 writeTimeoutMs_ = 1000;
};
