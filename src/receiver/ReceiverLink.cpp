// The channel operations every receiver command rests on, and the one
// exchange they all use.
#include "receiver/ReceiverLink.h"

#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/ReceiverProtocol.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// The longest the window goes without handling its events while the link
// waits for the receiver.
constexpr int kWaitSliceMs = 20;
constexpr int kOpenAttempts = 3;
constexpr int kOpenRetryPauseMs = 33;

// The description names the receiver in Windows-1252 bytes; "\xE4" is the
// single byte of the umlaut, so the UTF-8 form does not match.
bool NamesReceiver(const QByteArray& description)
{
    return description.contains("ORVEKAN") || description.contains("Wetterempf\xE4nger");
}
} // namespace

ReceiverLink::ReceiverLink() : chunk_(new quint8[kUsbBufferSize]) {}

ReceiverLink::~ReceiverLink() = default;

bool ReceiverLink::Detect(QByteArray& description)
{
    if (Busy())
        return false;
    bool opened = false;
    {
        // The pauses between attempts run the window's events: without a
        // receiver this happens at every tick. Busy meanwhile, so nothing
        // else starts on the channel.
        BusyScope busy(*this);
        for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
            opened = Open_USB_Device_By_Serial_Number(kReceiverSerialNumber) == 0;
            if (!opened)
                Pause(kOpenRetryPauseMs, pump_);
        }
    }
    if (!opened)
        return false;

    char serial[kDeviceInfoSize] = {};
    char text[kDeviceInfoSize] = {};
    GetUsbDeviceInfo(serial, text);
    // The driver is not trusted to end the text inside the buffer.
    description = QByteArray(text, static_cast<qsizetype>(strnlen(text, kDeviceInfoSize)));
    const bool result = NamesReceiver(description);
    CloseUsbDevice();
    return result;
}

bool ReceiverLink::Open()
{
    if (Busy())
        return false;
    if (Open_USB_Device_By_Serial_Number(kReceiverSerialNumber) != 0)
        return false;

    PortSettings.BaudRate = 460800;
    PortSettings.DataBits = 8;
    PortSettings.StopBits = 0;
    PortSettings.Parity = 0;
    PortSettings.FlowControl = 512; // DTR/DSR handshake

    const bool configured = SetUsbBaudRate() == 0 && SetUsbDataCharacteristics() == 0 && SetUsbDtr() == 0 &&
                            SetUsbFlowControl() == 0 && SetUsbTimeouts(kOpenTimeoutMs, kOpenTimeoutMs) == 0;
    if (!configured) {
        CloseUsbDevice();
        return false;
    }
    return true;
}

bool ReceiverLink::Close()
{
    return CloseUsbDevice() == 0;
}

int ReceiverLink::QueuedByteCount()
{
    if (GetUsbQueueStatus() != 0)
        return -1;
    return static_cast<int>(std::min<quint32>(QueuedBytes, INT_MAX));
}

LinkStart ReceiverLink::Begin(const LinkRequest& request, bool* closedAfterShortWrite)
{
    if (Busy())
        return LinkStart::NoChannel; // another command holds the channel
    if (request.framing != Framing::Held && !Open())
        return LinkStart::NoChannel;
    if (request.framing == Framing::Short) {
        PurgeUsbTx();
        SetUsbTimeouts(kShortReplyTimeoutMs, kShortReplyTimeoutMs);
    } else if (request.framing == Framing::Bulk) {
        PurgeUsbTx();
        SetUsbTimeouts(kBulkFirstTimeoutMs, kBulkWriteTimeoutMs);
    }
    const int count = static_cast<int>(std::min<qsizetype>(request.bytes.size(), kUsbBufferSize));
    std::memcpy(TransmitBuffer, request.bytes.constData(), static_cast<size_t>(count));
    if (WriteUsbDevice(count) != count) {
        const bool closed = Close();
        if (closedAfterShortWrite)
            *closedAfterShortWrite = closed;
        return LinkStart::NotSent;
    }
    return LinkStart::Sent;
}

