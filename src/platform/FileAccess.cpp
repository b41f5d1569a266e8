/*
 * Reads and writes whole files for the rest of the program. On Unix, ReadRegularFile checks the
 * path with stat, opens it non-blocking, and checks the open descriptor again before reading.
 * StatusOfError turns errno into a FileReadStatus; on other systems QFileInfo and QFile make the
 * same checks. WriteFileSafely writes through QSaveFile and compares the size on disk before it
 * commits. UnusedFileName tries numbered names until one is free.
 */
#include "FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
// Only missing-path and permission errors get their own status; every other errno, such as EIO or
// ELOOP, reads as ReadError.
FileReadStatus StatusOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileReadStatus::Missing;
    case EACCES:
    case EPERM:
        return FileReadStatus::NoPermission;
    default:
        return FileReadStatus::ReadError;
    }
}

QDateTime ModifiedUtc(const struct stat& info)
{
    // Milliseconds from the nanosecond mtime: 12 s and 345678901 ns give 12345 ms, and the
    // sub-millisecond rest is dropped.
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
#endif
} // namespace

FileReadResult ReadRegularFile(const QString& path)
{
    FileReadResult result;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(native.constData(), &info) != 0) {
        result.Status = StatusOfError(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Status = FileReadStatus::NotAFile;
        return result;
    }
    // Non-blocking, and checked again once open: something swapped in after
    // the look above must not block or act either.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.Status = StatusOfError(errno);
        return result;
    }
    // A failing fstat is reported as NotAFile too, and the descriptor is closed before returning.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.Status = FileReadStatus::NotAFile;
        return result;
    }
    result.ModifiedUtc = ModifiedUtc(info);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.Content.append(buffer, n);
            continue;
        }
        // A read interrupted by a signal is tried again; only n == 0, end of file, counts as a
        // complete read.
        if (n < 0 && errno == EINTR)
            continue;
        result.Status = n == 0 ? FileReadStatus::Read : FileReadStatus::ReadError;
        break;
    }
    ::close(fd);
    // Partial content is never handed back: after a read error Content is emptied.
    if (result.Status != FileReadStatus::Read)
        result.Content.clear();
    return result;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        result.Status = FileReadStatus::Missing;
        return result;
    }
    if (!info.isFile()) {
        result.Status = FileReadStatus::NotAFile;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Status = file.error() == QFileDevice::PermissionsError ? FileReadStatus::NoPermission
                                                                      : FileReadStatus::ReadError;
        return result;
    }
    result.Content = file.readAll();
    result.Status = file.error() == QFileDevice::NoError ? FileReadStatus::Read : FileReadStatus::ReadError;
    result.ModifiedUtc = info.lastModified().toUTC();
    return result;
#endif
}

bool WriteFileSafely(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A write cut short (a full disk, a size limit) can pass the buffered
    // write and the commit alike: only the size on disk tells.
    if (file.write(content) != content.size() || !file.flush() || file.size() != content.size()) {
        // After cancelWriting, commit drops the temporary file and returns false, so the target
        // file is left as it was.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

QString UnusedFileName(const QString& path)
{
    QString name = path;
    // Both checks are needed because exists() follows links: a dangling link reports false there
    // yet still holds the name. Example: with "log" and "log-2" taken, the loop tries "log", then
    // "log-2", and returns "log-3".
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = path + QLatin1Char('-') + QString::number(n);
    return name;
}
