#include "store/LineAssembly.h"
#include "store/WetterData.h"

#include "receiver/ReceiverProtocol.h"
#include "translation/Localize.h"

int TWetterData::GetNewMessage(StatusBarSink& statusBar)
{
    if (Link.Begin({"l", Framing::Bulk}) != LinkStart::Sent)
        return -1;
    const int count = Link.Read(kNewMessageReadSize);
    if (count < 3) {
        Link.Close();
        return -1;
    }
    CurrentMessage.clear();
    LineAssembly assembly;
    const quint8* bytes = Link.Received();
    for (int i = 0; i < count; ++i)
        assembly.Feed(bytes[i], CurrentMessage);
    CurrentSource = FilingSource::NewMessage;
    CurrentReceivedUtc = QDateTime();
    const int type = StoreMessage();
    UpdateNewFlags();
    if (type != -1)
        statusBar.SetStatusText(Translate(QStringLiteral("TWetterData.GetNewMessage")) +
                                QStringLiteral(": ") + TypeNames[type]);
    Link.Close();
    return type;
}
