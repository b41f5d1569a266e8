#include "receiver/drivers/FtdiDriver.h"

#include "platform/Clock.h"

#include <ftdi.h>

#include <algorithm>
#include <cstring>

namespace {
using namespace UsbStatus;

constexpr int kStringSize = 101;
constexpr int kFetchChunk = 4096;
constexpr int kIdlePollMs = 1;

// libusb takes 0 as "wait for ever"; the line's time-outs never mean that.
int UsbTimeout(quint32 ms)
{
    return static_cast<int>(std::clamp<quint32>(ms, 1, 600000));
}
} // namespace

FtdiDriver::~FtdiDriver()
{
    Release();
}

void FtdiDriver::Release()
{
    if (!ftdi_)
        return;
    ftdi_usb_close(ftdi_);
    ftdi_free(ftdi_);
    ftdi_ = nullptr;
    pending_.clear();
}

bool FtdiDriver::Usable(quint32 handle) const
{
    return ftdi_ && handle == handle_;
}

int FtdiDriver::OpenBySerialNumber(const char* serial, quint32* handle)
{
    if (ftdi_)
        return kDeviceNotOpened; // one channel at a time
    if (!serial)
        return kInvalidParameter;
    ftdi_context* ftdi = ftdi_new();
    if (!ftdi)
        return kDeviceNotFound; // no USB at all

    ftdi_device_list* devices = nullptr;
    bool opened = false;
    char description[kStringSize] = {};
    if (ftdi_usb_find_all(ftdi, &devices, 0, 0) > 0) {
        for (ftdi_device_list* d = devices; d && !opened; d = d->next) {
            char found[kStringSize] = {};
            std::memset(description, 0, sizeof description);
            if (ftdi_usb_get_strings2(ftdi, d->dev, nullptr, 0, description, kStringSize - 1, found,
                                      kStringSize - 1) < 0)
                continue;
            if (std::strcmp(found, serial) != 0)
                continue;
            opened = ftdi_usb_open_dev(ftdi, d->dev) == 0;
        }
    }
    if (devices)
        ftdi_list_free(&devices);
    if (!opened) {
        ftdi_free(ftdi);
        return kDeviceNotFound;
    }

    ftdi_ = ftdi;
    serial_ = serial;
    description_ = QByteArray(description, static_cast<qsizetype>(strnlen(description, kStringSize)));
    pending_.clear();
    readTimeoutMs_ = writeTimeoutMs_ = 1000;
    ftdi_->usb_read_timeout = UsbTimeout(readTimeoutMs_);
    ftdi_->usb_write_timeout = UsbTimeout(writeTimeoutMs_);
    handle_ = nextHandle_++;
    if (handle)
        *handle = handle_;
    return kOk;
}

int FtdiDriver::Close(quint32 handle)
{
    if (!Usable(handle))
        return kInvalidHandle;
    Release();
    return kOk;
}

bool FtdiDriver::Fetch(int wanted)
{
    unsigned char chunk[kFetchChunk];
    const int n = ftdi_read_data(ftdi_, chunk, std::clamp(wanted, 1, kFetchChunk));
    if (n < 0)
        return false;
    pending_.append(reinterpret_cast<const char*>(chunk), n);
    return true;
}

int FtdiDriver::Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered)
{
    if (delivered)
        *delivered = 0;
    if (!Usable(handle))
        return kInvalidHandle;
    Clock& clock = TheClock();
    const qint64 deadline = clock.NowMs() + readTimeoutMs_;
    int status = kOk;
    while (static_cast<quint32>(pending_.size()) < count) {
        const qsizetype before = pending_.size();
        if (!Fetch(static_cast<int>(count - static_cast<quint32>(pending_.size())))) {
            status = kIoError;
            break;
        }
        if (clock.NowMs() >= deadline)
            break;
        if (pending_.size() == before)
            clock.Sleep(kIdlePollMs);
    }
    const quint32 n = std::min<quint32>(count, static_cast<quint32>(pending_.size()));
    std::memcpy(buffer, pending_.constData(), n);
    pending_.remove(0, n);
    if (delivered)
        *delivered = n;
    return status;
}

