/*
 * Wraps Qt's SQLite driver for the history. Each connection gets a process-wide unique name from
 * an atomic counter and is opened with a busy timeout; a reader is also set to query_only. Errors
 * are sorted into DbFault by the low byte of the driver's native code. SqliteHandle pulls the raw
 * sqlite3 pointer out of the driver, so another thread can interrupt a statement, or ExecToEnd can
 * run SQL through sqlite3_exec. CloseConnection must come after every copy of the connection and
 * its queries is gone.
 */
#include "history/Database.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

namespace {
// SQLite's primary result codes.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteInterrupt = 9;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteNotADatabase = 26;

// Shared by every thread that opens a connection; fetchAndAdd gives each caller a number no other
// connection in the process got.
QAtomicInt connectionCount;
} // namespace

int SqliteCode(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return -1;
    bool ok = false;
    // Text that is not a number gives -1; a numeric code is masked like ClassifyError's, e.g. 261
    // & 0xFF is 5.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    return ok ? code : -1;
}

DbFault ClassifyError(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return DbFault::None;
    bool ok = false;
    // The driver reports extended codes; their low byte is the primary code.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    if (!ok)
        return DbFault::Other;
    // E.g. a native code of 261 masks to 5 and is Busy.
    switch (code) {
    case kSqliteBusy:
    case kSqliteLocked:
        return DbFault::Busy;
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return DbFault::Damaged;
    case kSqliteFull:
        return DbFault::DiskFull;
    case kSqliteInterrupt:
        return DbFault::Interrupted;
    default:
        return DbFault::Other;
    }
}

QSqlDatabase OpenConnection(const QString& path, bool reader, QString& connectionName, int busyTimeoutMs)
{
    connectionName = QStringLiteral("nimbolo-history-%1").arg(connectionCount.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // A writer in another process (the import tool) holds the file for a
    // moment at most.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(busyTimeoutMs, 0)));
    // A failed open still returns the connection, so the caller can read lastError and must close
    // it by its name.
    if (!db.open())
        return db;
    if (reader)
        ExecSql(db, QStringLiteral("PRAGMA query_only = ON"));
    return db;
}

void* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name check keeps a handle of another kind from being cast as sqlite3*.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

void InterruptSqlite(void* handle)
{
    if (handle)
        sqlite3_interrupt(static_cast<sqlite3*>(handle));
}

void CloseConnection(const QString& connectionName)
{
    if (connectionName.isEmpty())
        return;
    {
        // The false argument looks the connection up without opening it; the block ends this copy
        // before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool ExecToEnd(QSqlDatabase& db, const char* sql)
{
    auto* handle = static_cast<sqlite3*>(SqliteHandle(db));
    // sqlite3_exec steps every statement in the text to its end; with no open handle the result is
    // false.
    return handle && sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ExecSql(QSqlDatabase& db, const QString& sql, QSqlError* error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError();
    return false;
}
