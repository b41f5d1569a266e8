/*
 * Keeps received bulletins in an SQLite file through THistory. Open or OpenInBackground prepares
 * the file, possibly on a worker thread; OpenWriter then opens the writer connection in WAL mode
 * and prepares Statements. Add writes each bulletin in its own savepoint inside a batch
 * transaction, which Begin opens and Flush commits on the next event-loop turn or after BatchLimit
 * bulletins. While the file is busy or being prepared, bulletins wait in pending_ and a BusyWait
 * thread watches the lock. Worker threads report back through queued calls carrying a generation
 * number, so a stale report is ignored.
 */
#include "history/History.h"

#include "bulletins/Times.h"
#include "history/BulletinText.h"
#include "history/Database.h"
#include "history/Folding.h"
#include "history/HeadingLine.h"
#include "history/HistoryDelete.h"
#include "history/HistoryRepair.h"
#include "history/HistoryTexts.h"
#include "history/Schema.h"
#include "history/SearchQuery.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <thread>

// An id's high bits are its minute since the epoch and the low kIdShift bits count within that
// minute, so minute m owns ids m << kIdShift up to ((m + 1) << kIdShift) - 1; a negative minute
// clamps to zero.
qint64 FirstIdOfMinute(qint64 minuteSinceEpoch)
{
    return std::max<qint64>(minuteSinceEpoch, 0) << kIdShift;
}

// Times before the epoch count as minute 0; e.g. 90 seconds after it gives minute 1.
qint64 MinuteOfTime(const QDateTime& utc)
{
    const qint64 seconds = utc.toSecsSinceEpoch();
    return seconds >= 0 ? seconds / 60 : 0;
}

namespace {
Q_LOGGING_CATEGORY(lcHistory, "nimbolo.history")
QByteArray TrimBlanks(const QByteArray& line)
{
    qsizetype b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32)
        --e;
    return line.mid(b, e - b);
}

// NewMessage leaves the switch and counts as Live.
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
    // Each query is bound to the writer connection and prepared once; Close resets them before
    // that connection is closed.
    explicit Statements(const QSqlDatabase& db)
        : findHash(db), findBulletin(db), findCopy(db), countUp(db), countUpBulletin(db), copyRaws(db),
          insertCopy(db), insertBulletin(db), setBest(db), updateBulletin(db), lastId(db), indexText(db),
          unindexText(db), addWord(db), addWordGrams(db)
    {
        findHash.prepare(QStringLiteral("SELECT bulletin_id, id FROM copies WHERE hash = ? LIMIT 1"));
        findBulletin.prepare(QStringLiteral("SELECT id FROM bulletins WHERE heading = ? AND issued_utc = ?"));
        findCopy.prepare(QStringLiteral("SELECT id FROM copies WHERE bulletin_id = ? AND hash = ?"));
        // max keeps the later time when an older reception arrives after a newer one.
        countUp.prepare(QStringLiteral("UPDATE copies SET reception_count = reception_count + 1,"
                                       " last_received_utc = max(last_received_utc, :t) WHERE id = :id"));
        countUpBulletin.prepare(
            QStringLiteral("UPDATE bulletins SET reception_count = reception_count + 1,"
                           " last_received_utc = max(last_received_utc, :t) WHERE id = :id"));
        // The oldest copies first, at most kMaxIndexedCopies, the same set the search document was
        // built from.
        copyRaws.prepare(
            QStringLiteral("SELECT c.raw, b.type FROM copies c JOIN bulletins b ON b.id = c.bulletin_id"
                           " WHERE c.bulletin_id = ? ORDER BY c.id LIMIT %1")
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
        // best_copy is chosen again after the new copy is in: the one with the fewest garbled
        // characters, the oldest on a tie.
        updateBulletin.prepare(QStringLiteral(
            "UPDATE bulletins SET copy_count = copy_count + 1, reception_count = reception_count + 1,"
            " first_received_utc = min(first_received_utc, :t), last_received_utc = max(last_received_utc, "
            ":t),"
            " best_copy = (SELECT id FROM copies WHERE bulletin_id = :id ORDER BY garbled, id LIMIT 1)"
            " WHERE id = :id"));
        // The highest id already used in one minute's range, or NULL when the minute has none.
        lastId.prepare(QStringLiteral("SELECT max(id) FROM bulletins WHERE id >= ? AND id < ?"));
        indexText.prepare(QStringLiteral("INSERT INTO bulletin_text (rowid, body) VALUES (?, ?)"));
        // Inserting 'delete' into the column named after the table is SQLite's full-text command
        // to take a row's terms out.
        unindexText.prepare(
            QStringLiteral("INSERT INTO bulletin_text (bulletin_text, rowid, body) VALUES ('delete', ?, ?)"));
        // When the word is already there nothing is inserted, and numRowsAffected shows 0.
        addWord.prepare(QStringLiteral("INSERT OR IGNORE INTO words (term) VALUES (?)"));
        addWordGrams.prepare(QStringLiteral("INSERT INTO word_grams (rowid, term) VALUES (?, ?)"));
    }
    QSqlQuery findHash, findBulletin, findCopy, countUp, countUpBulletin, copyRaws, insertCopy,
        insertBulletin, setBest, updateBulletin, lastId, indexText, unindexText, addWord, addWordGrams;
};

