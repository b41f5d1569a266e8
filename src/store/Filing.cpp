#include "store/WetterData.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>

namespace {
void MakeFolder(const QString& name)
{
    QDir().mkpath(DataFolder + name); // a folder that cannot be made is no reason to stop filing
}

void WriteRawCopy(const QString& folder, const QByteArray& name, const TLines& lines)
{
    // A copy, not the record: written in place without the archive's care,
    // and skipped when it cannot be written.
    QByteArray content;
    for (const QByteArray& line : lines)
        content.append(line).append("\r\n");
    QFile file(DataFolder + folder + QLatin1Char('/') + QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}
} // namespace

int TWetterData::StoreMessage()
{
    // Synop raw copies are written only with firmware 22 or later.
    const bool rawShip = FirmwareVersion >= 22;
    // An unset AutoSaveSetting counts as off.
    const bool autoSave = AutoSaveSetting && AutoSaveSetting();
    if (rawShip)
        MakeFolder(QStringLiteral("synop.raw"));
    if (autoSave)
        MakeFolder(QStringLiteral("message.raw"));
    if (CurrentMessage.size() < 3)
        return -1;

    int type = TypeOfHeading(CurrentMessage[1]);
    // "FQEN50 EDZW 070800" gives "FQEN50 EDZW 070800.txt", which IsRawFileName accepts.
    const QByteArray name = TrimLine(CurrentMessage[1]) + ".txt";
    if (type == -1) {
        // Unknown headings are filed under the last type; only those starting with SM or SI get a
        // synop raw copy.
        type = kTypeCount;
        if (rawShip && IsRawFileName(name) && (name.startsWith("SM") || name.startsWith("SI")))
            WriteRawCopy(QStringLiteral("synop.raw"), name, CurrentMessage);
    } else if (autoSave && IsRawFileName(name)) {
        WriteRawCopy(QStringLiteral("message.raw"), name, CurrentMessage);
    }

    // Checked after the raw copy, so a refused repeat still rewrites its raw file.
    if (IsDuplicate(type))
        return -1;
    // Slot 25's message is dropped; slot 1 is then free for the new one.
    for (int slot = kSlotCount; slot >= 2; --slot)
        Messages[type][slot] = Messages[type][slot - 1];
    Messages[type][1] = CurrentMessage;
    if (!FiledListeners.empty()) {
        // A source without a receive time is stamped with the clock's current time.
        const FiledMessage filed{Messages[type][1], type, CurrentSource,
                                 CurrentReceivedUtc.isValid() ? CurrentReceivedUtc : TheClock().NowUtc()};
        for (const FiledMessageListener& listener : FiledListeners)
            listener(filed);
    }
    return type;
}

bool TWetterData::IsDuplicate(int type) const
{
    if (type < 1 || type > kTypeCount)
        return false;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const TLines& stored = Messages[type][slot];
        // At most the first 10 lines are compared: a 12-line message against a stored 8-line one
        // compares 8, and an empty slot is skipped.
        const qsizetype n = std::min<qsizetype>({10, CurrentMessage.size(), stored.size()});
        if (n <= 0)
            continue;
        bool same = true;
        for (qsizetype i = 0; i < n && same; ++i)
            same = CurrentMessage[i] == stored[i];
        if (same)
            return true;
    }
    return false;
}
