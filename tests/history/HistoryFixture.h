/*
 * Runs each history test against a real database file in a fresh temporary folder, with time taken
 * from a virtual clock set in SetUp. New or Open builds the writer, a THistory, and collects every
 * message it logs in `told`. Add and Bulletin turn raw text into an incoming bulletin. Find first
 * flushes the writer, then searches through a separate reader connection that it opens once and
 * keeps. TearDown drops the reader, then the writer, before the core globals are reset.
 */
#pragma once

#include "history/History.h"
#include "history/HistoryReader.h"
#include "platform/Clock.h"
#include "support/Corpus.h"
#include "support/GlobalState.h"
#include "support/RecordingNotifier.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

inline QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Hours and minutes default to zero and seconds are always zero, so Utc(2026, 10, 1) is
    // midnight at the start of that day.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// The shared corpus of real bulletins beside the repository; empty when absent.
inline QString CorpusFolder()
{
    const QString folder = CorpusPath(QStringLiteral("bulletins"));
    // The empty result lets tests test isEmpty() and skip the checks that need the corpus.
    return QDir(folder).exists() ? folder : QString();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A history in a private folder, on virtual time, with what it tells the
// user recorded.
class HistoryFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        // "Now" for the history starts at 2026-10-07 12:30 UTC, the same instant Add uses as its
        // default reception time.
        clock.SetStartUtc(Utc(2026, 10, 7, 12, 30));
        SetClock(&clock);
    }
    void TearDown() override
    {
        // The reader goes before the writer, and both go before the globals (among them the clock
        // set in SetUp) are reset.
        reader.reset();
        history.reset();
        ResetCoreGlobals();
    }

    QString Path() const { return folder.FilePath(QStringLiteral("history.sqlite")); }

    // A history whose messages are recorded in `told` (the program's go to
    // the log and the windows).
    THistory& New()
    {
        // Each call replaces the previous history, but `reader` is kept, so a test that opens the
        // file anew resets it itself.
        history = std::make_unique<THistory>();
        history->Log = [this](const QString& message) { told.append(message); };
        return *history;
    }

    THistory& Open()
    {
        New();
        // The check does not stop the test; on failure it prints the reason the history gives for
        // being off.
        EXPECT_TRUE(history->Open(Path())) << history->OffReason().toStdString();
        return *history;
    }

    static IncomingBulletin Bulletin(const QByteArray& raw, HistorySource source, const QDateTime& received,
                                     int type = 16)
    {
        IncomingBulletin b;
        b.Raw = raw;
        // The heading is the second line after a "ZCZC" line, otherwise the first line: "ZCZC
        // 1\r\nFQEN50 EDZW 010800\r\n..." gives cr = 7 and the text up to the next '\n', "FQEN50
        // EDZW 010800\r".
        const int cr = raw.indexOf('\n');
        const QByteArray second = raw.mid(cr + 1, raw.indexOf('\n', cr + 1) - cr - 1);
        b.HeadingLine = raw.startsWith("ZCZC") ? second : raw.left(cr);
        // With carriage returns removed, "\r\n" and "\n" endings give the same heading.
        b.HeadingLine.replace("\r", "");
        b.Type = type;
        b.Source = source;
        b.ReceivedUtc = received;
        return b;
    }

    AddResult Add(const QByteArray& raw, HistorySource source = HistorySource::Live,
                  const QDateTime& received = Utc(2026, 10, 7, 12, 30), int type = 16)
    {
        return history->Add(Bulletin(raw, source, received, type));
    }

    QList<HistoryEntry> Find(const HistoryFilter& filter)
    {
        // Flushing commits whatever the writer still holds in its batch, so the separate reader
        // connection can see it.
        history->Flush();
        if (!reader) {
            reader = std::make_unique<THistoryReader>();
            // The reader is opened lazily, once, and reused by later searches until a test resets
            // it.
            EXPECT_TRUE(reader->Open(Path()));
        }
        QList<HistoryEntry> page;
        // The search starts at 0, which means from the newest entry, and returns at most 1000
        // entries, newest first.
        EXPECT_TRUE(reader->Search(filter, 0, 1000, page)) << reader->LastError().text().toStdString();
        return page;
    }

    QList<HistoryEntry> Find(const QString& text)
    {
        HistoryFilter filter;
        filter.Text = text;
        return Find(filter);
    }

    QStringList Headings(const QList<HistoryEntry>& entries)
    {
        QStringList headings;
        for (const HistoryEntry& e : entries)
            headings.append(e.Heading);
        return headings;
    }

    TempFolder folder;
    VirtualClock clock;
    // This stays empty while nothing pops up a message box; tests check that damage and busy files
    // are only logged.
    RecordingNotifier notifier; // no message box: stays empty
    QStringList told;
    std::unique_ptr<THistory> history;
    std::unique_ptr<THistoryReader> reader;
};