// One PrepareHistoryFile run on a worker thread; the thread writes result and BackgroundDone reads
// it only after the join.
struct THistory::Background
{
    std::atomic<bool> cancel{false};
    std::thread thread;
    PrepareResult result;
    int generation = 0;
};

// done and total are written by the worker's progress callback and read by DeleteProgressNow;
// removed and error are read only after the join, with removed at -1 until the delete sets it.
struct THistory::DeleteJob
{
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::thread thread;
    qint64 removed = -1;
    QSqlError error;
    std::function<void(qint64)> finished;
};

// Waits for a busy file on a thread of its own: takes the write lock the
// moment the other writer lets go, gives it back at once and says so; the
// bulletins are then written where they were added.
struct THistory::BusyWait
{
    std::atomic<bool> cancel{false};
    std::thread thread;
    int generation = 0;
};

namespace {
// Counters shared by all histories, so a report queued by an earlier worker never matches the
// generation of a later one.
int backgroundGeneration = 0;
int busyWaitGeneration = 0;

// A steady clock: changing the wall clock does not move the hold times and deadlines measured with
// it.
qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One step of the wait for a busy file: how often it looks whether it was
// told to stop.
constexpr int kBusyStepMs = 50;
} // namespace

THistory::THistory(QObject* parent) : QObject(parent) {}

// Workers are stopped and joined first; their threads use this object, and Flush and Close need
// them gone.
THistory::~THistory()
{
    if (busyWait_) {
        busyWait_->cancel = true;
        busyWait_->thread.join();
        busyWait_.reset();
    }
    if (deleteJob_) { // what is deleted so far stays deleted
        deleteJob_->cancel = true;
        deleteJob_->thread.join();
        deleteJob_.reset();
    }
    if (background_) {
        background_->cancel = true;
        background_->thread.join();
        background_.reset();
    }
    Flush();
    Close();
}

// The path a damaged file is moved to, stamped with the clock's current UTC time.
QString THistory::KeptAsName() const
{
    return DamagedName(path_, TheClock().NowUtc());
}

bool THistory::Open(const QString& path)
{
    // A preparation, delete or busy wait still running for the previous file ends before that file
    // is closed.
    WaitUntilReady();
    Close();
    path_ = path;
    offReason_.clear();
    notice_.clear();
    state_ = HistoryState::Starting;
    // Prepared on the calling thread, which waits until the file is checked.
    const PrepareResult prepared = PrepareHistoryFile(path, KeptAsName());
    if (!prepared.Ready) {
        SwitchOff(prepared.OffMessage);
        return false;
    }
    if (!prepared.Notice.isEmpty()) {
        notice_ = prepared.Notice;
        Tell(notice_);
    }
    if (!OpenWriter())
        return false;
    Drain();
    // Draining the held bulletins may have switched the history off or back to Starting, so the
    // state is read again.
    return IsOn();
}

void THistory::OpenInBackground(const QString& path)
{
    WaitUntilReady();
    Close();
    path_ = path;
    offReason_.clear();
    notice_.clear();
    state_ = HistoryState::Starting;
    // Once the event loop turns: the windows are up by then.
    QTimer::singleShot(0, this, [this] {
        if (state_ == HistoryState::Starting && !background_)
            StartBackground();
    });
}

