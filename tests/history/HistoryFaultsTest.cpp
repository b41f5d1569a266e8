// Faults never stop the program: the history goes off for the run with one
// message, a damaged file is kept aside, a crash costs at most the last
// transaction; and a file of an earlier layout is brought up to date.
#include "HistoryFixture.h"

#include "history/HistoryTexts.h"
#include "history/Schema.h"
#include "store/WetterData.h"
#include "translation/Localize.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QSqlQuery>

using HistoryFaults = HistoryFixture;

namespace {
QByteArray Sample(int n)
{
    // The number modulo 1000 and the full number keep each sample distinct. The 1500 filler bytes
    // make the file grow quickly, so it spans many pages.
    return "ZCZC " + QByteArray::number(n % 1000) +
           "\r\nWODL45 EDZW 071200\r\n\r\nGERMAN BIGHT:\r\nbulletin " + QByteArray::number(n) + " " +
           QByteArray(1500, 'x') + "\r\n";
}

QStringList DamagedFiles(const QString& folder)
{
    // Names are sorted, so the order of the result is stable when more than one copy exists.
    return QDir(folder).entryList({QStringLiteral("history-damaged-*")}, QDir::Files, QDir::Name);
}

// Runs statements on a connection of the test's own; the first column of the
// last row of the last one.
QVariant Sql(const QString& path, const QStringList& statements)
{
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements) {
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            // A statement that returns no rows leaves the result of an earlier one in place.
            while (q.next())
                result = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return result;
}
} // namespace

TEST_F(HistoryFaults, AFileThatIsNoDatabaseIsKeptAsideAndANewOneBegins)
{
    const QByteArray garbage = QByteArray("this is no database, just text\n").repeated(200);
    folder.Write(QStringLiteral("history.sqlite"), garbage);
    // New builds a fresh history that has not yet opened the file, so Open meets the garbage
    // first.
    New();
    EXPECT_TRUE(history->Open(Path()));
    EXPECT_TRUE(history->IsOn());
    EXPECT_TRUE(notifier.messages.isEmpty()); // no box holds the start up
    // told collects the texts reported by the history. The damaged copy is reported once, instead
    // of a message box.
    ASSERT_EQ(told.size(), 1);
    const QStringList aside = DamagedFiles(folder.Path());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0], QStringLiteral("history-damaged-2026-10-07-123000.sqlite"));
    EXPECT_EQ(ReadFile(folder.FilePath(aside[0])), garbage); // kept as it was
    EXPECT_TRUE(told[0].contains(aside[0]));
    EXPECT_EQ(history->Notice(), told[0]);
    // Adding works straight away, so the new file that replaced the garbage is in use.
    EXPECT_EQ(Add(Sample(1)), AddResult::Added);
}

