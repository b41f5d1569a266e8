// Damage costs at most what is damaged, the start never waits for the
// history, and no bulletin is dropped without a word.
#include "HistoryFixture.h"

#include "history/HistoryImport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>

class HistoryRepair : public HistoryFixture
{
protected:
    int Found() { return int(Find(QStringLiteral("item")).size()); }
};

namespace {
constexpr int kBulletins = 400;

// A bulletin of its own day: "item N" stands in its text and nowhere else.
QByteArray Item(int n)
{
    const QDateTime issued = Utc(2026, 10, 7, 12, 0).addSecs(-qint64(n) * 3600);
    return "ZCZC 1\r\nFQEN50 EDZW " + issued.toString(QStringLiteral("ddHHmm")).toLatin1() +
           "\r\n\r\nGERMAN BIGHT:\r\nitem " + QByteArray::number(n) + " " + QByteArray(1200, 'w') + "\r\n";
}

QDateTime ItemReceived(int n)
{
    return Utc(2026, 10, 7, 12, 5).addSecs(-qint64(n) * 3600);
}

QStringList DamagedFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("history-damaged-*")}, QDir::Files, QDir::Name);
}

void Exec(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("repair-test"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements)
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("repair-test"));
}
} // namespace

class HistoryRepairFile : public HistoryRepair
{
protected:
    void Fill()
    {
        Open();
        for (int n = 0; n < kBulletins; ++n)
            ASSERT_EQ(Add(Item(n), HistorySource::Live, ItemReceived(n), 4), AddResult::Added);
        history.reset(); // the journal goes into the file
        ASSERT_FALSE(QFileInfo::exists(Path() + QStringLiteral("-wal")));
    }

    // Where the text "item n " stands in the file, by page.
    qsizetype PageOfItem(int n, int pageSize = 16384)
    {
        const qsizetype at = ReadFile(Path()).indexOf("item " + QByteArray::number(n) + " ");
        return at < 0 ? -1 : at / pageSize;
    }
};

TEST_F(HistoryRepairFile, AHalfTruncatedFileGivesBackItsReadableHalf)
{
    Fill();
    QByteArray bytes = ReadFile(Path());
    bytes.truncate(bytes.size() / 2);
    folder.Write(QStringLiteral("history.sqlite"), bytes);

    New();
    ASSERT_TRUE(history->Open(Path()));
    EXPECT_TRUE(notifier.messages.isEmpty());
    ASSERT_EQ(DamagedFiles(folder.Path()).size(), 1);
    ASSERT_EQ(told.size(), 1);
    const int found = Found();
    // Roughly the half that was written first; every one whole.
    EXPECT_GT(found, kBulletins / 4) << told[0].toStdString();
    EXPECT_LT(found, kBulletins);
    EXPECT_TRUE(told[0].contains(QString::number(found))) << told[0].toStdString();
    for (const HistoryEntry& e : Find(QStringLiteral("item"))) {
        EXPECT_TRUE(e.Text.startsWith("ZCZC 1\r\nFQEN50 EDZW ")) << e.Heading.toStdString();
        EXPECT_TRUE(e.Text.endsWith(QByteArray(1200, 'w') + "\r\n")) << e.Heading.toStdString();
    }
    EXPECT_EQ(Add(Item(kBulletins), HistorySource::Live, ItemReceived(kBulletins), 4), AddResult::Added);
}

TEST_F(HistoryRepairFile, ADamagedPageCostsOnlyTheBulletinsOnIt)
{
    Fill();
    const qsizetype page = PageOfItem(200);
    ASSERT_GT(page, 0);
    QByteArray bytes = ReadFile(Path());
    for (qsizetype i = page * 16384 + 8; i < (page + 1) * 16384; ++i)
        bytes[i] = static_cast<char>(0x5A ^ (i * 13));
    folder.Write(QStringLiteral("history.sqlite"), bytes);

    New();
    ASSERT_TRUE(history->Open(Path()));
    ASSERT_EQ(DamagedFiles(folder.Path()).size(), 1);
    const int found = Found();
    EXPECT_LT(found, kBulletins);
    EXPECT_GT(found, kBulletins - 40); // a page holds about a dozen
    EXPECT_TRUE(Find(QStringLiteral("item")).size() == found);
    EXPECT_TRUE(Find(QStringLiteral("\"item 200\"")).isEmpty());
    EXPECT_EQ(Find(QStringLiteral("\"item 0\"")).size(), 1);
    ASSERT_EQ(told.size(), 1);
    // Said with both numbers: what came back and what did not.
    EXPECT_TRUE(told[0].contains(QString::number(found)));
    EXPECT_TRUE(told[0].contains(QString::number(kBulletins - found))) << told[0].toStdString();
}

