#pragma once

#include "history/HistoryExport.h"
#include "history/HistoryReader.h"
#include "history/SearchQuery.h"
#include "historyview/WarningTimeline.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// A bulletin as the result list shows it: its record without the text, and
// a line of the text around the words looked for.
struct HistoryRow
{
    HistoryEntry Entry; // Text left empty
    Snippet Line;
};

// Runs the history's queries on a thread of its own with a reader connection
// of its own, so typing never waits for the database. Answers come back on
// the thread that made this object, through the callbacks; an answer to a
// search that a newer one has replaced is dropped.
class THistorySearch : public QObject
{
    Q_OBJECT

public:
    explicit THistorySearch(const QString& path, QObject* parent = nullptr);
    ~THistorySearch() override;

    static constexpr int kPageSize = 200;
    // The count of a search stops here: "1,000+" answers at once where the
    // exact number would take long.
    static constexpr qint64 kCountCap = 1000;

    // Starts a search; its first page and then its count arrive.
    int Search(const HistoryFilter& filter);
    // The next page of the current search, after the row with this id.
    void More(qint64 afterId);
    void LoadCopies(qint64 bulletinId);
    // The warning status through the newest `limit` stored WODL45 bulletins.
    void LoadTimeline(int limit);
    // The bulletins with these ids, or (ids empty) all the current search finds.
    void Export(const QList<qint64>& ids, const QString& path, history::ExportFormat format);
    int Generation() const { return generation_; }

    std::function<void(int generation, const QList<HistoryRow>& rows, bool more)> OnPage;
    std::function<void(int generation, qint64 count)> OnCount;
    std::function<void(qint64 bulletinId, const QList<HistoryCopy>& copies)> OnCopies;
    std::function<void(const WarningTimeline& timeline)> OnTimeline;
    std::function<void(bool ok, qint64 count, const QString& message)> OnExported;
    std::function<void(const QSqlError& error)> OnError;

    // Waits until every request so far is answered (for tests).
    void WaitForIdle();

private:
    class Worker;
    void Post(std::function<void(Worker&)> job);

    QThread thread_;
    Worker* worker_ = nullptr;
    std::atomic<int> latest_{0};
    std::atomic<int> running_{0}; // the search whose query runs now, 0: none
    int generation_ = 0;
    HistoryFilter filter_;
};
