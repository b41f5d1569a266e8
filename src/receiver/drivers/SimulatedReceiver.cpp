/*
 * Models the receiver behind a USB serial converter for tests and demos. The converter calls
 * (open, read, write, purge, time-outs) act on a model whose replies wait as timed bursts of bytes
 * on a virtual line. Written bytes go through HandleByte, which gathers a command's argument bytes
 * and runs Execute; Execute changes memory, live-stream or power state and queues answers through
 * Reply. Time comes only from the injected Clock: Update starts and finishes scheduled receptions,
 * and Read sleeps on that clock until the next byte, the next event or its deadline. Injected
 * faults reshape, delay or cut off what reaches the line.
 */
#include "receiver/drivers/SimulatedReceiver.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Statuses as the converter's library reports them.
constexpr int kOk = 0;
constexpr int kInvalidHandle = 1;
constexpr int kDeviceNotFound = 2;
constexpr int kDeviceNotOpened = 3;
constexpr int kIoError = 4;

// NextArrival and NextEvent return this when nothing is pending, so a Read then waits only until
// its deadline.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr qint64 kLateReplyMs = 5000; // past the longest time-out of the protocol
// CopyZeroTerminated writes at most this many bytes into each target, the last being the
// terminator.
constexpr int kDeviceInfoSize = 101;

void CopyZeroTerminated(char* target, const QByteArray& text)
{
    // Longer text is cut: a 150-byte description becomes its first 100 bytes plus '\0'.
    const qsizetype n = std::min<qsizetype>(text.size(), kDeviceInfoSize - 1);
    std::memcpy(target, text.constData(), static_cast<size_t>(n));
    target[n] = '\0';
}
} // namespace

const QByteArray SimulatedReceiver::kReceiverDescription = "ORVEKAN Nimbolo Wetterempf\xE4nger";
const QByteArray SimulatedReceiver::kForeignDescription = "USB Serial Converter";
const QByteArray SimulatedReceiver::kUtf8Description = "Nimbolo Wetterempf\xC3\xA4nger";

// The seed feeds random_, which picks the demo bulletins and how long each is on the air.
SimulatedReceiver::SimulatedReceiver(Clock& clock, quint32 seed) : clock_(clock), random_(seed) {}

// --- bursts

qsizetype SimulatedReceiver::Burst::Arrived(double now) const
{
    // Bytes of the burst on the line by now, counted from startMs; a rate of zero or less makes
    // the whole burst arrive at startMs.
    if (now < startMs)
        return 0;
    if (bytesPerMs <= 0)
        return data.size();
    // The small epsilon keeps an exact product from rounding down. Example: startMs 100, 2
    // bytes/ms, now 103.5 gives floor(7.0) = 7 bytes, capped at data.size().
    const double n = std::floor((now - startMs) * bytesPerMs + 1e-9);
    return static_cast<qsizetype>(std::min<double>(n, static_cast<double>(data.size())));
}

double SimulatedReceiver::Burst::TimeOf(qsizetype count) const
{
    // The inverse of Arrived: the time the count-th byte is on the line. Example: startMs 100, 2
    // bytes/ms, count 3 gives 101.5.
    if (bytesPerMs <= 0 || count <= 0)
        return startMs;
    return startMs + static_cast<double>(count) / bytesPerMs;
}

double SimulatedReceiver::Now() const
{
    return static_cast<double>(clock_.NowMs());
}

qsizetype SimulatedReceiver::Available(double now) const
{
    qsizetype n = 0;
    // Arrived but not yet taken, over all bursts; an unplug budget caps it at what will still be
    // delivered before the receiver drops out.
    for (const Burst& b : out_)
        n += b.Arrived(now) - b.taken;
    if (unplugBudget_ >= 0)
        n = std::min<qsizetype>(n, unplugBudget_);
    return n;
}

