#pragma once

#include "receiver/UsbDriver.h"
#include "receiver/simulator/SimulatedAir.h"
#include "receiver/simulator/SimulatedLine.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class Clock;

// A software model of the receiver behind its USB serial converter. It speaks
// the wire protocol byte for byte: commands written to it change its state and
// queue its replies on the line (SimulatedLine), which delivers them over time
// at the line's pace within the read time-out; what it hears comes from the
// air (SimulatedAir). Time comes from the Clock it is given (the same one as
// TheClock()): virtual time in tests, real time in the demo. Everything it does
// is repeatable for a given seed.
class SimulatedReceiver final : public UsbDriver
{
public:
    static constexpr double kLineBytesPerMs = SimulatedLine::kLineBytesPerMs;
    static constexpr double kTeleprinterCharsPerSecond = SimulatedAir::kTeleprinterCharsPerSecond;
    static constexpr int kPageSize = 264;
    static constexpr quint8 kMessageEnd = 0x81;

    // Stand-ins for the USB description: the receiver's own (Windows-1252),
    // one without the identifying words, and the receiver's word with the
    // umlaut in UTF-8.
    static const QByteArray kReceiverDescription;
    static const QByteArray kForeignDescription;
    static const QByteArray kUtf8Description;

    // Every way the receiver can let the program down; the one way to ask for
    // one is InjectFault.
    enum class Fault {
        None,
        Absent,             // not plugged in: every open fails
        UnplugAfterBytes,   // gone after delivering `value` more bytes
        ShortReply,         // every reply lacks its last byte
        WrongFirstByte,     // every reply starts with `value` instead ('?' by default)
        LateReply,          // replies come `value` ms late (default: past every time-out)
        NeverConfirm,       // "c" and "u" are never confirmed (nor carried out)
        ForeignDescription, // a description without the identifying words
        Utf8Description,    // "Wetterempfänger" with the umlaut in UTF-8
    };

    explicit SimulatedReceiver(Clock& clock, quint32 seed = 1);

    // --- the receiver's state
    void SetPresent(bool present); // plugging in also switches it on again
    bool Present() const { return present_ && !switchedOff_; }
    bool SwitchedOff() const { return switchedOff_; }
    void SetDescription(const QByteArray& description) { description_ = description; }
    void SetFirmwareVersion(quint8 version) { firmware_ = version; }
    void SetBatteryCharge(int percent); // "a" answers "1" and three digits of twice the charge
    void SetBatteryReply(const QByteArray& reply) { batteryReply_ = reply; } // raw, any length
    void SetBatteryType(quint8 kind, quint16 value);
    void SetMemorySize(int capacityPages, int pagesInUse);
    int PagesInUse() const { return pagesInUse_; }
    bool SynopOption() const { return synopOption_; }
    void SetSynopOption(bool on) { synopOption_ = on; }

    // Messages in memory, oldest first. Line ends become CR LF; the end of
    // the last line is dropped, since the 0x81 that follows each message in
    // the receiver's memory ends that line. The oldest messages give way when
    // the memory in use is full.
    void SetMessages(const QList<QByteArray>& messages);
    void AddMessage(const QByteArray& message);
    // Stored and announced: "n" answers "1" until "l" fetched it.
    void ReceiveMessage(const QByteArray& message);
    QList<QByteArray> Messages() const { return messages_; }
    void SetNewMessageWaiting(bool waiting) { newWaiting_ = waiting; }
    bool NewMessageWaiting() const { return newWaiting_; }
    // Every *.txt of folder in name order, one bulletin each, appended to the
    // memory; returns how many were read.
    int LoadMessagesFromFolder(const QString& folder);
    // Moves the headings' date-time groups (ddhhmm) of the memory to the
    // present: the newest becomes nowUtc, the others keep their distance to
    // it, so the demo on any date holds a current picture. Headings whose
    // group is not six digits stay as they are.
    void RestampMemory(const QDateTime& nowUtc);
    // The memory as "d" sends it.
    QByteArray MemoryImage() const;
    static QByteArray WireForm(const QByteArray& message);

    // The bulletin heading being received now ("K", padded with zero bytes to
    // six); empty when nothing is being received.
    void SetReceivingHeading(const QByteArray& heading) { heading_ = heading; }
    QByteArray ReceivingHeading() const { return heading_; }
    // What the receiver picks up from the air, sent while the live stream is
    // on ("1" to "0"), at charsPerSecond (0: all at once).
    void SetLiveStream(const QByteArray& bytes, double charsPerSecond = kTeleprinterCharsPerSecond);
    bool LiveStreamOn() const { return liveOn_; }

