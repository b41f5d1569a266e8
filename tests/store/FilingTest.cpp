/*
 * Tests for filing messages. LineAssembly cuts the received bytes into lines. A message needs at
 * least three lines and is typed by line two alone. A repeat is recognised by its first ten lines,
 * and each type keeps 25 slots with the newest in slot 1. When auto-save is on, raw copies go to
 * "message.raw", and unknown SM or SI headings go to "synop.raw" at firmware 22.
 */
#include "StoreFixture.h"

#include "store/LineAssembly.h"

using Filing = StoreFixture;

TEST(LineAssemblyRules, CutsTheStreamIntoLines)
{
    struct Case
    {
        QByteArray bytes;
        TLines lines;
    };
    // Bytes from 0x80 up are dropped and CR never reaches a line. A zero byte ends the line, and
    // the rest is discarded up to the LF. A tail without an LF is never emitted, and a 300-byte
    // line comes through whole.
    const Case cases[] = {
        {"ZCZC 1\r\nFQEN50 EDZW\r\ntext\x81tail", {"ZCZC 1", "FQEN50 EDZW", "text"}},
        {"a\x80"
         "b\n",
         {"ab"}},
        {QByteArray("ab\0cd\nef\n", 9), {"ab", "ef"}},
        {"\n\n", {"", ""}},
        {"no end", {}},
        {QByteArray(300, 'x') + "\n", {QByteArray(300, 'x')}},
    };
    for (const Case& c : cases) {
        TLines lines;
        LineAssembly assembly;
        for (const char b : c.bytes)
            assembly.Feed(static_cast<quint8>(b), lines);
        EXPECT_EQ(lines, c.lines) << c.bytes.toStdString();
    }
}

TEST_F(Filing, TypeFromLineTwoOnly)
{
    EXPECT_EQ(File(Message("1", "SXMM41 EDZW 161200")), 15);
    // An FQEN50 on line three does not count. With no known heading on line two, the message files
    // under type 20.
    EXPECT_EQ(File({"2", "nothing known here", "FQEN50 later in the text"}), 20);
    EXPECT_EQ(store->FilledSlotCount(15), 1);
    EXPECT_EQ(store->FilledSlotCount(20), 1);
}

TEST_F(Filing, LineCountRule)
{
    // Fewer than three lines is refused with -1, and the empty message is refused the same way.
    EXPECT_EQ(File({"1", "FQEN50"}), -1);
    EXPECT_EQ(File({}), -1);
    EXPECT_EQ(File({"1", "FQEN50", "x"}), 4);
}

TEST_F(Filing, DuplicatesCompareTheFirstTenLines)
{
    TLines long1 = Message("1", "FQEN50", 14);
    ASSERT_EQ(File(long1), 4);
    for (int i = 2; i <= 7; ++i)
        ASSERT_EQ(File(Message(QByteArray::number(i), "FQEN50", 5)), 4);
    // long1 now sits in slot 7; differing only after line 10 it is a repeat.
    TLines again = long1;
    again[12] = "changed after line ten";
    const TLines slot7 = store->Messages[4][7];
    // A refused repeat moves nothing, so slot 1 still holds message "7".
    EXPECT_EQ(File(again), -1);
    EXPECT_EQ(store->Messages[4][7], slot7);
    EXPECT_EQ(store->Messages[4][1].first(), "7");

    // A three-line message already stored makes every longer one starting the same a repeat.
    ASSERT_EQ(File({"x", "FQEN51", "y"}), 5);
    // Only as many lines as the shorter message has are compared, three here. A longer message
    // that starts the same is therefore a repeat.
    EXPECT_EQ(File({"x", "FQEN51", "y", "more", "lines"}), -1);
    // Letter case counts.
    EXPECT_EQ(File({"X", "FQEN51", "y"}), 5);
}

