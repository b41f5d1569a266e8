#pragma once

#include "receiver/UsbDriver.h"

#include <memory>

// The default way to the receiver: through libftdi1, and when libftdi1 cannot
// reach it (the kernel's serial driver holds the device, or the user lacks USB
// permission) through the serial port whose USB serial number matches.
class AutoDriver final : public UsbDriver
{
public:
    AutoDriver(std::unique_ptr<UsbDriver> usb, std::unique_ptr<UsbDriver> serial);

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
    UsbDriver& Active() const { return *active_; }

    std::unique_ptr<UsbDriver> usb_;
    std::unique_ptr<UsbDriver> serial_;
    UsbDriver* active_;
};
