/*
 * Implements UsbDriver over FtdiCalls for one converter at a time, found by its USB serial number.
 * Opening searches the bus, opens the first converter whose serial matches and can be opened, and
 * keeps its product string as Windows-1252 text. Each open hands out a fresh handle, and every
 * other call checks against it. Since libftdi1 reads return whatever has arrived, received bytes
 * collect in pending_: Read polls until the count is there or the read timeout has passed on the
 * clock, and GetQueueStatus fetches before it counts.
 */
#include "receiver/drivers/FtdiDriver.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {
using namespace UsbStatus;

constexpr int kStringSize = 101;
// The most one Fetch asks of libftdi1; also the size of its stack buffer.
constexpr int kFetchChunk = 4096;
// Sleep between polls that brought nothing, so a waiting Read does not spin.
constexpr int kIdlePollMs = 1;

// libusb takes 0 as "wait for ever"; the line's time-outs never mean that.
int UsbTimeout(quint32 ms)
{
    // A timeout of 0 becomes 1 ms, and 1000 stays 1000. The upper bound of 600000 ms keeps any
    // quint32 within int.
    return static_cast<int>(std::clamp<quint32>(ms, 1, 600000));
}
} // namespace

QByteArray UsbStringDescriptorToAnsi(const QByteArray& descriptor)
{
    constexpr int kStringDescriptorType = 3;
    if (descriptor.size() < 2 || static_cast<quint8>(descriptor[1]) != kStringDescriptorType)
        return {};
    // Takes the smaller of the declared length and the bytes present, so a short buffer is never
    // overrun. A descriptor declaring 10 but holding 6 bytes reads the units at 2–3 and 4–5.
    const int length = std::min<int>(static_cast<quint8>(descriptor[0]), static_cast<int>(descriptor.size()));
    QString text;
    // i + 1 < length reads only whole pairs; an odd trailing byte is ignored.
    for (int i = 2; i + 1 < length; i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<quint8>(descriptor[i]) |
                                                    static_cast<quint8>(descriptor[i + 1]) << 8);
        if (unit == 0)
            break; // padding some devices send
        text.append(QChar(unit));
    }
    return ToAnsi(text);
}

FtdiDriver::FtdiDriver() : FtdiDriver(MakeLibFtdiCalls()) {}

FtdiDriver::FtdiDriver(std::unique_ptr<FtdiCalls> calls) : calls_(std::move(calls)) {}

FtdiDriver::~FtdiDriver()
{
    Release();
}

void FtdiDriver::Release()
{
    if (!open_)
        return;
    calls_->Close();
    open_ = false;
    // Bytes left from this channel must not appear in the next one's reads.
    pending_.clear();
}

bool FtdiDriver::Usable(quint32 handle) const
{
    return open_ && handle == handle_;
}

int FtdiDriver::OpenBySerialNumber(const char* serial, quint32* handle)
{
    if (open_)
        return kDeviceNotOpened; // one channel at a time
    if (!serial)
        return kInvalidParameter;

    QList<FtdiCalls::UsbStrings> found;
    bool opened = false;
    QByteArray descriptor;
    if (calls_->FindConverters(found) > 0) {
        for (int i = 0; i < found.size() && !opened; ++i) {
            // A match whose Open fails lets the loop try a later converter with the same serial.
            // descriptor holds the last one tried.
            if (found[i].Serial != serial)
                continue;
            opened = calls_->Open(i) == 0;
            descriptor = found[i].ProductDescriptor;
        }
    }
    if (!opened) {
        // Frees the context the search made, so a failed open leaves nothing behind.
        calls_->Close();
        return kDeviceNotFound;
    }

    open_ = true;
    serial_ = serial;
    description_ = UsbStringDescriptorToAnsi(descriptor);
    pending_.clear();
    // The same 1000 ms that kOpenTimeoutMs gives a fresh channel.
    readTimeoutMs_ = writeTimeoutMs_ = 1000;
    calls_->SetUsbTimeouts(UsbTimeout(readTimeoutMs_), UsbTimeout(writeTimeoutMs_));
    // Handles grow with every open, so a handle from an earlier open fails Usable after a reopen.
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
    // Asks for at least 1 byte even when wanted is 0 or less. Getting nothing still counts as
    // success.
    const int n = calls_->ReadData(chunk, std::clamp(wanted, 1, kFetchChunk));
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
    // pending_ may already hold the count from an earlier GetQueueStatus, and then nothing is
    // fetched.
    while (static_cast<quint32>(pending_.size()) < count) {
        const qsizetype before = pending_.size();
        if (!Fetch(static_cast<int>(count - static_cast<quint32>(pending_.size())))) {
            status = kIoError;
            break;
        }
        // Checked after the fetch, so even an expired deadline gets one fetch.
        if (clock.NowMs() >= deadline)
            break;
        // Sleeps only when nothing new came, so a flowing transfer is not slowed.
        if (pending_.size() == before)
            clock.Sleep(kIdlePollMs);
    }
    // Hands over what is there, even after a timeout or an I/O error. With count 10 and 4 bytes
    // pending at the deadline, 4 are delivered with kOk, and the other 6 are not waited for.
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
    // One write with no loop: a short count still returns kOk, with written telling how many bytes
    // went.
    const int n = calls_->WriteData(buffer, static_cast<int>(count));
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
    return calls_->SetBaudRate(static_cast<int>(baud)) == 0 ? kOk : kIoError;
}

