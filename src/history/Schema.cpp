#include "history/Schema.h"

#include "history/Database.h"
#include "history/Folding.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {
// Stops at the first failing statement, with error set by ExecSql. It opens no transaction itself,
// so the statements before the failure stay applied unless the caller rolls back.
bool ExecAll(QSqlDatabase& db, const QStringList& statements, QSqlError& error)
{
    for (const QString& sql : statements) {
        if (!ExecSql(db, sql, &error))
            return false;
    }
    return true;
}

// Version 1: bulletins and their copies. A bulletin's id orders it by time:
// its issue minute (or first reception when the heading has no time) times
// 4096, plus a running number, so "newest first" is the order of the key.
bool CreateBulletins(QSqlDatabase& db, QSqlError& error)
{
    // The unique index covers only rows that have an issue time, so bulletins without one may
    // share a heading. A copy is unique per bulletin and hash, so a bulletin holds one row for
    // each different text received.
    return ExecAll(
        db,
        {
            QStringLiteral("CREATE TABLE bulletins ("
                           " id INTEGER PRIMARY KEY,"
                           " heading TEXT NOT NULL,"
                           " ttaaii TEXT, cccc TEXT, ddhhmm TEXT,"
                           " type INTEGER NOT NULL,"
                           " issued_utc INTEGER,"
                           " first_received_utc INTEGER NOT NULL,"
                           " last_received_utc INTEGER NOT NULL,"
                           " source INTEGER NOT NULL,"
                           " reception_count INTEGER NOT NULL,"
                           " copy_count INTEGER NOT NULL,"
                           " best_copy INTEGER)"),
            QStringLiteral("CREATE UNIQUE INDEX bulletins_by_heading ON bulletins(heading, issued_utc)"
                           " WHERE issued_utc IS NOT NULL"),
            QStringLiteral("CREATE INDEX bulletins_by_type ON bulletins(type, id)"),
            QStringLiteral("CREATE TABLE copies ("
                           " id INTEGER PRIMARY KEY,"
                           " bulletin_id INTEGER NOT NULL REFERENCES bulletins(id) ON DELETE CASCADE,"
                           " raw BLOB NOT NULL,"
                           " hash BLOB NOT NULL,"
                           " garbled INTEGER NOT NULL,"
                           " first_received_utc INTEGER NOT NULL,"
                           " last_received_utc INTEGER NOT NULL,"
                           " source INTEGER NOT NULL,"
                           " reception_count INTEGER NOT NULL,"
                           " UNIQUE (bulletin_id, hash))"),
            QStringLiteral("CREATE INDEX copies_by_hash ON copies(hash)"),
        },
        error);
}

// Version 2: the full-text index over the folded text (contentless: the
// copies hold the text) and a table of settings of the file.
bool CreateSearchIndex(QSqlDatabase& db, QSqlError& error)
{
    // With content='' FTS5 stores only the index and not the text. The meta row starts at 0, which
    // never equals kFoldVersion, so the first EnsureSearchIndex after this step fills the index.
    return ExecAll(db,
                   {
                       QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value)"),
                       QStringLiteral("CREATE VIRTUAL TABLE bulletin_text USING fts5(body, content='',"
                                      " columnsize=0, tokenize='unicode61 remove_diacritics 2')"),
                       // Filled by EnsureSearchIndex once the steps are done.
                       QStringLiteral("INSERT INTO meta (key, value) VALUES ('fold_version', 0)"),
                   },
                   error);
}

// Version 3: the vocabulary of the search index, for compounds.
bool CreateVocabulary(QSqlDatabase& db, QSqlError& error)
{
    // The step both makes the tables and fills them from whatever step 2's index holds at that
    // point. Both run inside the migration's transaction, so they land together or not at all.
    return ExecAll(db, VocabularyStatements(), error) && FillVocabulary(db, error);
}

using Step = bool (*)(QSqlDatabase&, QSqlError&);
// Step n brings a file of version n - 1 to version n. Never change a step
// once released: add one.
const Step kSteps[] = {CreateBulletins, CreateSearchIndex, CreateVocabulary};
// Ties the number of steps to kSchemaVersion, so a new version without its step does not compile.
static_assert(std::size(kSteps) == kSchemaVersion);
} // namespace

