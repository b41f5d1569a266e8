#pragma once

#include <QString>

#include <atomic>

// Making a history file ready for the writer: the layout brought up to date,
// a quick check of its pages, the search index (re)built, and a damaged file
// kept aside with what can still be read recovered into a new one. This may
// take long on a large file: the program runs it on a thread of its own.
struct PrepareResult
{
    bool Ready = false;    // the writer may open the file
    QString OffMessage;    // why the history is off (not Ready)
    QString Notice;        // what the user should know though it is on
    qint64 Recovered = -1; // bulletins recovered from a damaged file; -1: none was
    qint64 Lost = 0;       // bulletins seen in it that could not be read
    QString KeptAs;        // where the damaged file was kept
};

// `now` names the damaged file; `cancel` stops the work between rows (the
// file then stays as it was: every step is one transaction).
PrepareResult PrepareHistoryFile(const QString& path, const QString& keptAsName,
                                 const std::atomic<bool>* cancel = nullptr);

struct RecoverCounts
{
    qint64 Recovered = 0;
    qint64 Lost = 0;
};

// Reads what can be read of a damaged history, table by table and row by
// row, skipping what fails, into a new history at `target` (made here, with
// the current layout). False with `error` when the target cannot be written.
bool RecoverHistory(const QString& damaged, const QString& target, RecoverCounts& counts, QString& error,
                    const std::atomic<bool>* cancel = nullptr);
