#include "history/HistoryImport.h"

#include "history/BulletinText.h"
#include "platform/Clock.h"
#include "store/WetterData.h"

#include <QFile>
#include <QFileInfo>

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

    for (const FileBulletin& found : SplitBulletinFile(content)) {
        ++counts.Found;
        IncomingBulletin bulletin;
        bulletin.Raw = found.Raw;
        bulletin.HeadingLine = found.HeadingLine;
        const int type = TWetterData::TypeOfHeading(found.HeadingLine);
        bulletin.Type = type == -1 ? kTypeCount : type;
        bulletin.Source = HistorySource::File;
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
        case AddResult::Failed:
            ++counts.Failed;
            break;
        }
        if (!history.IsOn())
            break;
    }
    if (!history.Flush() || !history.IsOn()) {
        error = history.OffReason();
        return false;
    }
    return true;
}