void THistory::StartBackground()
{
    if (background_ || path_.isEmpty())
        return;
    background_ = std::make_unique<Background>();
    Background* b = background_.get();
    b->generation = ++backgroundGeneration;
    // The thread reaches its state through b, whose owner background_ is reset only after the
    // join; path and set-aside name are copied in.
    b->thread = std::thread([this, b, path = path_, aside = KeptAsName()] {
        b->result = PrepareHistoryFile(path, aside, &b->cancel);
        // Queued to this object's thread; when WaitUntilReady has already joined this run,
        // background_ is gone or newer and BackgroundDone ignores it.
        QMetaObject::invokeMethod(
            this, [this, generation = b->generation] { BackgroundDone(generation); }, Qt::QueuedConnection);
    });
    emit Changed(); // "being checked"
}

void THistory::BackgroundDone(int generation)
{
    if (!background_ || background_->generation != generation)
        return;
    // From WaitUntilReady this blocks until the preparation ends.
    background_->thread.join();
    const PrepareResult prepared = std::move(background_->result);
    background_.reset();
    if (!prepared.Ready) {
        SwitchOff(prepared.OffMessage);
        return;
    }
    if (!prepared.Notice.isEmpty()) {
        notice_ = prepared.Notice;
        Tell(notice_);
    }
    if (OpenWriter())
        Drain();
    emit Changed();
}

void THistory::WaitUntilReady()
{
    // A start still waiting for its timer is begun here, so there is a run to join below.
    if (state_ == HistoryState::Starting && !background_ && !path_.isEmpty() && connection_.isEmpty())
        StartBackground();
    if (background_)
        BackgroundDone(background_->generation);
    if (deleteJob_)
        DeleteDone();
    // Bulletins waiting for a busy file: until they go in or their wait is over.
    while (IsOn() && !pending_.isEmpty()) {
        if (busyWait_)
            BusyWaitDone(busyWait_->generation);
        else
            Drain();
    }
}

void THistory::StartBusyWait()
{
    if (busyWait_ || pending_.isEmpty() || path_.isEmpty())
        return;
    busyWait_ = std::make_unique<BusyWait>();
    BusyWait* w = busyWait_.get();
    w->generation = ++busyWaitGeneration;
    // E.g. the oldest bulletin held at 10000 ms with BusyWaitMs 3000: the thread gives up at
    // 13000.
    const qint64 deadline = pending_.front().second + std::max(BusyWaitMs, 0);
    w->thread = std::thread([this, w, path = path_, deadline] {
        {
            QString name;
            // A busy timeout of one 50 ms step, so each attempt returns soon and the cancel flag
            // is checked between attempts.
            QSqlDatabase db = OpenConnection(path, false, name, kBusyStepMs);
            // Anything but a busy file (it cannot be opened, it is damaged)
            // is for the writer to meet and tell.
            while (db.isOpen() && !w->cancel) {
                QSqlError error;
                // Taking the write lock and giving it back at once only shows the file is free;
                // the writer connection writes the bulletins.
                if (ExecSql(db, QStringLiteral("BEGIN IMMEDIATE"), &error)) {
                    ExecSql(db, QStringLiteral("ROLLBACK"));
                    break;
                }
                if (ClassifyError(error) != DbFault::Busy || SteadyMs() >= deadline)
                    break;
            }
            // This copy is dropped so CloseConnection finds none left.
            db = QSqlDatabase();
            CloseConnection(name);
        }
        QMetaObject::invokeMethod(
            this, [this, generation = w->generation] { BusyWaitDone(generation); }, Qt::QueuedConnection);
    });
}

void THistory::BusyWaitDone(int generation)
{
    if (!busyWait_ || busyWait_->generation != generation)
        return;
    busyWait_->thread.join();
    busyWait_.reset();
    // After the reset, since Drain does nothing while busyWait_ is set.
    Drain();
}

