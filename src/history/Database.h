#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// What went wrong with the database file, by SQLite's own result code.
enum class DbFault {
    None,
    Busy,        // another writer holds the file: try again later
    Damaged,     // not a database, or its pages do not fit together
    DiskFull,    // no room on the disk
    Interrupted, // stopped on purpose (a newer search, a closing window)
    Other,       // cannot open, no access, input/output error, ...
};

DbFault ClassifyError(const QSqlError& error);
// SQLite's primary result code of an error; -1 when it has none.
int SqliteCode(const QSqlError& error);

// A connection of its own on the file (Qt's connections belong to the thread
// that made them). A reader sets query_only, so it can never write.
// `busyTimeoutMs`: how long a statement waits for another writer.
QSqlDatabase OpenConnection(const QString& path, bool reader, QString& connectionName,
                            int busyTimeoutMs = 5000);
// The connection's SQLite handle, for Interrupt; nullptr when there is none.
void* SqliteHandle(const QSqlDatabase& db);
// Stops what runs on that connection now (any thread may call it); the
// statement fails with DbFault::Interrupted.
void InterruptSqlite(void* handle);

// Closes and forgets a connection; every query on it must be gone.
void CloseConnection(const QString& connectionName);

// Runs statements to their end by SQLite itself (a pragma that works a step
// at a time); false when one failed.
bool ExecToEnd(QSqlDatabase& db, const char* sql);

// Runs one statement that needs no binding; false with the error in `error`.
bool ExecSql(QSqlDatabase& db, const QString& sql, QSqlError* error = nullptr);
