#include "history/History.h"

#include "bulletins/Times.h"
#include "history/BulletinText.h"
#include "history/Database.h"
#include "history/HeadingLine.h"
#include "history/HistoryTexts.h"
#include "history/Schema.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/UserNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

qint64 FirstIdOfMinute(qint64 minuteSinceEpoch)
{
    return std::max<qint64>(minuteSinceEpoch, 0) << kIdShift;
}

qint64 MinuteOfTime(const QDateTime& utc)
{
    const qint64 seconds = utc.toSecsSinceEpoch();
    return seconds >= 0 ? seconds / 60 : 0;
}

namespace {
QByteArray TrimBlanks(const QByteArray& line)
{
    qsizetype b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32)
        --e;
    return line.mid(b, e - b);
}

HistorySource SourceOf(FilingSource source)
{
    switch (source) {
    case FilingSource::ReadOut:
        return HistorySource::ReadOut;
    case FilingSource::Archive:
        return HistorySource::Archive;
    case FilingSource::NewMessage:
        break;
    }
    return HistorySource::Live;
}
} // namespace

// Prepared once per connection: a bulletin costs a handful of steps.
struct THistory::Statements
{
    explicit Statements(const QSqlDatabase& db)
        : findHash(db), findBulletin(db), findCopy(db), countUp(db), countUpBulletin(db), copyRaws(db),
          insertCopy(db), insertBulletin(db), setBest(db), updateBulletin(db), lastId(db), indexText(db),
          unindexText(db)
    {
        findHash.prepare(QStringLiteral("SELECT bulletin_id, id FROM copies WHERE hash = ? LIMIT 1"));
        findBulletin.prepare(QStringLiteral("SELECT id FROM bulletins WHERE heading = ? AND issued_utc = ?"));
        findCopy.prepare(QStringLiteral("SELECT id FROM copies WHERE bulletin_id = ? AND hash = ?"));
        countUp.prepare(QStringLiteral("UPDATE copies SET reception_count = reception_count + 1,"
                                       " last_received_utc = max(last_received_utc, :t) WHERE id = :id"));
        countUpBulletin.prepare(
            QStringLiteral("UPDATE bulletins SET reception_count = reception_count + 1,"
                           " last_received_utc = max(last_received_utc, :t) WHERE id = :id"));
        copyRaws.prepare(QStringLiteral("SELECT raw FROM copies WHERE bulletin_id = ? ORDER BY id LIMIT %1")
                             .arg(kMaxIndexedCopies));
        insertCopy.prepare(
            QStringLiteral("INSERT INTO copies (bulletin_id, raw, hash, garbled, first_received_utc,"
                           " last_received_utc, source, reception_count)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        insertBulletin.prepare(QStringLiteral(
            "INSERT INTO bulletins (id, heading, ttaaii, cccc, ddhhmm, type, issued_utc, first_received_utc,"
            " last_received_utc, source, reception_count, copy_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "1, 1)"));
        setBest.prepare(QStringLiteral("UPDATE bulletins SET best_copy = ? WHERE id = ?"));
        updateBulletin.prepare(QStringLiteral(
            "UPDATE bulletins SET copy_count = copy_count + 1, reception_count = reception_count + 1,"
            " first_received_utc = min(first_received_utc, :t), last_received_utc = max(last_received_utc, "
            ":t),"
            " best_copy = (SELECT id FROM copies WHERE bulletin_id = :id ORDER BY garbled, id LIMIT 1)"
            " WHERE id = :id"));
        lastId.prepare(QStringLiteral("SELECT max(id) FROM bulletins WHERE id >= ? AND id < ?"));
        indexText.prepare(QStringLiteral("INSERT INTO bulletin_text (rowid, body) VALUES (?, ?)"));
        unindexText.prepare(
            QStringLiteral("INSERT INTO bulletin_text (bulletin_text, rowid, body) VALUES ('delete', ?, ?)"));
    }
    QSqlQuery findHash, findBulletin, findCopy, countUp, countUpBulletin, copyRaws, insertCopy,
        insertBulletin, setBest, updateBulletin, lastId, indexText, unindexText;
};

THistory::THistory(QObject* parent) : QObject(parent) {}

THistory::~THistory()
{
    Flush();
    Close();
}

bool THistory::Open(const QString& path)
{
    Close();
    path_ = path;
    offReason_.clear();
    QSqlDatabase db = OpenConnection(path, false, connection_);
    if (!db.isOpen()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        SwitchOff(HistoryText::NotOpened(reason));
        return false;
    }
    QSqlError error;
    auto failed = [&](const QSqlError& e) {
        db = QSqlDatabase();
        Fail(e);
        return false;
    };
    // The version is read first: a file that is no database says so here.
    const int version = SchemaVersion(db, error);
    if (version < 0)
        return failed(error);
    if (version > kSchemaVersion) {
        db = QSqlDatabase();
        SwitchOff(HistoryText::Newer());
        return false;
    }
    // A new file gets pages that hold several bulletins each: with 4 KB pages
    // a third of the file would be the unused ends of pages.
    if (version == 0 && !ExecSql(db, QStringLiteral("PRAGMA page_size = 16384"), &error))
        return failed(error);
    QSqlQuery mode(db);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next() ||
        mode.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
        const QSqlError e = mode.lastError();
        mode = QSqlQuery();
        if (e.type() != QSqlError::NoError)
            return failed(e);
        db = QSqlDatabase();
        SwitchOff(HistoryText::NotOpened(QStringLiteral("journal")));
        return false;
    }
    mode = QSqlQuery();
    // WAL with NORMAL sync: a commit is safe against a crash of the program;
    // only a power cut may cost the last commits, never the file.
    if (!ExecSql(db, QStringLiteral("PRAGMA synchronous = NORMAL"), &error) ||
        !ExecSql(db, QStringLiteral("PRAGMA foreign_keys = ON"), &error))
        return failed(error);
    const MigrateResult migrated = MigrateSchema(db, error);
    if (migrated == MigrateResult::Newer) {
        db = QSqlDatabase();
        SwitchOff(HistoryText::Newer());
        return false;
    }
    if (migrated != MigrateResult::Done || !EnsureSearchIndex(db, error))
        return failed(error);
    // Touch the newest rows: a file damaged where it is used most says so now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT max(id) FROM bulletins")) || !probe.next()) {
        error = probe.lastError();
        probe = QSqlQuery();
        return failed(error);
    }
    probe = QSqlQuery();
    sql_ = std::make_unique<Statements>(db);
    on_ = true;
    return true;
}