bool THistory::OpenWriter()
{
    QSqlDatabase db = OpenConnection(path_, false, connection_, BusyTimeoutMs);
    if (!db.isOpen()) {
        const QString reason = HistoryText::Reason(db.lastError());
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
    QSqlQuery mode(db);
    // Switching to WAL returns the new mode as a row; another mode without an error switches the
    // history off, and an error goes to Fail.
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next() ||
        mode.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
        const QSqlError e = mode.lastError();
        // The query is released before the connection handle goes.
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
    const int version = SchemaVersion(db, error);
    if (version < 0)
        return failed(error);
    if (version != kSchemaVersion) { // changed since it was prepared
        db = QSqlDatabase();
        SwitchOff(HistoryText::Newer());
        return false;
    }
    // Statements look up the named connection again, which stays open under connection_.
    db = QSqlDatabase();
    sql_ = std::make_unique<Statements>(QSqlDatabase::database(connection_, false));
    state_ = HistoryState::On;
    ++fileGeneration_;
    return true;
}

void THistory::Close()
{
    // The words cache belongs to the file being closed.
    knownWords_.clear();
    if (busyWait_)
        busyWait_->cancel = true; // its end is met in BusyWaitDone
    sql_.reset();
    if (!connection_.isEmpty()) {
        // An open batch is rolled back here, not committed; the destructor calls Flush first to
        // keep it.
        if (inBatch_)
            Exec(QStringLiteral("ROLLBACK"));
        CloseConnection(connection_);
        connection_.clear();
    }
    inBatch_ = false;
    batchRows_ = 0;
    if (state_ == HistoryState::On)
        state_ = HistoryState::Off;
}

void THistory::Tell(const QString& message)
{
    if (message.isEmpty())
        return;
    // Log when set, otherwise a warning in the history category.
    if (Log)
        Log(message);
    else
        qCWarning(lcHistory, "%s", qPrintable(message));
}

void THistory::SwitchOff(const QString& message)
{
    Close();
    state_ = HistoryState::Off;
    // Held bulletins are counted as not stored.
    if (!pending_.isEmpty()) {
        notStored_ += int(pending_.size());
        pending_.clear();
    }
    // Only the first reason since Open is kept and told; later switch-offs stay quiet.
    if (offReason_.isEmpty() && !message.isEmpty()) {
        offReason_ = message; // told once
        Tell(message);
    }
    emit Changed(); // views show that the history is off
}

// E.g. for history.sqlite: history-damaged-<stamp>.sqlite in the same folder, then with -2, -3 and
// so on before the suffix while such a file exists.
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
    case DbFault::Damaged:
        // Checked and repaired in the background; bulletins wait meanwhile.
        Close();
        // Starting makes Add hold new bulletins until the background run ends.
        state_ = HistoryState::Starting;
        StartBackground();
        break;
    case DbFault::DiskFull:
        SwitchOff(HistoryText::DiskFull());
        break;
    default:
        SwitchOff(HistoryText::Failed(HistoryText::Reason(error)));
        break;
    }
}

void THistory::ReportReadError(const QSqlError& error)
{
    // A reader's busy or other error leaves the writer on; only damage is acted on.
    if (IsOn() && ClassifyError(error) == DbFault::Damaged)
        Fail(error);
}

