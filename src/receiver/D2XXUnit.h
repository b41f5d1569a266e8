#pragma once

#include "receiver/UsbDriver.h"

#include <QByteArray>

// The one channel to the receiver's USB serial converter: its handle, port
// settings, the two transfer buffers and thin wrappers around the driver.
// Every wrapper returns the driver's status (0 = success), except the read and
// write wrappers, which return the byte count. Nothing here shows anything.

struct TPortSettings
{
    quint32 BaudRate = 0;
    quint8 DataBits = 0;
    quint8 StopBits = 0;
    quint8 Parity = 0;
    quint16 FlowControl = 0;
    quint8 XonChar = 17;
    quint8 XoffChar = 19;
};

inline constexpr int kUsbBufferSize = 65536;
inline constexpr char kReceiverSerialNumber[] = "QMXR7305";

extern quint32 UsbHandle;
extern TPortSettings PortSettings;
extern quint8 ReceiveBuffer[kUsbBufferSize];
extern quint8 TransmitBuffer[kUsbBufferSize];
extern char SerialNumberBuffer[50];
extern quint32 QueuedBytes;

// The driver behind the wrappers, chosen once at start (nullptr: no device).
void SetUsbDriver(UsbDriver* driver);
UsbDriver* CurrentUsbDriver();

int Open_USB_Device_By_Serial_Number(const QByteArray& serial);
int CloseUsbDevice();
int ReadUsbDevice(int count);  // into ReceiveBuffer; bytes delivered
int WriteUsbDevice(int count); // from TransmitBuffer; bytes written
int SetUsbBaudRate();
int SetUsbDataCharacteristics();
int SetUsbFlowControl();
int SetUsbDtr();
int PurgeUsbTx();
int SetUsbTimeouts(int readMs, int writeMs);
int GetUsbQueueStatus();
int GetUsbDeviceInfo(char* serial101, char* description101);