double SimulatedReceiver::NextArrival() const
{
    // Only the first unfinished burst matters: Reply and QueueLive start each burst no earlier
    // than the end of the one before, so its next byte comes first.
    for (const Burst& b : out_)
        if (b.taken < b.data.size())
            return b.TimeOf(b.taken + 1);
    return kNever;
}

double SimulatedReceiver::NextEvent() const
{
    double next = kNever;
    // A started reception's next event is its end, one not yet started its start.
    for (const Reception& r : receptions_)
        next = std::min(next, static_cast<double>(r.started ? r.endMs : r.startMs));
    return next;
}

qsizetype SimulatedReceiver::Take(quint8* buffer, qsizetype count, double now)
{
    qsizetype done = 0;
    // Bursts are read in order, and the loop stops at one not fully arrived, so no later burst is
    // read ahead of an earlier one's remaining bytes.
    while (done < count && !out_.empty()) {
        Burst& b = out_.front();
        qsizetype ready = b.Arrived(now) - b.taken;
        if (unplugBudget_ >= 0)
            ready = std::min<qsizetype>(ready, unplugBudget_);
        const qsizetype n = std::min(ready, count - done);
        std::memcpy(buffer + done, b.data.constData() + b.taken, static_cast<size_t>(n));
        b.taken += n;
        done += n;
        // The budget counts down the bytes delivered; at zero the receiver is gone: not present,
        // nothing left on the line, budget off. Example: budget 5 and a read of 8 with 10 bytes
        // ready delivers 5, then present_ is false.
        if (unplugBudget_ >= 0) {
            unplugBudget_ -= n;
            if (unplugBudget_ == 0) {
                present_ = false;
                unplugBudget_ = -1;
                out_.clear();
                break;
            }
        }
        if (b.taken < b.data.size())
            break; // the rest is still on the line
        out_.pop_front();
    }
    return done;
}

void SimulatedReceiver::Reply(QByteArray bytes, int extraDelayMs)
{
    // An empty reply queues nothing.
    if (bytes.isEmpty())
        return;
    // Faults shape every reply: WrongFirstByte overwrites the first byte, ShortReply drops the
    // last; a one-byte reply so shortened is not sent at all.
    if (wrongFirstByte_ >= 0)
        bytes[0] = static_cast<char>(wrongFirstByte_);
    if (shortReplies_)
        bytes.chop(1);
    if (bytes.isEmpty())
        return;
    Burst b;
    b.data = bytes;
    // A reply starts after the latency plus any confirm delay, and never before the previous burst
    // has finished.
    b.startMs = Now() + latencyMs_ + extraDelayMs;
    if (!out_.empty())
        b.startMs = std::max(b.startMs, out_.back().EndMs());
    // Unpaced replies arrive whole at startMs, paced ones at the line rate.
    b.bytesPerMs = paced_ ? kLineBytesPerMs : 0;
    out_.push_back(b);
}

void SimulatedReceiver::QueueLive(const QByteArray& bytes, double charsPerSecond, double startMs)
{
    if (bytes.isEmpty())
        return;
    Burst b;
    b.data = bytes;
    b.startMs = startMs;
    if (!out_.empty())
        b.startMs = std::max(b.startMs, out_.back().EndMs());
    // The rate comes in characters per second and is kept per millisecond; the live mark lets
    // StopLive cut these bursts.
    b.bytesPerMs = charsPerSecond / 1000.0;
    b.live = true;
    out_.push_back(b);
}