int SchemaVersion(QSqlDatabase& db, QSqlError& error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = query.lastError();
        return -1;
    }
    return query.value(0).toInt();
}

MigrateResult MigrateSchema(QSqlDatabase& db, QSqlError& error, int target)
{
    int version = SchemaVersion(db, error);
    if (version < 0)
        return MigrateResult::Failed;
    // A file from a newer layout is left untouched, before any transaction is opened. A target at
    // or below the current version runs no step and gives Done.
    if (version > kSchemaVersion)
        return MigrateResult::Newer;
    for (; version < target; ++version) {
        // BEGIN IMMEDIATE takes the write lock before the step's first statement, so another
        // writer makes the step fail at its start rather than partway through.
        if (!ExecSql(db, QStringLiteral("BEGIN IMMEDIATE"), &error))
            return MigrateResult::Failed;
        // For example, a file at version 1 with target 3 runs kSteps[1], sets user_version to 2
        // and commits, then runs kSteps[2] and sets 3. If the second step fails, the file stays at
        // version 2, and the next run starts again from there.
        if (!kSteps[version](db, error) ||
            !ExecSql(db, QStringLiteral("PRAGMA user_version = %1").arg(version + 1), &error) ||
            !ExecSql(db, QStringLiteral("COMMIT"), &error)) {
            // The rollback's own outcome is ignored, so error keeps the failure of the step.
            ExecSql(db, QStringLiteral("ROLLBACK"));
            return MigrateResult::Failed;
        }
    }
    return MigrateResult::Done;
}

QString TypeMark(int type)
{
    // For example, type 12 gives the private-use character U+E001 followed by "12". A negative
    // type gives an empty string, so the document carries no mark.
    return type < 0 ? QString() : QStringLiteral("\uE001") + QString::number(type);
}

// For copies a, b and c of type 5, the document is the mark, a newline, folded a, then newline,
// U+E000, newline, folded b, and the same again for c. Only the first kMaxIndexedCopies entries,
// in list order, are used. With no mark, the first copy starts the document with no newline before
// it.
QString SearchDocument(const QList<QByteArray>& copies, int type)
{
    QString document = TypeMark(type);
    const qsizetype indexed = std::min<qsizetype>(copies.size(), kMaxIndexedCopies);
    for (qsizetype i = 0; i < indexed; ++i) {
        // A private-use character is a word to the index and to no query.
        if (i > 0)
            document += QStringLiteral("\n\uE000\n");
        else if (!document.isEmpty())
            document += u'\n';
        document += FoldAnsi(copies[i]);
    }
    return document;
}

// word_grams is an external-content FTS5 table over words keyed by id, so it holds nothing of its
// own until it is rebuilt from words. FillVocabulary does that.
QStringList VocabularyStatements()
{
    return {
        QStringLiteral("CREATE TABLE words (id INTEGER PRIMARY KEY, term TEXT NOT NULL UNIQUE)"),
        QStringLiteral("CREATE VIRTUAL TABLE word_grams USING fts5(term, content='words',"
                       " content_rowid='id', tokenize='trigram')"),
    };
}

// The leftover temporary table is dropped first so CREATE does not fail after an earlier run that
// stopped before its last statement. The 'row' kind of fts5vocab gives one row per distinct term.
// The words are then replaced whole, and 'rebuild' indexes word_grams anew from them.
bool FillVocabulary(QSqlDatabase& db, QSqlError& error)
{
    // The index's own list of its words, read once.
    return ExecAll(db,
                   {
                       QStringLiteral("DROP TABLE IF EXISTS temp.index_words"),
                       QStringLiteral("CREATE VIRTUAL TABLE temp.index_words USING fts5vocab(main, "
                                      "'bulletin_text', 'row')"),
                       QStringLiteral("DELETE FROM words"),
                       QStringLiteral("INSERT INTO words (term) SELECT term FROM temp.index_words"),
                       QStringLiteral("INSERT INTO word_grams (word_grams) VALUES ('rebuild')"),
                       QStringLiteral("DROP TABLE temp.index_words"),
                   },
                   error);
}

