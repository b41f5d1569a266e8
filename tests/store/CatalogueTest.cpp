/*
 * Tests the store's type catalogue and its bookkeeping. They cover the fresh defaults and how a
 * heading maps to a type. They cover slot counting capped by the global ActiveSlotCount, clearing,
 * and the new-message flags together with the newest first line per type. They also cover type
 * names read through the Localize table and the check for raw file names.
 */
#include "StoreFixture.h"

#include "support/TestFolders.h"
#include "translation/Localize.h"

using Catalogue = StoreFixture;

TEST_F(Catalogue, FreshStore)
{
    for (int t = 1; t <= kTypeCount; ++t) {
        for (int s = 1; s <= kSlotCount; ++s)
            EXPECT_TRUE(store->Messages[t][s].isEmpty());
        EXPECT_FALSE(NewMessageFlags[t]);
        EXPECT_TRUE(store->NewestFirstLines[t].isEmpty());
    }
    // These are the defaults a fresh store must start with. Three active slots means
    // FilledSlotCount looks at slots 1 to 3 only.
    EXPECT_EQ(store->BatteryKind, 1);
    EXPECT_EQ(store->BatteryValue, 160);
    EXPECT_EQ(store->FirmwareVersion, 0);
    EXPECT_EQ(store->PowerState, 0);
    EXPECT_EQ(ActiveSlotCount, 3);
    EXPECT_NE(store->MemoryImage, nullptr);
}

TEST_F(Catalogue, TypeOfHeading)
{
    struct Case
    {
        QByteArray text;
        int type;
    };
    // The heading may appear anywhere in the text and must match in case. When both FQEN50 and
    // SYNOPS appear, FQEN50 wins whichever comes first. SMDL01 is not in the catalogue, so it
    // gives -1.
    const Case cases[] = {
        {"WWXX60", 17},
        {"ZCZC 123 WWXX60 EDZW 161200", 17},
        {"xxWWXX60", 17},
        {"FQEN50 SYNOPS", 4},
        {"SYNOPS FQEN50", 4},
        {"fqen50 EDZW", -1},
        {"", -1},
        {"FEBQ52", 1},
        {"SYNOPS", 20},
        {"SMDL01 EDZW", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TWetterData::TypeOfHeading(c.text), c.type) << c.text.toStdString();
}

TEST_F(Catalogue, FilledSlotCountFollowsActiveSlotCount)
{
    for (int s = 1; s <= 8; ++s)
        store->Messages[5][s] = Message("n" + QByteArray::number(s), "FQEN51");
    // Eight slots are filled but only three are active. Type numbers outside 1 to kTypeCount count
    // as zero.
    EXPECT_EQ(store->FilledSlotCount(5), 3);
    ActiveSlotCount = 25;
    EXPECT_EQ(store->FilledSlotCount(5), 8);
    EXPECT_EQ(store->FilledSlotCount(0), 0);
    EXPECT_EQ(store->FilledSlotCount(21), 0);
    EXPECT_EQ(store->FilledSlotCount(6), 0);
}

TEST_F(Catalogue, ClearAllMessagesLeavesBookkeeping)
{
    store->Messages[4][1] = Message("one", "FQEN50");
    // Slot 25 is the last slot, so clearing must reach the end of every type.
    store->Messages[20][25] = Message("two", "XX");
    store->UpdateNewFlags();
    store->CurrentMessage = {"keep"};
    // Clearing empties the slots only. The flags, the newest first lines and CurrentMessage stay,
    // and ResetNewFlags clears the flag and line, which were recorded from the slots before
    // clearing.
    store->ClearAllMessages();
    EXPECT_EQ(store->FilledSlotCount(4), 0);
    EXPECT_TRUE(store->Messages[20][25].isEmpty());
    EXPECT_TRUE(NewMessageFlags[4]);
    EXPECT_EQ(store->NewestFirstLines[4], "one");
    EXPECT_EQ(store->CurrentMessage, TLines{"keep"});
    store->ResetNewFlags();
    EXPECT_FALSE(NewMessageFlags[4]);
    EXPECT_TRUE(store->NewestFirstLines[4].isEmpty());
}

TEST_F(Catalogue, UnreadBookkeeping)
{
    store->ResetNewFlags();
    for (int t = 1; t <= kTypeCount; ++t) {
        EXPECT_FALSE(NewMessageFlags[t]);
        EXPECT_TRUE(store->NewestFirstLines[t].isEmpty());
    }

    // Blanks around the first line are trimmed before it is stored as the newest.
    store->Messages[4][1] = Message("  0815 \t", "FQEN50");
    store->UpdateNewFlags();
    EXPECT_TRUE(NewMessageFlags[4]);
    EXPECT_EQ(store->NewestFirstLines[4], "0815");

    // Seen, then the same first line again apart from trailing blanks.
    NewMessageFlags[4] = false;
    // The comparison ignores trailing blanks, so this message is not new.
    store->Messages[4][1] = Message("0815   ", "FQEN50");
    store->UpdateNewFlags();
    EXPECT_FALSE(NewMessageFlags[4]);

    // A flag stays set when nothing new comes; a second update sets nothing.
    store->Messages[7][1] = Message("0816", "FQEW57");
    store->UpdateNewFlags();
    EXPECT_TRUE(NewMessageFlags[7]);
    store->UpdateNewFlags();
    EXPECT_TRUE(NewMessageFlags[7]);
    int flagged = 0;
    for (int t = 1; t <= kTypeCount; ++t)
        flagged += NewMessageFlags[t];
    EXPECT_EQ(flagged, 1);

    // The flag is cleared but the newest line stays "0816", because slot 1 still holds that
    // message. After ClearAllMessages the same call left it empty.
    store->ResetNewFlags();
    EXPECT_FALSE(NewMessageFlags[7]);
    EXPECT_EQ(store->NewestFirstLines[7], "0816");
}

TEST_F(Catalogue, TypeNamesAndList)
{
    TempFolder program;
    TempSettings settings;
    // The lower-case key "wettertyp.07" is still found. A type with no entry gets an empty name.
    program.Write("English.trf",
                  "Wettertyp.01=Sea areas\nWettertyp.20=Other bulletins\nwettertyp.07=Baltic\n");
    TLocalize table(program.Path());
    Localize = &table;
    store->LoadTypeNames();
    Localize = nullptr;
    EXPECT_EQ(TypeNames[1], "Sea areas");
    EXPECT_EQ(TypeNames[7], "Baltic");
    EXPECT_EQ(TypeNames[2], "");
    EXPECT_EQ(TypeNames[20], "Other bulletins");

    QStringList list{"old", "lines"};
    // The old contents are replaced by one name for each type, in type order.
    store->FillTypeList(list);
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list[0], "Sea areas");
    EXPECT_EQ(list[19], "Other bulletins");
}

TEST(RawFileName, Characters)
{
    // Letters, digits, blanks and dots pass. An empty name, a slash, a backslash, a non-ASCII byte
    // or an underscore is refused.
    EXPECT_TRUE(IsRawFileName("FQEN50 EDZW 161200.txt"));
    EXPECT_FALSE(IsRawFileName(""));
    EXPECT_FALSE(IsRawFileName("FQEN50/EDZW.txt"));
    EXPECT_FALSE(IsRawFileName("..\\x.txt"));
    EXPECT_FALSE(IsRawFileName("SM\xE4.txt"));
    EXPECT_FALSE(IsRawFileName("a_b.txt"));
}
