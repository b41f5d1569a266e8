/*
 * Runs history reads on a QThread of their own. The Worker owns the reader and opens it on first
 * use in that thread. Each public call posts a job with Post, so jobs run one at a time in posting
 * order. Results travel back to the owner's thread through Answer into the On... callbacks.
 * latest_ counts searches asked for; generation_ is the one the owner still accepts; running_
 * holds the generation being read, so a newer Search can interrupt it.
 */
#include "historyview/HistorySearch.h"

#include "history/Database.h"
#include "history/HistoryTexts.h"
#include "platform/Ansi.h"
#include "store/MessageTypes.h"

#include <QSaveFile>
#include <QSemaphore>

class THistorySearch::Worker : public QObject
{
public:
    Worker(THistorySearch* owner, QString path) : owner_(owner), path_(std::move(path)) {}

    THistoryReader& Reader()
    {
        if (!reader_.IsOpen())
            reader_.Open(path_);
        return reader_;
    }

    // Hands a result to the owner's thread; dropped there if the owner is gone.
    template <typename F> void Answer(F&& f)
    {
        QMetaObject::invokeMethod(owner_, std::forward<F>(f), Qt::QueuedConnection);
    }

    void Fail()
    {
        const QSqlError error = reader_.LastError();
        // An interrupted read is not reported.
        if (ClassifyError(error) == DbFault::Interrupted)
            return; // stopped on purpose: a newer search or the window closing
        Answer([owner = owner_, error] {
            if (owner->OnError)
                owner->OnError(error);
        });
    }

    void Page(int generation, const HistoryFilter& filter, qint64 after, bool withCount)
    {
        // latest_ is atomic because the owner's thread raises it while this thread reads it.
        if (generation != owner_->latest_.load())
            return; // typed over already
        // A newer search stops this one where it stands.
        const struct Running
        {
            std::atomic<int>& running;
            Running(std::atomic<int>& r, int g) : running(r) { running = g; }
            // Reset on every return, Fail included.
            ~Running() { running = 0; }
        } runningNow(owner_->running_, generation);
        QList<HistoryEntry> entries;
        // One row more than a page is read to learn whether more follow without counting. For
        // example, with kPageSize 100, 101 rows mean more, and the 101st is dropped.
        if (!Reader().Search(filter, after, kPageSize + 1, entries))
            return Fail();
        const bool more = entries.size() > kPageSize;
        if (more)
            entries.removeLast();
        const SearchQuery query = ParseSearchQuery(filter.Text);
        QList<HistoryRow> rows;
        rows.reserve(entries.size());
        for (HistoryEntry& e : entries) {
            HistoryRow row;
            row.Line = MakeSnippet(query, FromAnsi(e.Text));
            // Only the snippet travels to the window, not the whole text.
            e.Text.clear();
            row.Entry = std::move(e);
            rows.append(std::move(row));
        }
        const qint64 shown = rows.size();
        Answer([owner = owner_, generation, rows = std::move(rows), more] {
            if (generation == owner->generation_ && owner->OnPage)
                owner->OnPage(generation, rows, more);
        });
        if (!withCount || generation != owner_->latest_.load())
            return;
        // A first page that holds everything is counted from its own rows. Otherwise the count is
        // read again, capped by kCountCap.
        const qint64 count = more || after > 0 ? Reader().Count(filter, kCountCap) : shown;
        if (count < 0)
            return Fail();
        Answer([owner = owner_, generation, count] {
            if (generation == owner->generation_ && owner->OnCount)
                owner->OnCount(generation, count);
        });
    }

    void Copies(qint64 id)
    {
        QList<HistoryCopy> copies;
        if (!Reader().Copies(id, copies))
            return Fail();
        Answer([owner = owner_, id, copies = std::move(copies)] {
            if (owner->OnCopies)
                owner->OnCopies(id, copies);
        });
    }

    void Timeline(int limit)
    {
        HistoryFilter filter;
        filter.Types = {MessageTypes::kWodl45};
        QList<HistoryEntry> entries;
        // Appending before the check means a limit of 0 or 1 still takes one entry.
        const bool ok = Reader().ForEach(filter, [&entries, limit](const HistoryEntry& e) {
            entries.append(e);
            return entries.size() < limit;
        });
        if (!ok)
            return Fail();
        Answer([owner = owner_, timeline = WarningTimelineOf(entries)] {
            if (owner->OnTimeline)
                owner->OnTimeline(timeline);
        });
    }

