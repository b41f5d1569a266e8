/*
 * Models the receiver as seen through the UsbDriver calls. Write passes each byte to HandleByte,
 * which gathers a command with its arguments and runs it in Execute; the replies are queued on
 * line_, and Read collects them over time. Before most operations, Update catches the model up
 * with the clock: a dead line becomes an unplugged receiver, and air events become a heading, live
 * text and stored messages. The message memory is a list of wire-form bulletins trimmed to
 * pagesInUse_ times kPageSize bytes, oldest first out. InjectFault changes presence, the line's
 * budget and how Reply shapes every answer.
 */
#include "receiver/simulator/SimulatedReceiver.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace UsbStatus;

namespace {
constexpr char kSerialNumber[] = "QMXR7305";
constexpr int kDefaultLatencyMs = 2;
constexpr qint64 kLateReplyMs = 5000; // past the longest time-out of the protocol
} // namespace

const QByteArray SimulatedReceiver::kReceiverDescription = "ORVEKAN Nimbolo Wetterempf\xE4nger";
const QByteArray SimulatedReceiver::kForeignDescription = "USB Serial Converter";
const QByteArray SimulatedReceiver::kUtf8Description = "Nimbolo Wetterempf\xC3\xA4nger";

// line_ gets the same clock, so replies and reads share one time base; the seed goes to the air's
// generator.
SimulatedReceiver::SimulatedReceiver(Clock& clock, quint32 seed) : clock_(clock), line_(clock), air_(seed) {}

// --- time-driven events

double SimulatedReceiver::Update()
{
    // A line that died from an UnplugAfterBytes budget shows up as an unplugged receiver. The line
    // is revived at once, so from then on the fault shows only through present_, until SetPresent
    // or ClearFaults.
    if (line_.Dead()) {
        present_ = false;
        line_.Revive();
    }
    // An ended reception clears the heading and is stored and announced. A reception that begins
    // sets the heading and, while the live stream is on, queues its text.
    for (const SimulatedAir::Event& e : air_.Advance(clock_.NowMs())) {
        if (e.heard) {
            heading_.clear();
            ReceiveMessage(e.reception.message);
        } else {
            heading_ = SimulatedAir::HeadingOf(e.reception.message);
            // The text is timed from the reception's own startMs, not from now, so the characters
            // keep their pace as if the stream had run since the bulletin began.
            if (liveOn_)
                line_.SendLive(SimulatedAir::LiveTextOf(e.reception, e.reception.startMs),
                               kTeleprinterCharsPerSecond, static_cast<double>(e.reception.startMs));
        }
    }
    return air_.NextEventMs();
}

void SimulatedReceiver::ScheduleReception(const QByteArray& message, qint64 startMs, qint64 durationMs)
{
    air_.Schedule(message, startMs, durationMs);
}

void SimulatedReceiver::StartDemoBroadcasts(const QDateTime& startUtc)
{
    air_.StartDemo(messages_, startUtc, clock_.NowMs());
}

void SimulatedReceiver::Reply(QByteArray bytes, int extraDelayMs)
{
    if (bytes.isEmpty())
        return;
    // Every answer passes through here, so the faults apply to all of them alike. With both
    // WrongFirstByte and ShortReply, a one-byte reply becomes empty, and the line drops it.
    if (wrongFirstByte_ >= 0)
        bytes[0] = static_cast<char>(wrongFirstByte_);
    if (shortReplies_)
        bytes.chop(1);
    line_.Send(bytes, latencyMs_ + extraDelayMs);
}

// --- memory

QByteArray SimulatedReceiver::WireForm(const QByteArray& message)
{
    // Turns every CR LF and lone CR into LF, strips the end byte and any trailing line ends, then
    // turns every LF into CR LF. Example: "A\rB\n\n" becomes "A\r\nB".
    QByteArray text = message;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace(static_cast<char>(kMessageEnd), QByteArray());
    while (text.endsWith('\n'))
        text.chop(1);
    text.replace("\n", "\r\n");
    return text;
}

void SimulatedReceiver::SetMessages(const QList<QByteArray>& messages)
{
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
    newWaiting_ = true;
}

