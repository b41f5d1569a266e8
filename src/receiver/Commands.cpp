// The receiver's command set: short ASCII commands and their replies. Every
// command except the live-stream ones opens the channel and closes it again
// before it returns.
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/ReceiverLink.h"
#include "receiver/ReceiverProtocol.h"

namespace {
// Leading blanks and a sign allowed, then digits up to the end; anything
// else is no number.
bool ParseDecimal(const QByteArray& text, int& value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    int number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
    }
    value = negative ? -number : number;
    return true;
}

// A short command and the reply it waits for after the usual pause.
LinkRequest Query(QByteArray bytes, int replyLength, int pauseMs = kReplyPauseMs)
{
    return {std::move(bytes), Framing::Short, pauseMs, false, replyLength};
}

quint8 Byte(const QByteArray& reply, int index)
{
    return static_cast<quint8>(reply.at(index));
}
} // namespace

void ReceiverLink::StartTicker()
{
    Exchange({"1", Framing::Held});
}

void ReceiverLink::StopTicker()
{
    Exchange({"0", Framing::Held, kSettlePauseMs, true});
}

void ReceiverLink::ReadTicker(QByteArray& text)
{
    const int waiting = QueuedByteCount();
    if (waiting <= 0)
        return;
    SetUsbTimeouts(kTickerTimeoutMs, kTickerTimeoutMs);
    // More than the buffer holds waits for the next round.
    const int delivered = ReadUsbDevice(qMin(waiting, kUsbBufferSize));
    text.append(reinterpret_cast<const char*>(ReceiveBuffer), delivered);
}

bool ReceiverLink::SynopSwitch(bool on)
{
    return Exchange({on ? "S1" : "S0", Framing::OpenOnly, kSettlePauseMs, true}).closed;
}

bool ReceiverLink::QuerySynop()
{
    const LinkReply reply = Exchange(Query("S?", 1));
    return reply.Complete(1) && reply.bytes[0] == '1';
}

std::optional<ReceiverLink::Battery> ReceiverLink::QueryBattery()
{
    const LinkReply reply = Exchange(Query("a", 4));
    if (!reply.Complete(4))
        return std::nullopt;
    Battery battery;
    if (reply.bytes[0] == '0') {
        battery.externalPower = true;
        battery.percent = 100;
        return battery;
    }
    // Three digits of twice the charge in percent.
    int twice = 0;
    if (!ParseDecimal(reply.bytes.mid(1, 3), twice))
        twice = 0;
    battery.percent = twice / 2;
    return battery;
}

bool ReceiverLink::QueryNewMessage()
{
    const LinkReply reply = Exchange(Query("n", 1));
    return reply.Complete(1) && reply.bytes[0] == '1';
}

QByteArray ReceiverLink::QueryReceivingHeading()
{
    const LinkReply reply = Exchange(Query("K", 6));
    QByteArray text;
    if (!reply.Complete(6))
        return text;
    for (int i = 0; i < 6 && Byte(reply.bytes, i) >= 32; ++i)
        text.append(reply.bytes[i]);
    return text;
}

bool ReceiverLink::SwitchOff()
{
    const LinkReply reply = Exchange(Query("o", 1));
    return reply.Complete(1) && reply.bytes[0] == 'o';
}

// Waits for the receiver to confirm a long job with the command letter; every
// round tells the caller, so the user sees it working. Gives up after
// kConfirmWaitLimitMs of clock time. A round is a pause and the time a short
// reply may take; the waits are the link's own, so the driver's reads never
// wait.
bool ReceiverLink::AwaitConfirmation(quint8 letter, const std::function<void()>& round, EventPump* pump)
{
    BusyScope busy(*this);
    SetUsbTimeouts(0, kShortReplyTimeoutMs);
    const qint64 start = TheClock().NowMs();
    for (;;) {
        Pause(kConfirmPollMs, pump);
        if (round)
            round();
        AwaitBytes(TheClock().NowMs() + kShortReplyTimeoutMs, pump);
        if (ReadUsbDevice(1) == 1 && ReceiveBuffer[0] == letter) {
            Close();
            return true;
        }
        if (TheClock().NowMs() - start >= kConfirmWaitLimitMs) {
            Close();
            return false;
        }
    }
}

bool ReceiverLink::ClearMemory(const std::function<void()>& round, EventPump* pump)
{
    if (Begin({"c"}) != LinkStart::Sent)
        return false;
    return AwaitConfirmation('c', round, pump);
}

bool ReceiverLink::SetMemorySize(int pages, const std::function<void()>& round, EventPump* pump)
{
    QByteArray bytes("u");
    bytes.append(static_cast<char>(pages & 0xFF)).append(static_cast<char>((pages >> 8) & 0xFF));
    if (Begin({bytes}) != LinkStart::Sent)
        return false;
    return AwaitConfirmation('u', round, pump);
}

std::optional<quint8> ReceiverLink::QueryFirmwareVersion()
{
    const LinkReply reply = Exchange(Query("v", 1, 0));
    if (!reply.Complete(1))
        return std::nullopt;
    return Byte(reply.bytes, 0);
}

std::optional<ReceiverLink::Memory> ReceiverLink::QueryMemory()
{
    const LinkReply reply = Exchange(Query("m", 5));
    if (!reply.Complete(5) || reply.bytes[0] != 'm')
        return std::nullopt;
    return Memory{Byte(reply.bytes, 1) + 256 * Byte(reply.bytes, 2),
                  Byte(reply.bytes, 3) + 256 * Byte(reply.bytes, 4)};
}

std::optional<ReceiverLink::BatteryType> ReceiverLink::QueryBatteryType()
{
    const LinkReply reply = Exchange(Query("k", 3));
    if (!reply.Complete(3))
        return std::nullopt;
    const quint8 kind = Byte(reply.bytes, 0);
    return BatteryType{(kind == 1 || kind == 2) ? kind : quint8(0),
                       Byte(reply.bytes, 1) + 256 * Byte(reply.bytes, 2)};
}