LinkReply ReceiverLink::Exchange(const LinkRequest& request)
{
    LinkReply reply;
    // Not sent: closed already (or never opened), and closed tells how.
    if (Begin(request, &reply.closed) != LinkStart::Sent)
        return reply;
    reply.sent = true;
    // With a pump the window's events run while the receiver answers; the
    // link is busy meanwhile, so nothing else starts on the channel.
    EventPump* const pump = pump_;
    BusyScope busy(*this);
    if (request.pauseMs > 0) {
        if (pump)
            Pause(request.pauseMs, pump);
        else
            TheClock().Sleep(request.pauseMs);
    }
    if (request.purgeAfterPause)
        PurgeUsbTx();
    if (request.replyLength > 0) {
        int length = request.replyLength;
        if (pump) {
            // Wait for the reply here, in slices, rather than in the driver's read.
            const qint64 deadline = TheClock().NowMs() + kShortReplyTimeoutMs;
            int waiting = QueuedByteCount();
            while (waiting >= 0 && waiting < length && TheClock().NowMs() < deadline) {
                pump->ProcessPendingEvents();
                TheClock().Sleep(
                    static_cast<int>(std::min<qint64>(deadline - TheClock().NowMs(), kWaitSliceMs)));
                waiting = QueuedByteCount();
            }
            if (waiting >= 0)
                length = std::min(waiting, length); // only what came: the read returns at once
        }
        const int delivered = length > 0 ? ReadUsbDevice(length) : 0;
        reply.bytes = QByteArray(reinterpret_cast<const char*>(ReceiveBuffer), std::max(delivered, 0));
    }
    if (request.framing != Framing::Held)
        reply.closed = Close();
    return reply;
}

void ReceiverLink::Pause(int ms, EventPump* pump)
{
    const qint64 end = TheClock().NowMs() + ms;
    for (qint64 left = ms; left > 0; left = end - TheClock().NowMs()) {
        if (pump)
            pump->ProcessPendingEvents();
        TheClock().Sleep(static_cast<int>(std::min<qint64>(left, kWaitSliceMs)));
    }
}

int ReceiverLink::AwaitBytes(qint64 deadline, EventPump* pump)
{
    for (;;) {
        const int waiting = QueuedByteCount();
        if (waiting != 0)
            return waiting;
        const qint64 left = deadline - TheClock().NowMs();
        if (left <= 0)
            return 0;
        if (pump)
            pump->ProcessPendingEvents();
        TheClock().Sleep(static_cast<int>(std::min<qint64>(left, kWaitSliceMs)));
    }
}

int ReceiverLink::TakeWaiting(int waiting, int offset, int count)
{
    // Only what has arrived: the read returns at once.
    const int delivered = ReadUsbDevice(std::min(waiting, count - offset));
    std::memcpy(chunk_.get() + offset, ReceiveBuffer, static_cast<size_t>(std::max(delivered, 0)));
    return std::max(delivered, 0);
}

int ReceiverLink::ReadChunk(int count, int timeoutMs, EventPump* pump)
{
    return ReadWhileArriving(count, timeoutMs, std::nullopt, pump, nullptr);
}

int ReceiverLink::ReadUntilSilent(int count, int firstMs, int silenceMs, EventPump* pump,
                                  const std::function<void(int)>& progress)
{
    return ReadWhileArriving(count, firstMs, silenceMs, pump, progress);
}

int ReceiverLink::ReadWhileArriving(int count, int firstMs, std::optional<int> silenceMs, EventPump* pump,
                                    const std::function<void(int)>& progress)
{
    count = std::clamp(count, 0, kUsbBufferSize);
    qint64 deadline = TheClock().NowMs() + firstMs;
    int total = 0;
    while (total < count) {
        const int waiting = AwaitBytes(deadline, pump);
        if (waiting <= 0)
            break;
        const int delivered = TakeWaiting(waiting, total, count);
        if (delivered == 0)
            break;
        total += delivered;
        if (progress)
            progress(total);
        if (silenceMs)
            deadline = TheClock().NowMs() + *silenceMs;
    }
    return total;
}

void ReceiverLink::UseChunkTimeouts()
{
    SetUsbTimeouts(kBulkChunkTimeoutMs, kBulkWriteTimeoutMs);
}
