/*
 * Turns the store's archive load and save outcomes into the lines of a message. Each message has a
 * translated heading, the file paths with the system's separators, and blank lines between the
 * parts. Any outcome not handled here gives an empty string, which TellAboutArchive treats as
 * nothing to say.
 */
#include "mainwindow/ArchiveMessages.h"

#include "translation/Localize.h"

#include <QDir>

namespace {
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Lines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString ReasonText(FileReadStatus reason)
{
    // Only two file errors have their own words; every other status reads as a general read error.
    switch (reason) {
    case FileReadStatus::NoPermission:
        return Translate(QStringLiteral("Archive.NoPermission"));
    case FileReadStatus::NotAFile:
        return Translate(QStringLiteral("Archive.NotAFile"));
    default:
        return Translate(QStringLiteral("Archive.ReadError"));
    }
}
} // namespace

QString ArchiveLoadText(const ArchiveLoad& load)
{
    switch (load.Result) {
    case ArchiveLoad::Outcome::Unreadable:
        // Heading, path and reason, then a blank line, then where the empty archive it starts with
        // will be saved.
        return Lines({Translate(QStringLiteral("Archive.Unreadable")), Native(load.Path),
                      ReasonText(load.Reason), QString(), Translate(QStringLiteral("Archive.StartsEmpty")),
                      Native(load.SaveTarget)});
    case ArchiveLoad::Outcome::Damaged:
        return Lines({Translate(QStringLiteral("Archive.Damaged")), Native(load.Path), QString(),
                      Translate(QStringLiteral("Archive.DamagedCopy")), Native(load.DamagedCopy)});
    default:
        return {};
    }
}

QString ArchiveSaveText(const ArchiveSave& save)
{
    // A failed write names the path and adds a line when the earlier file was kept. A written
    // archive gets a message only when it went under another name than the archive's.
    if (!save.Written) {
        QStringList lines{Translate(QStringLiteral("Archive.NotWritten")), Native(save.Path)};
        if (save.EarlierKept)
            lines << Translate(QStringLiteral("Archive.EarlierKept"));
        return Lines(lines);
    }
    if (save.SavedInstead)
        return Lines({Translate(QStringLiteral("Archive.NotReplaced")), Native(save.Archive), QString(),
                      Translate(QStringLiteral("Archive.SavedAs")), Native(save.Path)});
    return {};
}