void THistory::Close()
{
    sql_.reset();
    if (!connection_.isEmpty()) {
        if (inBatch_)
            Exec(QStringLiteral("ROLLBACK"));
        CloseConnection(connection_);
        connection_.clear();
    }
    inBatch_ = false;
    batchRows_ = 0;
    on_ = false;
}

void THistory::SwitchOff(const QString& message)
{
    Close();
    if (!offReason_.isEmpty())
        return; // told once
    offReason_ = message;
    NotifyUser(message);
    emit Changed(); // views show that the history is off
}

QString THistory::DamagedName(const QString& path, const QDateTime& utc)
{
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stamp = utc.toUTC().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = info.dir().filePath(stem + QStringLiteral("-damaged-") + stamp + suffix);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = info.dir().filePath(stem + QStringLiteral("-damaged-") + stamp + u'-' + QString::number(n) +
                                   suffix);
    return name;
}

void THistory::Fail(const QSqlError& error)
{
    switch (ClassifyError(error)) {
    case DbFault::Damaged: {
        Close();
        // Kept, never deleted: what can still be read stays with the user.
        const QString aside = DamagedName(path_, TheClock().NowUtc());
        bool moved = QFile::rename(path_, aside);
        for (const char* part : {"-wal", "-shm"}) {
            if (QFileInfo::exists(path_ + QLatin1String(part)))
                QFile::rename(path_ + QLatin1String(part), aside + QLatin1String(part));
        }
        SwitchOff(moved ? HistoryText::Damaged(QDir::toNativeSeparators(aside))
                        : HistoryText::Failed(error.text()));
        break;
    }
    case DbFault::DiskFull:
        SwitchOff(HistoryText::DiskFull());
        break;
    default:
        SwitchOff(on_ ? HistoryText::Failed(error.text()) : HistoryText::NotOpened(error.text()));
        break;
    }
}

