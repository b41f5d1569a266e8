#include "store/WetterData.h"

#include "platform/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kArchiveName = QStringLiteral("Wetter.dat");
}

bool TWetterData::SaveArchive()
{
    QByteArray content;
    for (int type = 1; type <= kTypeCount; ++type) {
        for (int slot = kSlotCount; slot >= 1; --slot) {
            const TLines& message = Messages[type][slot];
            if (message.isEmpty())
                continue;
            content.append("begin\r\n");
            for (const QByteArray& line : message)
                content.append(line).append("\r\n");
            content.append("end\r\n");
        }
    }
    // Written beside the old file and renamed over it only when complete, so a
    // failure or a crash while writing never costs the previous archive.
    QSaveFile file(DataFolder + kArchiveName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

void TWetterData::LoadArchive()
{
    QFile file(DataFolder + kArchiveName);
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = SplitLines(file.readAll());
        CurrentMessage.clear();
        CurrentSource = FilingSource::Archive;
        CurrentReceivedUtc = QFileInfo(file).lastModified().toUTC();
        for (const QByteArray& line : lines) {
            if (line == "begin")
                CurrentMessage.clear();
            else if (line == "end")
                StoreMessage();
            else
                CurrentMessage.append(line);
        }
    }
    CurrentSource = FilingSource::NewMessage;
    CurrentReceivedUtc = QDateTime();
    ResetNewFlags();
}