// Past the page cap, writes fail as SQLITE_FULL, which Fail treats as a full disk.
bool THistory::LimitPagesForTests(int pages)
{
    return IsOn() && Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

FiledMessageListener THistory::Listener()
{
    // The listener captures this, so it must not be called after the history is destroyed.
    return [this](const FiledMessage& message) { AddFiled(message); };
}

void THistory::AddFiled(const FiledMessage& message)
{
    IncomingBulletin bulletin;
    bulletin.Raw = JoinLines(message.Lines);
    // value gives an empty heading when a message has a single line.
    bulletin.HeadingLine = message.Lines.value(1);
    bulletin.Type = message.Type;
    bulletin.Source = SourceOf(message.Source);
    bulletin.ReceivedUtc = message.ReceivedUtc;
    Add(bulletin);
}

bool THistory::Exec(const QString& sql, QSqlError* error)
{
    // The lookup does not open a closed connection.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    return ExecSql(db, sql, error);
}

bool THistory::Begin()
{
    // A bulletin stored while a batch is open joins it.
    if (inBatch_)
        return true;
    QSqlError error;
    // IMMEDIATE takes the write lock at once, so a busy file shows here and not halfway through a
    // bulletin.
    if (!Exec(QStringLiteral("BEGIN IMMEDIATE"), &error)) {
        // A busy file only returns false: the caller holds the bulletin.
        if (ClassifyError(error) != DbFault::Busy)
            Fail(error);
        return false;
    }
    inBatch_ = true;
    batchRows_ = 0;
    // One commit per batch is queued for the next event-loop turn, so a burst of bulletins shares
    // one transaction. Without an application object no timer runs, and the batch ends at
    // BatchLimit, an explicit Flush or Close.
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
    // With no batch open, success means the history is on or still being prepared.
    if (!IsOn() || !inBatch_)
        return IsOn() || state_ == HistoryState::Starting;
    QSqlError error;
    // Cleared first, so the Close that Fail runs does not roll back a second time.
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
    if (bulletin.Raw.isEmpty())
        return AddResult::Failed;
    // While the file is being made ready, or others wait for it, in order.
    if (state_ == HistoryState::Starting || (IsOn() && !pending_.isEmpty())) {
        Hold(bulletin);
        return AddResult::Queued;
    }
    if (!IsOn())
        return AddResult::Failed;
    return Store(bulletin);
}

void THistory::Hold(const IncomingBulletin& bulletin)
{
    IncomingBulletin held = bulletin;
    // Its time of reception is now, not when it is written.
    if (!held.ReceivedUtc.isValid())
        held.ReceivedUtc = TheClock().NowUtc();
    // Held with its steady time; its BusyWaitMs counts from here.
    pending_.append({held, SteadyMs()});
    if (IsOn())
        StartBusyWait();
}

void THistory::Drain()
{
    if (busyWait_)
        return; // a thread waits for the busy file: BusyWaitDone drains
    QList<std::pair<IncomingBulletin, qint64>> waiting;
    // Swapped out, so a bulletin Store holds again lands in a fresh pending_.
    waiting.swap(pending_);
    int dropped = 0;
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (!IsOn()) {
            // Damage met while writing: the rest keep their order and wait for the repair.
            if (state_ == HistoryState::Starting) { // damage met: they wait on
                pending_ += waiting.mid(i);
                break;
            }
            dropped += int(waiting.size() - i);
            break;
        }
        if (!Begin()) {
            if (state_ == HistoryState::Starting) {
                pending_ += waiting.mid(i);
                break;
            }
            if (!IsOn()) {
                dropped += int(waiting.size() - i);
                break;
            }
            // Still busy: the rest waits on, each up to its limit.
            const qint64 now = SteadyMs();
            for (qsizetype j = i; j < waiting.size(); ++j) {
                // E.g. BusyWaitMs 3000: a bulletin held 3500 ms ago is dropped, one held 1000 ms
                // ago waits on.
                if (now >= waiting[j].second + std::max(BusyWaitMs, 0))
                    ++dropped;
                else
                    pending_.append(waiting[j]);
            }
            break;
        }
        Store(waiting[i].first);
    }
    if (dropped > 0) {
        notStored_ += dropped;
        // The notice gives the total not stored since the history started.
        notice_ = HistoryText::NotStored(notStored_);
        Tell(notice_);
        emit Changed();
    }
    if (!pending_.isEmpty() && IsOn())
        StartBusyWait();
}

