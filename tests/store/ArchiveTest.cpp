/*
 * Tests that the store saves its messages to the archive and loads them back, and how it copes
 * with bad or missing files. Each record is written as "begin", the message lines and "end", with
 * CRLF line ends. LoadArchive returns an outcome: Loaded, Damaged, Unreadable or Missing. The next
 * SaveArchive acts on that outcome: it keeps a damaged file aside under a dated name, saves beside
 * a file it cannot read, and keeps one earlier generation as ".bak". ArchiveSafety fixes the clock
 * so those dated names are known in advance, and ExpectUnreadableLeftAlone holds the checks that
 * every unreadable case shares.
 */
#include "StoreFixture.h"

#include "platform/Clock.h"
#include "support/WriteLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Archive = StoreFixture;

TEST_F(Archive, RecordOrderAndRoundTrip)
{
    // File returns the type the message was filed under. An FQEN50 heading lands in type 4 and
    // SYNOPS lands in type 20.
    ASSERT_EQ(File({"old", "FQEN50 A", "x"}), 4);
    ASSERT_EQ(File({"new", "FQEN50 B", "y"}), 4);
    ASSERT_EQ(File({"obs", "SYNOPS C", "z"}), 20);
    ASSERT_TRUE(store->SaveArchive());
    // Within a type the records go out oldest first, although slot 1 holds the newest. Loading
    // files them in that order, so "new" ends up back in slot 1 and the store compares equal after
    // reloading.
    EXPECT_EQ(data.Read("Wetter.dat"), "begin\r\nold\r\nFQEN50 A\r\nx\r\nend\r\n"
                                       "begin\r\nnew\r\nFQEN50 B\r\ny\r\nend\r\n"
                                       "begin\r\nobs\r\nSYNOPS C\r\nz\r\nend\r\n");

    TWetterData loaded;
    // The flag is set beforehand to show that loading clears every new-message flag. Loading does
    // still record each type's newest first line.
    NewMessageFlags[4] = true;
    loaded.LoadArchive();
    for (int t = 1; t <= kTypeCount; ++t) {
        EXPECT_FALSE(NewMessageFlags[t]);
        for (int s = 1; s <= kSlotCount; ++s)
            EXPECT_EQ(loaded.Messages[t][s], store->Messages[t][s]) << t << "/" << s;
    }
    EXPECT_EQ(loaded.NewestFirstLines[4], "new");
}

TEST_F(Archive, FullStoreRoundTrip)
{
    // Thirty messages per type is more than the slots can hold, so every type is full and the
    // archive holds the maximum number of records.
    for (int t = 1; t <= kTypeCount; ++t)
        for (int i = 0; i < 30; ++i)
            File(Message(QByteArray::number(t * 100 + i), QByteArray(TypeHeadings[t]) + " EDZW", 6));
    ASSERT_TRUE(store->SaveArchive());
    TWetterData loaded;
    loaded.LoadArchive();
    for (int t = 1; t <= kTypeCount; ++t)
        for (int s = 1; s <= kSlotCount; ++s)
            ASSERT_EQ(loaded.Messages[t][s], store->Messages[t][s]);
}

TEST_F(Archive, EmptyStoreWritesEmptyFile)
{
    // An empty store still creates the file, and it has zero bytes.
    ASSERT_TRUE(store->SaveArchive());
    EXPECT_TRUE(data.Exists("Wetter.dat"));
    EXPECT_EQ(data.Read("Wetter.dat"), "");
    store->LoadArchive();
    EXPECT_EQ(store->FilledSlotCount(20), 0);
}

