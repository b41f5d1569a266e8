#include "store/WetterData.h"

#include "receiver/ReceiverProtocol.h"
#include "translation/Localize.h"

#include <cstring>

int TWetterData::ReadDataNimbolo(StatusBarSink& statusBar)
{
    int result = -1;
    const QString key = Translate(QStringLiteral("TWetterData.ReadDataNimbolo"));
    const LinkStart start = Link.Begin({"d", Framing::Bulk});
    if (start == LinkStart::NoChannel)
        return -1;
    if (start == LinkStart::NotSent) {
        statusBar.SetStatusText(QString());
        return -1;
    }
    ReceiverLink::BusyScope busy(Link);
    statusBar.SetStatusText(key);
    statusBar.RepaintStatusBar();

    // Transfer, chunk by chunk, straight into the image. The receiver may
    // take a while to start, then each chunk must follow the one before
    // within the time between chunks.
    qint64 total = 0;
    const int maxChunks = std::max(MemoryPagesInUse, 0) / kPagesPerChunk + 1;
    // What the receiver holds at most, for the progress shown: a full memory
    // takes about 47 s.
    const qint64 expected = std::min<qint64>(qint64(std::max(MemoryPagesInUse, 0)) * 264, kMemoryImageSize);
    statusBar.ShowProgress(0, std::max<qint64>(expected, 1));
    for (int chunk = 0; chunk < maxChunks; ++chunk) {
        const int count =
            Link.ReadChunk(kReadOutChunkSize, chunk == 0 ? kBulkFirstTimeoutMs : kBulkChunkTimeoutMs, Events);
        if (chunk == 0)
            Link.UseChunkTimeouts();
        if (count <= 0)
            break;
        if (total + count > kMemoryImageSize)
            break;
        std::memcpy(MemoryImage.get() + total, Link.Chunk(), static_cast<size_t>(count));
        total += count;
        statusBar.SetStatusText(key + QStringLiteral(": ") + QString::number(total) +
                                QStringLiteral(" Bytes"));
        statusBar.ShowProgress(total, std::max(expected, total));
        statusBar.RepaintStatusBar();
        if (count < kReadOutChunkSize)
            break;
        if (Events)
            Events->ProcessPendingEvents();
    }
    // Done moving bytes, whatever the estimate said.
    statusBar.ShowProgress(1, 1);

    statusBar.SetStatusText(key + QLatin1Char(' '));
    statusBar.RepaintStatusBar();

    if (total > 0)
        result = SplitMemoryImage(total, statusBar);

    Link.Close();
    statusBar.SetStatusText(QString());
    statusBar.ShowProgress(0, 0);
    return result;
}
