#include "store/WetterData.h"

#include "platform/Clock.h"
#include "platform/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kArchiveName = QStringLiteral("Wetter.dat");

QString TimeStamp()
{
    return TheClock().NowUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool HasText(const TLines& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const QByteArray& line) { return !TrimLine(line).isEmpty(); });
}

// Whether a line that stands where a record's "begin" belongs is that line
// damaged: the word with a byte or two changed, lost or added, or its case.
bool LooksLikeBegin(const QByteArray& line)
{
    const QByteArray word = TrimLine(line).toLower();
    const QByteArray begin("begin");
    if (word.size() > begin.size() + 2)
        return false;
    // Edit distance, small enough for a table on the stack.
    int row[8] = {};
    for (int j = 0; j <= begin.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= word.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= begin.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (word[i - 1] == begin[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[begin.size()] <= 2;
}

bool SameFolder(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}
} // namespace

ArchiveSave TWetterData::SaveArchive()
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

    const QString own = DataFolder + kArchiveName;
    ArchiveSave save;
    save.Archive = own;
    auto failed = [&](const QString& path) {
        save.Path = path;
        save.EarlierKept = QFileInfo(own).exists();
        return save;
    };

    // A damaged archive is kept as it was found before anything replaces it.
    if (Archive.Result == ArchiveLoad::Outcome::Damaged && !DamagedArchiveBytes.isNull()) {
        Archive.DamagedCopy = UnusedFileName(Archive.DamagedCopy);
        if (!WriteFileSafely(Archive.DamagedCopy, DamagedArchiveBytes))
            return failed(Archive.DamagedCopy);
        DamagedArchiveBytes = QByteArray();
    }

    QString target = own;
    const FileReadResult current = ReadRegularFile(own);
    if (!SavedInsteadTo.isEmpty()) {
        // An earlier save of this run went beside the archive: keep to that file.
        target = SavedInsteadTo;
        save.SavedInstead = target != Archive.SaveTarget;
    } else if (Archive.Result == ArchiveLoad::Outcome::Unreadable && Archive.Path == own) {
        // Its messages were never read: replacing it would lose them.
        target = UnusedFileName(Archive.SaveTarget);
        save.SavedInstead = target != Archive.SaveTarget;
    } else if (current.Status != FileReadStatus::Read && current.Status != FileReadStatus::Missing) {
        // Something that cannot be read took the archive's place during the run.
        target = UnusedFileName(own + QStringLiteral(".saved-") + TimeStamp());
        save.SavedInstead = true;
    } else if (current.Status == FileReadStatus::Read) {
        if (current.Content == content) {
            // Nothing changed: the earlier generation in ".bak" stays the earlier one.
            save.Written = true;
            save.Path = own;
            return save;
        }
        // One earlier generation, the archive as this run found it; a copy
        // that cannot be made does not keep this run's messages from being saved.
        if (!EarlierGenerationKept)
            EarlierGenerationKept = WriteFileSafely(own + QStringLiteral(".bak"), current.Content);
    }

    if (!WriteFileSafely(target, content))
        return failed(target);
    if (target != own)
        SavedInsteadTo = target;
    save.Written = true;
    save.Path = target;
    return save;
}

void TWetterData::RemoveInterruptedSaves()
{
    // A save writes "<name>.XXXXXX" and renames it over "<name>" when
    // complete; one cut short leaves the temporary file behind.
    static const QRegularExpression leftover(QStringLiteral("^Wetter\\.dat(\\.bak)?\\.[A-Za-z0-9]{6}$"));
    const QDir folder(DataFolder);
    const QStringList names =
        folder.entryList({QStringLiteral("Wetter.dat.*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (leftover.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

ArchiveLoad TWetterData::LoadArchive()
{
    ArchiveLoad load;
    const QString own = DataFolder + kArchiveName;
    load.Path = load.SaveTarget = own;
    FileReadResult file = ReadRegularFile(own);
    // An installed program keeps its data apart from the program; its first run
    // still finds the messages that a copy kept beside the program.
    if (file.Status == FileReadStatus::Missing && !ProgramFolder.isEmpty() &&
        !SameFolder(ProgramFolder, DataFolder)) {
        FileReadResult beside = ReadRegularFile(ProgramFolder + kArchiveName);
        if (beside.Status != FileReadStatus::Missing) {
            file = std::move(beside);
            load.Path = ProgramFolder + kArchiveName;
        }
    }

    DamagedArchiveBytes = QByteArray();
    if (file.Status == FileReadStatus::Read) {
        // A zero byte ends the readable text; the program never writes one.
        bool damaged = file.Content.contains('\0');
        const QList<QByteArray> lines = SplitLines(file.Content);
        CurrentMessage.clear();
        CurrentSource = FilingSource::Archive;
        CurrentReceivedUtc = file.ModifiedUtc;
        bool inRecord = false;
        for (const QByteArray& line : lines) {
            if (line == "begin") {
                // Lines outside records, or a record that never ended.
                damaged = damaged || HasText(CurrentMessage);
                CurrentMessage.clear();
                inRecord = true;
            } else if (line == "end") {
                if (!inRecord) {
                    // Its "begin" is damaged or lost: the record stands on its
                    // own, without what is left of the word.
                    damaged = true;
                    if (!CurrentMessage.isEmpty() && LooksLikeBegin(CurrentMessage.first()))
                        CurrentMessage.removeFirst();
                }
                StoreMessage();
                CurrentMessage.clear();
                inRecord = false;
            } else {
                CurrentMessage.append(line);
            }
        }
        damaged = damaged || HasText(CurrentMessage); // bytes after the last record
        CurrentMessage.clear();
        load.Result = damaged ? ArchiveLoad::Outcome::Damaged : ArchiveLoad::Outcome::Loaded;
        if (damaged) {
            load.DamagedCopy = UnusedFileName(own + QStringLiteral(".damaged-") + TimeStamp());
            DamagedArchiveBytes = file.Content;
        }
    } else if (file.Status != FileReadStatus::Missing) {
        load.Result = ArchiveLoad::Outcome::Unreadable;
        load.Reason = file.Status;
        // Beside the program nothing is ever written; in the data folder this
        // run's messages go beside the file that could not be read.
        if (load.Path == own)
            load.SaveTarget = UnusedFileName(own + QStringLiteral(".saved-") + TimeStamp());
    }
    CurrentSource = FilingSource::NewMessage;
    CurrentReceivedUtc = QDateTime();
    ResetNewFlags();
    Archive = load;
    return load;
}
