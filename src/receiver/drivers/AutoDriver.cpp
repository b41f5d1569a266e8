/*
 * Routes every UsbDriver call to one of two drivers it owns: the first given, tried first on each
 * open, and the second, used only when the first cannot open the serial number. OpenBySerialNumber
 * decides which driver is active, and every later call, Close included, goes to that driver until
 * the next open.
 */
#include "receiver/drivers/AutoDriver.h"

AutoDriver::AutoDriver(std::unique_ptr<UsbDriver> usb, std::unique_ptr<UsbDriver> serial)
    : usb_(std::move(usb)), serial_(std::move(serial)), active_(usb_.get())
{}

int AutoDriver::OpenBySerialNumber(const char* serial, quint32* handle)
{
    // Each open starts from the first driver again, so a device reached through the second last
    // time is tried through the first before falling back.
    active_ = usb_.get();
    if (usb_->OpenBySerialNumber(serial, handle) == 0)
        return 0;
    // Reached only when the first driver fails. The second driver's status is what the caller
    // sees, and when it fails too, active_ stays on the first driver.
    const int status = serial_->OpenBySerialNumber(serial, handle);
    if (status == 0)
        active_ = serial_.get();
    return status;
}

int AutoDriver::Close(quint32 handle)
{
    // Handles are each driver's own numbers, so a handle only means something to the driver that
    // gave it; Active() keeps that pairing.
    return Active().Close(handle);
}

int AutoDriver::Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered)
{
    return Active().Read(handle, buffer, count, delivered);
}

int AutoDriver::Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written)
{
    return Active().Write(handle, buffer, count, written);
}

int AutoDriver::SetBaudRate(quint32 handle, quint32 baud)
{
    return Active().SetBaudRate(handle, baud);
}

int AutoDriver::SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity)
{
    return Active().SetDataCharacteristics(handle, dataBits, stopBits, parity);
}

int AutoDriver::SetFlowControl(quint32 handle, quint16 flow, quint8 xon, quint8 xoff)
{
    return Active().SetFlowControl(handle, flow, xon, xoff);
}

int AutoDriver::SetDtr(quint32 handle)
{
    return Active().SetDtr(handle);
}

int AutoDriver::Purge(quint32 handle, quint32 mask)
{
    return Active().Purge(handle, mask);
}

int AutoDriver::SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs)
{
    return Active().SetTimeouts(handle, readMs, writeMs);
}

int AutoDriver::GetQueueStatus(quint32 handle, quint32* count)
{
    return Active().GetQueueStatus(handle, count);
}

int AutoDriver::GetDeviceInfo(quint32 handle, char* serial, char* description)
{
    return Active().GetDeviceInfo(handle, serial, description);
}