int SimulatedReceiver::LoadMessagesFromFolder(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    // Files that fail to open, or are empty in wire form, are skipped and not counted. Trimming
    // runs once at the end, so the count can include messages the memory then drops.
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

namespace {
// The heading line (the second of the wire form) and its ddhhmm group as
// minutes from the start of a month; -1 without one.
int HeadingMinutes(const QList<QByteArray>& lines)
{
    // Needs a second line whose third space-separated group is exactly six digits. Example: 141230
    // gives 14*1440 + 12*60 + 30 = 20910 minutes.
    if (lines.size() < 2)
        return -1;
    const QList<QByteArray> groups = lines[1].trimmed().split(' ');
    if (groups.size() < 3 || groups[2].size() != 6 ||
        !std::all_of(groups[2].cbegin(), groups[2].cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const QByteArray& g = groups[2];
    return g.left(2).toInt() * 1440 + g.mid(2, 2).toInt() * 60 + g.mid(4, 2).toInt();
}
} // namespace

void SimulatedReceiver::RestampMemory(const QDateTime& nowUtc)
{
    // This first pass finds the newest heading time, so each message can be moved by its distance
    // from it. Without any valid heading nothing changes.
    int newest = -1;
    for (const QByteArray& m : std::as_const(messages_))
        newest = std::max(newest, HeadingMinutes(m.split('\n')));
    if (newest < 0)
        return;
    for (QByteArray& m : messages_) {
        QList<QByteArray> lines = m.split('\n');
        const int minutes = HeadingMinutes(lines);
        if (minutes < 0)
            continue;
        // Example: a heading 90 minutes older than the newest ends up at nowUtc minus 90 minutes.
        const QDateTime utc = nowUtc.toUTC().addSecs(qint64(minutes - newest) * 60);
        const bool cr = lines[1].endsWith('\r');
        QList<QByteArray> groups = lines[1].trimmed().split(' ');
        groups[2] = utc.toString(QStringLiteral("ddHHmm")).toLatin1();
        lines[1] = groups.join(' ') + (cr ? "\r" : "");
        m = lines.join('\n');
    }
}

// The receiver keeps what fits into the memory in use; the oldest go first.
void SimulatedReceiver::TrimToMemory()
{
    // Each message counts one byte more for its end byte, as in MemoryImage. Example: 512 pages
    // give 512 * 264 = 135168 bytes of room.
    const qint64 room = static_cast<qint64>(pagesInUse_) * kPageSize;
    qint64 used = 0;
    for (const QByteArray& m : messages_)
        used += m.size() + 1;
    // With zero pages in use the memory is emptied altogether.
    while (!messages_.isEmpty() && used > room) {
        used -= messages_.first().size() + 1;
        messages_.removeFirst();
    }
}

QByteArray SimulatedReceiver::MemoryImage() const
{
    QByteArray image;
    for (const QByteArray& m : messages_) {
        image += m;
        image += static_cast<char>(kMessageEnd);
    }
    return image;
}

void SimulatedReceiver::SetMemorySize(int capacityPages, int pagesInUse)
{
    // Capacity is held to what the two-byte fields of the "m" reply can carry, and pages in use
    // never exceed capacity. Shrinking trims the memory at once.
    capacityPages_ = std::clamp(capacityPages, 0, 0xFFFF);
    pagesInUse_ = std::clamp(pagesInUse, 0, capacityPages_);
    TrimToMemory();
}

// --- power

void SimulatedReceiver::SetPresent(bool present)
{
    present_ = present;
    // Plugging in clears the switched-off state set by "o". Unplugging drops whatever is still on
    // the line.
    if (present)
        switchedOff_ = false;
    else
        line_.Clear();
}

void SimulatedReceiver::SetBatteryCharge(int percent)
{
    // Example: 75 percent gives 150, so "a" answers "1150"; 5 percent gives "010", so it answers
    // "1010".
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
    switch (fault) {
    case Fault::None:
        ClearFaults();
        break;
    case Fault::Absent:
        SetPresent(false);
        break;
    case Fault::UnplugAfterBytes:
        // A negative value counts as zero, so the line dies at the next read or queue query.
        line_.DieAfter(std::max<qint64>(value, 0));
        break;
    case Fault::ShortReply:
        shortReplies_ = true;
        break;
    case Fault::WrongFirstByte:
        // Only the low byte of value is used; 0x141 becomes 0x41.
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
    // Resets only the faults and presence. Stored messages, settings and the open port stay as
    // they are.
    present_ = true;
    switchedOff_ = false;
    line_.Revive();
    shortReplies_ = false;
    wrongFirstByte_ = -1;
    latencyMs_ = kDefaultLatencyMs;
    neverConfirm_ = false;
    description_ = kReceiverDescription;
}

// --- the converter's operations

bool SimulatedReceiver::Usable(quint32 handle) const
{
    // A handle is valid only while the port is open and only if it is the latest one handed out; a
    // handle from before a reopen is rejected.
    return open_ && handle == handle_;
}

int SimulatedReceiver::Configured(quint32 handle) const
{
    // Only present_ is checked here, so a switched-off receiver that is still plugged in accepts
    // settings.
    return Usable(handle) && present_ ? kOk : kInvalidHandle;
}

int SimulatedReceiver::OpenBySerialNumber(const char* serial, quint32* handle)
{
    // Counted even when the open fails.
    ++openAttempts_;
    lastSerial_ = serial ? QByteArray(serial) : QByteArray();
    // Update runs first, so an unplug caused by a spent line shows before the presence check.
    Update();
    if (!Present() || lastSerial_ != kSerialNumber)
        return kDeviceNotFound;
    if (open_)
        return kDeviceNotOpened; // one program, one channel
    open_ = true;
    handle_ = nextHandle_++;
    // Drops a partial command left over from an earlier session.
    pending_.clear();
    readTimeoutMs_ = 0; // reads return at once until the program sets a time-out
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
    line_.Clear();
    pending_.clear();
    return kOk;
}

int SimulatedReceiver::Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered)
{
    if (delivered)
        *delivered = 0;
    if (!Usable(handle))
        return kInvalidHandle;
    // Only present_ is checked, so a switched-off receiver can still be read, and its "o" reply
    // still arrives.
    if (!present_)
        return kIoError;
    const qsizetype done =
        line_.Read(buffer, static_cast<qsizetype>(count), readTimeoutMs_, [this] { return Update(); });
    // Turns a line that died in the last Take into an unplug. The read then reports an I/O error,
    // while delivered still holds the bytes that came.
    if (line_.Dead())
        Update();
    if (delivered)
        *delivered = static_cast<quint32>(done);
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
    // Catches up with the air first, so "K", "n" and "1" see the current state.
    Update();
    written_.append(reinterpret_cast<const char*>(buffer), count);
    // Bytes are handled one at a time, so a command split across Write calls still completes
    // through pending_.
    for (quint32 i = 0; i < count; ++i)
        HandleByte(buffer[i]);
    if (written)
        *written = count;
    return kOk;
}

int SimulatedReceiver::SetBaudRate(quint32 handle, quint32)
{
    // Settings are accepted but not modelled; only the handle and presence are checked.
    return Configured(handle);
}

int SimulatedReceiver::SetDataCharacteristics(quint32 handle, quint8, quint8, quint8)
{
    return Configured(handle);
}

int SimulatedReceiver::SetFlowControl(quint32 handle, quint16, quint8, quint8)
{
    return Configured(handle);
}

int SimulatedReceiver::SetDtr(quint32 handle)
{
    return Configured(handle);
}

int SimulatedReceiver::Purge(quint32 handle, quint32 mask)
{
    if (Configured(handle) != kOk)
        return kInvalidHandle;
    // Written bytes reach the model at once, so the transmit side is always
    // empty; only a receive purge drops anything.
    if (mask & 1)
        line_.Clear();
    return kOk;
}

int SimulatedReceiver::SetTimeouts(quint32 handle, quint32 readMs, quint32)
{
    if (Configured(handle) != kOk)
        return kInvalidHandle;
    // A value of 0 makes Read return at once with whatever has arrived.
    readTimeoutMs_ = readMs;
    return kOk;
}

quint32 SimulatedReceiver::QueuedNow()
{
    // DieWhenSpent comes before Update, so a spent line turns into an unplug within this same
    // call.
    line_.DieWhenSpent();
    Update();
    return static_cast<quint32>(line_.Available());
}

int SimulatedReceiver::GetQueueStatus(quint32 handle, quint32* count)
{
    if (Configured(handle) != kOk)
        return kInvalidHandle;
    const quint32 waiting = QueuedNow();
    if (!present_)
        return kIoError; // unplugged just now
    if (count)
        *count = waiting;
    return kOk;
}

int SimulatedReceiver::GetDeviceInfo(quint32 handle, char* serial, char* description)
{
    if (Configured(handle) != kOk)
        return kInvalidHandle;
    CopyZeroTerminated(serial, kSerialNumber);
    CopyZeroTerminated(description, description_);
    return kOk;
}

// --- the command table

void SimulatedReceiver::HandleByte(quint8 byte)
{
    pending_.append(static_cast<char>(byte));
    const auto command = static_cast<quint8>(pending_.at(0));
    // The first pending byte is the command. "S" needs one argument byte, "u" two and every other
    // command none. Example: writing 'u', 0x00, 0x02 runs "u" with arg1 0 and arg2 2.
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
        // Only the first "1" starts anything. The preset live stream is sent once and then
        // cleared, and a bulletin already on the air goes on from the present point.
        if (!liveOn_) {
            liveOn_ = true;
            line_.SendLive(liveStream_, livePerSecond_, line_.Now());
            liveStream_.clear();
            // A bulletin already on the air goes on from where it is.
            const qint64 now = clock_.NowMs();
            for (const SimulatedAir::Reception& r : air_.OnAir(now))
                line_.SendLive(SimulatedAir::LiveTextOf(r, now), kTeleprinterCharsPerSecond, line_.Now());
        }
        break;
    case '0':
        liveOn_ = false;
        line_.StopLive();
        break;
    case 'S':
        // Argument bytes other than '1', '0' and '?' are ignored without a reply.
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
        // Always six bytes: the heading cut or padded to six. With nothing on the air it is six
        // zero bytes.
        Reply(heading_.left(6).leftJustified(6, '\0'));
        break;
    case 'o':
        Reply("o");
        switchedOff_ = true; // gone once this session ends
        break;
    case 'c':
        // With NeverConfirm the command is dropped whole: the memory stays and no reply comes.
        if (neverConfirm_)
            break;
        messages_.clear();
        newWaiting_ = false;
        // The confirmation comes clearDelayMs_ after the normal latency.
        Reply("c", clearDelayMs_);
        break;
    case 'u':
        if (neverConfirm_)
            break;
        messages_.clear();
        newWaiting_ = false;
        // Example: arg1 0 and arg2 2 ask for 512 pages; a request above capacity is held to
        // capacityPages_. The memory is cleared rather than trimmed.
        pagesInUse_ = std::min(arg1 + 256 * arg2, capacityPages_);
        Reply("u", sizeDelayMs_);
        break;
    case 'v':
        Reply(QByteArray(1, static_cast<char>(firmware_)));
        break;
    case 'm': {
        // Little-endian. Example: capacity 8192 and 512 pages in use give 'm', 0x00, 0x20, 0x00,
        // 0x02.
        QByteArray reply("m");
        reply.append(static_cast<char>(capacityPages_ & 0xFF));
        reply.append(static_cast<char>(capacityPages_ >> 8));
        reply.append(static_cast<char>(pagesInUse_ & 0xFF));
        reply.append(static_cast<char>(pagesInUse_ >> 8));
        Reply(reply);
        break;
    }
    case 'k': {
        // The kind, then the value low byte first; 160 gives 0xA0, 0x00.
        QByteArray reply;
        reply.append(static_cast<char>(batteryKind_));
        reply.append(static_cast<char>(batteryValue_ & 0xFF));
        reply.append(static_cast<char>(batteryValue_ >> 8));
        Reply(reply);
        break;
    }
    case 'l':
        // Sends only the newest message, with its end byte, and the message stays in memory. With
        // an empty memory nothing is sent, so the program's read times out.
        if (!messages_.isEmpty()) {
            Reply(messages_.last() + static_cast<char>(kMessageEnd));
            newWaiting_ = false;
        }
        break;
    case 'd':
        // With an empty memory the image is empty, and Reply sends nothing.
        Reply(MemoryImage());
        break;
    default:
        break; // the receiver ignores what it does not know
    }
}