void THistory::ReportReadError(const QSqlError& error)
{
    if (on_ && ClassifyError(error) == DbFault::Damaged)
        Fail(error);
}

bool THistory::LimitPagesForTests(int pages)
{
    return on_ && Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

FiledMessageListener THistory::Listener()
{
    return [this](const FiledMessage& message) { AddFiled(message); };
}

void THistory::AddFiled(const FiledMessage& message)
{
    IncomingBulletin bulletin;
    bulletin.Raw = JoinLines(message.Lines);
    bulletin.HeadingLine = message.Lines.value(1);
    bulletin.Type = message.Type;
    bulletin.Source = SourceOf(message.Source);
    bulletin.ReceivedUtc = message.ReceivedUtc;
    Add(bulletin);
}

bool THistory::Exec(const QString& sql, QSqlError* error)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    return ExecSql(db, sql, error);
}

bool THistory::Begin()
{
    if (inBatch_)
        return true;
    QSqlError error;
    if (!Exec(QStringLiteral("BEGIN IMMEDIATE"), &error)) {
        if (ClassifyError(error) != DbFault::Busy)
            Fail(error);
        return false;
    }
    inBatch_ = true;
    batchRows_ = 0;
    if (!commitQueued_ && QCoreApplication::instance()) {
        commitQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            commitQueued_ = false;
            Flush();
        });
    }
    return true;
}

bool THistory::Flush()
{
    if (!on_ || !inBatch_)
        return on_;
    QSqlError error;
    inBatch_ = false;
    if (!Exec(QStringLiteral("COMMIT"), &error)) {
        Exec(QStringLiteral("ROLLBACK"));
        Fail(error);
        return false;
    }
    emit Changed();
    return true;
}

AddResult THistory::Add(const IncomingBulletin& bulletin)
{
    if (!on_ || bulletin.Raw.isEmpty() || !Begin())
        return AddResult::Failed;
    // A bulletin either goes in whole or not at all; the batch goes on.
    Exec(QStringLiteral("SAVEPOINT bulletin"));
    const AddResult result = AddInTransaction(bulletin);
    if (result == AddResult::Failed) {
        if (on_) {
            Exec(QStringLiteral("ROLLBACK TO bulletin"));
            Exec(QStringLiteral("RELEASE bulletin"));
        }
        return result;
    }
    Exec(QStringLiteral("RELEASE bulletin"));
    if (++batchRows_ >= BatchLimit)
        Flush();
    return result;
}

qint64 THistory::AllocateId(qint64 minute)
{
    // Bulletins of the same minute take the next free number; a full minute
    // (thousands of files without a time in the heading) spills backwards.
    for (qint64 m = minute; m >= 0 && m > minute - 1000; --m) {
        const qint64 first = FirstIdOfMinute(m);
        sql_->lastId.bindValue(0, first);
        sql_->lastId.bindValue(1, first + (qint64(1) << kIdShift));
        if (!sql_->lastId.exec() || !sql_->lastId.next())
            return -1;
        const QVariant last = sql_->lastId.value(0);
        sql_->lastId.finish();
        if (last.isNull())
            return first;
        if (last.toLongLong() + 1 < first + (qint64(1) << kIdShift))
            return last.toLongLong() + 1;
    }
    return -1;
}

