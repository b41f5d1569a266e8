// The history on a real file: what goes in, how repeats and copies count,
// and what the search, the filters and the export find.
#include "HistoryFixture.h"

#include "history/HistoryExport.h"
#include "history/HistoryImport.h"
#include "history/SearchQuery.h"
#include "platform/TextLines.h"
#include "store/WetterData.h"

#include <QBuffer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>

using HistoryDb = HistoryFixture;

namespace {
// The files are sorted because QDirIterator gives no fixed order, and the import order must be the
// same on every run. The search does not go into subfolders.
QStringList DemoFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/demo"), {QStringLiteral("*.txt")});
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

QByteArray Wodl(const QByteArray& ddhhmm, const QByteArray& text = "GERMAN BIGHT:\r\nno warning.\r\n")
{
    // Wodl("071200") gives "ZCZC 100", then the heading "WODL45 EDZW 071200" on the second line,
    // where Bulletin looks for it, then a blank line and the text.
    return "ZCZC 100\r\nWODL45 EDZW " + ddhhmm + "\r\n\r\n" + text;
}
} // namespace

TEST_F(HistoryDb, SpellingVariantsFindTheSameBulletins)
{
    Open();
    QStringList files = DemoFiles();
    for (const char* ours : {"wodl45_stormy.txt", "fqen50_area.txt", "fqew57_point.txt"})
        files += QStringLiteral(NIMBOLO_TEST_DATA "/bulletins/") + QLatin1String(ours);
    if (!CorpusFolder().isEmpty())
        files += QDir(CorpusFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (QString& f : files) {
        // entryList returns bare names, so only the corpus files lack a leading '/' and are joined
        // to the corpus folder here.
        if (!f.startsWith(u'/'))
            f = CorpusFolder() + u'/' + f;
        ImportCounts counts;
        QString error;
        ASSERT_TRUE(ImportBulletinFile(*history, f, counts, error)) << error.toStdString();
        // Each file holds exactly one bulletin, so the counts below are counts of bulletins.
        EXPECT_EQ(counts.Found, 1) << f.toStdString();
    }
    const QStringList boeen = Headings(Find(QStringLiteral("Böen")));
    EXPECT_TRUE(boeen.contains(QStringLiteral("FXDL40 EDZW 161000"))); // demo: "Böen" in Windows-1252
    // Upper case and the "oe" spelling must give the same headings in the same order, not just the
    // same number.
    EXPECT_EQ(Headings(Find(QStringLiteral("BOEEN"))), boeen);
    EXPECT_EQ(Headings(Find(QStringLiteral("boeen"))), boeen);
    EXPECT_TRUE(boeen.contains(QStringLiteral("WODL45 DWHA 130300"))); // ours: "Boeen"
    // "Südwest" in Windows-1252 in the demo, "Suedwest" in ours.
    const QStringList south = Headings(Find(QStringLiteral("südwest")));
    EXPECT_TRUE(south.contains(QStringLiteral("FXDL40 EDZW 161000")));
    EXPECT_TRUE(south.contains(QStringLiteral("WODL45 DWHA 130300")));
    EXPECT_EQ(Headings(Find(QStringLiteral("SUEDWEST"))), south);

    if (CorpusFolder().isEmpty())
        return; // the real ones add their spellings where present
    EXPECT_TRUE(boeen.contains(QStringLiteral("WODL45 DWHA 030300"))); // real: "Boeen"
    // "Südwest" in the ISO-8859-1 medium-range text, "Suedwest" in the warning.
    const QStringList suedwest = Headings(Find(QStringLiteral("südwest")));
    EXPECT_TRUE(suedwest.contains(QStringLiteral("FXDL40 DWHA 060000")));
    EXPECT_TRUE(suedwest.contains(QStringLiteral("WODL45 DWHA 030300")));
    EXPECT_EQ(Headings(Find(QStringLiteral("SUEDWEST"))), suedwest);
}

TEST_F(HistoryDb, APhraseFindsItsWordsTogetherOnly)
{
    Open();
    if (!CorpusFolder().isEmpty()) {
        ImportCounts counts;
        QString error;
        ASSERT_TRUE(ImportBulletinFile(*history, CorpusFolder() + QStringLiteral("/FQEN50_EDZW_070800.txt"),
                                       counts, error));
    } else {
        Add("FQEN50 EDZW 070800\r\nDeutsche Bucht:\r\nWind: West 5.\r\n", HistorySource::Live,
            Utc(2026, 10, 7, 8, 10), 4);
    }
    Add("FQEN51 EDZW 071000\r\nDeutsche Ostseekueste: West 4.\r\nLuebecker Bucht: West 5.\r\n",
        HistorySource::Live, Utc(2026, 10, 7, 10, 5), 5);
    const QList<HistoryEntry> phrase = Find(QStringLiteral("\"Deutsche Bucht\""));
    ASSERT_EQ(phrase.size(), 1);
    EXPECT_TRUE(phrase[0].Heading.startsWith(QStringLiteral("FQ")));
    EXPECT_TRUE(phrase[0].Heading.contains(QStringLiteral("070800")));
    // Unquoted, the two words may stand apart, so the FQEN51 bulletin matches with "Deutsche" and
    // "Bucht" on different lines.
    EXPECT_EQ(Find(QStringLiteral("Deutsche Bucht")).size(), 2); // the words anywhere
    // A quoted phrase with a trailing star needs the words in a row, with only the last one taken
    // as a prefix.
    EXPECT_EQ(Find(QStringLiteral("\"deutsche buc\"*")).size(), 1);
    EXPECT_EQ(Find(QStringLiteral("luebeck*")).size(), 1);
}

TEST_F(HistoryDb, APhraseMatchesInsideOneCopyOnly)
{
    Open();
    // Two copies of one bulletin: the first ends in "GALE", the next begins
    // (after its heading) with "WARNING".
    Add("WODL45 EDZW 071200\r\nGERMAN BIGHT: GALE\r\n", HistorySource::Live, Utc(2026, 10, 7, 12, 5));
    Add("WODL45 EDZW 071200\r\nWARNING N 8.\r\n", HistorySource::Live, Utc(2026, 10, 7, 12, 6));
    // The copies are indexed apart, so a phrase cannot run from the end of one copy into the next
    // copy's heading.
    EXPECT_TRUE(Find(QStringLiteral("\"gale wodl45\"")).isEmpty());
    EXPECT_TRUE(Find(QStringLiteral("\"gale wodl45 edzw 071200 warning\"")).isEmpty());
    // Unquoted words may come from different copies, and both copies still count as one bulletin.
    EXPECT_EQ(Find(QStringLiteral("gale warning")).size(), 1); // words in any copy
    EXPECT_EQ(Find(QStringLiteral("\"warning n 8\"")).size(), 1);
}

TEST_F(HistoryDb, DecomposedLettersFindTheirWords)
{
    Open();
    Add(Wodl("071200", "Orkanb\xF6"
                       "en 12.\r\n")); // Windows-1252, precomposed
    // A letter given as a base letter plus a combining mark must fold to the same word as the
    // precomposed letter stored in the bulletin.
    EXPECT_EQ(Find(QString::fromUtf8("orkanbo\xCC\x88"
                                     "en"))
                  .size(),
              1); // o + combining diaeresis
    EXPECT_EQ(Find(QString::fromUtf8("orkanb\xC3\xB6"
                                     "en"))
                  .size(),
              1);
}

// A word finds the compounds that contain it, as a German reader expects;
// a phrase stays words in a row.
TEST_F(HistoryDb, AWordFindsTheCompoundsThatContainIt)
{
    Open();
    Add(Wodl("071200", "Nordseek\xFCste: Orkanb\xF6"
                       "en 12.\r\n"));
    Add(Wodl("071800", "Deutsche K\xFCste: B\xF6"
                       "en 9.\r\n"));
    Add(Wodl("080000", "Ostsee: Sturm.\r\n"));
    // The results come newest first: the 071800 bulletin is listed before the 071200 one.
    EXPECT_EQ(Headings(Find(QString::fromUtf8("K\u00fcste"))),
              (QStringList{"WODL45 EDZW 071800", "WODL45 EDZW 071200"}));
    EXPECT_EQ(Find(QStringLiteral("kueste")).size(), 2);
    EXPECT_EQ(Find(QString::fromUtf8("B\u00f6en")).size(), 2);
    EXPECT_EQ(Find(QStringLiteral("orkanboeen")).size(), 1);
    EXPECT_EQ(Find(QStringLiteral("nordsee")).size(), 1);
    // Both words are found inside the same compound of one bulletin, so that one bulletin matches.
    EXPECT_EQ(Find(QStringLiteral("see kueste")).size(), 1); // both: Nordseeküste
    EXPECT_EQ(Find(QStringLiteral("sturm")).size(), 1);
    // No bulletin holds this compound yet; it is added below.
    EXPECT_TRUE(Find(QStringLiteral("westkueste")).isEmpty());
    // A phrase is words in a row, and a short word only itself.
    EXPECT_EQ(Find(QString::fromUtf8("\"deutsche K\u00fcste\"")).size(), 1);
    EXPECT_TRUE(Find(QStringLiteral("\"nord kueste\"")).isEmpty());
    // Two letters are treated as a short word, and a short word matches only itself, never the
    // inside of longer words.
    EXPECT_TRUE(Find(QStringLiteral("st")).isEmpty());

    // A word first met in a new bulletin is found in it (the vocabulary
    // grows with the index), and what is found is marked whole.
    Add(Wodl("081200", "Westk\xFCste: Sturmb\xF6"
                       "en.\r\n"));
    EXPECT_EQ(Find(QStringLiteral("westkueste")).size(), 1);
    EXPECT_EQ(Find(QStringLiteral("kueste")).size(), 3);
    const QString text = QStringLiteral("Nordseek\u00fcste: Orkanb\u00f6en 12.");
    // The ranges are {start, length} over whole words: "Nordseeküste" covers 0..11 (12
    // characters), and after ": " comes "Orkanböen" at 14 with 9 characters.
    EXPECT_EQ(FindTerms(ParseSearchQuery(QStringLiteral("kueste boeen")), text),
              (QList<TextRange>{{0, 12}, {14, 9}}));
}

TEST_F(HistoryDb, DateFilterAcrossAMonthEnd)
{
    Open();
    // Each received shortly after it was issued.
    const std::pair<QByteArray, QDateTime> issued[] = {
        {"301800", Utc(2026, 10, 30, 18, 5)}, {"312100", Utc(2026, 10, 31, 21, 5)},
        {"010300", Utc(2026, 11, 1, 3, 5)},   {"012300", Utc(2026, 11, 1, 23, 5)},
        {"020600", Utc(2026, 11, 2, 6, 5)},
    };
    for (const auto& [ddhhmm, received] : issued)
        ASSERT_EQ(Add(Wodl(ddhhmm), HistorySource::Live, received), AddResult::Added);
    HistoryFilter filter;
    filter.FromUtc = Utc(2026, 10, 31);
    filter.ToUtc = Utc(2026, 11, 2);
    // Only the three bulletins from 31 October 00:00 up to 2 November 00:00 pass; 301800 is before
    // the range and 020600 is after it.
    const QList<HistoryEntry> found = Find(filter);
    EXPECT_EQ(Headings(found),
              (QStringList{"WODL45 EDZW 012300", "WODL45 EDZW 010300", "WODL45 EDZW 312100"}));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.back().IssuedUtc, Utc(2026, 10, 31, 21, 0));
}

