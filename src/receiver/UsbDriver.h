#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

// The twelve operations of the receiver's USB serial converter. Every call
// returns a status, 0 meaning success; anything else is failure. Handles are
// the driver's own numbers. Implementations: FtdiDriver (libftdi1),
// SerialPortDriver (the kernel's serial port), SimulatedReceiver.
class UsbDriver
{
public:
    virtual ~UsbDriver() = default;

    virtual int OpenBySerialNumber(const char* serial, quint32* handle) = 0;
    virtual int Close(quint32 handle) = 0;
    // Returns when count bytes have arrived or the read time-out ran out.
    virtual int Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered) = 0;
    virtual int Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written) = 0;
    virtual int SetBaudRate(quint32 handle, quint32 baud) = 0;
    virtual int SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity) = 0;
    virtual int SetFlowControl(quint32 handle, quint16 flow, quint8 xon, quint8 xoff) = 0;
    virtual int SetDtr(quint32 handle) = 0;
    // mask 2: the transmit side only.
    virtual int Purge(quint32 handle, quint32 mask) = 0;
    virtual int SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs) = 0;
    virtual int GetQueueStatus(quint32 handle, quint32* count) = 0;
    // Fills two buffers of kDeviceInfoSize bytes with the zero-terminated
    // serial number and USB description.
    virtual int GetDeviceInfo(quint32 handle, char* serial, char* description) = 0;
};

// Statuses as the converter's vendor library numbers them, for every driver;
// the link only ever tests for 0.
namespace UsbStatus {
inline constexpr int kOk = 0;
inline constexpr int kInvalidHandle = 1;
inline constexpr int kDeviceNotFound = 2;
inline constexpr int kDeviceNotOpened = 3;
inline constexpr int kIoError = 4;
inline constexpr int kInvalidParameter = 6;
} // namespace UsbStatus

// The size of each buffer GetDeviceInfo fills.
inline constexpr int kDeviceInfoSize = 101;

// Puts text into such a buffer, cut to fit and ended by a zero byte; nothing
// for a buffer the caller did not give.
inline void CopyZeroTerminated(char* target, const QByteArray& text)
{
    if (!target)
        return;
    const qsizetype n = std::min<qsizetype>(text.size(), kDeviceInfoSize - 1);
    std::memcpy(target, text.constData(), static_cast<size_t>(n));
    target[n] = '\0';
}
