#include "store/WetterData.h"

#include "receiver/D2XXUnit.h"
#include "translation/Localize.h"

#include <cstring>

namespace {
constexpr int kChunkSize = 7920; // 30 pages of 264 bytes
constexpr int kPagesPerChunk = 30;
} // namespace

int TWetterData::ReadDataNimbolo(StatusBarSink& statusBar)
{
    int result = -1;
    const QString key = Translate(QStringLiteral("TWetterData.ReadDataNimbolo"));
    // StartBulkCommand opens, purges and sets the 3000/150 time-outs before it
    // writes; the status text shows from the moment the channel is open.
    if (!OpenReceiver())
        return -1;
    PurgeUsbTx();
    SetUsbTimeouts(3000, 150);
    statusBar.SetStatusText(key);
    statusBar.RepaintStatusBar();

    TransmitBuffer[0] = 'd';
    if (WriteUsbDevice(1) != 1) {
        CloseReceiver();
        statusBar.SetStatusText(QString());
        return -1;
    }

    // Transfer, chunk by chunk, straight into the image.
    qint64 total = 0;
    const int maxChunks = std::max(MemoryPagesInUse, 0) / kPagesPerChunk + 1;
    for (int chunk = 0; chunk < maxChunks; ++chunk) {
        const int count = ReadUsbDevice(kChunkSize);
        if (chunk == 0)
            SetUsbTimeouts(750, 150);
        if (count <= 0)
            break;
        if (total + count > kMemoryImageSize)
            break;
        std::memcpy(MemoryImage.get() + total, ReceiveBuffer, static_cast<size_t>(count));
        total += count;
        statusBar.SetStatusText(key + QStringLiteral(": ") + QString::number(total) +
                                QStringLiteral(" Bytes"));
        statusBar.RepaintStatusBar();
        if (count < kChunkSize)
            break;
        if (Events)
            Events->ProcessPendingEvents();
    }

    statusBar.SetStatusText(key + QLatin1Char(' '));
    statusBar.RepaintStatusBar();

    if (total > 0)
        result = SplitMemoryImage(total, statusBar);

    CloseReceiver();
    statusBar.SetStatusText(QString());
    return result;
}