AddResult THistory::AddInTransaction(const IncomingBulletin& b)
{
    Statements& s = *sql_;
    auto failed = [this](QSqlQuery& query) {
        const QSqlError error = query.lastError();
        query.finish();
        if (ClassifyError(error) != DbFault::Busy)
            Fail(error);
        return AddResult::Failed;
    };
    const QByteArray hash = ContentHash(b.Raw);
    const QDateTime received = (b.ReceivedUtc.isValid() ? b.ReceivedUtc : TheClock().NowUtc()).toUTC();
    const qint64 receivedSecs = received.toSecsSinceEpoch();
    const bool live = b.Source == HistorySource::Live;

    // The archive, the memory and files bring back what the history may
    // have: a text seen before is never counted again.
    if (!live) {
        s.findHash.bindValue(0, hash);
        if (!s.findHash.exec())
            return failed(s.findHash);
        const bool known = s.findHash.next();
        s.findHash.finish();
        if (known)
            return AddResult::Known;
    }

    const HeadingParts parts = ParseHeading(TrimBlanks(b.HeadingLine));
    const QDateTime issued =
        parts.Valid ? bulletins::ResolveDayHourMinute(parts.Day, parts.Hour, parts.Minute, received)
                    : QDateTime();
    const QString heading =
        parts.Valid ? QString::fromLatin1(parts.Heading) : FromAnsi(TrimBlanks(b.HeadingLine));

    qint64 bulletinId = -1;
    if (issued.isValid()) {
        s.findBulletin.bindValue(0, heading);
        s.findBulletin.bindValue(1, issued.toSecsSinceEpoch());
        if (!s.findBulletin.exec())
            return failed(s.findBulletin);
        if (s.findBulletin.next())
            bulletinId = s.findBulletin.value(0).toLongLong();
        s.findBulletin.finish();
    } else if (live) {
        // Without a time only the text tells a repeat.
        s.findHash.bindValue(0, hash);
        if (!s.findHash.exec())
            return failed(s.findHash);
        if (s.findHash.next())
            bulletinId = s.findHash.value(0).toLongLong();
        s.findHash.finish();
    }

    if (bulletinId >= 0) {
        s.findCopy.bindValue(0, bulletinId);
        s.findCopy.bindValue(1, hash);
        if (!s.findCopy.exec())
            return failed(s.findCopy);
        const bool hasCopy = s.findCopy.next();
        const qint64 copyId = hasCopy ? s.findCopy.value(0).toLongLong() : -1;
        s.findCopy.finish();
        if (hasCopy) {
            if (!live)
                return AddResult::Known;
            s.countUp.bindValue(QStringLiteral(":t"), receivedSecs);
            s.countUp.bindValue(QStringLiteral(":id"), copyId);
            if (!s.countUp.exec())
                return failed(s.countUp);
            s.countUpBulletin.bindValue(QStringLiteral(":t"), receivedSecs);
            s.countUpBulletin.bindValue(QStringLiteral(":id"), bulletinId);
            if (!s.countUpBulletin.exec())
                return failed(s.countUpBulletin);
            return AddResult::Repeat;
        }
    }

    QList<QByteArray> copies;
    if (bulletinId >= 0) {
        // A contentless index forgets a text only when told the text itself.
        s.copyRaws.bindValue(0, bulletinId);
        if (!s.copyRaws.exec())
            return failed(s.copyRaws);
        while (s.copyRaws.next())
            copies.append(s.copyRaws.value(0).toByteArray());
        s.copyRaws.finish();
        if (copies.size() < kMaxIndexedCopies) {
            s.unindexText.bindValue(0, bulletinId);
            s.unindexText.bindValue(1, SearchDocument(copies));
            if (!s.unindexText.exec())
                return failed(s.unindexText);
        }
    } else {
        const QDateTime order = issued.isValid() ? issued : received;
        bulletinId = AllocateId(MinuteOfTime(order));
        if (bulletinId < 0)
            return failed(s.lastId);
        s.insertBulletin.bindValue(0, bulletinId);
        s.insertBulletin.bindValue(1, heading);
        s.insertBulletin.bindValue(2, parts.Valid ? QVariant(QString::fromLatin1(parts.Ttaaii)) : QVariant());
        s.insertBulletin.bindValue(3, parts.Valid ? QVariant(QString::fromLatin1(parts.Cccc)) : QVariant());
        s.insertBulletin.bindValue(4, parts.Valid ? QVariant(QString::fromLatin1(parts.Ddhhmm)) : QVariant());
        s.insertBulletin.bindValue(5, b.Type);
        s.insertBulletin.bindValue(6, issued.isValid() ? QVariant(issued.toSecsSinceEpoch()) : QVariant());
        s.insertBulletin.bindValue(7, receivedSecs);
        s.insertBulletin.bindValue(8, receivedSecs);
        s.insertBulletin.bindValue(9, static_cast<int>(b.Source));
        if (!s.insertBulletin.exec())
            return failed(s.insertBulletin);
    }
    const bool newBulletin = copies.isEmpty();

    s.insertCopy.bindValue(0, bulletinId);
    s.insertCopy.bindValue(1, b.Raw);
    s.insertCopy.bindValue(2, hash);
    s.insertCopy.bindValue(3, GarbledCount(b.Raw));
    s.insertCopy.bindValue(4, receivedSecs);
    s.insertCopy.bindValue(5, receivedSecs);
    s.insertCopy.bindValue(6, static_cast<int>(b.Source));
    if (!s.insertCopy.exec())
        return failed(s.insertCopy);
    const qint64 copyId = s.insertCopy.lastInsertId().toLongLong();

    if (newBulletin) {
        s.setBest.bindValue(0, copyId);
        s.setBest.bindValue(1, bulletinId);
        if (!s.setBest.exec())
            return failed(s.setBest);
    } else {
        s.updateBulletin.bindValue(QStringLiteral(":t"), receivedSecs);
        s.updateBulletin.bindValue(QStringLiteral(":id"), bulletinId);
        if (!s.updateBulletin.exec())
            return failed(s.updateBulletin);
    }
    if (copies.size() < kMaxIndexedCopies) {
        copies.append(b.Raw);
        s.indexText.bindValue(0, bulletinId);
        s.indexText.bindValue(1, SearchDocument(copies));
        if (!s.indexText.exec())
            return failed(s.indexText);
    }
    return newBulletin ? AddResult::Added : AddResult::NewCopy;
}

