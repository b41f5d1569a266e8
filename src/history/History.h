#pragma once

#include "store/WetterData.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

// How a bulletin came into the history. Stored as these numbers.
enum class HistorySource { Live = 0, ReadOut = 1, Archive = 2, File = 3 };

// One bulletin handed to the history.
struct IncomingBulletin
{
    QByteArray Raw;         // the bytes as received, Windows-1252
    QByteArray HeadingLine; // the line that carries "TTAAii CCCC ddhhmm"
    int Type = kTypeCount;  // as the store decides it
    HistorySource Source = HistorySource::Live;
    QDateTime ReceivedUtc; // invalid: now
};

enum class AddResult {
    Added,   // a bulletin not seen before
    NewCopy, // the same heading and time with other text: a garbled copy
    Repeat,  // the same text received again: its count went up
    Known,   // already kept (an archive, read-out or file message seen before)
    Queued,  // kept in memory until the file is ready (being checked, or busy)
    Failed,  // the history is off
};

enum class HistoryState {
    Starting, // the file is being checked, its index built or repaired
    On,
    Off,
};

// The history of every bulletin received: "history.sqlite", the one writer of
// that file in the program. Messages are added in batches: the first one
// opens a transaction and the next turn of the event loop (or Flush) commits
// it, so a memory read-out of thousands of messages is one transaction.
//
// Nothing here stops or holds up the program: a file that cannot be opened
// or a full disk switches the history off for the run; a damaged file is kept
// aside under a dated name and what can be read of it recovered into a new
// one. What the user should know is kept (OffReason, Notice), written to the
// log and signalled with Changed; the windows show it without a box.
class THistory : public QObject
{
    Q_OBJECT

public:
    explicit THistory(QObject* parent = nullptr);
    ~THistory() override;

    // Opens or creates the file, brings it up to date, checks it, builds its
    // index and repairs damage, all before it returns; false when the history
    // is off. For the command-line tool and tests.
    bool Open(const QString& path);
    // The same on a thread of its own, started at the next turn of the event
    // loop (once the windows are up); bulletins wait in memory meanwhile.
    void OpenInBackground(const QString& path);
    HistoryState State() const { return state_; }
    bool IsOn() const { return state_ == HistoryState::On; }
    QString FilePath() const { return path_; }
    // Counts the times the file was opened for writing: a reader opened on
    // an earlier one (before a repair replaced the file) opens again.
    int FileGeneration() const { return fileGeneration_; }
    // What the user was told when the history went off; empty while on.
    QString OffReason() const { return offReason_; }
    // What the user should know though the history is on: a repair, bulletins
    // that could not be kept. Empty when there is nothing.
    QString Notice() const { return notice_; }
    // Bulletins that could not be stored (the file stayed busy, or the
    // history went off with them waiting).
    int NotStored() const { return notStored_; }
    // Where what the user is told goes besides Notice and OffReason: the log
    // (standard error) unless set.
    std::function<void(const QString&)> Log;
    // How long the writer itself waits for another writer (the import tool)
    // on the thread that adds: not at all by default. A bulletin that finds
    // the file busy waits in memory while a thread of its own waits for the
    // file, up to BusyWaitMs; then it is counted as not stored.
    int BusyTimeoutMs = 0;
    int BusyWaitMs = 60000;
    // Whether a thread waits for a busy file now.
    bool WaitingForFile() const { return busyWait_ != nullptr; }

    // For the store's hook after filing.
    FiledMessageListener Listener();
    void AddFiled(const FiledMessage& message);
    AddResult Add(const IncomingBulletin& bulletin);

    // Commits what was added since the last commit.
    bool Flush();
    // How many bulletins were issued before this time; -1 on failure.
    qint64 CountOlderThan(const QDateTime& utc);
    // Removes the bulletins issued before this time and gives the space back;
    // how many, -1 on failure. Waits until done (the tool, tests).
    qint64 DeleteOlderThan(const QDateTime& utc);
    // The same on a thread of its own; DeleteProgress on the way, then
    // `finished` with how many (-1 on failure) on this thread. False when it
    // cannot start (off, or a delete runs).
    bool StartDeleteOlderThan(const QDateTime& utc, std::function<void(qint64 removed)> finished);
    bool Deleting() const { return deleteJob_ != nullptr; }
    // Deleted so far and in all, while a delete runs.
    std::pair<qint64, qint64> DeleteProgressNow() const;
    // A reader met an error: a damaged file is checked and repaired in the
    // background like one found at the start.
    void ReportReadError(const QSqlError& error);
    // Waits until the work in the background is done (tests, the tool).
    void WaitUntilReady();

    // Where a damaged file is kept: beside it, named after the time.
    static QString DamagedName(const QString& path, const QDateTime& utc);
    // Bulletins a transaction holds at most before it is committed.
    int BatchLimit = 1000;
    // Tests: the file cannot grow beyond this many pages, as on a full disk.
    bool LimitPagesForTests(int pages);

signals:
    // A batch was committed, or the history went off: views may look again.
    void Changed();
    // A step of a delete in the background is done.
    void DeleteProgress();

private:
    struct Statements;
    struct Background;
    struct DeleteJob;
    struct BusyWait;
    void StartBusyWait();
    void BusyWaitDone(int generation);
    void DeleteDone();
    bool Exec(const QString& sql, QSqlError* error = nullptr);
    bool Begin();
    void Fail(const QSqlError& error);
    void SwitchOff(const QString& message);
    void Tell(const QString& message);
    void Close();
    bool OpenWriter();
    void StartBackground();
    void BackgroundDone(int generation);
    AddResult Store(const IncomingBulletin& bulletin);
    void Drain();
    void Hold(const IncomingBulletin& bulletin);
    QString KeptAsName() const;
    qint64 AllocateId(qint64 minute);
    AddResult AddInTransaction(const IncomingBulletin& bulletin);

    QString path_;
    QString connection_;
    std::unique_ptr<Statements> sql_;
    HistoryState state_ = HistoryState::Off;
    bool inBatch_ = false;
    bool commitQueued_ = false;
    int batchRows_ = 0;
    QString offReason_;
    QString notice_;
    int notStored_ = 0;
    int fileGeneration_ = 0;
    // Bulletins waiting for the file, with when they first found it busy
    // (steady clock, milliseconds).
    QList<std::pair<IncomingBulletin, qint64>> pending_;
    std::unique_ptr<BusyWait> busyWait_;
    // Words of the index's vocabulary met in this run: a bulletin costs a
    // look-up only for the words new to it.
    QSet<QString> knownWords_;
    static constexpr qsizetype kKnownWordsKept = 200000;
    std::unique_ptr<Background> background_;
    std::unique_ptr<DeleteJob> deleteJob_;
};

// Bulletin keys: the issue minute times 4096 plus a running number.
inline constexpr int kIdShift = 12;
qint64 FirstIdOfMinute(qint64 minuteSinceEpoch);
qint64 MinuteOfTime(const QDateTime& utc);