TEST_F(HistoryDb, RepeatsCountAndGarbledCopiesStayCopies)
{
    Open();
    const QByteArray clean = Wodl("071200", "GERMAN BIGHT:\r\nN to NW 7 later.\r\n");
    // This differs from `clean` only in its ZCZC number, its LF line endings and the trailing
    // spaces, and it still counts as the same reception text.
    const QByteArray repeat = "ZCZC 231\nWODL45 EDZW 071200\n\nGERMAN BIGHT:  \nN to NW 7 later.\n";
    const QByteArray garbled = Wodl("071200", "GERMAN B|GHT:\r\nN to NW ~ later.\r\n");
    EXPECT_EQ(Add(garbled, HistorySource::Live, Utc(2026, 10, 7, 12, 5)), AddResult::Added);
    // Same heading, different text: a second copy of the bulletin already there, not a new
    // bulletin.
    EXPECT_EQ(Add(clean, HistorySource::Live, Utc(2026, 10, 7, 13, 5)), AddResult::NewCopy);
    EXPECT_EQ(Add(repeat, HistorySource::Live, Utc(2026, 10, 7, 15, 5)), AddResult::Repeat);
    // The archive, the memory and files bring back receptions already kept.
    EXPECT_EQ(Add(clean, HistorySource::Archive, Utc(2026, 10, 8)), AddResult::Known);
    EXPECT_EQ(Add(clean, HistorySource::ReadOut, Utc(2026, 10, 8)), AddResult::Known);
    EXPECT_EQ(Add(garbled, HistorySource::File, Utc(2026, 10, 8)), AddResult::Known);
    // Next month the same heading is another bulletin.
    EXPECT_EQ(Add(clean, HistorySource::Live, Utc(2026, 11, 7, 12, 5)), AddResult::Added);

    HistoryFilter october;
    // An end of 1 November leaves out the November bulletin added above.
    october.ToUtc = Utc(2026, 11, 1);
    const QList<HistoryEntry> found = Find(october);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].CopyCount, 2);
    // The three receptions are the garbled copy, the clean copy and its repeat, so the three Known
    // adds added none.
    EXPECT_EQ(found[0].ReceptionCount, 3);
    EXPECT_EQ(found[0].FirstReceivedUtc, Utc(2026, 10, 7, 12, 5));
    EXPECT_EQ(found[0].LastReceivedUtc, Utc(2026, 10, 7, 15, 5));
    // The clean copy is shown first even though the garbled one came in first.
    EXPECT_EQ(found[0].Text, clean); // the best copy shows first

    QList<HistoryCopy> copies;
    ASSERT_TRUE(reader->Copies(found[0].Id, copies));
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0].Raw, clean);
    // The clean copy was received twice: once as itself and once as the repeat.
    EXPECT_EQ(copies[0].ReceptionCount, 2);
    EXPECT_EQ(copies[1].Raw, garbled);
    EXPECT_EQ(copies[1].Garbled, 2);
    // Both copies are searchable: a word only the clean one has intact.
    EXPECT_EQ(Find(QStringLiteral("\"german bight\"")).size(), 2);
}

