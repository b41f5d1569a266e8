#pragma once

#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>
#include <functional>

// "Delete older than": the bulletins whose key is below `limit` (see
// FirstIdOfMinute), their copies and what the index holds of them.

qint64 CountBulletinsBefore(QSqlDatabase& db, qint64 limit, QSqlError& error);

// Deletes a few hundred bulletins per transaction, so the writer gets its
// turn between them, telling `progress` after each; then gives the space
// back to the disk. How many were deleted; -1 on failure with the error
// (what was deleted before stays deleted).
qint64 DeleteBulletinsBefore(QSqlDatabase& db, qint64 limit,
                             const std::function<void(qint64 done, qint64 total)>& progress, QSqlError& error,
                             const std::atomic<bool>* cancel = nullptr);