TEST_F(Archive, ReadingRules)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        int type;  // where the messages land
        int count; // how many
    };
    // A record needs at least three lines before "end", and its type comes from the heading on
    // line two. A lone LF or a lone CR each count as a line break. A zero byte stops the reading.
    // "begin" and "end" must match exactly, with no other letter case and no trailing blank.
    const Case cases[] = {
        {"three lines and end", "a\r\nFQEN50\r\nc\r\nend\r\n", 4, 1},
        {"two-line record dropped", "begin\r\na\r\nFQEN50\r\nend\r\n", 4, 0},
        {"identical records load once",
         "begin\r\na\r\nFQEN50\r\nc\r\nend\r\nbegin\r\na\r\nFQEN50\r\nc\r\nend\r\n", 4, 1},
        {"typed by its heading", "begin\r\na\r\nWWXX60 EDZW\r\nc\r\nend\r\n", 17, 1},
        {"lone LF", "begin\na\nFQEN50\nc\nend\nbegin\nb\nFQEN50\nc\nend\n", 4, 2},
        {"lone CR", "begin\ra\rFQEN50\rc\rend\r", 4, 1},
        {"no end", "begin\r\na\r\nFQEN50\r\nc\r\n", 4, 0},
        {"lines between records discarded",
         "junk\r\nbegin\r\na\r\nFQEN50\r\nc\r\nend\r\nx\r\nbegin\r\nb\r\nFQEN50\r\nd\r\nend\r\n", 4, 2},
        {"zero byte ends the text",
         QByteArray("begin\r\na\r\nFQEN50\r\nc\r\nend\r\n\0begin\r\nb\r\nFQEN50\r\nc\r\nend\r\n", 48), 4, 1},
        {"keywords are exact", "BEGIN\r\na\r\nFQEN50\r\nc\r\nend \r\n", 4, 0},
    };
    for (const Case& c : cases) {
        TWetterData fresh;
        data.Write("Wetter.dat", c.file);
        fresh.LoadArchive();
        // This is raised after loading because FilledSlotCount counts only the active slots, which
        // start at three.
        ActiveSlotCount = 25;
        EXPECT_EQ(fresh.FilledSlotCount(c.type), c.count) << c.name;
    }
}

TEST_F(Archive, MissingFileAndGarbage)
{
    store->LoadArchive();
    EXPECT_EQ(store->FilledSlotCount(1), 0);

    QByteArray garbage;
    // This is a fixed-seed linear congruential sequence that keeps the high byte of each step. It
    // gives 2 MiB of bytes that are the same on every run.
    quint32 x = 12345;
    for (int i = 0; i < 2 * 1024 * 1024; ++i) {
        x = x * 1103515245u + 12345u;
        garbage.append(static_cast<char>(x >> 24));
    }
    data.Write("Wetter.dat", garbage);
    // The only rule checked is that every filed message has at least three lines.
    store->LoadArchive(); // no crash, no hang; whatever it files follows the rules
    for (int t = 1; t <= kTypeCount; ++t)
        for (int s = 1; s <= store->FilledSlotCount(t); ++s)
            EXPECT_GE(store->Messages[t][s].size(), 3);
}

TEST_F(Archive, FailedWriteKeepsThePreviousFile)
{
    ASSERT_EQ(File({"a", "FQEN50", "c"}), 4);
    data.Write("Wetter.dat", "previous archive");
    // A data folder that does not exist makes the write fail. The earlier archive in the real
    // folder must come through byte for byte.
    DataFolder = data.FilePath("no such folder/");
    EXPECT_FALSE(store->SaveArchive());
    DataFolder = data.Path();
    EXPECT_EQ(data.Read("Wetter.dat"), "previous archive");
}

namespace {
// Builds one well-formed record whose third line is always "text", with a default heading that
// files under type 4.
QByteArray Record(const QByteArray& first, const QByteArray& heading = "FQEN50 EDZW")
{
    return "begin\r\n" + first + "\r\n" + heading + "\r\ntext\r\nend\r\n";
}

// Saving and loading at a known time, so the dated names are known.
class ArchiveSafety : public StoreFixture
{
protected:
    // The clock is fixed at a known instant, so the ".damaged-" and ".saved-" names carry a stamp
    // the tests can spell out.
    void SetUp() override
    {
        StoreFixture::SetUp();
        clock.SetStartUtc(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5), Qt::UTC));
        SetClock(&clock);
    }
    void ExpectUnreadableLeftAlone(const std::function<bool(const QString&)>& make, FileReadStatus reason);
    QStringList Files() const
    {
        // System entries are listed too, so a leftover FIFO or link would also show up.
        return QDir(data.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    VirtualClock clock;
};
} // namespace