// Any failure to read the value, whether the meta table or its row is missing, counts as outdated.
bool SearchIndexOutdated(QSqlDatabase& db)
{
    QSqlQuery query(db);
    return !query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'fold_version'")) ||
           !query.next() || query.value(0).toInt() != kFoldVersion;
}

bool EnsureSearchIndex(QSqlDatabase& db, QSqlError& error, const std::atomic<bool>* cancel)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'fold_version'"))) {
        error = query.lastError();
        return false;
    }
    // A matching fold version returns at once with nothing written.
    if (query.next() && query.value(0).toInt() == kFoldVersion)
        return true;
    // Finishing the read releases it before the write transaction begins.
    query.finish();

    if (!ExecSql(db, QStringLiteral("BEGIN IMMEDIATE"), &error))
        return false;
    // Takes the error from the statement that failed and undoes the whole rebuild. The old index
    // and fold version then remain.
    auto fail = [&](const QSqlQuery& failed) {
        error = failed.lastError();
        ExecSql(db, QStringLiteral("ROLLBACK"));
        return false;
    };
    QSqlQuery clear(db);
    // 'delete-all' is the way to empty a contentless FTS5 table, because it cannot delete rows by
    // selecting their text.
    if (!clear.exec(QStringLiteral("INSERT INTO bulletin_text(bulletin_text) VALUES ('delete-all')")))
        return fail(clear);
    QSqlQuery copies(db);
    copies.setForwardOnly(true);
    // The LEFT JOIN keeps copies whose bulletin row is missing; their type comes back as -1, so
    // their document has no type mark. Ordering by bulletin_id puts each bulletin's copies
    // together, and ordering by c.id puts the earliest first.
    if (!copies.exec(
            QStringLiteral("SELECT c.bulletin_id, c.raw, ifnull(b.type, -1) FROM copies c"
                           " LEFT JOIN bulletins b ON b.id = c.bulletin_id ORDER BY c.bulletin_id, c.id")))
        return fail(copies);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO bulletin_text(rowid, body) VALUES (?, ?)"));
    // current being -1 means no bulletin has been read yet, so flush writes nothing then. An empty
    // copies table therefore leaves the index empty.
    qint64 current = -1;
    int type = -1;
    QList<QByteArray> raws;
    // Each document gets its bulletin's id as its rowid, so what the index finds leads straight to
    // the bulletin.
    auto flush = [&] {
        if (current < 0)
            return true;
        insert.bindValue(0, current);
        insert.bindValue(1, SearchDocument(raws, type));
        return insert.exec();
    };
    // For rows (7,a), (7,b), (9,c): the row for 9 flushes bulletin 7 with [a, b] and starts a new
    // group. The flush after the loop writes bulletin 9 with [c].
    while (copies.next()) {
        // Checked once per copy row. The rollback keeps the index as it was before.
        if (cancel && cancel->load()) {
            error = QSqlError(QStringLiteral("cancelled"), QString(), QSqlError::UnknownError);
            copies.finish();
            ExecSql(db, QStringLiteral("ROLLBACK"));
            return false;
        }
        const qint64 id = copies.value(0).toLongLong();
        if (id != current) {
            if (!flush())
                return fail(insert);
            current = id;
            type = copies.value(2).toInt();
            raws.clear();
        }
        raws.append(copies.value(1).toByteArray());
    }
    // next() returns false both at the end of the rows and on a read error; lastError tells these
    // apart, so a failed read is not taken for the end.
    if (copies.lastError().type() != QSqlError::NoError)
        return fail(copies);
    if (!flush())
        return fail(insert);
    // Both statements are finished so that none is still open when FillVocabulary drops and
    // creates tables.
    insert.finish();
    copies.finish();
    if (!FillVocabulary(db, error)) {
        ExecSql(db, QStringLiteral("ROLLBACK"));
        return false;
    }
    QSqlQuery mark(db);
    // The version is marked last, in the same transaction, so it reads current only when the index
    // and the vocabulary were both rebuilt.
    mark.prepare(QStringLiteral("UPDATE meta SET value = ? WHERE key = 'fold_version'"));
    mark.addBindValue(kFoldVersion);
    if (!mark.exec())
        return fail(mark);
    return ExecSql(db, QStringLiteral("COMMIT"), &error);
}
