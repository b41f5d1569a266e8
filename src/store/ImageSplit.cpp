#include "store/LineAssembly.h"
#include "store/WetterData.h"

#include "translation/Localize.h"

namespace {
// Bytes with a meaning of their own in the receiver's stream.
constexpr bool IsControl(quint8 b)
{
    return b == 0x0A || b == 0x0D || b == 0x80 || b == 0x81 || b == 0x00;
}
} // namespace

int TWetterData::SplitMemoryImage(qint64 total, StatusBarSink& statusBar)
{
    int result = -1;
    total = std::clamp<qint64>(total, 0, kMemoryImageSize);
    if (total == 0)
        return result;
    const QString key = Translate(QStringLiteral("TWetterData.ReadDataNimbolo"));
    CurrentMessage.clear();
    CurrentSource = FilingSource::ReadOut;
    CurrentReceivedUtc = QDateTime();
    LineAssembly assembly;
    const qint64 step = std::max<qint64>(total / 20, 1);
    QString progress = key + QLatin1Char(' ');
    qint64 nextDot = 0;
    const quint8* image = MemoryImage.get();
    qint64 i = 0;
    while (i < total) {
        // One progress dot at every multiple of step, as each position passes.
        if (i >= nextDot) {
            progress += QLatin1Char('.');
            statusBar.SetStatusText(progress);
            statusBar.RepaintStatusBar();
            nextDot += step;
            continue;
        }
        // Plain characters up to the next control byte or progress position
        // go in one piece.
        qint64 end = i;
        const qint64 limit = std::min(total, nextDot);
        while (end < limit && !IsControl(image[end]))
            ++end;
        if (end > i) {
            assembly.Append(reinterpret_cast<const char*>(image + i), end - i);
            i = end;
            continue;
        }
        const quint8 byte = image[i++];
        // 0x81 ends the line and, in the memory image, the message too.
        if (assembly.Feed(byte, CurrentMessage) && byte == 0x81) {
            result = StoreMessage();
            CurrentMessage.clear();
        }
    }
    UpdateNewFlags();
    return result;
}
