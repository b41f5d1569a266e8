#include "history/HistoryRepair.h"

#include "bulletins/Times.h"
#include "history/BulletinText.h"
#include "history/Database.h"
#include "history/HeadingLine.h"
#include "history/HistoryTexts.h"
#include "history/Schema.h"
#include "platform/Ansi.h"
#include "store/MessageTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <limits>
#include <optional>

namespace {
bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

// A connection of this thread's own for the length of a scope.
class ScopedConnection
{
public:
    ScopedConnection(const QString& path, bool reader) { db_ = OpenConnection(path, reader, name_); }
    ~ScopedConnection()
    {
        db_ = QSqlDatabase();
        CloseConnection(name_);
    }
    QSqlDatabase& Db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};

// A new file or one of an earlier layout: pages, journal, layout steps.
// -1 when the file is of a newer release.
int SetUpFile(QSqlDatabase& db, QSqlError& error)
{
    const int version = SchemaVersion(db, error);
    if (version < 0)
        return 0;
    if (version > kSchemaVersion)
        return -1;
    // A new file gets pages that hold several bulletins each: with 4 KB pages
    // a third of the file would be the unused ends of pages.
    // Pages freed by "delete older than" go back to the disk bit by bit.
    if (version == 0 && (!ExecSql(db, QStringLiteral("PRAGMA page_size = 16384"), &error) ||
                         !ExecSql(db, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"), &error)))
        return 0;
    QSqlQuery mode(db);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next()) {
        error = mode.lastError();
        return 0;
    }
    mode = QSqlQuery();
    const MigrateResult migrated = MigrateSchema(db, error);
    if (migrated == MigrateResult::Newer)
        return -1;
    return migrated == MigrateResult::Done ? 1 : 0;
}

enum class Check { Ok, Damaged, Failed };

// SQLite's quick check: every page of every table and index read once, the
// cross-checks of rows against indexes left out.
Check QuickCheck(QSqlDatabase& db, QSqlError& error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
        error = q.lastError();
        return ClassifyError(error) == DbFault::Damaged ? Check::Damaged : Check::Failed;
    }
    return q.value(0).toString() == QLatin1String("ok") ? Check::Ok : Check::Damaged;
}

// Whether every row of the two tables reads, their long texts to the end.
bool TablesRead(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT count(*), sum(instr(raw, x'00')), sum(length(hash)) FROM copies")) &&
           q.next() && q.exec(QStringLiteral("SELECT count(*), sum(length(heading)) FROM bulletins")) &&
           q.next();
}

// Damage in the search index or the other indexes only: they are made anew
// from the tables, which hold everything.
bool RebuildIndexes(QSqlDatabase& db)
{
    if (!TablesRead(db))
        return false;
    if (!ExecSql(db, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    bool ok = ExecSql(db, QStringLiteral("DROP TABLE bulletin_text")) &&
              ExecSql(db, QStringLiteral("CREATE VIRTUAL TABLE bulletin_text USING fts5(body, content='',"
                                         " columnsize=0, tokenize='unicode61 remove_diacritics 2')")) &&
              // The vocabulary too: filled with the index.
              ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS word_grams")) &&
              ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS words"));
    for (const QString& sql : VocabularyStatements())
        ok = ok && ExecSql(db, sql);
    ok = ok && ExecSql(db, QStringLiteral("UPDATE meta SET value = 0 WHERE key = 'fold_version'")) &&
         ExecSql(db, QStringLiteral("REINDEX"));
    if (!ok || !ExecSql(db, QStringLiteral("COMMIT"))) {
        ExecSql(db, QStringLiteral("ROLLBACK"));
        return false;
    }
    QSqlError error;
    return QuickCheck(db, error) == Check::Ok;
}

bool MoveAside(const QString& path, const QString& aside)
{
    if (!QFile::rename(path, aside))
        return false;
    for (const char* part : {"-wal", "-shm"}) {
        if (QFileInfo::exists(path + QLatin1String(part)))
            QFile::rename(path + QLatin1String(part), aside + QLatin1String(part));
    }
    return true;
}

// Reads the rows of a table that can be read, in key order: a row or a run
// of pages that fails is stepped over, looking further on by doubling steps
// and then back to the first key that reads again.
class RowSalvage
{
public:
    RowSalvage(QSqlDatabase& db, const QString& columns, const QString& table) : q_(db)
    {
        q_.setForwardOnly(true);
        q_.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT 64")
                       .arg(columns, table));
    }

    // Calls `row` for every readable row.
    template <typename F> void Run(F&& row, const std::atomic<bool>* cancel)
    {
        qint64 after = -1; // the keys of both tables are never negative
        while (!Cancelled(cancel)) {
            const std::optional<bool> more = Batch(after, row);
            if (more.has_value()) {
                if (!*more)
                    return;
                continue;
            }
            // Nothing after `after` reads: find a key beyond the damage.
            qint64 bad = after;
            qint64 good = 0;
            bool found = false;
            constexpr qint64 kMax = std::numeric_limits<qint64>::max();
            for (qint64 step = 1; step <= kMax / 2 && bad < kMax - step; step *= 2) {
                const qint64 probe = bad + step;
                const std::optional<bool> r = Probe(probe);
                if (r.has_value()) {
                    if (!*r)
                        return; // nothing beyond
                    good = probe;
                    found = true;
                    break;
                }
            }
            if (!found)
                return;
            // Back towards the damage: the first key from which reading works.
            qint64 lo = after, hi = good;
            while (hi - lo > 1 && !Cancelled(cancel)) {
                const qint64 mid = lo + (hi - lo) / 2;
                if (Probe(mid).has_value())
                    hi = mid;
                else
                    lo = mid;
            }
            ++skips_;
            after = hi;
        }
    }
    int Skips() const { return skips_; }

private:
    // Whether a row follows `after` (nullopt: reading failed).
    std::optional<bool> Probe(qint64 after)
    {
        q_.bindValue(0, after);
        if (!q_.exec()) {
            q_.finish();
            return std::nullopt;
        }
        const bool row = q_.next();
        const bool failed = q_.lastError().type() != QSqlError::NoError;
        q_.finish();
        if (failed)
            return std::nullopt;
        return row;
    }

    // The rows after `after`, up to a batch; false when there are none more,
    // nullopt when the first could not be read. A failure later in the batch
    // ends it at the last row read.
    template <typename F> std::optional<bool> Batch(qint64& after, F& row)
    {
        q_.bindValue(0, after);
        if (!q_.exec()) {
            q_.finish();
            return std::nullopt;
        }
        int n = 0;
        while (q_.next()) {
            after = q_.value(0).toLongLong();
            row(q_);
            ++n;
        }
        const bool failed = q_.lastError().type() != QSqlError::NoError;
        q_.finish();
        if (failed && n == 0)
            return std::nullopt;
        return n > 0;
    }

    QSqlQuery q_;
    int skips_ = 0;
};

struct SavedBulletin
{
    QVariantList Values; // the columns after id
    bool HasCopy = false;
};

const QString kBulletinColumns =
    QStringLiteral("heading, ttaaii, cccc, ddhhmm, type, issued_utc, first_received_utc, last_received_utc,"
                   " source, reception_count");
const QString kCopyColumns = QStringLiteral(
    "bulletin_id, raw, hash, garbled, first_received_utc, last_received_utc, source, reception_count");
} // namespace

bool RecoverHistory(const QString& damaged, const QString& target, RecoverCounts& counts, QString& error,
                    const std::atomic<bool>* cancel)
{
    counts = {};
    QHash<qint64, SavedBulletin> bulletins;
    struct SavedCopy
    {
        qint64 Id;
        QVariantList Values;
    };
    QList<SavedCopy> copies;
    QSet<qint64> seenBroken; // bulletins of copies that read wrong
    {
        ScopedConnection source(damaged, true);
        if (source.Db().isOpen()) {
            // A file shorter than its header says (cut off) is read as far
            // as it goes; query_only keeps it from being written.
            ExecSql(source.Db(), QStringLiteral("PRAGMA writable_schema = ON"));
            RowSalvage readBulletins(source.Db(), kBulletinColumns, QStringLiteral("bulletins"));
            readBulletins.Run(
                [&](const QSqlQuery& q) {
                    SavedBulletin b;
                    for (int c = 1; c <= 10; ++c)
                        b.Values.append(q.value(c));
                    bulletins.insert(q.value(0).toLongLong(), b);
                },
                cancel);
            RowSalvage readCopies(source.Db(), kCopyColumns, QStringLiteral("copies"));
            readCopies.Run(
                [&](const QSqlQuery& q) {
                    SavedCopy c{q.value(0).toLongLong(), {}};
                    for (int i = 1; i <= 8; ++i)
                        c.Values.append(q.value(i));
                    // A row that reads but does not hold what was stored
                    // (a page cut off in its middle) is no copy.
                    const QByteArray raw = c.Values[1].toByteArray();
                    if (!raw.isEmpty() && ContentHash(raw) == c.Values[2].toByteArray())
                        copies.append(c);
                    else
                        seenBroken.insert(c.Values[0].toLongLong());
                },
                cancel);
        }
    }
    if (Cancelled(cancel)) {
        error = QStringLiteral("cancelled");
        return false;
    }

    ScopedConnection out(target, false);
    QSqlDatabase& db = out.Db();
    QSqlError sqlError;
    if (!db.isOpen() || SetUpFile(db, sqlError) != 1 ||
        !ExecSql(db, QStringLiteral("BEGIN IMMEDIATE"), &sqlError)) {
        error = HistoryText::Reason(db.isOpen() ? sqlError : db.lastError());
        return false;
    }
    QSqlQuery insertBulletin(db);
    insertBulletin.prepare(QStringLiteral("INSERT INTO bulletins (id, %1, copy_count)"
                                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                               .arg(kBulletinColumns));
    QSqlQuery insertCopy(db);
    insertCopy.prepare(
        QStringLiteral("INSERT INTO copies (id, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kCopyColumns));
    auto fail = [&](const QSqlQuery& q) {
        error = HistoryText::Reason(q.lastError());
        ExecSql(db, QStringLiteral("ROLLBACK"));
        return false;
    };
    for (SavedCopy& c : copies) {
        const qint64 bulletinId = c.Values[0].toLongLong();
        auto it = bulletins.find(bulletinId);
        if (it == bulletins.end()) {
            // Its record is lost: made again from the text's heading.
            const QByteArray raw = c.Values[1].toByteArray();
            const QList<FileBulletin> found = SplitBulletinFile(raw);
            const QByteArray line = found.isEmpty() ? QByteArray() : found[0].HeadingLine.trimmed();
            const HeadingParts parts = ParseHeading(line);
            const QDateTime received = QDateTime::fromSecsSinceEpoch(c.Values[4].toLongLong(), Qt::UTC);
            const QDateTime issued =
                parts.Valid ? bulletins::ResolveDayHourMinute(parts.Day, parts.Hour, parts.Minute, received)
                            : QDateTime();
            const int type = MessageTypes::OfHeading(line);
            SavedBulletin b;
            b.Values = {parts.Valid ? QString::fromLatin1(parts.Heading) : FromAnsi(line),
                        parts.Valid ? QVariant(QString::fromLatin1(parts.Ttaaii)) : QVariant(),
                        parts.Valid ? QVariant(QString::fromLatin1(parts.Cccc)) : QVariant(),
                        parts.Valid ? QVariant(QString::fromLatin1(parts.Ddhhmm)) : QVariant(),
                        type == -1 ? MessageTypes::kOther : type,
                        issued.isValid() ? QVariant(issued.toSecsSinceEpoch()) : QVariant(),
                        c.Values[4],
                        c.Values[5],
                        c.Values[6],
                        c.Values[7]};
            it = bulletins.insert(bulletinId, b);
        }
        if (!it->HasCopy) {
            it->HasCopy = true;
            insertBulletin.bindValue(0, bulletinId);
            for (int i = 0; i < it->Values.size(); ++i)
                insertBulletin.bindValue(i + 1, it->Values[i]);
            if (!insertBulletin.exec()) {
                // Two headings alike from a damaged record: the copy stays lost.
                if (ClassifyError(insertBulletin.lastError()) != DbFault::Other)
                    return fail(insertBulletin);
                it->HasCopy = false;
                continue;
            }
            ++counts.Recovered;
        }
        insertCopy.bindValue(0, c.Id);
        for (int i = 0; i < c.Values.size(); ++i)
            insertCopy.bindValue(i + 1, c.Values[i]);
        if (!insertCopy.exec())
            return fail(insertCopy);
    }
    for (const SavedBulletin& b : std::as_const(bulletins))
        counts.Lost += b.HasCopy ? 0 : 1;
    for (const qint64 id : std::as_const(seenBroken))
        counts.Lost += bulletins.contains(id) ? 0 : 1;
    QSqlQuery tidy(db);
    if (!tidy.exec(QStringLiteral("UPDATE bulletins SET copy_count = (SELECT count(*) FROM copies WHERE "
                                  "bulletin_id = bulletins.id),"
                                  " best_copy = (SELECT id FROM copies WHERE bulletin_id = bulletins.id "
                                  "ORDER BY garbled, id LIMIT 1)")))
        return fail(tidy);
    tidy.finish();
    if (!ExecSql(db, QStringLiteral("COMMIT"), &sqlError)) {
        error = HistoryText::Reason(sqlError);
        ExecSql(db, QStringLiteral("ROLLBACK"));
        return false;
    }
    // The search index from the recovered copies.
    if (!EnsureSearchIndex(db, sqlError, cancel)) {
        error = HistoryText::Reason(sqlError);
        return false;
    }
    return true;
}

PrepareResult PrepareHistoryFile(const QString& path, const QString& keptAsName,
                                 const std::atomic<bool>* cancel)
{
    PrepareResult result;
    auto off = [&](const QString& message) {
        result.OffMessage = message;
        return result;
    };
    bool damaged = false;
    {
        ScopedConnection connection(path, false);
        QSqlDatabase& db = connection.Db();
        if (!db.isOpen())
            return off(HistoryText::NotOpened(HistoryText::Reason(db.lastError())));
        QSqlError error;
        const int setUp = SetUpFile(db, error);
        if (setUp < 0)
            return off(HistoryText::Newer());
        if (setUp == 0) {
            switch (ClassifyError(error)) {
            case DbFault::Damaged:
                damaged = true;
                break;
            case DbFault::DiskFull:
                return off(HistoryText::DiskFull());
            default:
                return off(HistoryText::NotOpened(HistoryText::Reason(error)));
            }
        }
        if (!damaged) {
            Check check = QuickCheck(db, error);
            // The search index checks its own structure (the pages may be
            // sound and what they hold not).
            if (check == Check::Ok && !SearchIndexOutdated(db) &&
                !ExecSql(
                    db, QStringLiteral("INSERT INTO bulletin_text(bulletin_text) VALUES ('integrity-check')"),
                    &error))
                check = ClassifyError(error) == DbFault::Damaged ? Check::Damaged : Check::Failed;
            switch (check) {
            case Check::Ok:
                break;
            case Check::Damaged:
                if (RebuildIndexes(db))
                    result.Notice = HistoryText::IndexRebuilt();
                else
                    damaged = true;
                break;
            case Check::Failed:
                return off(HistoryText::NotOpened(HistoryText::Reason(error)));
            }
        }
        if (!damaged && !EnsureSearchIndex(db, error, cancel)) {
            if (Cancelled(cancel))
                return off(QString());
            if (ClassifyError(error) != DbFault::Damaged)
                return off(ClassifyError(error) == DbFault::DiskFull
                               ? HistoryText::DiskFull()
                               : HistoryText::NotOpened(HistoryText::Reason(error)));
            damaged = true;
        }
    }
    if (damaged) {
        // Kept, never deleted: what cannot be read now may be later.
        result.KeptAs = keptAsName;
        if (!MoveAside(path, keptAsName))
            return off(HistoryText::NotOpened(QDir::toNativeSeparators(path)));
        RecoverCounts counts;
        QString error;
        if (!RecoverHistory(keptAsName, path, counts, error, cancel)) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
            if (Cancelled(cancel)) {
                MoveAside(keptAsName, path); // the next start tries again
                return off(QString());
            }
            return off(HistoryText::Damaged(QDir::toNativeSeparators(keptAsName)));
        }
        result.Recovered = counts.Recovered;
        result.Lost = counts.Lost;
        result.Notice =
            HistoryText::Recovered(QDir::toNativeSeparators(keptAsName), counts.Recovered, counts.Lost);
    }
    result.Ready = !Cancelled(cancel);
    return result;
}
