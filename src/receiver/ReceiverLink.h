#pragma once

#include "platform/EventPump.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

// How a command uses the channel before its bytes go out.
enum class Framing {
    Held,     // opened and configured by the caller, left open (the live stream)
    OpenOnly, // opened; the open's time-outs stay, nothing purged (the Synop switches)
    Short,    // opened, transmit side purged, time-outs of a short reply
    Bulk,     // opened, transmit side purged, the receiver's time to start a transfer
};

// One command on the line: its bytes, how the channel is framed, and what
// follows a complete write.
struct LinkRequest
{
    QByteArray bytes;
    Framing framing = Framing::Short;
    int pauseMs = 0;              // after a complete write
    bool purgeAfterPause = false; // drop what may still be on its way out
    int replyLength = 0;          // 0: no reply is read
};

struct LinkReply
{
    bool sent = false;   // every command byte went out
    bool closed = false; // the channel was closed at the end without complaint
    QByteArray bytes;    // what arrived within the read time-out
    bool Complete(qsizetype length) const { return sent && bytes.size() == length; }
};

enum class LinkStart { NoChannel, NotSent, Sent };

// The receiver link: the one object that opens, frames and closes the
// channel of D2XXUnit, and every receiver command on top of one exchange.
// Results are plain values; the caller decides what they mean for the store
// and what the user sees.
//
// The long waits (a transfer, a confirmation) never block the window: they
// wait on the clock in short slices and let the event pump run between them.
// Meanwhile the link is busy and refuses any other command at once, without
// touching the channel.
class ReceiverLink
{
public:
    ReceiverLink();
    ~ReceiverLink();
    ReceiverLink(const ReceiverLink&) = delete;
    ReceiverLink& operator=(const ReceiverLink&) = delete;

    // Marks the link busy for the length of a long command.
    class BusyScope
    {
    public:
        explicit BusyScope(ReceiverLink& link) : link_(link) { ++link_.busy_; }
        ~BusyScope() { --link_.busy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ReceiverLink& link_;
    };
    bool Busy() const { return busy_ > 0; }
    // Runs while the short commands wait for their reply (none: they block
    // for the pause and the read, as a tool without a window may).
    void SetEventPump(EventPump* pump) { pump_ = pump; }

    // --- the channel
    // True when the receiver is attached and names itself in its USB
    // description (returned in description); the channel is closed after.
    bool Detect(QByteArray& description);
    bool Open();
    bool Close();
    int QueuedByteCount();

    // --- the exchange every command uses
    // Opens the channel as the framing says, purges the transmit side and sets
    // the framing's time-outs (a failure of either is no reason to stop), then
    // sends the bytes in one write. A short write closes the channel.
    LinkStart Begin(const LinkRequest& request, bool* closedAfterShortWrite = nullptr);
    // Begin, then the pause, the reply and the close.
    LinkReply Exchange(const LinkRequest& request);
    // --- bulk transfers, after Begin with Framing::Bulk; the bytes land in
    // Chunk().
    // Up to count bytes, as one read with a time-out of timeoutMs would
    // deliver them.
    int ReadChunk(int count, int timeoutMs, EventPump* pump);
    // Up to count bytes: the first may take firstMs to come, then the
    // transfer ends when the line has been silent for silenceMs. progress
    // hears the total after every piece.
    int ReadUntilSilent(int count, int firstMs, int silenceMs, EventPump* pump,
                        const std::function<void(int)>& progress = {});
    const quint8* Chunk() const { return chunk_.get(); }
    // After the first chunk of a read-out: the receiver's time between chunks.
    void UseChunkTimeouts();

    // --- the command set
    void StartTicker();
    void StopTicker();
    void ReadTicker(QByteArray& text);
    // Both report only whether the channel could be opened and closed.
    bool SynopSwitch(bool on);
    bool QuerySynop();
    struct Battery
    {
        bool externalPower = false;
        int percent = 0;
    };
    std::optional<Battery> QueryBattery();
    bool QueryNewMessage();
    QByteArray QueryReceivingHeading();
    bool SwitchOff();
    // Long jobs of the receiver, confirmed with the command letter; waiting
    // calls round once per round of the wait.
    bool ClearMemory(const std::function<void()>& round, EventPump* pump = nullptr);
    bool SetMemorySize(int pages, const std::function<void()>& round, EventPump* pump = nullptr);
    std::optional<quint8> QueryFirmwareVersion();
    struct Memory
    {
        int capacityPages = 0;
        int pagesInUse = 0;
    };
    std::optional<Memory> QueryMemory();
    struct BatteryType
    {
        quint8 kind = 0;
        qint32 value = 0;
    };
    std::optional<BatteryType> QueryBatteryType();

private:
    bool AwaitConfirmation(quint8 letter, const std::function<void()>& round, EventPump* pump);
    // Waits until bytes wait in the receive queue or the clock reaches
    // deadline; the bytes waiting, 0 when none came, -1 when the channel
    // failed.
    int AwaitBytes(qint64 deadline, EventPump* pump);
    void Pause(int ms, EventPump* pump);
    // What waits in the queue, up to count, appended to the chunk at offset.
    int TakeWaiting(int waiting, int offset, int count);
    // Reads what arrives until count bytes or the deadline: firstMs from now,
    // and with silenceMs moved on after every piece (the end of a read-out is
    // a pause); progress hears the running total.
    int ReadWhileArriving(int count, int firstMs, std::optional<int> silenceMs, EventPump* pump,
                          const std::function<void(int)>& progress);

    int busy_ = 0;
    EventPump* pump_ = nullptr;
    std::unique_ptr<quint8[]> chunk_;
};