qint64 THistory::DeleteOlderThan(const QDateTime& utc)
{
    if (!on_ || !utc.isValid() || !Flush())
        return -1;
    const qint64 limit = FirstIdOfMinute(MinuteOfTime(utc.toUTC()));
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlError error;
    if (!ExecSql(db, QStringLiteral("BEGIN IMMEDIATE"), &error)) {
        db = QSqlDatabase();
        Fail(error);
        return -1;
    }
    qint64 removed = 0;
    {
        QSqlQuery copies(db);
        copies.setForwardOnly(true);
        copies.prepare(QStringLiteral("SELECT bulletin_id, raw FROM copies WHERE bulletin_id < ?"
                                      " ORDER BY bulletin_id, id"));
        copies.addBindValue(limit);
        bool ok = copies.exec();
        qint64 current = -1;
        QList<QByteArray> raws;
        auto unindex = [&] {
            if (current < 0)
                return true;
            ++removed;
            sql_->unindexText.bindValue(0, current);
            sql_->unindexText.bindValue(1, SearchDocument(raws));
            return sql_->unindexText.exec();
        };
        while (ok && copies.next()) {
            const qint64 id = copies.value(0).toLongLong();
            if (id != current) {
                ok = unindex();
                current = id;
                raws.clear();
            }
            raws.append(copies.value(1).toByteArray());
        }
        ok = ok && copies.lastError().type() == QSqlError::NoError && unindex();
        QSqlQuery drop(db);
        ok = ok && drop.prepare(QStringLiteral("DELETE FROM copies WHERE bulletin_id < ?"));
        drop.addBindValue(limit);
        ok = ok && drop.exec();
        QSqlQuery dropBulletins(db);
        ok = ok && dropBulletins.prepare(QStringLiteral("DELETE FROM bulletins WHERE id < ?"));
        dropBulletins.addBindValue(limit);
        ok = ok && dropBulletins.exec();
        if (!ok) {
            for (const QSqlQuery* q : {&copies, &sql_->unindexText, &drop, &dropBulletins}) {
                if (q->lastError().type() != QSqlError::NoError) {
                    error = q->lastError();
                    break;
                }
            }
        }
    }
    if (error.type() != QSqlError::NoError || !ExecSql(db, QStringLiteral("COMMIT"), &error)) {
        ExecSql(db, QStringLiteral("ROLLBACK"));
        db = QSqlDatabase();
        Fail(error);
        return -1;
    }
    emit Changed();
    return removed;
}