int FtdiDriver::Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written)
{
    if (written)
        *written = 0;
    if (!Usable(handle))
        return kInvalidHandle;
    const int n = ftdi_write_data(ftdi_, buffer, static_cast<int>(count));
    if (n < 0)
        return kIoError;
    if (written)
        *written = static_cast<quint32>(n);
    return kOk;
}

int FtdiDriver::SetBaudRate(quint32 handle, quint32 baud)
{
    if (!Usable(handle))
        return kInvalidHandle;
    return ftdi_set_baudrate(ftdi_, static_cast<int>(baud)) == 0 ? kOk : kIoError;
}

int FtdiDriver::SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity)
{
    if (!Usable(handle))
        return kInvalidHandle;
    if ((dataBits != 7 && dataBits != 8) || stopBits > 2 || parity > 4)
        return kInvalidParameter;
    // The vendor's codes: stop bits 0 = 1, 1 = 1.5, 2 = 2; parity none, odd,
    // even, mark, space.
    static const ftdi_stopbits_type stops[] = {STOP_BIT_1, STOP_BIT_15, STOP_BIT_2};
    static const ftdi_parity_type parities[] = {NONE, ODD, EVEN, MARK, SPACE};
    const int rc =
        ftdi_set_line_property(ftdi_, dataBits == 8 ? BITS_8 : BITS_7, stops[stopBits], parities[parity]);
    return rc == 0 ? kOk : kIoError;
}

int FtdiDriver::SetFlowControl(quint32 handle, quint16 flow, quint8 xon, quint8 xoff)
{
    if (!Usable(handle))
        return kInvalidHandle;
    int rc = 0;
    switch (flow) {
    case 0x0000:
        rc = ftdi_setflowctrl(ftdi_, SIO_DISABLE_FLOW_CTRL);
        break;
    case 0x0100:
        rc = ftdi_setflowctrl(ftdi_, SIO_RTS_CTS_HS);
        break;
    case 0x0200:
        rc = ftdi_setflowctrl(ftdi_, SIO_DTR_DSR_HS);
        break;
    case 0x0400:
        rc = ftdi_setflowctrl_xonxoff(ftdi_, xon, xoff);
        break;
    default:
        return kInvalidParameter;
    }
    return rc == 0 ? kOk : kIoError;
}

int FtdiDriver::SetDtr(quint32 handle)
{
    if (!Usable(handle))
        return kInvalidHandle;
    return ftdi_setdtr(ftdi_, 1) == 0 ? kOk : kIoError;
}

int FtdiDriver::Purge(quint32 handle, quint32 mask)
{
    if (!Usable(handle))
        return kInvalidHandle;
    int rc = 0;
    if (mask & 2)
        rc |= ftdi_tcoflush(ftdi_);
    if (mask & 1) {
        pending_.clear();
        rc |= ftdi_tciflush(ftdi_);
    }
    return rc == 0 ? kOk : kIoError;
}

int FtdiDriver::SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs)
{
    if (!Usable(handle))
        return kInvalidHandle;
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    ftdi_->usb_read_timeout = UsbTimeout(readMs);
    ftdi_->usb_write_timeout = UsbTimeout(writeMs);
    return kOk;
}

int FtdiDriver::GetQueueStatus(quint32 handle, quint32* count)
{
    if (!Usable(handle))
        return kInvalidHandle;
    if (!Fetch(kFetchChunk))
        return kIoError;
    if (count)
        *count = static_cast<quint32>(pending_.size());
    return kOk;
}

int FtdiDriver::GetDeviceInfo(quint32 handle, char* serial, char* description)
{
    if (!Usable(handle))
        return kInvalidHandle;
    CopyZeroTerminated(serial, serial_);
    CopyZeroTerminated(description, description_);
    return kOk;
}
