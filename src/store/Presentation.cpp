/*
 * Builds the view text of one type from its filled slots up to ActiveSlotCount, newest first, and
 * clears the type's new-message flag. Consecutive messages are parted by a line of 64 asterisks
 * between two single-blank lines, with none after the last filled slot.
 */
#include "store/WetterData.h"

#include "platform/Ansi.h"
#include "translation/Localize.h"

void TWetterData::GetMessageText(int type, TLines& target)
{
    if (type < 1 || type > kTypeCount)
        return;
    NewMessageFlags[type] = false;
    if (Messages[type][1].isEmpty()) {
        target.append(ToAnsi(Translate(QStringLiteral("TWetterData.NoValidMessages"))));
        return;
    }
    // Clamped so at least the newest slot shows even when ActiveSlotCount is 0 or too large.
    const int shown = std::clamp(ActiveSlotCount, 1, kSlotCount);
    int last = 1;
    for (int slot = 1; slot <= shown; ++slot) {
        if (!Messages[type][slot].isEmpty())
            last = slot;
    }
    CurrentMessage.clear();
    for (int slot = 1; slot <= shown; ++slot) {
        const TLines& message = Messages[type][slot];
        if (message.isEmpty())
            continue;
        CurrentMessage.append(message);
        if (slot < last) {
            CurrentMessage.append(" ");
            CurrentMessage.append(QByteArray(64, '*'));
            CurrentMessage.append(" ");
        }
    }
    target = CurrentMessage;
    CurrentMessage.clear();
}