TEST_F(HistoryFaults, DamagedPagesAreFoundAtOpen)
{
    Open();
    for (int i = 0; i < 200; ++i)
        Add(Sample(i), HistorySource::Live, Utc(2026, 10, 7, 12, 30).addDays(-(i % 25)));
    // Resetting the history closes the database before its bytes are read and rewritten.
    history.reset();
    // Everything after the first page (the schema) overwritten.
    QByteArray bytes = ReadFile(Path());
    ASSERT_GT(bytes.size(), 8192);
    for (qsizetype i = 16384; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
    folder.Write(QStringLiteral("history.sqlite"), bytes);
    // Removing the write-ahead log and shared memory file leaves the damaged main file as the only
    // copy. Otherwise SQLite could read pages from the log instead.
    QFile::remove(Path() + QStringLiteral("-wal"));
    QFile::remove(Path() + QStringLiteral("-shm"));

    New();
    EXPECT_TRUE(history->Open(Path()));
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(DamagedFiles(folder.Path()).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(Path())); // a new history, with what could be read
}

TEST_F(HistoryFaults, AFolderThatCannotBeWrittenLeavesTheHistoryOff)
{
    folder.Write(QStringLiteral("not-a-folder"), "a file where a folder should be");
    New();
    EXPECT_FALSE(history->Open(folder.FilePath(QStringLiteral("not-a-folder/history.sqlite"))));
    ASSERT_EQ(told.size(), 1);
    // Nothing is set aside, because the path could not be opened and held nothing to keep.
    EXPECT_TRUE(DamagedFiles(folder.Path()).isEmpty());

    QDir().mkpath(folder.FilePath(QStringLiteral("locked")));
    // Only read and search rights are left for the owner, so files cannot be created inside.
    QFile::setPermissions(folder.FilePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder.FilePath(QStringLiteral("locked/probe")));
    if (probe.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    New();
    EXPECT_FALSE(history->Open(folder.FilePath(QStringLiteral("locked/history.sqlite"))));
    // told still holds the first notice, so a second failed Open brings it to two.
    EXPECT_EQ(told.size(), 2);
    // The history is off after the failed Open, so Add fails without touching any file.
    EXPECT_EQ(Add(Sample(1)), AddResult::Failed);
}

// SQLite's English words never stand alone: what happened first, in the
// user's language, then SQLite's text.
TEST_F(HistoryFaults, SqliteWordsFollowOursInTheUsersLanguage)
{
    const struct
    {
        // 778 is SQLite's extended write error, whose low byte 10 is the primary I/O error code.
        const char* code; // as the driver reports it: extended codes too
        const char* what;
    } cases[] = {
        {"5", "another program is writing to the file"},
        {"11", "the file is damaged"},
        {"26", "the file is damaged"},
        {"13", "the disk is full"},
        {"8", "the file may not be written (no permission, or read-only)"},
        {"14", "the file or its folder cannot be opened"},
        {"778", "the disk reported a read or write error"}, // a write error
        {"1", "the database reported an error"},
        {"", "the database reported an error"}, // no code at all
    };
    for (const auto& c : cases) {
        const QSqlError error(QString(), QStringLiteral("sqlite's words"), QSqlError::StatementError,
                              QString::fromLatin1(c.code));
        EXPECT_EQ(HistoryText::Reason(error),
                  QString::fromLatin1(c.what) + QStringLiteral(" - SQLite: sqlite's words"))
            << c.code;
    }

    // The history that cannot be opened says so in those words.
    folder.Write(QStringLiteral("not-a-folder"), "a file where a folder should be");
    New();
    EXPECT_FALSE(history->Open(folder.FilePath(QStringLiteral("not-a-folder/history.sqlite"))));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("(the file or its folder cannot be opened - SQLite: ")))
        << told[0].toStdString();

    // In German.
    TempFolder program;
    QFile::copy(RuntimeFile(QStringLiteral("Deutsch.trf")), program.FilePath(QStringLiteral("Deutsch.trf")));
    TLocalize german(program.Path());
    german.SetLanguage(QStringLiteral("Deutsch.trf"));
    german.LoadLanguage();
    // Localize is a global pointer, and it is reset to null at the end so later tests do not see
    // German texts.
    Localize = &german;
    const QSqlError damaged(QString(), QStringLiteral("database disk image is malformed"),
                            QSqlError::StatementError, QStringLiteral("11"));
    EXPECT_EQ(HistoryText::Reason(damaged),
              QStringLiteral("die Datei ist besch\u00e4digt - SQLite: database disk image is malformed"));
    EXPECT_TRUE(HistoryText::Failed(HistoryText::Reason(damaged)).startsWith(QStringLiteral("Der Verlauf")))
        << HistoryText::Failed(HistoryText::Reason(damaged)).toStdString();
    Localize = nullptr;
}

TEST_F(HistoryFaults, AFullDiskSwitchesTheHistoryOffAndKeepsTheFile)
{
    Open();
    ASSERT_EQ(Add(Sample(0)), AddResult::Added);
    ASSERT_TRUE(history->Flush());
    // A limit of one page leaves no room to grow. The loop then adds at most 49 more samples and
    // stops at the first failure.
    ASSERT_TRUE(history->LimitPagesForTests(1)); // no room for one more page
    AddResult result = AddResult::Added;
    for (int i = 1; i < 50 && result != AddResult::Failed; ++i)
        result = Add(Sample(i));
    EXPECT_EQ(result, AddResult::Failed);
    EXPECT_FALSE(history->IsOn());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(DamagedFiles(folder.Path()).isEmpty());
    // Once off, the history refuses further adds without a second notice.
    EXPECT_EQ(Add(Sample(99)), AddResult::Failed);
    EXPECT_EQ(told.size(), 1);
    history.reset();
    // The bulletin flushed before the limit survives, so a full disk does not lose committed data.
    EXPECT_EQ(Sql(Path(), {QStringLiteral("SELECT count(*) FROM bulletins")}).toInt(), 1);
}