TEST_F(HistoryRepairFile, ADamagedSearchIndexIsBuiltAnewAndNothingIsLost)
{
    Fill();
    Exec(Path(), {QStringLiteral("UPDATE bulletin_text_data SET block = randomblob(length(block))"
                                 " WHERE id = (SELECT max(id) FROM bulletin_text_data)")});
    New();
    ASSERT_TRUE(history->Open(Path()));
    EXPECT_TRUE(DamagedFiles(folder.Path()).isEmpty()); // nothing to keep aside
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(history->Notice(), told[0]);
    EXPECT_EQ(Found(), kBulletins);
}

TEST_F(HistoryRepairFile, DamageMetWhileReadingIsRepairedInTheBackground)
{
    Fill();
    Open();
    Exec(Path(), {QStringLiteral("UPDATE bulletin_text_data SET block = randomblob(length(block))"
                                 " WHERE id = (SELECT max(id) FROM bulletin_text_data)")});
    THistoryReader damaged;
    ASSERT_TRUE(damaged.Open(Path()));
    QList<HistoryEntry> page;
    HistoryFilter filter;
    filter.Text = QStringLiteral("item");
    ASSERT_FALSE(damaged.Search(filter, 0, 1000, page));
    history->ReportReadError(damaged.LastError());
    damaged.Close();
    EXPECT_EQ(history->State(), HistoryState::Starting);
    // Bulletins meanwhile wait and follow.
    EXPECT_EQ(Add(Item(kBulletins), HistorySource::Live, ItemReceived(kBulletins), 4), AddResult::Queued);
    history->WaitUntilReady();
    EXPECT_TRUE(history->IsOn());
    EXPECT_EQ(Found(), kBulletins + 1);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(HistoryRepair, TheStartDoesNotWaitForTheCheck)
{
    Open();
    ASSERT_EQ(Add(Item(1), HistorySource::Live, ItemReceived(1), 4), AddResult::Added);
    history.reset();
    // An index of an earlier folding: built anew, in the background.
    Exec(Path(), {QStringLiteral("UPDATE meta SET value = 0 WHERE key = 'fold_version'")});

    New().OpenInBackground(Path());
    EXPECT_EQ(history->State(), HistoryState::Starting);
    EXPECT_FALSE(history->IsOn());
    EXPECT_EQ(Add(Item(2), HistorySource::Live, ItemReceived(2), 4), AddResult::Queued);
    EXPECT_EQ(Add(Item(2), HistorySource::Archive, ItemReceived(2), 4), AddResult::Queued);
    history->WaitUntilReady();
    ASSERT_TRUE(history->IsOn());
    EXPECT_EQ(Found(), 2);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// Another writer (the import tool) holds the file.
class HistoryBusy : public HistoryRepair
{
protected:
    void Hold()
    {
        lock = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("busy-test"));
        lock.setDatabaseName(Path());
        ASSERT_TRUE(lock.open());
        QSqlQuery(lock).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void Release()
    {
        QSqlQuery(lock).exec(QStringLiteral("COMMIT"));
        lock.close();
        lock = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("busy-test"));
    }
    void TearDown() override
    {
        if (lock.isValid())
            Release();
        HistoryRepair::TearDown();
    }
    // A bulletin that finds the file busy gives up at once.
    THistory& OpenQuick()
    {
        Open();
        history->BusyWaitMs = 0;
        return *history;
    }
    QSqlDatabase lock;
};

TEST_F(HistoryBusy, ABulletinThatFindsTheFileBusyIsTriedAgain)
{
    Open();
    Hold();
    EXPECT_EQ(Add(Item(1), HistorySource::Live, ItemReceived(1), 4), AddResult::Queued);
    EXPECT_EQ(Add(Item(2), HistorySource::Live, ItemReceived(2), 4), AddResult::Queued);
    Release();
    history->WaitUntilReady();
    EXPECT_EQ(Found(), 2);
    EXPECT_EQ(history->NotStored(), 0);
}

TEST_F(HistoryBusy, TheWaitForABusyFileHoldsNothingUp)
{
    Open(); // the program's settings: a minute's wait for the file
    Hold();
    // The thread that adds never waits for the other writer (it used to, for
    // seconds, at every bulletin); a thread of its own waits for the file.
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(Add(Item(1), HistorySource::Live, ItemReceived(1), 4), AddResult::Queued);
    EXPECT_EQ(Add(Item(2), HistorySource::Live, ItemReceived(2), 4), AddResult::Queued);
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_TRUE(history->WaitingForFile());

    // Once the other writer lets go they go in by themselves, told with
    // Changed: nobody has to come back and try.
    QSignalSpy changed(history.get(), &THistory::Changed);
    Release();
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_FALSE(history->WaitingForFile());
    EXPECT_EQ(Found(), 2);
    EXPECT_EQ(history->NotStored(), 0);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(HistoryBusy, WhatStaysBusyIsCountedAndSaid)
{
    OpenQuick();
    Hold();
    EXPECT_EQ(Add(Item(1), HistorySource::Live, ItemReceived(1), 4), AddResult::Queued);
    history->WaitUntilReady(); // every try finds it busy
    EXPECT_EQ(history->NotStored(), 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(history->Notice(), told[0]);
    EXPECT_TRUE(history->IsOn());

    // The import says so too: its tool then ends with an error.
    folder.Write(QStringLiteral("in.txt"), Item(3) + Item(4));
    ImportCounts counts;
    QString error;
    EXPECT_TRUE(ImportBulletinFile(*history, folder.FilePath(QStringLiteral("in.txt")), counts, error));
    EXPECT_EQ(counts.Found, 2);
    EXPECT_EQ(counts.Failed, 2);
    EXPECT_EQ(counts.Added, 0);
    Release();
    EXPECT_TRUE(Find(QStringLiteral("item")).isEmpty());
}

TEST_F(HistoryRepair, TheSameTextIssuedAnotherDayIsANewBulletin)
{
    Open();
    const QByteArray calm = "ZCZC 1\r\nWODL45 EDZW 071200\r\n\r\nGERMAN BIGHT:\r\nno warning.\r\n";
    EXPECT_EQ(Add(calm, HistorySource::Live, Utc(2026, 10, 7, 12, 5)), AddResult::Added);
    // A month later the same heading, word for word, from the receiver's
    // memory or a file.
    EXPECT_EQ(Add(calm, HistorySource::ReadOut, Utc(2026, 11, 7, 12, 5)), AddResult::Added);
    EXPECT_EQ(Add(calm, HistorySource::File, Utc(2026, 11, 7, 12, 9)), AddResult::Known);
    EXPECT_EQ(Add(calm, HistorySource::File, Utc(2026, 12, 7, 12, 9)), AddResult::Added);
    // The archive, filed again at every start, brings nothing twice.
    EXPECT_EQ(Add(calm, HistorySource::Archive, Utc(2027, 1, 7, 12, 9)), AddResult::Known);
    EXPECT_EQ(Find(QStringLiteral("warning")).size(), 3);
}

TEST_F(HistoryRepairFile, DeleteOlderThanSaysHowManyAndGivesTheSpaceBack)
{
    Fill();
    const qint64 before = QFileInfo(Path()).size();
    Open();
    // Items are issued an hour apart back from 2026-10-07 12:00.
    const qint64 older = history->CountOlderThan(Utc(2026, 10, 1));
    EXPECT_EQ(older, kBulletins - 157);
    EXPECT_EQ(history->DeleteOlderThan(Utc(2026, 10, 1)), older);
    history.reset();
    // 39 % of the bulletins are left; the tables' own first pages (the
    // index's vocabulary has a few) stay whatever is deleted.
    EXPECT_LT(QFileInfo(Path()).size(), before * 6 / 10 + 4 * 4096);

    // In the background: the same, told when done.
    Open();
    EXPECT_EQ(Found(), 157);
    qint64 removed = -2;
    ASSERT_TRUE(history->StartDeleteOlderThan(Utc(2026, 10, 7), [&removed](qint64 n) { removed = n; }));
    EXPECT_TRUE(history->Deleting());
    // The writer goes on meanwhile.
    EXPECT_NE(Add("ZCZC 2\r\nFQEN50 EDZW 071230\r\n\r\nitem new\r\n", HistorySource::Live,
                  Utc(2026, 10, 7, 12, 35), 4),
              AddResult::Failed);
    history->Flush(); // as the event loop's next turn does
    history->WaitUntilReady();
    EXPECT_FALSE(history->Deleting());
    EXPECT_EQ(removed, 157 - 13);
    history->Flush();
    EXPECT_EQ(Found(), 14);
}