TEST_F(Filing, TwentySixthMessagePushesTheOldestOut)
{
    // Twenty-six messages go into 25 slots. The newest sits in slot 1 and "msg 1" falls out.
    for (int i = 1; i <= 26; ++i)
        ASSERT_EQ(File(Message("msg " + QByteArray::number(i), "WODL45")), 16);
    ActiveSlotCount = 25;
    EXPECT_EQ(store->FilledSlotCount(16), 25);
    EXPECT_EQ(store->Messages[16][1].first(), "msg 26");
    EXPECT_EQ(store->Messages[16][25].first(), "msg 2");
}

TEST_F(Filing, RawCopiesWithAutoSave)
{
    bool autoSave = true;
    store->AutoSaveSetting = [&] { return autoSave; };
    ASSERT_EQ(File({"1", " FQEN50 EDZW 161200 ", "text"}), 4);
    // The file is named after line two with its blanks trimmed, plus ".txt". The lines inside keep
    // their blanks and are joined with CRLF.
    EXPECT_EQ(data.Read("message.raw/FQEN50 EDZW 161200.txt"), "1\r\n FQEN50 EDZW 161200 \r\ntext\r\n");

    // A "/" in the name: no file, filed all the same.
    EXPECT_EQ(File({"2", "FQEN50/EDZW", "text"}), 4);
    EXPECT_FALSE(data.Exists("message.raw/FQEN50"));

    // A refused repeat still overwrites its raw copy.
    data.Write("message.raw/FQEN50 EDZW 161200.txt", "old");
    // The repeat is refused, but the raw copy is written before that check, so "old" is
    // overwritten.
    EXPECT_EQ(File({"1", " FQEN50 EDZW 161200 ", "text"}), -1);
    EXPECT_EQ(data.Read("message.raw/FQEN50 EDZW 161200.txt"), "1\r\n FQEN50 EDZW 161200 \r\ntext\r\n");

    // Off: no folder and no file.
    autoSave = false;
    TempFolder other;
    DataFolder = other.Path();
    EXPECT_EQ(File({"3", "FQEN51 EDZW", "text"}), 5);
    EXPECT_FALSE(other.Exists("message.raw"));
}

TEST_F(Filing, RawShipCopiesNeedFirmware22)
{
    // At firmware 21 an unknown SMDL heading still files under type 20, but no ship copy is made.
    store->FirmwareVersion = 21;
    EXPECT_EQ(File({"1", "SMDL01 EDZW 161200", "BBXX"}), 20);
    EXPECT_FALSE(data.Exists("synop.raw"));

    store->FirmwareVersion = 22;
    EXPECT_EQ(File({"2", "SMDL01 EDZW 161200", "BBXX"}), 20);
    EXPECT_EQ(data.Read("synop.raw/SMDL01 EDZW 161200.txt"), "2\r\nSMDL01 EDZW 161200\r\nBBXX\r\n");
    EXPECT_EQ(File({"3", "SIDL02 EDZW", "x"}), 20);
    EXPECT_TRUE(data.Exists("synop.raw/SIDL02 EDZW.txt"));
    // Unknown headings that are not SM/SI, and known types, give no ship copy.
    EXPECT_EQ(File({"4", "XXDL03 EDZW", "x"}), 20);
    // "SMEN SYNOPS" contains the known heading SYNOPS, so it gets no ship copy even though it
    // starts with SM.
    EXPECT_EQ(File({"5", "SMEN SYNOPS", "x"}), 20);
    EXPECT_FALSE(data.Exists("synop.raw/XXDL03 EDZW.txt"));
    EXPECT_FALSE(data.Exists("synop.raw/SMEN SYNOPS.txt"));
}

TEST_F(Filing, UnwritableDataFolderStillFiles)
{
    store->AutoSaveSetting = [] { return true; };
    store->FirmwareVersion = 22;
    // A file named "blocker" stands where a folder is needed, so no copy can be written. Filing
    // still returns the type.
    data.Write("blocker", "x");
    DataFolder = data.FilePath("blocker") + "/";
    EXPECT_EQ(File({"1", "FQEN50 EDZW", "x"}), 4);
    EXPECT_EQ(File({"1", "SMDL01 EDZW", "x"}), 20);
}
