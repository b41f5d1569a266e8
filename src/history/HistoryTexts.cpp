/*
 * Builds each message the history shows the user by looking up its key through Translate, falling
 * back to the built-in English when that lookup gives an empty string, and then filling
 * placeholders with QString::arg. Reason turns a QSqlError into a short cause picked by its SQLite
 * result code and appends the error's own text when there is any. The result is the string the
 * other messages take as their reason.
 */
#include "history/HistoryTexts.h"

#include "history/Database.h"
#include "translation/Localize.h"

#include <sqlite3.h>

namespace {
// An empty translation counts as no entry, so a key translated to an empty string still shows the
// English. The English literal is decoded as UTF-8.
QString Text(const char* key, const char* english)
{
    const QString text = Translate(QLatin1String(key));
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}
} // namespace

namespace HistoryText {
QString NotOpened(const QString& reason)
{
    // The reason is put in after the lookup, so a translation must keep its %1 marker;
    // QString::arg leaves a string without one unchanged, and the reason would not be shown.
    return Text("History.NotOpened", "The history could not be opened (%1). It is off for this run; "
                                     "everything else works as before.")
        .arg(reason);
}

QString Damaged(const QString& keptAs)
{
    return Text("History.Damaged", "The history file was damaged. It has been kept as \"%1\". The history "
                                   "is off for this run and starts anew at the next start.")
        .arg(keptAs);
}

QString DiskFull()
{
    return Text("History.DiskFull", "The disk is full: the history cannot keep more bulletins. It is off "
                                    "for this run; everything else works as before.");
}

QString Newer()
{
    return Text("History.Newer", "The history file was written by a newer version of the program and was "
                                 "left as it is. The history is off for this run.");
}

QString Failed(const QString& reason)
{
    return Text("History.Failed", "The history stopped after an error (%1). It is off for this run; "
                                  "everything else works as before.")
        .arg(reason);
}

QString Checking()
{
    return Text("History.Checking", "The history file is being checked; bulletins received meanwhile are "
                                    "kept and follow.");
}

QString IndexRebuilt()
{
    return Text("History.IndexRebuilt", "The history's search index was damaged and has been built anew from "
                                        "the stored bulletins. Nothing was lost.");
}

QString Recovered(const QString& keptAs, qint64 recovered, qint64 lost)
{
    // Each chained arg call fills the lowest-numbered marker still left, so %1 gets the kept name,
    // %2 the recovered count and %3 the lost count, in whatever order a translation places them.
    return Text("History.Recovered", "The history file was damaged. It has been kept as \"%1\"; %2 bulletins "
                                     "were recovered from it into a new history, %3 could not be read.")
        .arg(keptAs)
        .arg(recovered)
        .arg(lost);
}

QString NotStored(int count)
{
    return Text("History.NotStored", "%1 bulletins could not be kept in the history: its file stayed busy "
                                     "(another program was writing to it).")
        .arg(count);
}

QString Reason(const QSqlError& error)
{
    QString what;
    // Several SQLite codes share one cause: busy and locked both mean another writer, and corrupt
    // and not-a-database both mean a damaged file.
    switch (SqliteCode(error)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        what = Text("History.Why.Busy", "another program is writing to the file");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        what = Text("History.Why.Damaged", "the file is damaged");
        break;
    case SQLITE_FULL:
        what = Text("History.Why.DiskFull", "the disk is full");
        break;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        what = Text("History.Why.NoAccess", "the file may not be written (no permission, or read-only)");
        break;
    case SQLITE_CANTOPEN:
        what = Text("History.Why.CantOpen", "the file or its folder cannot be opened");
        break;
    case SQLITE_IOERR:
        what = Text("History.Why.Disk", "the disk reported a read or write error");
        break;
    case SQLITE_NOMEM:
        what = Text("History.Why.Memory", "there is not enough memory");
        break;
    case SQLITE_INTERRUPT:
        what = Text("History.Why.Stopped", "the work was stopped");
        break;
    // Any code not listed here gets the generic cause.
    default:
        what = Text("History.Why.Other", "the database reported an error");
        break;
    }
    // For example, a busy error whose text is "database is locked" gives "another program is
    // writing to the file - SQLite: database is locked". With an empty text only the cause is
    // returned, without the "SQLite:" part.
    QString detail = error.text().trimmed();
    if (detail.isEmpty())
        return what;
    return Text("History.Why", "%1 - SQLite: %2").arg(what, detail);
}
} // namespace HistoryText