TEST_F(ArchiveSafety, AnArchiveReadOnlyInPartIsKeptAsideBeforeTheFirstSave)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        int messages; // filed in type 4
    };
    // Each case is one good record "A" followed by damage. The messages count is how many records
    // are still filed despite the damage.
    const Case cases[] = {
        {"zero byte", Record("A") + QByteArray("\0", 1) + Record("B"), 1},
        {"bytes after the last record", Record("A") + "no record here\r\n", 1},
        {"a record that never ends", Record("A") + "begin\r\nB\r\nFQEN50 EDZW\r\n", 1},
        {"lines between records", Record("A") + "stray\r\n" + Record("B"), 2},
        {"damaged begin", Record("A") + Record("B").replace("begin", "begxn"), 2},
        {"begin lost", Record("A") + Record("B").mid(7), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied between cases so that the copies and ".bak" left by the previous
        // case cannot satisfy this one.
        for (const QString& name : Files())
            QFile::remove(data.FilePath(name));
        data.Write("Wetter.dat", c.file);
        TWetterData fresh;
        const ArchiveLoad load = fresh.LoadArchive();
        // A Damaged load already names its copy, yet the next check shows nothing has been written
        // yet.
        EXPECT_EQ(load.Result, ArchiveLoad::Outcome::Damaged);
        EXPECT_EQ(load.DamagedCopy, data.FilePath("Wetter.dat.damaged-20261216-093005"));
        EXPECT_EQ(fresh.FilledSlotCount(4), c.messages);
        EXPECT_EQ(Files(), QStringList{"Wetter.dat"}); // nothing written before the save

        // The first save writes the untouched original both to the dated copy and to ".bak". It
        // then writes a clean archive, which the next load reports as Loaded with the same message
        // count.
        ASSERT_TRUE(fresh.SaveArchive());
        EXPECT_EQ(data.Read("Wetter.dat.damaged-20261216-093005"), c.file);
        EXPECT_EQ(data.Read("Wetter.dat.bak"), c.file);
        TWetterData again;
        EXPECT_EQ(again.LoadArchive().Result, ArchiveLoad::Outcome::Loaded);
        EXPECT_EQ(again.FilledSlotCount(4), c.messages);
    }
}

TEST_F(ArchiveSafety, ARecordWithADamagedBeginIsFiledOnItsOwn)
{
    // Before, "end" filed everything since the last "begin": the damaged
    // record was glued to the one before and refused as its repeat.
    const QByteArray second = Record("ZCZC 102", "WWXX60 EDZW").replace("begin", "BEGN ");
    // The second record's "begin" is spoiled. That line is dropped, and the rest is still filed as
    // its own message under type 17.
    data.Write("Wetter.dat", Record("ZCZC 101") + second);
    store->LoadArchive();
    ASSERT_EQ(store->FilledSlotCount(4), 1);
    EXPECT_EQ(store->Messages[4][1], (TLines{"ZCZC 101", "FQEN50 EDZW", "text"}));
    ASSERT_EQ(store->FilledSlotCount(17), 1);
    EXPECT_EQ(store->Messages[17][1], (TLines{"ZCZC 102", "WWXX60 EDZW", "text"}));

    // What only resembles the word is part of the message.
    data.Write("Wetter.dat", Record("A") + "Beginning\r\nZCZC 9\r\nFQEN50 EDZW\r\nend\r\n");
    TWetterData fresh;
    fresh.LoadArchive();
    ActiveSlotCount = 25;
    ASSERT_EQ(fresh.FilledSlotCount(20), 1);
    EXPECT_EQ(fresh.Messages[20][1].first(), "Beginning");
}

