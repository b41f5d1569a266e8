#pragma once

#include "history/History.h"
#include "history/SearchQuery.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// What the user looks for; every part left empty means "any".
struct HistoryFilter
{
    QString Text;          // the user's words (see SearchQuery.h)
    QList<int> Types;      // message types 1 to 20
    QDateTime FromUtc;     // issued at or after
    QDateTime ToUtc;       // issued before
    QStringList AreaNames; // any of these names stands in the text
    bool WarningsOnly = false;
};

// The warning headings among the message types.
bool IsWarningType(int type);

struct HistoryEntry
{
    qint64 Id = 0;
    QString Heading;
    QString Ttaaii;
    QString Cccc;
    QString Ddhhmm;
    int Type = 0;
    QDateTime IssuedUtc; // invalid when the heading has no time
    QDateTime FirstReceivedUtc;
    QDateTime LastReceivedUtc;
    HistorySource Source = HistorySource::Live;
    int ReceptionCount = 0;
    int CopyCount = 0;
    QByteArray Text; // the best copy's bytes, Windows-1252
};

struct HistoryCopy
{
    qint64 Id = 0;
    QByteArray Raw;
    int Garbled = 0;
    QDateTime FirstReceivedUtc;
    QDateTime LastReceivedUtc;
    HistorySource Source = HistorySource::Live;
    int ReceptionCount = 0;
};

// Reads the history on a connection of its own, so it may live on another
// thread than the writer; it can never write. Every outside word reaches SQL
// as a bound value.
class THistoryReader
{
public:
    THistoryReader() = default;
    ~THistoryReader();
    THistoryReader(const THistoryReader&) = delete;
    THistoryReader& operator=(const THistoryReader&) = delete;

    bool Open(const QString& path);
    bool IsOpen() const { return !connection_.isEmpty(); }
    void Close();
    // Stops the query running now, from any thread: it fails with
    // DbFault::Interrupted. Nothing when none runs.
    void Interrupt();

    // Up to `limit` bulletins, newest first, older than `beforeId` (0: from
    // the newest); page by passing the last id of the previous page.
    bool Search(const HistoryFilter& filter, qint64 beforeId, int limit, QList<HistoryEntry>& page);
    // How many bulletins the filter finds; -1 on failure. With a cap it
    // counts no further than cap + 1 (more than the cap).
    qint64 Count(const HistoryFilter& filter, qint64 cap = -1);
    bool Entries(const QList<qint64>& ids, QList<HistoryEntry>& entries);
    // Every copy of a bulletin, the one with the fewest garbled characters first.
    bool Copies(qint64 bulletinId, QList<HistoryCopy>& copies);
    // Every bulletin the filter finds, newest first, a page at a time; the
    // callback returns false to stop.
    bool ForEach(const HistoryFilter& filter, const std::function<bool(const HistoryEntry&)>& visit);

    // The file's layout version (see Schema.h); -1 when it cannot be read.
    int LayoutVersion();

    QSqlError LastError() const { return error_; }

private:
    // The index's words that contain each word of the query that finds
    // compounds (see SearchQuery.h).
    bool Compounds(const SearchQuery& query, QHash<QString, QStringList>& compounds);

    QString connection_;
    QSqlError error_;
    std::mutex handleLock_;
    void* handle_ = nullptr;
};
