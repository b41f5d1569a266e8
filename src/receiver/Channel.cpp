// The four channel operations every receiver command rests on, and the shared
// start of the two bulk transfers.
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/ReceiverProtocol.h"
#include "store/WetterData.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr int kOpenAttempts = 3;
constexpr int kOpenRetryPauseMs = 33;
constexpr int kDeviceInfoSize = 101;

// The description names the receiver in Windows-1252 bytes; "\xE4" is the
// single byte of the umlaut, so the UTF-8 form does not match.
bool NamesReceiver(const QByteArray& description)
{
    return description.contains("ORVEKAN") || description.contains("Wetterempf\xE4nger");
}
} // namespace

bool TWetterData::DetectReceiver()
{
    bool opened = false;
    for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
        opened = Open_USB_Device_By_Serial_Number(kReceiverSerialNumber) == 0;
        if (!opened)
            TheClock().Sleep(kOpenRetryPauseMs);
    }
    if (!opened)
        return false;

    char serial[kDeviceInfoSize] = {};
    char description[kDeviceInfoSize] = {};
    GetUsbDeviceInfo(serial, description);
    // The driver is not trusted to end the text inside the buffer.
    DeviceDescription =
        QByteArray(description, static_cast<qsizetype>(strnlen(description, kDeviceInfoSize)));
    const bool result = NamesReceiver(DeviceDescription);
    CloseUsbDevice();
    return result;
}

bool TWetterData::OpenReceiver()
{
    if (Open_USB_Device_By_Serial_Number(kReceiverSerialNumber) != 0)
        return false;

    PortSettings.BaudRate = 460800;
    PortSettings.DataBits = 8;
    PortSettings.StopBits = 0;
    PortSettings.Parity = 0;
    PortSettings.FlowControl = 512; // DTR/DSR handshake

    const bool configured = SetUsbBaudRate() == 0 && SetUsbDataCharacteristics() == 0 && SetUsbDtr() == 0 &&
                            SetUsbFlowControl() == 0 && SetUsbTimeouts(1000, 1000) == 0;
    if (!configured) {
        CloseUsbDevice();
        return false;
    }
    return true;
}

bool TWetterData::CloseReceiver()
{
    return CloseUsbDevice() == 0;
}

int TWetterData::QueuedByteCount()
{
    if (GetUsbQueueStatus() != 0)
        return -1;
    return static_cast<int>(std::min<quint32>(QueuedBytes, INT_MAX));
}

bool TWetterData::StartBulkCommand(quint8 command)
{
    if (!OpenReceiver())
        return false;
    PurgeUsbTx();
    SetUsbTimeouts(kBulkFirstTimeoutMs, kBulkWriteTimeoutMs);
    TransmitBuffer[0] = command;
    if (WriteUsbDevice(1) != 1) {
        CloseReceiver();
        return false;
    }
    return true;
}
