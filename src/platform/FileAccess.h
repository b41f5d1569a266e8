#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// How reading a file whole went.
enum class FileReadStatus {
    Read,         // Content holds the whole file
    Missing,      // nothing of that name
    NotAFile,     // a folder, a FIFO, a device or a socket: never opened
    NoPermission, // there, but this user may not read it
    ReadError,    // opened, but reading failed (an I/O error)
};

struct FileReadResult
{
    FileReadStatus Status = FileReadStatus::Missing;
    QByteArray Content;
    QDateTime ModifiedUtc; // set when the file was read
};

// Reads a regular file whole. Anything else in its place is reported and not
// opened: a FIFO would block the program, a device could act on being opened.
FileReadResult ReadRegularFile(const QString& path);

// Writes a file whole through a temporary file that is renamed over it only
// when complete, so the previous file stays when anything fails.
bool WriteFileSafely(const QString& path, const QByteArray& content);

// path itself when nothing has that name yet, else path with "-2", "-3", ...
// appended: a name for a new file that never replaces another.
QString UnusedFileName(const QString& path);
