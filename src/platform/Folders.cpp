/*
 * Finds the folders the program reads from and writes to. ProgramFolderPath picks the executable's
 * folder when it holds language files, and otherwise a share folder relative to it.
 * ChooseDataFolder then decides whether that folder may take user data, using UnderSystemPrefix
 * and a temporary-file probe, and otherwise falls back to the user's generic data location. Paths
 * handed out end in '/', so callers can append file names directly.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString WithSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool CanWriteIn(const QString& folder)
{
    // Success means a file could really be created there; QTemporaryFile removes the probe again
    // when it goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral(".nimbolo-probe-XXXXXX"));
    return probe.open();
}
} // namespace

QString LanguageFileOfCode(const QString& code)
{
    static const char* const kFiles[][2] = {
        {"de", "Deutsch"}, {"en", "English"}, {"es", "Espanol"}, {"fr", "Francais"}, {"nl", "Nederlands"}};
    for (const auto& f : kFiles) {
        // Matching ignores case, so "DE" also finds Deutsch.trf; a code not in the table gives an
        // empty path.
        if (code.compare(QLatin1String(f[0]), Qt::CaseInsensitive) == 0)
            return ProgramFolderPath() + QLatin1String(f[1]) + QStringLiteral(".trf");
    }
    return {};
}

QString ProgramFolderPath()
{
    // Portable layout: everything beside the program file. Installed: the
    // run-time files lie in the share folder that belongs to this prefix.
    const QString own = WithSlash(QCoreApplication::applicationDirPath());
    // Any .trf file beside the executable marks the portable layout.
    if (!QDir(own).entryList({QStringLiteral("*.trf")}, QDir::Files).isEmpty())
        return own;
    // The macro is a path relative to the executable's folder, and cleanPath folds it into a plain
    // path; when that is no folder, the executable's folder is returned anyway.
    const QString shared = QDir::cleanPath(own + QStringLiteral(NIMBOLO_SHARE_FROM_BIN));
    if (QFileInfo(shared).isDir())
        return WithSlash(shared);
    return own;
}

bool UnderSystemPrefix(const QString& folder)
{
    // Canonical where it exists, so a link into /usr counts as /usr.
    QString path = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the cleaned path is compared
    // then.
    if (path.isEmpty())
        path = QDir::cleanPath(folder);
    // The trailing slash lets "/usr" itself match "/usr/", while "/usrx" matches nothing.
    path = WithSlash(path);
    static const char* const kPrefixes[] = {"/usr/",  "/opt/", "/snap/",  "/bin/",
                                            "/sbin/", "/lib/", "/lib64/", "/etc/"};
    for (const char* prefix : kPrefixes) {
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QString ChooseDataFolder(const QString& programFolder)
{
    // Root can write an installed program's folder: it still never gets data.
    if (!UnderSystemPrefix(programFolder) && CanWriteIn(WithSlash(programFolder)))
        return WithSlash(programFolder);
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // When Qt reports no writable data location, ~/.local/share is used; the result of mkpath is
    // not checked.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    data += QStringLiteral("/PC Nimbolo");
    QDir().mkpath(data);
    return WithSlash(data);
}

QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Hidden and system entries are listed too, so a dot-file can still be found; the first
    // case-insensitive match in name order wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}