TEST_F(ArchiveSafety, ACleanArchiveIsNotKeptAside)
{
    // Blank lines after the last record do not count as damage.
    data.Write("Wetter.dat", Record("A") + Record("B") + "\r\n\r\n");
    EXPECT_EQ(store->LoadArchive().Result, ArchiveLoad::Outcome::Loaded);
    ASSERT_TRUE(store->SaveArchive());
    // A clean archive gets only a ".bak" and no dated copy.
    EXPECT_EQ(Files(), (QStringList{"Wetter.dat", "Wetter.dat.bak"}));
    EXPECT_EQ(TWetterData().LoadArchive().Result, ArchiveLoad::Outcome::Loaded);
    EXPECT_EQ(TWetterData().LoadArchive().Result, ArchiveLoad::Outcome::Loaded);
    QFile::remove(data.FilePath("Wetter.dat"));
    // Without the file the outcome is Missing rather than Unreadable.
    EXPECT_EQ(TWetterData().LoadArchive().Result, ArchiveLoad::Outcome::Missing);
}

TEST_F(ArchiveSafety, OneEarlierGenerationIsKept)
{
    // The first save finds no archive, so there is nothing to back up. It writes an empty file,
    // and that empty file is what the second save moves to ".bak".
    ASSERT_TRUE(store->SaveArchive()); // first save: nothing earlier
    EXPECT_FALSE(data.Exists("Wetter.dat.bak"));
    File({"A", "FQEN50", "x"});
    ASSERT_TRUE(store->SaveArchive());
    EXPECT_EQ(data.Read("Wetter.dat.bak"), "");
    // The run saves again (once a minute while messages come): the earlier
    // generation stays the archive as the run found it.
    File({"B", "FQEN50", "y"});
    ASSERT_TRUE(store->SaveArchive());
    const QByteArray twoMessages = data.Read("Wetter.dat");
    EXPECT_TRUE(twoMessages.contains("B\r\nFQEN50\r\ny"));
    EXPECT_EQ(data.Read("Wetter.dat.bak"), "");
    // Saving what the archive already holds keeps the earlier generation.
    ASSERT_TRUE(store->SaveArchive());
    EXPECT_EQ(data.Read("Wetter.dat"), twoMessages);
    EXPECT_EQ(data.Read("Wetter.dat.bak"), "");
    // A ".bak" that cannot be written does not keep the messages from being saved.
    QFile::remove(data.FilePath("Wetter.dat.bak"));
    // A folder at the ".bak" path makes the backup impossible to write.
    QDir().mkpath(data.FilePath("Wetter.dat.bak"));
    File({"C", "FQEN50", "z"});
    ASSERT_TRUE(store->SaveArchive());
    EXPECT_TRUE(data.Read("Wetter.dat").contains("C\r\nFQEN50\r\nz"));
}