    // --- the air
    // A bulletin heard from the air: from startMs to startMs + durationMs its
    // heading shows as the one being received and, while the live stream is
    // on, its characters go out at teleprinter pace; at the end it is stored
    // and announced.
    void ScheduleReception(const QByteArray& message, qint64 startMs, qint64 durationMs);
    // The demo's air: bulletins from the memory's present stock, one after
    // the other, each on the air for 20 to 40 s (live stream at teleprinter
    // pace), picked by the seeded generator. When startUtc is given, each
    // repeat gets a fresh serial number ("ZCZC n") and the date-time group of
    // its heading (ddhhmm at its end), so the program files it as new.
    void StartDemoBroadcasts(const QDateTime& startUtc = QDateTime());
    static QByteArray Restamp(const QByteArray& message, int serial, const QDateTime& utc)
    {
        return SimulatedAir::Restamp(message, serial, utc);
    }

    // --- timing
    void SetPaced(bool paced) { line_.SetPaced(paced); } // false: replies arrive all at once
    void SetConfirmDelaysMs(int clearMs, int sizeMs);

    // --- faults
    void InjectFault(Fault fault, qint64 value = -1);
    void ClearFaults();

    // --- what the program did
    QByteArray Written() const { return written_; }
    void ClearWritten() { written_.clear(); }
    int OpenAttempts() const { return openAttempts_; }
    int Opens() const { return opens_; }
    int Closes() const { return closes_; }
    bool IsOpen() const { return open_; }
    QByteArray LastSerialAsked() const { return lastSerial_; }
    quint32 ReadTimeoutMs() const { return readTimeoutMs_; }
    // Bytes that have arrived and wait to be read.
    quint32 QueuedNow();

    // UsbDriver
    int OpenBySerialNumber(const char* serial, quint32* handle) override;
    int Close(quint32 handle) override;
    int Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered) override;
    int Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written) override;
    int SetBaudRate(quint32 handle, quint32 baud) override;
    int SetDataCharacteristics(quint32 handle, quint8 dataBits, quint8 stopBits, quint8 parity) override;
    int SetFlowControl(quint32 handle, quint16 flow, quint8 xon, quint8 xoff) override;
    int SetDtr(quint32 handle) override;
    int Purge(quint32 handle, quint32 mask) override;
    int SetTimeouts(quint32 handle, quint32 readMs, quint32 writeMs) override;
    int GetQueueStatus(quint32 handle, quint32* count) override;
    int GetDeviceInfo(quint32 handle, char* serial, char* description) override;

private:
    bool Usable(quint32 handle) const;
    int Configured(quint32 handle) const;
    // Lets the receiver catch up with the clock: what the air brought, a
    // line that died. Returns when the air next changes.
    double Update();
    void HandleByte(quint8 byte);
    void Execute(quint8 command, quint8 arg1, quint8 arg2);
    void Reply(QByteArray bytes, int extraDelayMs = 0);
    void TrimToMemory();

    Clock& clock_;
    SimulatedLine line_;
    SimulatedAir air_;

    bool present_ = true;
    bool switchedOff_ = false;
    QByteArray description_ = kReceiverDescription;
    quint8 firmware_ = 22;
    QByteArray batteryReply_ = "0200";
    quint8 batteryKind_ = 1;
    quint16 batteryValue_ = 160;
    int capacityPages_ = 8192;
    int pagesInUse_ = 512;
    bool synopOption_ = false;
    QList<QByteArray> messages_;
    bool newWaiting_ = false;
    QByteArray heading_;
    QByteArray liveStream_;
    double livePerSecond_ = kTeleprinterCharsPerSecond;
    bool liveOn_ = false;

    int latencyMs_ = 2;
    int clearDelayMs_ = 1500;
    int sizeDelayMs_ = 800;

    bool shortReplies_ = false;
    int wrongFirstByte_ = -1;
    bool neverConfirm_ = false;

    bool open_ = false;
    quint32 handle_ = 0;
    quint32 nextHandle_ = 0x51;
    quint32 readTimeoutMs_ = 0;
    QByteArray pending_; // a command whose arguments have not all arrived

    QByteArray written_;
    QByteArray lastSerial_;
    int openAttempts_ = 0;
    int opens_ = 0;
    int closes_ = 0;
};
