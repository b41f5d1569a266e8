#include "store/LineAssembly.h"
#include "store/WetterData.h"

#include "receiver/D2XXUnit.h"
#include "translation/Localize.h"

namespace {
constexpr int kNewMessageReadSize = 16896;
} // namespace

int TWetterData::GetNewMessage(StatusBarSink& statusBar)
{
    if (!StartBulkCommand('l'))
        return -1;
    const int count = ReadUsbDevice(kNewMessageReadSize);
    if (count < 3) {
        CloseReceiver();
        return -1;
    }
    CurrentMessage.clear();
    LineAssembly assembly;
    for (int i = 0; i < count; ++i)
        assembly.Feed(ReceiveBuffer[i], CurrentMessage);
    CurrentSource = FilingSource::NewMessage;
    CurrentReceivedUtc = QDateTime();
    const int type = StoreMessage();
    UpdateNewFlags();
    if (type != -1)
        statusBar.SetStatusText(Translate(QStringLiteral("TWetterData.GetNewMessage")) +
                                QStringLiteral(": ") + TypeNames[type]);
    CloseReceiver();
    return type;
}
