#pragma once

#include "store/WetterData.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSqlError>
#include <QString>

#include <memory>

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
    Failed,  // the history is off
};

// The history of every bulletin received: "history.sqlite", the one writer of
// that file in the program. Messages are added in batches: the first one
// opens a transaction and the next turn of the event loop (or Flush) commits
// it, so a memory read-out of thousands of messages is one transaction.
//
// Nothing here stops the program: a file that cannot be opened, a damaged
// file or a full disk switches the history off for the run and tells the user
// once; a damaged file is kept aside under a dated name.
class THistory : public QObject
{
    Q_OBJECT

public:
    explicit THistory(QObject* parent = nullptr);
    ~THistory() override;

    // Opens or creates the file and brings it up to date; false when the
    // history is off.
    bool Open(const QString& path);
    bool IsOn() const { return on_; }
    QString FilePath() const { return path_; }
    // What the user was told when the history went off; empty while on.
    QString OffReason() const { return offReason_; }

    // For the store's hook after filing.
    FiledMessageListener Listener();
    void AddFiled(const FiledMessage& message);
    AddResult Add(const IncomingBulletin& bulletin);

    // Commits what was added since the last commit.
    bool Flush();
    // Removes the bulletins issued before this time; how many, -1 on failure.
    qint64 DeleteOlderThan(const QDateTime& utc);
    // A reader met an error: a damaged file is set aside like the writer's own.
    void ReportReadError(const QSqlError& error);

    // Where a damaged file is kept: beside it, named after the time.
    static QString DamagedName(const QString& path, const QDateTime& utc);
    // Bulletins a transaction holds at most before it is committed.
    int BatchLimit = 1000;
    // Tests: the file cannot grow beyond this many pages, as on a full disk.
    bool LimitPagesForTests(int pages);

signals:
    // A batch was committed, or the history went off: views may look again.
    void Changed();

private:
    struct Statements;
    bool Exec(const QString& sql, QSqlError* error = nullptr);
    bool Begin();
    void Fail(const QSqlError& error);
    void SwitchOff(const QString& message);
    void Close();
    qint64 AllocateId(qint64 minute);
    AddResult AddInTransaction(const IncomingBulletin& bulletin);

    QString path_;
    QString connection_;
    std::unique_ptr<Statements> sql_;
    bool on_ = false;
    bool inBatch_ = false;
    bool commitQueued_ = false;
    int batchRows_ = 0;
    QString offReason_;
};

// Bulletin keys: the issue minute times 4096 plus a running number.
inline constexpr int kIdShift = 12;
qint64 FirstIdOfMinute(qint64 minuteSinceEpoch);
qint64 MinuteOfTime(const QDateTime& utc);
