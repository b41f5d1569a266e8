#include "history/HistoryDelete.h"

#include "history/Database.h"
#include "history/Schema.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// A step is one transaction: fewer, larger ones cost less (the search index
// writes its changes once per step), progress is told more often.
constexpr int kBulletinsPerStep = 5000;
constexpr int kBulletinsPerProgress = 500;

qint64 Failed(const QSqlQuery& q, QSqlError& error)
{
    error = q.lastError();
    return -1;
}

// One step: the oldest bulletins up to a step's worth. The number deleted,
// -1 on failure.
qint64 DeleteStep(QSqlDatabase& db, qint64 limit, QSqlError& error,
                  const std::function<void(qint64)>& forgotten)
{
    QSqlQuery last(db);
    last.prepare(QStringLiteral("SELECT max(id), count(*) FROM (SELECT id FROM bulletins WHERE id < ?"
                                " ORDER BY id LIMIT ?)"));
    last.addBindValue(limit);
    last.addBindValue(kBulletinsPerStep);
    if (!last.exec() || !last.next())
        return Failed(last, error);
    if (last.value(0).isNull())
        return 0;
    const qint64 upTo = last.value(0).toLongLong() + 1;
    const qint64 count = last.value(1).toLongLong();
    last.finish();

    QSqlQuery copies(db);
    copies.setForwardOnly(true);
    copies.prepare(QStringLiteral("SELECT c.bulletin_id, c.raw, ifnull(b.type, -1) FROM copies c"
                                  " LEFT JOIN bulletins b ON b.id = c.bulletin_id WHERE c.bulletin_id < ?"
                                  " ORDER BY c.bulletin_id, c.id"));
    copies.addBindValue(upTo);
    if (!copies.exec())
        return Failed(copies, error);
    // A contentless index forgets a text only when told the text itself.
    QSqlQuery unindex(db);
    unindex.prepare(
        QStringLiteral("INSERT INTO bulletin_text (bulletin_text, rowid, body) VALUES ('delete', ?, ?)"));
    qint64 current = -1;
    int type = -1;
    qint64 forgottenCount = 0;
    QList<QByteArray> raws;
    auto forget = [&] {
        if (current < 0)
            return true;
        unindex.bindValue(0, current);
        unindex.bindValue(1, SearchDocument(raws, type));
        if (++forgottenCount % kBulletinsPerProgress == 0 && forgotten)
            forgotten(forgottenCount);
        return unindex.exec();
    };
    while (copies.next()) {
        const qint64 id = copies.value(0).toLongLong();
        if (id != current) {
            if (!forget())
                return Failed(unindex, error);
            current = id;
            type = copies.value(2).toInt();
            raws.clear();
        }
        raws.append(copies.value(1).toByteArray());
    }
    if (copies.lastError().type() != QSqlError::NoError)
        return Failed(copies, error);
    if (!forget())
        return Failed(unindex, error);
    copies.finish();
    for (const char* sql :
         {"DELETE FROM copies WHERE bulletin_id < ?", "DELETE FROM bulletins WHERE id < ?"}) {
        QSqlQuery drop(db);
        drop.prepare(QLatin1String(sql));
        drop.addBindValue(upTo);
        if (!drop.exec())
            return Failed(drop, error);
    }
    return count;
}
} // namespace

qint64 CountBulletinsBefore(QSqlDatabase& db, qint64 limit, QSqlError& error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM bulletins WHERE id < ?"));
    q.addBindValue(limit);
    if (!q.exec() || !q.next()) {
        error = q.lastError();
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 DeleteBulletinsBefore(QSqlDatabase& db, qint64 limit,
                             const std::function<void(qint64 done, qint64 total)>& progress, QSqlError& error,
                             const std::atomic<bool>* cancel)
{
    const qint64 total = CountBulletinsBefore(db, limit, error);
    if (total < 0)
        return -1;
    qint64 done = 0;
    while (done < total && !(cancel && cancel->load())) {
        if (!ExecSql(db, QStringLiteral("BEGIN IMMEDIATE"), &error))
            return -1;
        const qint64 step = DeleteStep(db, limit, error, [&](qint64 forgotten) {
            if (progress)
                progress(std::min(done + forgotten, total), total);
        });
        if (step < 0 || !ExecSql(db, QStringLiteral("COMMIT"), &error)) {
            ExecSql(db, QStringLiteral("ROLLBACK"));
            return -1;
        }
        if (step == 0)
            break;
        done += step;
        if (progress)
            progress(std::min(done, total), total);
    }
    if (done == 0)
        return 0;
    // The space back to the disk: a file that frees pages bit by bit does so
    // now; an older one is rewritten once to become such a file.
    QSqlQuery mode(db);
    if (mode.exec(QStringLiteral("PRAGMA auto_vacuum")) && mode.next() && mode.value(0).toInt() == 2) {
        mode.finish();
        // It frees a page per step: run to its end by SQLite itself (Qt's
        // driver takes one step of a statement without columns).
        ExecToEnd(db, "PRAGMA incremental_vacuum");
    } else {
        mode.finish();
        if (ExecSql(db, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")))
            ExecSql(db, QStringLiteral("VACUUM"));
    }
    return done;
}
