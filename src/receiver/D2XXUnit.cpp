/*
 * Holds the channel's shared state as globals and forwards each wrapper to the driver installed
 * with SetUsbDriver. Open writes UsbHandle, the setters read PortSettings, and GetUsbQueueStatus
 * writes QueuedBytes, so callers fill PortSettings before the setters and query the status before
 * reading QueuedBytes. With no driver installed, every status wrapper returns kDeviceNotFound, and
 * reads and writes return 0.
 */
#include "receiver/D2XXUnit.h"

#include <algorithm>
#include <cstring>

quint32 UsbHandle = 0;
TPortSettings PortSettings;
quint8 ReceiveBuffer[kUsbBufferSize] = {};
quint8 TransmitBuffer[kUsbBufferSize] = {};
char SerialNumberBuffer[50] = {};
quint32 QueuedBytes = 0;

namespace {
UsbDriver* driver = nullptr;

// Status for every call while no driver is installed: the device is simply
// not there.
constexpr int kNoDevice = UsbStatus::kDeviceNotFound;

// A count outside the buffers would let the driver write past them.
quint32 BufferCount(int count)
{
    // Negative counts become 0 and counts above kUsbBufferSize become 65536, e.g. 70000 gives
    // 65536.
    return static_cast<quint32>(std::clamp(count, 0, kUsbBufferSize));
}
} // namespace

void SetUsbDriver(UsbDriver* newDriver)
{
    driver = newDriver;
}

UsbDriver* CurrentUsbDriver()
{
    return driver;
}

int Open_USB_Device_By_Serial_Number(const QByteArray& serial)
{
    // Keeps at most 49 bytes so the terminator fits in the 50-byte buffer; the copy happens even
    // when no driver is installed.
    const qsizetype length = std::min<qsizetype>(serial.size(), sizeof SerialNumberBuffer - 1);
    std::memcpy(SerialNumberBuffer, serial.constData(), static_cast<size_t>(length));
    SerialNumberBuffer[length] = '\0';
    if (!driver)
        return kNoDevice;
    return driver->OpenBySerialNumber(SerialNumberBuffer, &UsbHandle);
}

int CloseUsbDevice()
{
    return driver ? driver->Close(UsbHandle) : kNoDevice;
}

int ReadUsbDevice(int count)
{
    if (!driver)
        return 0;
    const quint32 wanted = BufferCount(count);
    quint32 delivered = 0;
    // The driver's status is ignored; only the delivered count is returned, capped at the count
    // asked for in case the driver reports more.
    driver->Read(UsbHandle, ReceiveBuffer, wanted, &delivered);
    return static_cast<int>(std::min(delivered, wanted));
}

int WriteUsbDevice(int count)
{
    if (!driver)
        return 0;
    const quint32 wanted = BufferCount(count);
    quint32 written = 0;
    driver->Write(UsbHandle, TransmitBuffer, wanted, &written);
    return static_cast<int>(std::min(written, wanted));
}

int SetUsbBaudRate()
{
    return driver ? driver->SetBaudRate(UsbHandle, PortSettings.BaudRate) : kNoDevice;
}

int SetUsbDataCharacteristics()
{
    return driver ? driver->SetDataCharacteristics(UsbHandle, PortSettings.DataBits, PortSettings.StopBits,
                                                   PortSettings.Parity)
                  : kNoDevice;
}

int SetUsbFlowControl()
{
    return driver ? driver->SetFlowControl(UsbHandle, PortSettings.FlowControl, PortSettings.XonChar,
                                           PortSettings.XoffChar)
                  : kNoDevice;
}

int SetUsbDtr()
{
    return driver ? driver->SetDtr(UsbHandle) : kNoDevice;
}

int PurgeUsbTx()
{
    // Only what is still on its way out; received bytes stay readable.
    return driver ? driver->Purge(UsbHandle, 2) : kNoDevice;
}

int SetUsbTimeouts(int readMs, int writeMs)
{
    // Negative timeouts are passed as 0 rather than wrapping to a huge unsigned value.
    return driver ? driver->SetTimeouts(UsbHandle, static_cast<quint32>(std::max(readMs, 0)),
                                        static_cast<quint32>(std::max(writeMs, 0)))
                  : kNoDevice;
}

int GetUsbQueueStatus()
{
    return driver ? driver->GetQueueStatus(UsbHandle, &QueuedBytes) : kNoDevice;
}

int GetUsbDeviceInfo(char* serial101, char* description101)
{
    return driver ? driver->GetDeviceInfo(UsbHandle, serial101, description101) : kNoDevice;
}
