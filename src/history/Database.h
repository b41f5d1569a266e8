#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// What went wrong with the database file, by SQLite's own result code.
enum class DbFault {
    None,
    Busy,     // another writer holds the file: try again later
    Damaged,  // not a database, or its pages do not fit together
    DiskFull, // no room on the disk
    Other,    // cannot open, no access, input/output error, ...
};

DbFault ClassifyError(const QSqlError& error);

// A connection of its own on the file (Qt's connections belong to the thread
// that made them). A reader sets query_only, so it can never write.
QSqlDatabase OpenConnection(const QString& path, bool reader, QString& connectionName);
// Closes and forgets a connection; every query on it must be gone.
void CloseConnection(const QString& connectionName);

// Runs one statement that needs no binding; false with the error in `error`.
bool ExecSql(QSqlDatabase& db, const QString& sql, QSqlError* error = nullptr);
