// The receiver's command set: short ASCII commands and their replies. Every
// command except the live-stream ones opens the channel and closes it again
// before it returns; a failure leaves the store as it was.
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/ReceiverProtocol.h"
#include "store/WetterData.h"
#include "translation/Localize.h"

#include <cstring>
#include <initializer_list>

namespace {
// Puts the command bytes at the start of the transmit buffer and sends them
// in one write; true when all of them went out.
bool Send(std::initializer_list<quint8> bytes)
{
    int count = 0;
    for (quint8 b : bytes)
        TransmitBuffer[count++] = b;
    return WriteUsbDevice(count) == count;
}

// Reads a reply of exactly count bytes into the receive buffer.
bool ReadReply(int count)
{
    return ReadUsbDevice(count) == count;
}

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
} // namespace

// Open, drop anything still on its way out, short time-outs, send. A failing
// purge or time-out call is not worth giving up for.
static bool FramedSend(TWetterData& data, std::initializer_list<quint8> bytes)
{
    if (!data.OpenReceiver())
        return false;
    PurgeUsbTx();
    SetUsbTimeouts(kShortReplyTimeoutMs, kShortReplyTimeoutMs);
    if (!Send(bytes)) {
        data.CloseReceiver();
        return false;
    }
    return true;
}

// Sends one command, waits, reads a reply of replyLength bytes; true when
// the whole reply arrived. The channel is closed afterwards either way.
static bool SimpleQuery(TWetterData& data, quint8 command, int pauseMs, int replyLength)
{
    if (!FramedSend(data, {command}))
        return false;
    if (pauseMs > 0)
        TheClock().Sleep(pauseMs);
    const bool complete = ReadReply(replyLength);
    data.CloseReceiver();
    return complete;
}

void TWetterData::StartTicker()
{
    if (!Send({'1'}))
        CloseReceiver();
}

void TWetterData::StopTicker()
{
    if (!Send({'0'})) {
        CloseReceiver();
        return;
    }
    TheClock().Sleep(kSettlePauseMs);
    PurgeUsbTx();
}

void TWetterData::ReadTicker(QByteArray& text)
{
    const int waiting = QueuedByteCount();
    if (waiting <= 0)
        return;
    SetUsbTimeouts(kTickerTimeoutMs, kTickerTimeoutMs);
    // More than the buffer holds waits for the next round.
    const int delivered = ReadUsbDevice(qMin(waiting, kUsbBufferSize));
    text.append(reinterpret_cast<const char*>(ReceiveBuffer), delivered);
}

static bool SynopSwitch(TWetterData& data, quint8 state)
{
    if (!data.OpenReceiver())
        return false;
    if (Send({'S', state})) {
        TheClock().Sleep(kSettlePauseMs);
        PurgeUsbTx();
    }
    return data.CloseReceiver();
}

bool TWetterData::SynopOn()
{
    return SynopSwitch(*this, '1');
}

bool TWetterData::SynopOff()
{
    return SynopSwitch(*this, '0');
}

bool TWetterData::QuerySynop()
{
    if (!FramedSend(*this, {'S', '?'}))
        return false;
    TheClock().Sleep(kReplyPauseMs);
    const bool on = ReadReply(1) && ReceiveBuffer[0] == '1';
    CloseReceiver();
    return on;
}

void TWetterData::QueryBattery(QString& text)
{
    text.clear();
    if (!SimpleQuery(*this, 'a', kReplyPauseMs, 4))
        return;
    const QString label = Translate(QStringLiteral("MainForm.Akku"));
    if (ReceiveBuffer[0] == '0') {
        PowerState = 1;
        text = label + QStringLiteral(": 100%");
        return;
    }
    PowerState = 2;
    // Three digits of twice the charge in percent.
    int twice = 0;
    if (!ParseDecimal(QByteArray(reinterpret_cast<const char*>(ReceiveBuffer) + 1, 3), twice))
        twice = 0;
    text = label + QStringLiteral(": ") + QString::number(twice / 2) + QLatin1Char('%');
}

bool TWetterData::QueryNewMessage()
{
    return SimpleQuery(*this, 'n', kReplyPauseMs, 1) && ReceiveBuffer[0] == '1';
}

void TWetterData::QueryReceivingHeading(QByteArray& text)
{
    text.clear();
    if (!SimpleQuery(*this, 'K', kReplyPauseMs, 6))
        return;
    for (int i = 0; i < 6 && ReceiveBuffer[i] >= 32; ++i)
        text.append(static_cast<char>(ReceiveBuffer[i]));
}

bool TWetterData::SwitchOff()
{
    return SimpleQuery(*this, 'o', kReplyPauseMs, 1) && ReceiveBuffer[0] == 'o';
}

// Waits for the receiver to confirm a long job with the command letter,
// adding a dot to the status text every round so the user sees it working.
// Gives up after kConfirmWaitLimitMs of clock time.
static bool AwaitConfirmation(TWetterData& data, quint8 letter, StatusBarSink& statusBar)
{
    const qint64 start = TheClock().NowMs();
    for (;;) {
        TheClock().Sleep(kConfirmPollMs);
        statusBar.AppendStatusText(QStringLiteral("."));
        statusBar.RepaintStatusBar();
        if (ReadReply(1) && ReceiveBuffer[0] == letter) {
            data.CloseReceiver();
            return true;
        }
        if (TheClock().NowMs() - start >= kConfirmWaitLimitMs) {
            data.CloseReceiver();
            return false;
        }
    }
}

bool TWetterData::ClearMemory(StatusBarSink& statusBar)
{
    if (!FramedSend(*this, {'c'}))
        return false;
    return AwaitConfirmation(*this, 'c', statusBar);
}

quint8 TWetterData::QueryFirmwareVersion()
{
    if (!SimpleQuery(*this, 'v', 0, 1))
        return 0;
    FirmwareVersion = ReceiveBuffer[0];
    return FirmwareVersion;
}

bool TWetterData::SetMemorySize(int pages, StatusBarSink& statusBar)
{
    const auto low = static_cast<quint8>(pages & 0xFF);
    const auto high = static_cast<quint8>((pages >> 8) & 0xFF);
    if (!FramedSend(*this, {'u', low, high}))
        return false;
    return AwaitConfirmation(*this, 'u', statusBar);
}

bool TWetterData::QueryMemory()
{
    if (!SimpleQuery(*this, 'm', kReplyPauseMs, 5) || ReceiveBuffer[0] != 'm')
        return false;
    MaxMemoryPages = ReceiveBuffer[1] + 256 * ReceiveBuffer[2];
    MemoryPagesInUse = ReceiveBuffer[3] + 256 * ReceiveBuffer[4];
    return true;
}

bool TWetterData::QueryBatteryType()
{
    if (!SimpleQuery(*this, 'k', kReplyPauseMs, 3))
        return false;
    const quint8 kind = ReceiveBuffer[0];
    BatteryKind = (kind == 1 || kind == 2) ? kind : 0;
    BatteryValue = ReceiveBuffer[1] + 256 * ReceiveBuffer[2];
    return true;
}