    void Export(const HistoryFilter& filter, const QList<qint64>& ids, const QString& path,
                history::ExportFormat format)
    {
        // Written beside the target and renamed at the end: a failed export
        // leaves no half file and the old one as it was.
        QSaveFile file(path);
        // Counts each entry handed to the writer, including one whose Add fails.
        qint64 count = 0;
        bool ok = file.open(QIODevice::WriteOnly);
        QString message = ok ? QString() : file.errorString();
        if (ok) {
            THistoryExport writer(file, format);
            auto write = [&](const HistoryEntry& e) {
                ++count;
                return writer.Add(e);
            };
            if (ids.isEmpty()) {
                ok = Reader().ForEach(filter, write);
            } else {
                QList<HistoryEntry> entries;
                ok = Reader().Entries(ids, entries);
                for (const HistoryEntry& e : std::as_const(entries))
                    ok = ok && write(e);
            }
            // The first error found is kept: the open error, then the reader's, then the writer's
            // or the file's. After cancelWriting, commit fails, so ok stays false.
            if (!ok && message.isEmpty())
                message = HistoryText::Reason(reader_.LastError());
            ok = writer.Finish() && ok;
            if (!ok) {
                if (message.isEmpty())
                    message = file.errorString();
                file.cancelWriting();
            }
            ok = file.commit() && ok;
            if (!ok && message.isEmpty())
                message = file.errorString();
        }
        Answer([owner = owner_, ok, count, message] {
            if (owner->OnExported)
                owner->OnExported(ok, count, message);
        });
    }

    THistorySearch* owner_;
    QString path_;
    THistoryReader reader_;
};

THistorySearch::THistorySearch(const QString& path, QObject* parent) : QObject(parent)
{
    thread_.setObjectName(QStringLiteral("history search"));
    // Created without a parent so it can move to the thread; deleteLater on finished destroys it
    // in that thread.
    worker_ = new Worker(this, path);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

THistorySearch::~THistorySearch()
{
    // Queued jobs see -1 and skip themselves, while Interrupt stops the running read. The closing
    // job runs after everything posted before it, and wait() blocks until the thread has quit.
    latest_ = -1;                 // searches still queued are no longer wanted
    worker_->reader_.Interrupt(); // and the one running, or an export, stops
    // The reader's connection belongs to the worker's thread: closed there,
    // after every job queued before.
    Post([](Worker& w) {
        w.reader_.Close();
        QThread::currentThread()->quit();
    });
    thread_.wait();
}

void THistorySearch::Post(std::function<void(Worker&)> job)
{
    // Queued to the worker's thread, where jobs run one at a time in the order posted.
    QMetaObject::invokeMethod(
        worker_, [w = worker_, job = std::move(job)] { job(*w); }, Qt::QueuedConnection);
}

int THistorySearch::Search(const HistoryFilter& filter)
{
    filter_ = filter;
    // With latest_ at 4, fetch_add returns 4 and this search is generation 5. Older queued pages
    // skip themselves by comparing against latest_. Only a page actually running needs the
    // interrupt.
    generation_ = latest_.fetch_add(1) + 1;
    if (running_.load() != 0)
        worker_->reader_.Interrupt();
    Post([generation = generation_, filter](Worker& w) { w.Page(generation, filter, 0, true); });
    return generation_;
}

void THistorySearch::More(qint64 afterId)
{
    // Uses the current generation and filter_; if a newer Search has been made before this runs,
    // Page discards it.
    Post([generation = generation_, filter = filter_, afterId](Worker& w) {
        w.Page(generation, filter, afterId, false);
    });
}

void THistorySearch::LoadCopies(qint64 bulletinId)
{
    Post([bulletinId](Worker& w) { w.Copies(bulletinId); });
}

void THistorySearch::LoadTimeline(int limit)
{
    Post([limit](Worker& w) { w.Timeline(limit); });
}

void THistorySearch::Export(const QList<qint64>& ids, const QString& path, history::ExportFormat format)
{
    // The export uses the filter of the last Search; an empty id list exports every match.
    Post([filter = filter_, ids, path, format](Worker& w) { w.Export(filter, ids, path, format); });
}

void THistorySearch::WaitForIdle()
{
    QSemaphore done;
    // Blocks the caller until every job posted before has run, so calling it from the worker's own
    // thread would never return.
    Post([&done](Worker&) { done.release(); });
    done.acquire();
}