TEST_F(HistoryFaults, AFileOfANewerReleaseIsLeftAlone)
{
    Open();
    history.reset();
    Sql(Path(), {QStringLiteral("PRAGMA user_version = 99")});
    New();
    // A user_version of 99 is higher than this build knows. Opening is refused, the file is not
    // set aside, and its version is left unchanged.
    EXPECT_FALSE(history->Open(Path()));
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(DamagedFiles(folder.Path()).isEmpty());
    EXPECT_EQ(Sql(Path(), {QStringLiteral("PRAGMA user_version")}).toInt(), 99);
}

TEST_F(HistoryFaults, AFileOfTheFirstLayoutIsBroughtUpToDate)
{
    // Written as the first release wrote it: no search index yet.
    Sql(Path(),
        {
            QStringLiteral(
                "CREATE TABLE bulletins (id INTEGER PRIMARY KEY, heading TEXT NOT NULL, ttaaii TEXT, cccc "
                "TEXT, ddhhmm TEXT, type INTEGER NOT NULL, issued_utc INTEGER, first_received_utc "
                "INTEGER NOT NULL, last_received_utc INTEGER NOT NULL, source INTEGER NOT NULL, "
                "reception_count INTEGER NOT NULL, copy_count INTEGER NOT NULL, best_copy INTEGER)"),
            QStringLiteral("CREATE UNIQUE INDEX bulletins_by_heading ON bulletins(heading, issued_utc) WHERE "
                           "issued_utc IS NOT NULL"),
            QStringLiteral("CREATE INDEX bulletins_by_type ON bulletins(type, id)"),
            QStringLiteral(
                "CREATE TABLE copies (id INTEGER PRIMARY KEY, bulletin_id INTEGER NOT NULL REFERENCES "
                "bulletins(id) ON DELETE CASCADE, raw BLOB NOT NULL, hash BLOB NOT NULL, garbled "
                "INTEGER NOT NULL, first_received_utc INTEGER NOT NULL, last_received_utc INTEGER NOT "
                "NULL, source INTEGER NOT NULL, reception_count INTEGER NOT NULL, UNIQUE (bulletin_id, "
                "hash))"),
            QStringLiteral("CREATE INDEX copies_by_hash ON copies(hash)"),
            // 2026-10-07 12:00 UTC is minute 29,856,240.
            QStringLiteral(
                "INSERT INTO bulletins VALUES (29856240 * 4096, 'WODL45 EDZW 071200', 'WODL45', 'EDZW', "
                "'071200', 16, 1791374400, 1791374700, 1791378300, 0, 2, 1, 1)"),
            QStringLiteral(
                "INSERT INTO copies VALUES (1, 29856240 * 4096, CAST('WODL45 EDZW 071200' || "
                "char(13, 10) || 'Suedwest 7, Boeen 8.' AS BLOB), x'00', 0, 1791374700, 1791378300, 0, 2)"),
            QStringLiteral("PRAGMA user_version = 1"),
        });
    Open();
    // Opening migrates the file up to kSchemaVersion in place.
    EXPECT_EQ(Sql(Path(), {QStringLiteral("PRAGMA user_version")}).toInt(), kSchemaVersion);
    // The stored text spells "Boeen", and the search for "böen" must match it.
    const QList<HistoryEntry> found = Find(QStringLiteral("böen"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ReceptionCount, 2);
    // 1791374400 seconds is minute 29,856,240 times 60, which is the issue time inserted above.
    EXPECT_EQ(found[0].IssuedUtc, Utc(2026, 10, 7, 12, 0));
    // What the old release stored is still recognised.
    EXPECT_EQ(
        Add("WODL45 EDZW 071200\r\nSuedwest 7, B|een 8.\r\n", HistorySource::Live, Utc(2026, 10, 7, 14, 0)),
        AddResult::NewCopy);
    // The words of the index it built are known for compounds.
    EXPECT_EQ(Find(QStringLiteral("west")).size(), 1);
}

// A file of the second layout: its index is kept, its words learnt from it.
TEST_F(HistoryFaults, AFileOfTheSecondLayoutLearnsTheWordsOfItsIndex)
{
    Open();
    ASSERT_EQ(Add("WODL45 EDZW 071200\r\nNordseekueste: Sturmboeen.\r\n"), AddResult::Added);
    history.reset();
    Sql(Path(), {QStringLiteral("DROP TABLE word_grams"), QStringLiteral("DROP TABLE words"),
                 QStringLiteral("PRAGMA user_version = 2")});
    Open();
    EXPECT_EQ(Sql(Path(), {QStringLiteral("PRAGMA user_version")}).toInt(), kSchemaVersion);
    // Both parts of compounds must be found: "kueste" inside "Nordseekueste" and "boeen" inside
    // "Sturmboeen".
    EXPECT_EQ(Find(QStringLiteral("kueste")).size(), 1);
    EXPECT_EQ(Find(QStringLiteral("boeen")).size(), 1);
}

// Not a test of its own: the child process of the crash test. It adds
// bulletins in transactions of 50 and says after each commit how many are
// committed, until it is killed.
TEST(HistoryCrashChild, AddsUntilKilled)
{
    // The parent test passes the database path through this environment variable. Run on its own,
    // the test skips.
    const QString path = qEnvironmentVariable("NIMBOLO_HISTORY_CRASH_DB");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the crash test's child";
    THistory history;
    ASSERT_TRUE(history.Open(path));
    for (int batch = 0;; ++batch) {
        for (int i = 0; i < 50; ++i) {
            const int n = batch * 50 + i;
            IncomingBulletin b;
            b.Raw = Sample(n);
            b.HeadingLine = "WODL45 EDZW 071200";
            // Received times go back up to 299 days, so the rows spread over many dates.
            b.ReceivedUtc = Utc(2026, 10, 7, 12, 30).addDays(-(n % 300));
            ASSERT_NE(history.Add(b), AddResult::Failed);
        }
        ASSERT_TRUE(history.Flush());
        // The count is printed only after Flush commits, and stdout is flushed at once. Every
        // number the parent reads is therefore already on disk.
        std::printf("committed %d\n", (batch + 1) * 50);
        std::fflush(stdout);
    }
}

TEST_F(HistoryFaults, AKillDuringInsertsCostsAtMostTheLastTransaction)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIMBOLO_HISTORY_CRASH_DB"), Path());
    child.setProcessEnvironment(env);
    // The child is this same test binary, filtered to the child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HistoryCrashChild.AddsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    int committed = 0;
    QByteArray out;
    // Reading stops at 400 committed bulletins or when the child exits. Each wait is limited to 30
    // seconds.
    while (committed < 400 && child.state() == QProcess::Running) {
        child.waitForReadyRead(30000);
        out += child.readAllStandardOutput();
        const qsizetype at = out.lastIndexOf("committed ");
        if (at >= 0)
            committed = out.mid(at + 10).split('\n').first().toInt();
    }
    child.kill(); // SIGKILL, in the middle of the next transaction
    child.waitForFinished();
    // If the child stopped before 400, its output is printed to show why.
    ASSERT_GE(committed, 400) << out.toStdString();

    EXPECT_EQ(Sql(Path(), {QStringLiteral("PRAGMA integrity_check")}).toString(), QStringLiteral("ok"));
    // This is FTS5's integrity-check command on the bulletin_text index. It errors if the index
    // disagrees with its content, and Sql reports that error.
    Sql(Path(), {QStringLiteral("INSERT INTO bulletin_text(bulletin_text) VALUES ('integrity-check')")});
    const int kept = Sql(Path(), {QStringLiteral("SELECT count(*) FROM copies")}).toInt();
    // kept is a multiple of 50, so no partial batch was stored. It may exceed committed if the
    // child committed once more before the kill.
    EXPECT_EQ(kept % 50, 0); // whole transactions only
    EXPECT_GE(kept, committed);
    Open(); // and goes on
    EXPECT_FALSE(Find(QStringLiteral("bulletin")).isEmpty());
    // The file still accepts new data after reopening, so the kill left it usable.
    EXPECT_EQ(Add(Sample(100000)), AddResult::NewCopy);
}