// The stream stops; what already went over the line stays readable.
void SimulatedReceiver::StopLive()
{
    liveOn_ = false;
    const double now = Now();
    for (auto it = out_.begin(); it != out_.end();) {
        if (it->live) {
            // Keeps what had arrived by now and drops the rest; a burst then fully read is
            // removed, one partly read stays for Read.
            it->data.truncate(it->Arrived(now));
            if (it->taken >= it->data.size()) {
                it = out_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// --- time-driven events

void SimulatedReceiver::Update()
{
    // Read, Write, QueuedNow and OpenBySerialNumber call this first, so receptions that began or
    // ended by now are in effect before anything is answered.
    const qint64 now = clock_.NowMs();
    for (auto it = receptions_.begin(); it != receptions_.end();) {
        Reception& r = *it;
        // On its start a bulletin's heading becomes what 'K' reports, and with the live stream on
        // its text is queued at teleprinter speed from its start time.
        if (!r.started && now >= r.startMs) {
            r.started = true;
            heading_ = HeadingOf(r.message);
            if (liveOn_)
                QueueLive(LiveTextOf(r, r.startMs), kTeleprinterCharsPerSecond,
                          static_cast<double>(r.startMs));
        }
        // The message is copied before erase since r refers into the container; at the end the
        // bulletin goes into memory and sets the new-message flag, and in demo mode the next one
        // is scheduled from now.
        if (r.started && now >= r.endMs) {
            const QByteArray message = r.message;
            it = receptions_.erase(it);
            heading_.clear();
            ReceiveMessage(message);
            if (demo_)
                ScheduleNextDemoBroadcast(now);
            continue;
        }
        ++it;
    }
}

void SimulatedReceiver::ScheduleReception(const QByteArray& message, qint64 startMs, qint64 durationMs)
{
    // Stored in wire form; a negative duration becomes zero, so Update starts and ends such a
    // bulletin in one pass.
    Reception r{WireForm(message), startMs, startMs + std::max<qint64>(durationMs, 0)};
    receptions_.push_back(r);
}

void SimulatedReceiver::StartDemoBroadcasts(const QDateTime& startUtc)
{
    demo_ = true;
    // The demo draws from a copy of memory as it is now; later changes to memory leave the stock
    // alone.
    demoStock_ = messages_;
    demoStartUtc_ = startUtc;
    demoStartMs_ = clock_.NowMs();
    ScheduleNextDemoBroadcast(demoStartMs_);
}

QByteArray SimulatedReceiver::Restamp(const QByteArray& message, int serial, const QDateTime& utc)
{
    QList<QByteArray> lines = WireForm(message).split('\n');
    for (QByteArray& line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    if (!lines.isEmpty() && lines[0].startsWith("ZCZC "))
        lines[0] = "ZCZC " + QByteArray::number(serial);
    if (lines.size() > 1) {
        QList<QByteArray> groups = lines[1].split(' ');
        if (groups.size() >= 3 && groups[2].size() == 6 &&
            std::all_of(groups[2].cbegin(), groups[2].cend(), [](char c) { return c >= '0' && c <= '9'; })) {
            groups[2] = utc.toString(QStringLiteral("ddHHmm")).toLatin1();
            lines[1] = groups.join(' ');
        }
    }
    return lines.join("\r\n");
}

void SimulatedReceiver::ScheduleNextDemoBroadcast(qint64 afterMs)
{
    if (demoStock_.isEmpty())
        return;
    QByteArray message = demoStock_.at(random_.bounded(static_cast<int>(demoStock_.size())));
    // One bulletin after the other, each on the air for 20 to 40 s.
    const qint64 duration = 20000 + random_.bounded(20001);
    if (demoStartUtc_.isValid()) {
        // The stamp is the broadcast's end in UTC: demo start plus clock time elapsed to afterMs +
        // duration. Example: demoStartMs_ 0, afterMs 30000, duration 25000 gives startUtc + 55 s.
        const QDateTime end = demoStartUtc_.addMSecs(afterMs + duration - demoStartMs_);
        message = Restamp(message, demoSerial_++, end);
    }
    ScheduleReception(message, afterMs, duration);
}

// The part of a bulletin a teleprinter gets through from fromMs to the end of
// its reception.
QByteArray SimulatedReceiver::LiveTextOf(const Reception& r, qint64 fromMs)
{
    // The position in the text grows with time since the start at teleprinter speed; the appended
    // CRLF ends the text on a line break, and a reception too short for the whole text yields only
    // what fits before endMs.
    const QByteArray wire = r.message + "\r\n";
    const auto charsAt = [&](qint64 ms) {
        return static_cast<qsizetype>(static_cast<double>(ms - r.startMs) * kTeleprinterCharsPerSecond /
                                      1000.0);
    };
    const qsizetype from = charsAt(std::max(fromMs, r.startMs));
    const qsizetype to = std::min(charsAt(r.endMs), wire.size());
    return from < to ? wire.mid(from, to - from) : QByteArray();
}

QByteArray SimulatedReceiver::HeadingOf(const QByteArray& message)
{
    // The heading starts line 2 of a bulletin.
    const QList<QByteArray> lines = message.split('\n');
    if (lines.size() < 2)
        return {};
    return lines.at(1).trimmed().left(6);
}

// --- memory

QByteArray SimulatedReceiver::WireForm(const QByteArray& message)
{
    QByteArray text = message;
    // Any line ending becomes CRLF and end markers are dropped, so stored bulletins never hold the
    // marker MemoryImage and 'l' put after each.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace(static_cast<char>(kMessageEnd), QByteArray());
    // Trailing newlines go before the CRLF conversion, so no stored message ends on a line break.
    while (text.endsWith('\n'))
        text.chop(1);
    text.replace("\n", "\r\n");
    return text;
}

void SimulatedReceiver::SetMessages(const QList<QByteArray>& messages)
{
    // Replaces memory as a whole, then trims to the pages in use.
    messages_.clear();
    for (const QByteArray& m : messages)
        messages_.append(WireForm(m));
    TrimToMemory();
}

void SimulatedReceiver::AddMessage(const QByteArray& message)
{
    messages_.append(WireForm(message));
    TrimToMemory();
}

void SimulatedReceiver::ReceiveMessage(const QByteArray& message)
{
    AddMessage(message);
    // The flag answers 'n'; 'l', 'c' and 'u' clear it.
    newWaiting_ = true;
}

int SimulatedReceiver::LoadMessagesFromFolder(const QString& folder)
{
    const QDir dir(folder);
    // Only readable .txt files, in name order; unreadable and empty files are skipped and not
    // counted. They are added after the messages already there and trimmed afterwards, so the
    // count can exceed what memory keeps.
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    int count = 0;
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = WireForm(file.readAll());
        if (text.isEmpty())
            continue;
        messages_.append(text);
        ++count;
    }
    TrimToMemory();
    return count;
}

// The receiver keeps what fits into the memory in use; the oldest go first.
void SimulatedReceiver::TrimToMemory()
{
    // Each message takes its size plus one byte for its end marker, as in MemoryImage. Example:
    // room 256 with three 100-byte messages uses 303, so the first goes and 202 remain.
    const qint64 room = static_cast<qint64>(pagesInUse_) * kPageSize;
    qint64 used = 0;
    for (const QByteArray& m : messages_)
        used += m.size() + 1;
    while (!messages_.isEmpty() && used > room) {
        used -= messages_.first().size() + 1;
        messages_.removeFirst();
    }
}

QByteArray SimulatedReceiver::MemoryImage() const
{
    QByteArray image;
    // Oldest first, each followed by the end marker; this is what 'd' sends.
    for (const QByteArray& m : messages_) {
        image += m;
        image += static_cast<char>(kMessageEnd);
    }
    return image;
}

void SimulatedReceiver::SetMemorySize(int capacityPages, int pagesInUse)
{
    // 'm' sends capacity as two bytes, hence the 16-bit limit; pages in use never exceed capacity.
    capacityPages_ = std::clamp(capacityPages, 0, 0xFFFF);
    pagesInUse_ = std::clamp(pagesInUse, 0, capacityPages_);
    TrimToMemory();
}

// --- power

void SimulatedReceiver::SetPresent(bool present)
{
    // Plugging in again ends a switch-off; unplugging drops everything still on the line.
    present_ = present;
    if (present)
        switchedOff_ = false;
    else
        out_.clear();
}

void SimulatedReceiver::SetExternalPower()
{
    batteryReply_ = "0200";
}

void SimulatedReceiver::SetBatteryCharge(int percent)
{
    // The percentage is doubled and padded to three digits. Example: 45 gives "1" + "090" =
    // "1090".
    batteryReply_ = "1" + QByteArray::number(std::clamp(percent, 0, 100) * 2).rightJustified(3, '0');
}

void SimulatedReceiver::SetBatteryType(quint8 kind, quint16 value)
{
    batteryKind_ = kind;
    batteryValue_ = value;
}

void SimulatedReceiver::SetLiveStream(const QByteArray& bytes, double charsPerSecond)
{
    liveStream_ = bytes;
    livePerSecond_ = charsPerSecond;
}

void SimulatedReceiver::SetConfirmDelaysMs(int clearMs, int sizeMs)
{
    // Negative delays become zero.
    clearDelayMs_ = std::max(clearMs, 0);
    sizeDelayMs_ = std::max(sizeMs, 0);
}

// --- faults

void SimulatedReceiver::InjectFault(Fault fault, qint64 value)
{
    // value is read by UnplugAfterBytes (bytes before the unplug, negative as 0), WrongFirstByte
    // (its low byte, negative as '?') and LateReply (ms, negative as kLateReplyMs); the other
    // faults ignore it. Faults stay until ClearFaults or Fault::None.
    switch (fault) {
    case Fault::None:
        ClearFaults();
        break;
    case Fault::Absent:
        SetPresent(false);
        break;
    case Fault::UnplugAfterBytes:
        unplugBudget_ = std::max<qint64>(value, 0);
        break;
    case Fault::ShortReply:
        shortReplies_ = true;
        break;
    case Fault::WrongFirstByte:
        wrongFirstByte_ = value >= 0 ? static_cast<int>(value & 0xFF) : '?';
        break;
    case Fault::LateReply:
        latencyMs_ = static_cast<int>(value >= 0 ? value : kLateReplyMs);
        break;
    case Fault::NeverConfirm:
        neverConfirm_ = true;
        break;
    case Fault::ForeignDescription:
        description_ = kForeignDescription;
        break;
    case Fault::Utf8Description:
        description_ = kUtf8Description;
        break;
    }
}

void SimulatedReceiver::ClearFaults()
{
    // Also plugs the receiver back in, restores the usual description and sets the latency back to
    // 2 ms.
    present_ = true;
    switchedOff_ = false;
    unplugBudget_ = -1;
    shortReplies_ = false;
    wrongFirstByte_ = -1;
    latencyMs_ = 2;
    neverConfirm_ = false;
    description_ = kReceiverDescription;
}

// --- the converter's operations

bool SimulatedReceiver::Usable(quint32 handle) const
{
    // Each open hands out a new handle, so a handle from an earlier session fails here.
    return open_ && handle == handle_;
}

int SimulatedReceiver::OpenBySerialNumber(const char* serial, quint32* handle)
{
    // The attempt and the serial asked for are recorded even when the open fails.
    ++openAttempts_;
    lastSerial_ = serial ? QByteArray(serial) : QByteArray();
    Update();
    // An absent receiver or another serial number is not found; a second open during a session is
    // refused.
    if (!Present() || lastSerial_ != serial_)
        return kDeviceNotFound;
    if (open_)
        return kDeviceNotOpened; // one program, one channel
    open_ = true;
    handle_ = nextHandle_++;
    // A new session starts with no half-received command.
    pending_.clear();
    readTimeoutMs_ = 0; // reads return at once until the program sets a time-out
    writeTimeoutMs_ = 0;
    if (handle)
        *handle = handle_;
    ++opens_;
    return kOk;
}

int SimulatedReceiver::Close(quint32 handle)
{
    if (!Usable(handle))
        return kInvalidHandle;
    open_ = false;
    ++closes_;
    // Whatever the receiver still sends finds no open port.
    out_.clear();
    pending_.clear();
    return kOk;
}

int SimulatedReceiver::Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered)
{
    if (delivered)
        *delivered = 0;
    if (!Usable(handle))
        return kInvalidHandle;
    if (!present_)
        return kIoError;
    // The wait runs on the injected clock. A zero time-out, the state right after open, returns at
    // once with what has arrived.
    const double deadline = Now() + readTimeoutMs_;
    qsizetype done = 0;
    for (;;) {
        Update();
        done += Take(buffer + done, static_cast<qsizetype>(count) - done, Now());
        if (done == static_cast<qsizetype>(count) || !present_)
            break;
        const double now = Now();
        // When the next byte or event falls within the deadline the loop sleeps until it, so
        // receptions keep starting and ending during a long read; otherwise it sleeps out the
        // time-out, looks once more and returns.
        const double next = std::min(NextArrival(), NextEvent());
        if (next > deadline) {
            if (deadline > now)
                clock_.Sleep(static_cast<int>(std::ceil(deadline - now)));
            Update();
            done += Take(buffer + done, static_cast<qsizetype>(count) - done, Now());
            break;
        }
        // At least 1 ms, so each pass moves the clock on.
        clock_.Sleep(std::max(1, static_cast<int>(std::ceil(next - now))));
    }
    if (delivered)
        *delivered = static_cast<quint32>(done);
    // Bytes taken before an unplug are delivered, but the status is kIoError.
    return present_ ? kOk : kIoError;
}

int SimulatedReceiver::Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written)
{
    if (written)
        *written = 0;
    if (!Usable(handle))
        return kInvalidHandle;
    if (!present_)
        return kIoError;
    Update();
    // Every byte is logged in written_ and acted on at once; Write does not wait and always
    // reports all count bytes written.
    written_.append(reinterpret_cast<const char*>(buffer), count);
    for (quint32 i = 0; i < count; ++i)
        HandleByte(buffer[i]);
    if (written)
        *written = count;
    return kOk;
}

int SimulatedReceiver::SetBaudRate(quint32 handle, quint32)
{
    // Line settings are accepted and ignored; a bad handle and an absent receiver both give
    // kInvalidHandle.
    return Usable(handle) && present_ ? kOk : kInvalidHandle;
}

int SimulatedReceiver::SetDataCharacteristics(quint32 handle, quint8, quint8, quint8)
{
    return Usable(handle) && present_ ? kOk : kInvalidHandle;
}

int SimulatedReceiver::SetFlowControl(quint32 handle, quint16, quint8, quint8)
{
    return Usable(handle) && present_ ? kOk : kInvalidHandle;
}

int SimulatedReceiver::SetDtr(quint32 handle)
{
    return Usable(handle) && present_ ? kOk : kInvalidHandle;
}

int SimulatedReceiver::Purge(quint32 handle, quint32 mask)
{
    if (!Usable(handle) || !present_)
        return kInvalidHandle;
    // Written bytes reach the model at once, so the transmit side is always
    // empty; only a receive purge drops anything.
    if (mask & 1)
        out_.clear();
    return kOk;
}

int SimulatedReceiver::SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs)
{
    if (!Usable(handle) || !present_)
        return kInvalidHandle;
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    return kOk;
}

quint32 SimulatedReceiver::QueuedNow()
{
    // Update first, so bytes from a bulletin that began by now are counted.
    Update();
    return static_cast<quint32>(Available(Now()));
}

int SimulatedReceiver::GetQueueStatus(quint32 handle, quint32* count)
{
    if (!Usable(handle) || !present_)
        return kInvalidHandle;
    if (count)
        *count = QueuedNow();
    return kOk;
}

int SimulatedReceiver::GetDeviceInfo(quint32 handle, char* serial, char* description)
{
    if (!Usable(handle) || !present_)
        return kInvalidHandle;
    if (serial)
        CopyZeroTerminated(serial, serial_);
    if (description)
        CopyZeroTerminated(description, description_);
    return kOk;
}

// --- the command set

void SimulatedReceiver::HandleByte(quint8 byte)
{
    // Bytes gather in pending_ until the command in the first byte is complete.
    pending_.append(static_cast<char>(byte));
    const auto command = static_cast<quint8>(pending_.at(0));
    // 'S' takes one argument byte, 'u' two, every other command none. Example: 'u', 0x10, 0x02
    // runs 'u' with arg1 16 and arg2 2.
    const qsizetype needed = command == 'S' ? 2 : command == 'u' ? 3 : 1;
    if (pending_.size() < needed)
        return;
    const QByteArray complete = pending_;
    pending_.clear();
    Execute(command, needed > 1 ? static_cast<quint8>(complete.at(1)) : 0,
            needed > 2 ? static_cast<quint8>(complete.at(2)) : 0);
}

void SimulatedReceiver::Execute(quint8 command, quint8 arg1, quint8 arg2)
{
    switch (command) {
    case '1':
        // Switching on twice does nothing; the preset stream is queued once and then cleared.
        if (!liveOn_) {
            liveOn_ = true;
            QueueLive(liveStream_, livePerSecond_, Now());
            liveStream_.clear();
            // A bulletin already on the air goes on from where it is.
            const qint64 now = clock_.NowMs();
            for (const Reception& r : receptions_)
                if (r.started && r.endMs > now)
                    QueueLive(LiveTextOf(r, now), kTeleprinterCharsPerSecond, Now());
        }
        break;
    case '0':
        StopLive();
        break;
    // Arguments other than '1', '0' and '?' are ignored without a reply.
    case 'S':
        if (arg1 == '1')
            synopOption_ = true;
        else if (arg1 == '0')
            synopOption_ = false;
        else if (arg1 == '?')
            Reply(synopOption_ ? "1" : "0");
        break;
    case 'a':
        Reply(batteryReply_);
        break;
    case 'n':
        Reply(newWaiting_ ? "1" : "0");
        break;
    case 'K':
        // Cut or padded with NUL to exactly six bytes; between bulletins the heading is empty and
        // the reply is six NULs.
        Reply(heading_.left(6).leftJustified(6, '\0'));
        break;
    case 'o':
        Reply("o");
        switchedOff_ = true; // gone once this session ends
        break;
    case 'c':
        // With NeverConfirm there is neither a clear nor a reply, so the program waits for a
        // confirmation that never comes.
        if (neverConfirm_)
            break;
        messages_.clear();
        newWaiting_ = false;
        Reply("c", clearDelayMs_);
        break;
    case 'u':
        if (neverConfirm_)
            break;
        messages_.clear();
        newWaiting_ = false;
        // The new size is arg1 + 256 * arg2 pages, capped at capacity. Example: 16 and 2 give 528
        // pages.
        pagesInUse_ = std::min(arg1 + 256 * arg2, capacityPages_);
        Reply("u", sizeDelayMs_);
        break;
    case 'v':
        Reply(QByteArray(1, static_cast<char>(firmware_)));
        break;
    case 'm': {
        QByteArray reply("m");
        // After 'm', capacity then pages in use, each as two bytes, low byte first. Example: 528
        // pages gives 0x10, 0x02.
        reply.append(static_cast<char>(capacityPages_ & 0xFF));
        reply.append(static_cast<char>(capacityPages_ >> 8));
        reply.append(static_cast<char>(pagesInUse_ & 0xFF));
        reply.append(static_cast<char>(pagesInUse_ >> 8));
        Reply(reply);
        break;
    }
    case 'k': {
        QByteArray reply;
        reply.append(static_cast<char>(batteryKind_));
        reply.append(static_cast<char>(batteryValue_ & 0xFF));
        reply.append(static_cast<char>(batteryValue_ >> 8));
        Reply(reply);
        break;
    }
    case 'l':
        // The newest bulletin with its end marker; with none stored nothing is sent.
        if (!messages_.isEmpty()) {
            Reply(messages_.last() + static_cast<char>(kMessageEnd));
            newWaiting_ = false;
        }
        break;
    case 'd':
        Reply(MemoryImage());
        break;
    default:
        break; // the receiver ignores what it does not know
    }
}