TEST_F(HistoryDb, TheArchiveAtEveryStartAddsNothingTwice)
{
    // The archive of a store, filed at two starts through the hook; at the
    // second it was written much later (its messages resolve to other months).
    QByteArray archive;
    for (const QString& f : DemoFiles()) {
        // Each demo file becomes one record between "begin" and "end" lines, its lines joined with
        // "\r\n", as LoadArchive reads it.
        archive += "begin\r\n";
        for (const QByteArray& line : SplitLines(ReadFile(f)))
            archive += line + "\r\n";
        archive += "end\r\n";
    }
    // LoadArchive finds Wetter.dat through this global, which is cleared at the end of the test.
    DataFolder = folder.Path();
    folder.Write(QStringLiteral("Wetter.dat"), archive);

    qint64 firstCount = -1;
    for (const QDateTime& written : {Utc(2026, 12, 17, 9, 0), Utc(2027, 3, 2, 9, 0)}) {
        QFile file(folder.FilePath(QStringLiteral("Wetter.dat")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file's modification time changes between the two rounds, so the same day/hour codes
        // resolve to other months in the second round.
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        Open();
        TWetterData store;
        // The listener passes every bulletin the store files on to the history, as at a program
        // start.
        store.FiledListeners.push_back(history->Listener());
        store.LoadArchive();
        reader.reset();
        THistoryReader count;
        history->Flush();
        ASSERT_TRUE(count.Open(Path()));
        // The count uses a fresh connection, opened after Flush, so it sees everything the writer
        // committed.
        const qint64 n = count.Count({});
        if (firstCount < 0) {
            firstCount = n;
            // In the first round every demo file gives exactly one bulletin.
            EXPECT_EQ(n, DemoFiles().size());
        } else {
            // The second round finds every bulletin already kept despite the later months, so the
            // count does not grow.
            EXPECT_EQ(n, firstCount);
        }
        QList<HistoryEntry> all;
        ASSERT_TRUE(count.Search({}, 0, 1000, all));
        for (const HistoryEntry& e : all) {
            EXPECT_EQ(e.ReceptionCount, 1) << e.Heading.toStdString();
            EXPECT_EQ(e.Source, HistorySource::Archive);
        }
    }
    DataFolder.clear();
}

TEST_F(HistoryDb, AReadOutIsOneTransaction)
{
    Open();
    // With so high a limit, all 300 read-out bulletins stay in one open transaction until Flush.
    history->BatchLimit = 100000;
    THistoryReader other;
    ASSERT_TRUE(other.Open(Path()));
    for (int i = 0; i < 300; ++i)
        Add(Wodl(QByteArray::number(10000 + i % 60 + (i / 60) * 100).rightJustified(6, '0'),
                 "GERMAN BIGHT:\r\nreading " + QByteArray::number(i) + "\r\n"),
            HistorySource::ReadOut);
    // The other connection sees nothing from the open transaction.
    EXPECT_EQ(other.Count({}), 0); // nothing committed yet
    ASSERT_TRUE(history->Flush());
    EXPECT_EQ(other.Count({}), 300);
}

TEST_F(HistoryDb, HostileQueriesAreText)
{
    Open();
    Add(Wodl("071200", "NEAR THE COAST: N 7.\r\nORKAN AND STURM.\r\n"));
    Add(Wodl("071500", "GERMAN BIGHT:\r\nno warning.\r\n"));
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("NEAR"), 1},
        {QStringLiteral("near coast"), 1},
        {QStringLiteral("NEAR(coast)"), 0}, // one word: the phrase "NEAR COAST", not in the text
        {QStringLiteral("\"near the\""), 1},
        // No word to look for finds nothing, never the whole history.
        {QStringLiteral("*"), 0},
        {QStringLiteral("\""), 0},
        {QStringLiteral("\"\""), 0},
        {QStringLiteral(";"), 0},
        {QStringLiteral("orkan OR nothing"), 0},
        {QStringLiteral("AND"), 1},
        {QStringLiteral("NOT warning"), 0},
        {QStringLiteral("body:warning"), 0},
        {QStringLiteral("'; DROP TABLE bulletins; --"), 0},
        {QStringLiteral("x").repeated(10000), 0},
        {QStringLiteral("wind ").repeated(2000), 0},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(Find(query).size(), expected) << query.left(40).toStdString();
    // An empty query lists both bulletins, showing the hostile queries dropped nothing.
    EXPECT_EQ(Find(QString()).size(), 2); // the table is still there
}

TEST_F(HistoryDb, FiltersByTypeWarningsAndArea)
{
    Open();
    Add(Wodl("071200", "GERMAN BIGHT:\r\nN 7.\r\n"), HistorySource::Live, Utc(2026, 10, 7, 12, 5), 16);
    Add("ZCZC 1\r\nFQEN50 EDZW 070800\r\n\r\nDeutsche Bucht:\r\nWest 5.\r\n", HistorySource::Live,
        Utc(2026, 10, 7, 8, 5), 4);
    Add("ZCZC 2\r\nFQEN50 EDZW 071100\r\n\r\nSkagerrak:\r\nWest 6.\r\n", HistorySource::Live,
        Utc(2026, 10, 7, 11, 5), 4);
    Add("ZCZC 3\r\nWWXX60 EDZW 071300\r\n\r\nSturm Biskaya.\r\n", HistorySource::Live,
        Utc(2026, 10, 7, 13, 5), 17);

    HistoryFilter types;
    types.Types = {4};
    // The type filter keeps only the two type-4 bulletins, newest first.
    EXPECT_EQ(Headings(Find(types)), (QStringList{"FQEN50 EDZW 071100", "FQEN50 EDZW 070800"}));
    HistoryFilter warnings;
    warnings.WarningsOnly = true;
    EXPECT_EQ(Headings(Find(warnings)), (QStringList{"WWXX60 EDZW 071300", "WODL45 EDZW 071200"}));
    warnings.Types = {4};
    // Filters combine: no bulletin is both a warning and of type 4.
    EXPECT_TRUE(Find(warnings).isEmpty());
    HistoryFilter area;
    // The area names match the bulletins' area lines without regard to case, and the Skagerrak
    // bulletin names neither area.
    area.AreaNames = {QStringLiteral("German Bight"), QStringLiteral("Deutsche Bucht")};
    EXPECT_EQ(Headings(Find(area)), (QStringList{"WODL45 EDZW 071200", "FQEN50 EDZW 070800"}));
    area.Text = QStringLiteral("west");
    EXPECT_EQ(Headings(Find(area)), (QStringList{"FQEN50 EDZW 070800"}));
}

// A search within some types lets the index skip the other types by the
// mark of its type in every bulletin's text: the marks must stay true
// through new copies, deletes and a rebuild of the index, or a typed search
// would miss bulletins.
TEST_F(HistoryDb, TypedSearchesStayRightThroughCopiesDeletesAndRebuilds)
{
    Open();
    Add("ZCZC 1\r\nFQEN50 EDZW 010800\r\n\r\nDeutsche Bucht: West 5.\r\n", HistorySource::Live,
        Utc(2026, 10, 1, 8, 5), 4);
    Add("ZCZC 2\r\nFQEN50 EDZW 060800\r\n\r\nDeutsche Bucht: West 6.\r\n", HistorySource::Live,
        Utc(2026, 10, 6, 8, 5), 4);
    // A garbled second copy of the same bulletin, then an unrelated type.
    Add("ZCZC 3\r\nFQEN50 EDZW 060800\r\n\r\nDeutsche Bu~ht: West 6.\r\n", HistorySource::Live,
        Utc(2026, 10, 6, 9, 5), 4);
    Add(Wodl("061200", "Deutsche Bucht: Sturm.\r\n"), HistorySource::Live, Utc(2026, 10, 6, 12, 5), 16);
    Add("ZCZC 4\r\nWWXX60 EDZW 061300\r\n\r\nDeutsche Bucht: Orkan.\r\n", HistorySource::Live,
        Utc(2026, 10, 6, 13, 5), 17);

    auto typed = [this](const QString& text, const QList<int>& types, bool warningsOnly = false) {
        HistoryFilter filter;
        filter.Text = text;
        filter.Types = types;
        filter.WarningsOnly = warningsOnly;
        const QStringList found = Headings(Find(filter));
        // Count must agree with the number of rows Search returns, or paging totals would be
        // wrong.
        EXPECT_EQ(reader->Count(filter), found.size()) << text.toStdString();
        return found;
    };
    auto check = [&](const char* when, bool oldOneThere) {
        SCOPED_TRACE(when);
        QStringList fqen = {"FQEN50 EDZW 060800"};
        if (oldOneThere)
            fqen.append("FQEN50 EDZW 010800");
        EXPECT_EQ(typed(QStringLiteral("\"deutsche bucht\""), {4}), fqen);
        // Type 16 is allowed here, but its bulletin lacks "west", so only the FQEN50 bulletins
        // match.
        EXPECT_EQ(typed(QStringLiteral("deutsche west"), {4, 16}), fqen);
        EXPECT_EQ(typed(QStringLiteral("\"deutsche bucht\""), {16, 17}),
                  (QStringList{"WWXX60 EDZW 061300", "WODL45 EDZW 061200"}));
        EXPECT_EQ(typed(QStringLiteral("deutsche"), {}, true),
                  (QStringList{"WWXX60 EDZW 061300", "WODL45 EDZW 061200"}));
        EXPECT_EQ(typed(QStringLiteral("sturm"), {4}), QStringList());
        EXPECT_EQ(typed(QStringLiteral("bucht"), {9}), QStringList());
        // Dropping the reader makes the next check read the file through a fresh connection.
        reader.reset(); // the next check reads the file anew
    };
    check("as added", true);
    // Only the bulletin issued on 1 October is older than 5 October, so one is deleted.
    ASSERT_EQ(history->DeleteOlderThan(Utc(2026, 10, 5)), 1);
    check("after a delete", false);
    // A bulletin of a type whose words are all elsewhere: its copy
    // replaces the text the index holds of it (forgetting the old one).
    Add("ZCZC 5\r\nFQEN50 EDZW 060800\r\n\r\nDeutsche Bucht: West 6 spaeter 7.\r\n", HistorySource::Live,
        Utc(2026, 10, 6, 10, 5), 4);
    check("after a third copy", false);

    // The writer is closed so the raw connection below sees the file as it was left.
    history.reset();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marks"));
        db.setDatabaseName(Path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Every mark counts the bulletins of its type: what was deleted or
        // replaced is forgotten with its mark.
        ASSERT_TRUE(q.exec(
            QStringLiteral("CREATE VIRTUAL TABLE temp.terms USING fts5vocab(main, 'bulletin_text', 'row')")));
        QMap<int, int> marked;
        // Terms from this character upward are the type marks; the rest of each term after its
        // first character is read as the type number.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT term, doc FROM temp.terms WHERE term >= '\uE001'")));
        while (q.next())
            marked[q.value(0).toString().mid(1).toInt()] = q.value(1).toInt();
        // Type 4 counts one text although its remaining bulletin has three copies and an older
        // type-4 bulletin was deleted.
        EXPECT_EQ(marked, (QMap<int, int>{{4, 1}, {16, 1}, {17, 1}}));
        // Setting fold_version to 0 makes the next Open build the index anew.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE meta SET value = 0 WHERE key = 'fold_version'")));
    }
    // The connection must be out of scope before its name is removed, which is why it lives in the
    // block above.
    QSqlDatabase::removeDatabase(QStringLiteral("marks"));
    Open(); // builds the index anew
    check("after a rebuild", false);
}

TEST_F(HistoryDb, PagesComeNewestFirstWithoutGapsOrDoubles)
{
    Open();
    for (int day = 1; day <= 28; ++day)
        for (int hour : {3, 9, 15, 21})
            Add(Wodl(QByteArray::number(day * 10000 + hour * 100).rightJustified(6, '0'),
                     "GERMAN BIGHT:\r\nnumber " + QByteArray::number(day * 100 + hour) + "\r\n"),
                HistorySource::Live, Utc(2026, 10, day, hour, 5));
    history->Flush();
    THistoryReader paged;
    ASSERT_TRUE(paged.Open(Path()));
    HistoryFilter filter;
    filter.Text = QStringLiteral("german bight");
    QList<qint64> ids;
    QList<HistoryEntry> page;
    qint64 before = 0;
    // The next page starts below the last id seen, so a page can neither repeat nor skip entries.
    // The loop ends at the first short page: 112 is 4 pages of 25 plus one of 12.
    do {
        ASSERT_TRUE(paged.Search(filter, before, 25, page));
        for (const HistoryEntry& e : page)
            ids.append(e.Id);
        if (!page.isEmpty())
            before = page.back().Id;
    } while (page.size() == 25);
    ASSERT_EQ(ids.size(), 112);
    // Read backwards, the ids rise, so as returned they are strictly descending.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
    EXPECT_EQ(paged.Count(filter), 112);
}

TEST_F(HistoryDb, DeleteOlderThanForgetsTextAndIndex)
{
    Open();
    Add(Wodl("011200", "GERMAN BIGHT:\r\nold one.\r\n"), HistorySource::Live, Utc(2026, 10, 1, 12, 5));
    // A second copy of the old bulletin makes it two copies under one bulletin, yet the delete
    // below counts one.
    Add(Wodl("011200", "GERMAN BIGHT:\r\nold ~ne.\r\n"), HistorySource::Live, Utc(2026, 10, 1, 13, 5));
    Add(Wodl("071200", "GERMAN BIGHT:\r\nnew one.\r\n"), HistorySource::Live, Utc(2026, 10, 7, 12, 5));
    EXPECT_EQ(history->DeleteOlderThan(Utc(2026, 10, 5)), 1);
    EXPECT_EQ(Headings(Find(QStringLiteral("one"))), (QStringList{"WODL45 EDZW 071200"}));
    EXPECT_TRUE(Find(QStringLiteral("old")).isEmpty());

    reader.reset();
    history.reset();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(Path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // FTS5's 'integrity-check' command fails if the index holds text that is no longer in its
        // content, such as the deleted copies.
        EXPECT_TRUE(
            q.exec(QStringLiteral("INSERT INTO bulletin_text(bulletin_text) VALUES ('integrity-check')")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM copies")) && q.next());
        // Only the new bulletin's single copy remains.
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

TEST_F(HistoryDb, ExportsJsonAndCsv)
{
    Open();
    Add(Wodl("071200", "GERMAN BIGHT:\r\nB\xF6"
                       "en 8, \"quoted\", comma.\r\n"),
        HistorySource::Live, Utc(2026, 10, 7, 12, 5));
    // The identical second reception adds no copy, so the export reports one copy with two
    // receptions.
    Add(Wodl("071200", "GERMAN BIGHT:\r\nB\xF6"
                       "en 8, \"quoted\", comma.\r\n"),
        HistorySource::Live, Utc(2026, 10, 7, 13, 5));
    const QList<HistoryEntry> entries = Find(QString());
    ASSERT_EQ(entries.size(), 1);

    QBuffer json;
    json.open(QIODevice::WriteOnly);
    THistoryExport toJson(json, history::ExportFormat::Json);
    ASSERT_TRUE(toJson.Add(entries[0]) && toJson.Finish());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.data(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.data().toStdString();
    ASSERT_TRUE(doc.isArray());
    const QJsonObject o = doc.array().at(0).toObject();
    EXPECT_EQ(o.value(QStringLiteral("heading")).toString(), QStringLiteral("WODL45 EDZW 071200"));
    // The issue time comes from the day/hour code, while the reception time is the first
    // reception, not the second.
    EXPECT_EQ(o.value(QStringLiteral("issued_utc")).toString(), QStringLiteral("2026-10-07T12:00:00Z"));
    EXPECT_EQ(o.value(QStringLiteral("received_utc")).toString(), QStringLiteral("2026-10-07T12:05:00Z"));
    EXPECT_EQ(o.value(QStringLiteral("type")).toInt(), 16);
    EXPECT_EQ(o.value(QStringLiteral("copies")).toInt(), 1);
    EXPECT_EQ(o.value(QStringLiteral("reception_count")).toInt(), 2);
    EXPECT_TRUE(o.value(QStringLiteral("text")).toString().contains(QStringLiteral("Böen 8, \"quoted\"")));

    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    THistoryExport toCsv(csv, history::ExportFormat::Csv);
    ASSERT_TRUE(toCsv.Add(entries[0]) && toCsv.Finish());
    const QString text = QString::fromUtf8(csv.data());
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("id,heading,ttaaii,cccc,ddhhmm,type,issued_utc,received_utc,")));
    EXPECT_TRUE(
        text.contains(QStringLiteral(",WODL45 EDZW 071200,WODL45,EDZW,071200,16,2026-10-07T12:00:00Z,")));
    // The text field is quoted, its inner quotes doubled and its CR LF endings kept inside the
    // field.
    EXPECT_TRUE(
        text.contains(QStringLiteral("\"ZCZC 100\r\nWODL45 EDZW 071200\r\n\r\nGERMAN BIGHT:\r\nBöen 8, "
                                     "\"\"quoted\"\", comma.\r\n\"\r\n")));

    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    THistoryExport none(empty, history::ExportFormat::Json);
    ASSERT_TRUE(none.Finish());
    // Finish without any Add still writes an empty JSON array.
    EXPECT_TRUE(QJsonDocument::fromJson(empty.data()).isArray());
}

TEST(HistoryExportCsv, TextThatLooksLikeAFormulaStaysText)
{
    HistoryEntry e;
    e.Id = 7;
    e.Heading = QStringLiteral("=HYPERLINK(\"x\")");
    e.Ttaaii = QStringLiteral("+WODL");
    e.Cccc = QStringLiteral("@EDZ");
    e.Ddhhmm = QStringLiteral("-71200");
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    THistoryExport out(csv, history::ExportFormat::Csv);
    ASSERT_TRUE(out.Add(e) && out.Finish());
    const QByteArray row = csv.data().split('\n').value(1);
    EXPECT_TRUE(row.startsWith("7,\"'=HYPERLINK(\"\"x\"\")\",'+WODL,'@EDZ,'-71200,0,")) << row.constData();
}