int FtdiDriver::SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity)
{
    if (!Usable(handle))
        return kInvalidHandle;
    // These bounds keep stopBits and parity within the two tables below.
    if ((dataBits != 7 && dataBits != 8) || stopBits > 2 || parity > 4)
        return kInvalidParameter;
    // The vendor's codes: stop bits 0 = 1, 1 = 1.5, 2 = 2; parity none, odd,
    // even, mark, space.
    static const ftdi_stopbits_type stops[] = {STOP_BIT_1, STOP_BIT_15, STOP_BIT_2};
    static const ftdi_parity_type parities[] = {NONE, ODD, EVEN, MARK, SPACE};
    const int rc =
        calls_->SetLineProperty(dataBits == 8 ? BITS_8 : BITS_7, stops[stopBits], parities[parity]);
    return rc == 0 ? kOk : kIoError;
}

int FtdiDriver::SetFlowControl(quint32 handle, quint16 flow, quint8 xon, quint8 xoff)
{
    if (!Usable(handle))
        return kInvalidHandle;
    int rc = 0;
    switch (flow) {
    case 0x0000:
        rc = calls_->SetFlowControl(SIO_DISABLE_FLOW_CTRL);
        break;
    case 0x0100:
        rc = calls_->SetFlowControl(SIO_RTS_CTS_HS);
        break;
    case 0x0200:
        rc = calls_->SetFlowControl(SIO_DTR_DSR_HS);
        break;
    case 0x0400:
        rc = calls_->SetFlowControlXonXoff(xon, xoff);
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
    return calls_->SetDtr(1) == 0 ? kOk : kIoError;
}

int FtdiDriver::Purge(quint32 handle, quint32 mask)
{
    if (!Usable(handle))
        return kInvalidHandle;
    int rc = 0;
    // Bit 2 is the transmit side and bit 1 the receive side. Any failing purge makes rc nonzero.
    if (mask & 2)
        rc |= calls_->PurgeTransmit();
    if (mask & 1) {
        // Bytes already moved into pending_ would outlive a purge on the converter alone.
        pending_.clear();
        rc |= calls_->PurgeReceive();
    }
    return rc == 0 ? kOk : kIoError;
}

int FtdiDriver::SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs)
{
    if (!Usable(handle))
        return kInvalidHandle;
    // Read's deadline uses the raw values; only libusb's copy is clamped. A read timeout of 0
    // gives Read a single fetch.
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    calls_->SetUsbTimeouts(UsbTimeout(readMs), UsbTimeout(writeMs));
    return kOk;
}

int FtdiDriver::GetQueueStatus(quint32 handle, quint32* count)
{
    if (!Usable(handle))
        return kInvalidHandle;
    // Fetches first, so the count includes what the converter holds and not only what earlier
    // reads left.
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
    // Both strings are the copies made at open; the device is not asked again.
    CopyZeroTerminated(serial, serial_);
    CopyZeroTerminated(description, description_);
    return kOk;
}
