/*
 * Reads a whole file into memory, splits it into bulletins and adds each to the history as a
 * file-sourced bulletin, adding every outcome to the caller's ImportCounts without resetting them.
 * Every bulletin of one file gets the same received time, the file's last-write time in UTC.
 * Bulletins the history only queued are settled after WaitUntilReady by how far its count of
 * unstored bulletins grew.
 */
#include "history/HistoryImport.h"

#include "history/BulletinText.h"
#include "history/HeadingLine.h"
#include "platform/Clock.h"
#include "store/MessageTypes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool ImportBulletinFile(THistory& history, const QString& path, ImportCounts& counts, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    QDateTime received = QFileInfo(file).lastModified().toUTC();
    // A time stamp from the future would place the bulletins there.
    if (!received.isValid() || received > TheClock().NowUtc())
        received = TheClock().NowUtc();

    // Taken before any Add, so the growth measured afterwards can be charged to this file's queued
    // bulletins.
    const int notStoredBefore = history.NotStored();
    int waiting = 0;
    for (const FileBulletin& found : SplitBulletinFile(content)) {
        ++counts.Found;
        IncomingBulletin bulletin;
        bulletin.Raw = found.Raw;
        bulletin.HeadingLine = found.HeadingLine;
        const int type = MessageTypes::OfHeading(found.HeadingLine);
        bulletin.Type = type == -1 ? MessageTypes::kOther : type;
        bulletin.Source = HistorySource::File;
        if (!ParseHeading(found.HeadingLine.trimmed()).Valid)
            ++counts.DatedByFile;
        bulletin.ReceivedUtc = received;
        switch (history.Add(bulletin)) {
        case AddResult::Added:
            ++counts.Added;
            break;
        case AddResult::NewCopy:
            ++counts.Copies;
            break;
        case AddResult::Repeat:
        case AddResult::Known:
            ++counts.Known;
            break;
        case AddResult::Queued:
            ++waiting;
            break;
        case AddResult::Failed:
            ++counts.Failed;
            break;
        }
        // A history that went off mid-file ends the loop; one still Starting keeps taking
        // bulletins.
        if (!history.IsOn() && history.State() != HistoryState::Starting)
            break;
    }
    // Bulletins that waited (the file was repaired meanwhile) are written now.
    history.WaitUntilReady();
    if (waiting > 0) {
        // The rise in NotStored, capped at the number queued, counts as failed and the rest as
        // added: 5 waiting with NotStored up by 2 gives 2 failed and 3 added, and a rise of 7
        // still gives only 5 failed.
        const int lost = std::min(waiting, history.NotStored() - notStoredBefore);
        counts.Failed += lost;
        counts.Added += waiting - lost;
    }
    if (!history.Flush() || !history.IsOn()) {
        error = history.OffReason();
        return false;
    }
    return true;
}
