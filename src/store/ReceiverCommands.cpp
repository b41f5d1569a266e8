// The receiver operations as the rest of the program calls them: each hands
// the work to the link and puts what the receiver said into the store.
#include "store/WetterData.h"

#include "translation/Localize.h"

bool TWetterData::DetectReceiver()
{
    // The description the receiver gives is written into the global DeviceDescription.
    Link.SetEventPump(ShortReplyEvents);
    return Link.Detect(DeviceDescription);
}

bool TWetterData::OpenReceiver()
{
    return Link.Open();
}

bool TWetterData::CloseReceiver()
{
    return Link.Close();
}

int TWetterData::QueuedByteCount()
{
    return Link.QueuedByteCount();
}

bool TWetterData::StartBulkCommand(quint8 command)
{
    // The command byte is sent as a one-byte command; only a Sent start counts as success.
    return Link.Begin({QByteArray(1, static_cast<char>(command)), Framing::Bulk}) == LinkStart::Sent;
}

void TWetterData::StartTicker()
{
    Link.StartTicker();
}

void TWetterData::StopTicker()
{
    Link.StopTicker();
}

void TWetterData::ReadTicker(QByteArray& text)
{
    Link.ReadTicker(text);
}

bool TWetterData::SynopOn()
{
    return Link.SynopSwitch(true);
}

bool TWetterData::SynopOff()
{
    return Link.SynopSwitch(false);
}

bool TWetterData::QuerySynop()
{
    // Each short query installs ShortReplyEvents before asking, because the pump is a setting of
    // the link and not an argument of the call.
    Link.SetEventPump(ShortReplyEvents);
    return Link.QuerySynop();
}

void TWetterData::QueryBattery(QString& text)
{
    Link.SetEventPump(ShortReplyEvents);
    text.clear();
    // Without a reply the text stays empty and PowerState keeps its earlier value.
    const auto battery = Link.QueryBattery();
    if (!battery)
        return;
    // External power gives 1, battery 2; a reply of 80 percent shows the translated label followed
    // by ": 80%".
    PowerState = battery->externalPower ? 1 : 2;
    text = Translate(QStringLiteral("MainForm.Akku")) + QStringLiteral(": ") +
           QString::number(battery->percent) + QLatin1Char('%');
}

bool TWetterData::QueryNewMessage()
{
    Link.SetEventPump(ShortReplyEvents);
    return Link.QueryNewMessage();
}

void TWetterData::QueryReceivingHeading(QByteArray& text)
{
    Link.SetEventPump(ShortReplyEvents);
    text = Link.QueryReceivingHeading();
}

bool TWetterData::SwitchOff()
{
    Link.SetEventPump(ShortReplyEvents);
    return Link.SwitchOff();
}

namespace {
// A dot for every round of a wait, shown at once.
std::function<void()> DotPerRound(StatusBarSink& statusBar)
{
    // Captures the status bar by reference, so the function may run only while that status bar
    // exists.
    return [&statusBar] {
        statusBar.AppendStatusText(QStringLiteral("."));
        statusBar.RepaintStatusBar();
    };
}
} // namespace

bool TWetterData::ClearMemory(StatusBarSink& statusBar)
{
    return Link.ClearMemory(DotPerRound(statusBar), Events);
}

quint8 TWetterData::QueryFirmwareVersion()
{
    Link.SetEventPump(ShortReplyEvents);
    const auto version = Link.QueryFirmwareVersion();
    // No reply returns 0 and leaves FirmwareVersion as it was; StoreMessage writes synop raw
    // copies only once this value is 22 or more.
    if (!version)
        return 0;
    FirmwareVersion = *version;
    return FirmwareVersion;
}

bool TWetterData::SetMemorySize(int pages, StatusBarSink& statusBar)
{
    return Link.SetMemorySize(pages, DotPerRound(statusBar), Events);
}

bool TWetterData::QueryMemory()
{
    Link.SetEventPump(ShortReplyEvents);
    const auto memory = Link.QueryMemory();
    // On no reply the global page counts keep their earlier values, which ReadDataNimbolo uses to
    // size the read-out.
    if (!memory)
        return false;
    MaxMemoryPages = memory->capacityPages;
    MemoryPagesInUse = memory->pagesInUse;
    return true;
}

bool TWetterData::QueryBatteryType()
{
    Link.SetEventPump(ShortReplyEvents);
    const auto type = Link.QueryBatteryType();
    // On no reply BatteryKind and BatteryValue keep their earlier values.
    if (!type)
        return false;
    BatteryKind = type->kind;
    BatteryValue = type->value;
    return true;
}
