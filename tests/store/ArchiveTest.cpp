#include "StoreFixture.h"

using Archive = StoreFixture;

TEST_F(Archive, RecordOrderAndRoundTrip)
{
    ASSERT_EQ(File({"old", "FQEN50 A", "x"}), 4);
    ASSERT_EQ(File({"new", "FQEN50 B", "y"}), 4);
    ASSERT_EQ(File({"obs", "SYNOPS C", "z"}), 20);
    ASSERT_TRUE(store->SaveArchive());
    EXPECT_EQ(data.Read("Wetter.dat"), "begin\r\nold\r\nFQEN50 A\r\nx\r\nend\r\n"
                                       "begin\r\nnew\r\nFQEN50 B\r\ny\r\nend\r\n"
                                       "begin\r\nobs\r\nSYNOPS C\r\nz\r\nend\r\n");

    TWetterData loaded;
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
        ActiveSlotCount = 25;
        EXPECT_EQ(fresh.FilledSlotCount(c.type), c.count) << c.name;
    }
}

TEST_F(Archive, MissingFileAndGarbage)
{
    store->LoadArchive();
    EXPECT_EQ(store->FilledSlotCount(1), 0);

    QByteArray garbage;
    quint32 x = 12345;
    for (int i = 0; i < 2 * 1024 * 1024; ++i) {
        x = x * 1103515245u + 12345u;
        garbage.append(static_cast<char>(x >> 24));
    }
    data.Write("Wetter.dat", garbage);
    store->LoadArchive(); // no crash, no hang; whatever it files follows the rules
    for (int t = 1; t <= kTypeCount; ++t)
        for (int s = 1; s <= store->FilledSlotCount(t); ++s)
            EXPECT_GE(store->Messages[t][s].size(), 3);
}

TEST_F(Archive, FailedWriteKeepsThePreviousFile)
{
    ASSERT_EQ(File({"a", "FQEN50", "c"}), 4);
    data.Write("Wetter.dat", "previous archive");
    DataFolder = data.FilePath("no such folder/");
    EXPECT_FALSE(store->SaveArchive());
    DataFolder = data.Path();
    EXPECT_EQ(data.Read("Wetter.dat"), "previous archive");
}