// Makes "Wetter.dat" something that cannot be read, then checks that the run
// starts empty, saves beside it and leaves it as it was.
void ArchiveSafety::ExpectUnreadableLeftAlone(const std::function<bool(const QString&)>& make,
                                              FileReadStatus reason)
{
    // make creates the unreadable thing at the archive path. Its info is taken first so it can be
    // compared after the save.
    const QString path = data.FilePath("Wetter.dat");
    ASSERT_TRUE(make(path));
    const QFileInfo before(path);
    TWetterData fresh;
    const ArchiveLoad load = fresh.LoadArchive();
    EXPECT_EQ(load.Result, ArchiveLoad::Outcome::Unreadable);
    EXPECT_EQ(load.Reason, reason);
    // The store starts empty and picks a dated ".saved-" name beside the archive as the place to
    // save.
    EXPECT_EQ(load.SaveTarget, data.FilePath("Wetter.dat.saved-20261216-093005"));
    for (int t = 1; t <= kTypeCount; ++t)
        EXPECT_EQ(fresh.FilledSlotCount(t), 0);

    // Filing one message gives the save something to write, so the test proves that it still
    // avoids the archive path.
    fresh.CurrentMessage = {"ZCZC 1", "FQEN50 EDZW", "new"};
    ASSERT_EQ(fresh.StoreMessage(), 4);
    const ArchiveSave save = fresh.SaveArchive();
    ASSERT_TRUE(save);
    EXPECT_FALSE(save.SavedInstead); // the start already said where
    EXPECT_EQ(save.Path, load.SaveTarget);
    EXPECT_EQ(data.Read("Wetter.dat.saved-20261216-093005"), Record("ZCZC 1").replace("text", "new"));
    const QFileInfo after(path);
    // The thing in the archive's place must keep its kind and, unless it is a link, its
    // modification time.
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    if (!before.isSymLink()) { // a link's target is the system's, and may change
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
    // Nothing unreadable is ever copied to ".bak".
    EXPECT_FALSE(data.Exists("Wetter.dat.bak"));

    // The owner's permissions are restored so the file can be removed. The path is then removed
    // whether it is a file or a folder, and the rest of the folder is cleared so the next case
    // starts from nothing.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(path);
    QDir(path).removeRecursively();
    for (const QString& name : Files())
        QFile::remove(data.FilePath(name));
}

TEST_F(ArchiveSafety, AnArchiveThatCannotBeReadIsNeverReplaced)
{
    struct Case
    {
        const char* name;
        std::function<bool(const QString&)> make;
        FileReadStatus reason;
    };
    // FIFOs, folders and links to devices are turned down as NotAFile without being opened.
    // Opening a FIFO for reading would block until a writer appeared.
    const Case cases[] = {
        {"a folder in its place", [](const QString& p) { return QDir().mkpath(p); },
         FileReadStatus::NotAFile},
        {"a FIFO, never opened", [](const QString& p) { return ::mkfifo(QFile::encodeName(p), 0600) == 0; },
         FileReadStatus::NotAFile},
        {"a device, never opened", [](const QString& p) { return QFile::link("/dev/null", p); },
         FileReadStatus::NotAFile},
        // Reading the memory of the reading process at address 0 fails with an
        // I/O error, for root too.
        {"an I/O error", [](const QString& p) { return QFile::link("/proc/self/mem", p); },
         FileReadStatus::ReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectUnreadableLeftAlone(c.make, c.reason);
    }
}

TEST_F(ArchiveSafety, AnArchiveWithoutReadPermissionIsNeverReplaced)
{
    // Root reads the file regardless of its mode bits, so this case cannot be set up when running
    // as root.
    if (::geteuid() == 0)
        GTEST_SKIP()
            << "running as root, who may read every file; the other unreadable archives cover the rule";
    ExpectUnreadableLeftAlone(
        [](const QString& p) {
            QFile f(p);
            // The file gets real content, and then its permissions are cut to write-only for the
            // owner.
            return f.open(QIODevice::WriteOnly) && f.write(Record("A")) > 0 &&
                   f.setPermissions(QFileDevice::WriteOwner);
        },
        FileReadStatus::NoPermission);
}

TEST_F(ArchiveSafety, SomethingUnreadableInTheArchivesPlaceAtTheEndIsNotReplacedEither)
{
    // The archive loads cleanly, but it is replaced by a folder before the save runs.
    data.Write("Wetter.dat", Record("A"));
    store->LoadArchive();
    QFile::remove(data.FilePath("Wetter.dat"));
    QDir().mkpath(data.FilePath("Wetter.dat"));
    const ArchiveSave save = store->SaveArchive();
    ASSERT_TRUE(save);
    // The load did not foresee this, so the save reports SavedInstead and names both the original
    // path and the dated file it used.
    EXPECT_TRUE(save.SavedInstead);
    EXPECT_EQ(save.Archive, data.FilePath("Wetter.dat"));
    EXPECT_EQ(save.Path, data.FilePath("Wetter.dat.saved-20261216-093005"));
    EXPECT_EQ(data.Read("Wetter.dat.saved-20261216-093005"), Record("A"));
    EXPECT_TRUE(QFileInfo(data.FilePath("Wetter.dat")).isDir());
}

TEST_F(ArchiveSafety, AFailedSaveSaysWhetherAnEarlierArchiveStays)
{
    File({"A", "FQEN50", "a long enough message"});
    {
        // With no earlier archive, a failed save reports EarlierKept false and leaves no partial
        // file behind.
        WriteLimit limit(8); // nothing longer than 8 bytes can be written
        ArchiveSave save = store->SaveArchive();
        EXPECT_FALSE(save);
        EXPECT_EQ(save.Path, data.FilePath("Wetter.dat"));
        EXPECT_FALSE(save.EarlierKept);
        EXPECT_FALSE(data.Exists("Wetter.dat"));

        // An existing archive survives the failed save, and the save reports EarlierKept.
        data.Write("Wetter.dat", "previous");
        save = store->SaveArchive();
        EXPECT_FALSE(save);
        EXPECT_TRUE(save.EarlierKept);
    }
    EXPECT_EQ(data.Read("Wetter.dat"), "previous");

    // A damaged archive that cannot be kept aside is not replaced.
    data.Write("Wetter.dat", Record("A") + "junk\r\n");
    TWetterData fresh;
    // Here the damaged copy is made at save time. If it cannot be written, the save stops before
    // touching the archive and Path names the copy.
    ASSERT_EQ(fresh.LoadArchive().Result, ArchiveLoad::Outcome::Damaged);
    {
        WriteLimit limit(8);
        const ArchiveSave save = fresh.SaveArchive();
        EXPECT_FALSE(save);
        EXPECT_EQ(save.Path, data.FilePath("Wetter.dat.damaged-20261216-093005"));
        EXPECT_TRUE(save.EarlierKept);
    }
    EXPECT_EQ(data.Read("Wetter.dat"), Record("A") + "junk\r\n");
    // Without the limit the copy is made first, and only then is the archive rewritten.
    ASSERT_TRUE(fresh.SaveArchive()); // the next try keeps it aside first
    EXPECT_EQ(data.Read("Wetter.dat.damaged-20261216-093005"), Record("A") + "junk\r\n");
}

TEST_F(ArchiveSafety, AnInstalledProgramFindsTheArchiveBesideTheProgram)
{
    // When the data folder has no archive, loading falls back to the one beside the program.
    // Saving still writes only to the data folder, with the old record first and the new one after
    // it.
    TempFolder program;
    ProgramFolder = program.Path();
    program.Write("Wetter.dat", Record("OLD"));
    ASSERT_EQ(store->LoadArchive().Result, ArchiveLoad::Outcome::Loaded);
    EXPECT_EQ(store->Archive.Path, program.FilePath("Wetter.dat"));
    EXPECT_EQ(store->FilledSlotCount(4), 1);
    File({"NEW", "FQEN50 EDZW", "text"});
    ASSERT_TRUE(store->SaveArchive());
    EXPECT_EQ(data.Read("Wetter.dat"), Record("OLD") + Record("NEW"));
    EXPECT_EQ(program.Read("Wetter.dat"), Record("OLD")); // never written there

    // Once the data folder has its own archive, that one counts.
    TWetterData next;
    // An archive in the data folder takes precedence over the program folder's.
    next.LoadArchive();
    EXPECT_EQ(next.Archive.Path, data.FilePath("Wetter.dat"));
    EXPECT_EQ(next.FilledSlotCount(4), 2);

    // One beside the program that cannot be read is left alone; the data
    // folder's archive is written as usual.
    QFile::remove(data.FilePath("Wetter.dat"));
    QFile::remove(program.FilePath("Wetter.dat"));
    // The program folder's archive is unreadable, yet the save target is the plain data-folder
    // archive, because nothing occupies that path.
    QDir().mkpath(program.FilePath("Wetter.dat"));
    TWetterData third;
    const ArchiveLoad load = third.LoadArchive();
    EXPECT_EQ(load.Result, ArchiveLoad::Outcome::Unreadable);
    EXPECT_EQ(load.Path, program.FilePath("Wetter.dat"));
    EXPECT_EQ(load.SaveTarget, data.FilePath("Wetter.dat"));
}
