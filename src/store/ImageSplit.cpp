#include "store/LineAssembly.h"
#include "store/WetterData.h"

#include "translation/Localize.h"

int TWetterData::SplitMemoryImage(qint64 total, StatusBarSink& statusBar)
{
    int result = -1;
    total = std::clamp<qint64>(total, 0, kMemoryImageSize);
    if (total == 0)
        return result;
    const QString key = Translate(QStringLiteral("TWetterData.ReadDataNimbolo"));
    CurrentMessage.clear();
    LineAssembly assembly;
    const qint64 step = std::max<qint64>(total / 20, 1);
    QString progress = key + QLatin1Char(' ');
    for (qint64 i = 0; i < total; ++i) {
        if (i % step == 0) {
            progress += QLatin1Char('.');
            statusBar.SetStatusText(progress);
            statusBar.RepaintStatusBar();
        }
        const quint8 byte = MemoryImage[i];
        // 0x81 ends the line and, in the memory image, the message too.
        if (assembly.Feed(byte, CurrentMessage) && byte == 0x81) {
            result = StoreMessage();
            CurrentMessage.clear();
        }
    }
    UpdateNewFlags();
    return result;
}