AddResult THistory::Store(const IncomingBulletin& bulletin)
{
    if (!Begin()) {
        if (!IsOn() && state_ != HistoryState::Starting)
            return AddResult::Failed;
        Hold(bulletin); // busy, or damage found: it waits
        return AddResult::Queued;
    }
    // A bulletin either goes in whole or not at all; the batch goes on.
    Exec(QStringLiteral("SAVEPOINT bulletin"));
    const AddResult result = AddInTransaction(bulletin);
    if (result == AddResult::Failed) {
        // When Fail switched the history off, its Close rolled back the batch, so there is no
        // savepoint left to undo.
        if (IsOn()) {
            Exec(QStringLiteral("ROLLBACK TO bulletin"));
            Exec(QStringLiteral("RELEASE bulletin"));
            knownWords_.clear(); // some may have gone with it
            ++notStored_;
        }
        return result;
    }
    Exec(QStringLiteral("RELEASE bulletin"));
    // A long burst commits every BatchLimit bulletins and does not wait for the event loop.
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
        // finish releases the read so the statement can run again for the next minute.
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
    // Hashed from the comparable text, so line ends, trailing blanks and the broadcast frame do
    // not change it.
    const QByteArray hash = ContentHash(b.Raw);
    const QDateTime received = (b.ReceivedUtc.isValid() ? b.ReceivedUtc : TheClock().NowUtc()).toUTC();
    const qint64 receivedSecs = received.toSecsSinceEpoch();
    const bool live = b.Source == HistorySource::Live;

    const HeadingParts parts = ParseHeading(TrimBlanks(b.HeadingLine));
    // The day, hour and minute become a full time relative to the reception.
    const QDateTime issued =
        parts.Valid ? bulletins::ResolveDayHourMinute(parts.Day, parts.Hour, parts.Minute, received)
                    : QDateTime();

    // The archive, the memory and files bring back what the history may
    // have: a text seen before is never counted again. With a time in its
    // heading it is the same only as a copy of the same bulletin (below): the
    // same words issued a month later are another bulletin. The archive is
    // the exception: filed again at every start, dated by when the file was
    // last written, its old messages would resolve to other months; a text
    // it brings that is kept already is the one kept.
    if (!live && (!issued.isValid() || b.Source == HistorySource::Archive)) {
        s.findHash.bindValue(0, hash);
        if (!s.findHash.exec())
            return failed(s.findHash);
        const bool known = s.findHash.next();
        s.findHash.finish();
        if (known)
            return AddResult::Known;
    }
    // A valid heading in its single-blank spelling; any other line as received, decoded from the
    // code page.
    const QString heading =
        parts.Valid ? QString::fromLatin1(parts.Heading) : FromAnsi(TrimBlanks(b.HeadingLine));

    qint64 bulletinId = -1;
    if (issued.isValid()) {
        // Heading and issue time identify a bulletin, so copies with different text under them
        // become copies of one bulletin.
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
        // Same bulletin, same text: a live reception counts as a repeat on both the copy and the
        // bulletin, and other sources bring nothing new.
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
    int type = b.Type;
    if (bulletinId >= 0) {
        // A contentless index forgets a text only when told the text itself.
        s.copyRaws.bindValue(0, bulletinId);
        if (!s.copyRaws.exec())
            return failed(s.copyRaws);
        while (s.copyRaws.next()) {
            copies.append(s.copyRaws.value(0).toByteArray());
            // The stored type wins over the incoming one, so the document rebuilt is the one that
            // was indexed.
            type = s.copyRaws.value(1).toInt();
        }
        s.copyRaws.finish();
        // With kMaxIndexedCopies copies read, the document no longer changes, so it is neither
        // removed nor added again.
        if (copies.size() < kMaxIndexedCopies) {
            s.unindexText.bindValue(0, bulletinId);
            s.unindexText.bindValue(1, SearchDocument(copies, type));
            if (!s.unindexText.exec())
                return failed(s.unindexText);
        }
    } else {
        // New ids follow the issue time, or the reception when the heading has none.
        const QDateTime order = issued.isValid() ? issued : received;
        bulletinId = AllocateId(MinuteOfTime(order));
        // A failed lookup or a run of full minutes is both reported through lastId's error.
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
    // Only a bulletin inserted just above has read back no copies.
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
        // A new bulletin's only copy is its best.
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
    // The document is rebuilt from every indexed copy plus the new one, under the bulletin id as
    // rowid.
    if (copies.size() < kMaxIndexedCopies) {
        copies.append(b.Raw);
        s.indexText.bindValue(0, bulletinId);
        s.indexText.bindValue(1, SearchDocument(copies, type));
        if (!s.indexText.exec())
            return failed(s.indexText);
        // The words new to the index join its vocabulary.
        for (const QString& term : IndexTerms(FoldAnsi(b.Raw))) {
            if (knownWords_.contains(term))
                continue;
            s.addWord.bindValue(0, term);
            if (!s.addWord.exec())
                return failed(s.addWord);
            // Only a word new to the table gets its grams row, under the word's rowid.
            if (s.addWord.numRowsAffected() > 0) {
                s.addWordGrams.bindValue(0, s.addWord.lastInsertId());
                s.addWordGrams.bindValue(1, term);
                if (!s.addWordGrams.exec())
                    return failed(s.addWordGrams);
            }
            knownWords_.insert(term);
        }
        // The cache saves a statement per word already seen and is emptied past kKnownWordsKept to
        // bound its size.
        if (knownWords_.size() > kKnownWordsKept)
            knownWords_.clear();
    }
    return newBulletin ? AddResult::Added : AddResult::NewCopy;
}

qint64 THistory::CountOlderThan(const QDateTime& utc)
{
    // Flushed first, so the count includes the open batch; -1 when off, for an invalid time or a
    // failed commit.
    if (!IsOn() || !utc.isValid() || !Flush())
        return -1;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlError error;
    // Ids start with their minute, so bulletins before that minute are those with ids below its
    // first id.
    const qint64 count = CountBulletinsBefore(db, FirstIdOfMinute(MinuteOfTime(utc.toUTC())), error);
    db = QSqlDatabase();
    if (count < 0)
        Fail(error);
    return count;
}

qint64 THistory::DeleteOlderThan(const QDateTime& utc)
{
    if (!IsOn() || !utc.isValid() || !Flush())
        return -1;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlError error;
    // Run on the writer connection, with no progress callback.
    const qint64 removed = DeleteBulletinsBefore(db, FirstIdOfMinute(MinuteOfTime(utc.toUTC())), {}, error);
    db = QSqlDatabase();
    if (removed < 0) {
        Fail(error);
        return -1;
    }
    emit Changed();
    return removed;
}

bool THistory::StartDeleteOlderThan(const QDateTime& utc, std::function<void(qint64 removed)> finished)
{
    // One delete at a time; the flush commits the batch and frees the write lock the worker's
    // connection needs.
    if (!IsOn() || !utc.isValid() || deleteJob_ || !Flush())
        return false;
    deleteJob_ = std::make_unique<DeleteJob>();
    DeleteJob* job = deleteJob_.get();
    job->finished = std::move(finished);
    // Path and id limit are copied in; the worker opens a connection of its own, which stays on
    // its thread.
    job->thread = std::thread([this, job, path = path_, limit = FirstIdOfMinute(MinuteOfTime(utc.toUTC()))] {
        {
            QString name;
            QSqlDatabase db = OpenConnection(path, false, name);
            if (db.isOpen()) {
                // As the program's own connection: a delete a power cut
                // undoes loses nothing, and a commit waits for no disk.
                ExecSql(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
                job->removed = DeleteBulletinsBefore(
                    db, limit,
                    [this, job](qint64 done, qint64 total) {
                        // Progress is stored in the atomics; DeleteProgress only signals, and
                        // listeners read the numbers through DeleteProgressNow.
                        job->done = done;
                        job->total = total;
                        QMetaObject::invokeMethod(
                            this, [this] { emit DeleteProgress(); }, Qt::QueuedConnection);
                    },
                    job->error, &job->cancel);
            } else {
                job->error = db.lastError();
            }
            db = QSqlDatabase();
            CloseConnection(name);
        }
        // When WaitUntilReady has already joined the job, deleteJob_ is empty and DeleteDone
        // returns at once.
        QMetaObject::invokeMethod(
            this, [this] { DeleteDone(); }, Qt::QueuedConnection);
    });
    return true;
}

std::pair<qint64, qint64> THistory::DeleteProgressNow() const
{
    return deleteJob_ ? std::pair{deleteJob_->done.load(), deleteJob_->total.load()}
                      : std::pair<qint64, qint64>{0, 0};
}

void THistory::DeleteDone()
{
    if (!deleteJob_)
        return;
    deleteJob_->thread.join();
    std::unique_ptr<DeleteJob> job = std::move(deleteJob_);
    // A busy file leaves the history on; the callback still gets -1.
    if (job->removed < 0 && ClassifyError(job->error) != DbFault::Busy)
        Fail(job->error);
    emit Changed();
    // Called after the job is moved out, so the callback can start another delete.
    if (job->finished)
        job->finished(job->removed);
}
