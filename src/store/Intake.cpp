#include "store/LineAssembly.h"
#include "store/WetterData.h"

#include "receiver/ReceiverProtocol.h"
#include "translation/Localize.h"

int TWetterData::GetNewMessage(StatusBarSink& statusBar)
{
    if (Link.Begin({"l", Framing::Bulk}) != LinkStart::Sent)
        return -1;
    ReceiverLink::BusyScope busy(Link);
    // The user sees what the program waits for; a fetch that brings nothing
    // leaves the panel as it was.
    const QString before = statusBar.StatusText();
    const QString waiting = Translate(QStringLiteral("TWetterData.FetchNewMessage"));
    statusBar.SetStatusText(waiting);
    statusBar.RepaintStatusBar();
    // A message never fills the read: it has come whole when the line has
    // been silent for the time between read-out chunks.
    const int count = Link.ReadUntilSilent(
        kNewMessageReadSize, kBulkFirstTimeoutMs, kBulkChunkTimeoutMs, Events, [&](int total) {
            statusBar.SetStatusText(waiting + QStringLiteral(": ") + QString::number(total) +
                                    QStringLiteral(" Bytes"));
            statusBar.RepaintStatusBar();
        });
    if (count < 3) {
        Link.Close();
        statusBar.SetStatusText(before);
        return -1;
    }
    CurrentMessage.clear();
    LineAssembly assembly;
    const quint8* bytes = Link.Chunk();
    for (int i = 0; i < count; ++i)
        assembly.Feed(bytes[i], CurrentMessage);
    CurrentSource = FilingSource::NewMessage;
    CurrentReceivedUtc = QDateTime();
    const int type = StoreMessage();
    UpdateNewFlags();
    if (type != -1)
        statusBar.SetStatusText(Translate(QStringLiteral("TWetterData.GetNewMessage")) +
                                QStringLiteral(": ") + TypeNames[type]);
    else
        statusBar.SetStatusText(before);
    Link.Close();
    return type;
}
