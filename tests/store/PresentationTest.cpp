/*
 * Tests how the store shows one message type as a single list of lines. The checks are newest
 * first, a separator between messages, only active slots, a notice for an empty type, and nothing
 * at all for types outside 1..20. SetUp installs a translation table through the global Localize,
 * because the store reads the notice text from it.
 */
#include "StoreFixture.h"

#include "support/TestFolders.h"
#include "translation/Localize.h"

namespace {
// A blank line, 64 asterisks and a blank line, placed between neighbouring messages.
const TLines kSeparator{" ", QByteArray(64, '*'), " "};

// Builds the expected view: the messages in the given order with kSeparator between neighbours,
// never before the first or after the last; three 3-line messages give 3+3+3+3+3 = 15 lines.
TLines Joined(std::initializer_list<TLines> messages)
{
    TLines all;
    bool first = true;
    for (const TLines& m : messages) {
        if (!first)
            all.append(kSeparator);
        all.append(m);
        first = false;
    }
    return all;
}
} // namespace

class Presentation : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        program.Write("English.trf", "TWetterData.NoValidMessages=No messages.\n");
        table = std::make_unique<TLocalize>(program.Path());
        Localize = table.get();
    }
    TempFolder program;
    TempSettings settings;
    std::unique_ptr<TLocalize> table;
};

TEST_F(Presentation, NewestFirstWithSeparators)
{
    const TLines m1{"1", "FQEN50", "a"}, m2{"2", "FQEN50", "b"}, m3{"3", "FQEN50", "c"};
    File(m1);
    File(m2);
    File(m3);
    // Set so the test can check that reading a type clears its new-message flag.
    NewMessageFlags[4] = true;
    // The "old" line is gone afterwards: with messages present the view is replaced, not appended
    // to.
    TLines view{"old"};
    store->GetMessageText(4, view);
    EXPECT_EQ(view, Joined({m3, m2, m1}));
    EXPECT_FALSE(NewMessageFlags[4]);
    EXPECT_TRUE(store->CurrentMessage.isEmpty());

    // Raising the active slot count changes nothing while only three slots are filled.
    ActiveSlotCount = 25;
    store->GetMessageText(4, view);
    EXPECT_EQ(view, Joined({m3, m2, m1}));
}

TEST_F(Presentation, OnlyActiveSlotsShow)
{
    for (int i = 1; i <= 8; ++i)
        File({QByteArray::number(i), "FQEN51", "x"});
    TLines view;
    store->GetMessageText(5, view);
    // Eight messages of one type, but with ActiveSlotCount at its start value only the three
    // newest show.
    EXPECT_EQ(view, Joined({{"8", "FQEN51", "x"}, {"7", "FQEN51", "x"}, {"6", "FQEN51", "x"}}));

    File({"single", "FQEN55", "x"});
    store->GetMessageText(6, view);
    // A type holding one message shows it alone, with no separator.
    EXPECT_EQ(view, (TLines{"single", "FQEN55", "x"}));
}

TEST_F(Presentation, EmptyTypeAppendsNotice)
{
    NewMessageFlags[9] = true;
    TLines view{"kept"};
    store->GetMessageText(9, view);
    // With nothing filed, the view keeps what it held and gains the notice.
    EXPECT_EQ(view, (TLines{"kept", "No messages."}));
    EXPECT_FALSE(NewMessageFlags[9]);
}

TEST_F(Presentation, OutOfRangeTypeChangesNothing)
{
    NewMessageFlags[1] = true;
    NewMessageFlags[20] = true;
    // 0, 21 and -1 lie outside 1..20; the flags at the edges 1 and 20 stay set, so such a call
    // touches no neighbour.
    for (int type : {0, 21, -1}) {
        TLines view{"kept"};
        store->GetMessageText(type, view);
        EXPECT_EQ(view, TLines{"kept"});
    }
    EXPECT_TRUE(NewMessageFlags[1]);
    EXPECT_TRUE(NewMessageFlags[20]);
}
