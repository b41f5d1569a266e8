/*
 * Tests the place list and the matching of names against it. Each place needs an English label and
 * a position inside a box around German waters, no spelling may repeat, and FindPlace must return
 * the very entry held by Gazetteer(). MatchPlace accepts names and aliases exactly and accepts
 * one-edit garbles only for spellings of eight letters or more, marking those as doubtful. The
 * last test checks that every two spellings lie at least three edits apart, so a one-edit garble
 * can point to only one place.
 */
#include "bulletins/Gazetteer.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace bulletins;

TEST(Gazetteer, EveryPlaceHasAnIdALabelAndAPositionInGermanWaters)
{
    QSet<QByteArray> spellings;
    for (const Place& place : Gazetteer()) {
        EXPECT_FALSE(place.English.isEmpty()) << place.Id.constData();
        EXPECT_TRUE(place.Latitude > 51 && place.Latitude < 59) << place.Id.constData();
        EXPECT_TRUE(place.Longitude > 1 && place.Longitude < 22) << place.Id.constData();
        EXPECT_FALSE(spellings.contains(place.Id));
        spellings.insert(place.Id);
        for (const QByteArray& alias : place.Aliases) {
            EXPECT_FALSE(spellings.contains(alias));
            spellings.insert(alias);
        }
        // Address equality: FindPlace returns the entry inside the list that Gazetteer() yields,
        // not a copy.
        EXPECT_EQ(FindPlace(place.Id), &place);
    }
    EXPECT_EQ(Gazetteer().size(), 17);
    EXPECT_EQ(FindPlace("NOWHERE"), nullptr);
}

TEST(Gazetteer, NamesAliasesAndTheDoubtRule)
{
    const struct
    {
        const char* name;
        PlaceKinds kinds;
        const char* id; // "" for no match
        bool doubt;
    } cases[] = {
        {"GERMAN BIGHT", kAnyPlace, "GERMAN BIGHT", false},
        {"DEUTSCHE BUCHT", kAnyPlace, "GERMAN BIGHT", false},
        {"SUEDLICHE OSTSEE", kAnyPlace, "SOUTHERN BALTIC", false},
        {"SEEGEBIET HELGOLAND", kAnyPlace, "HELGOLAND", false},
        {"OESTLICH RUEGEN", kAnyPlace, "BODDENGEWAESSER OST UND OESTLICH RUEGEN", false},
        {"GERMAN BIHGT", kAnyPlace, "", false},            // a transposition is two edits
        {"GERMAN BIGHX", kAnyPlace, "GERMAN BIGHT", true}, // one substitution
        {"GERMAN BGHT", kAnyPlace, "GERMAN BIGHT", true},  // one deletion
        {"ELBMUENDUNGG", kAnyPlace, "ELBMUENDUNG", true},  // one insertion
        {"HELGOLANT", kAnyPlace, "HELGOLAND", true},
        {"FISHER", kAnyPlace, "", false},          // under 8 letters: exact only
        {"KATTEGAD", kAnyPlace, "KATTEGAT", true}, // 8 letters
        {"GERMAN BIGHT", KindBit(PlaceKind::BalticSection), "", false},
        {"", kAnyPlace, "", false},
    };
    for (const auto& c : cases) {
        // An empty expected id stands for no match, so a null Where is compared as an empty id.
        const NameMatch match = MatchPlace(c.name, c.kinds);
        EXPECT_EQ(match.Where ? match.Where->Id : QByteArray(), QByteArray(c.id)) << c.name;
        EXPECT_EQ(match.Doubt, c.doubt) << c.name;
    }
    // Spelling is the spelling that matched: the alias as written, or the corrected name when the
    // input was a garble.
    EXPECT_EQ(MatchPlace("DEUTSCHE BUCHT").Spelling, "DEUTSCHE BUCHT");
    EXPECT_EQ(MatchPlace("GERMAN BIGHX").Spelling, "GERMAN BIGHT");
}

TEST(Gazetteer, NamesLieFarEnoughApartForTheDoubtRule)
{
    // The third argument is a bound past which counting stops. Both "ABCDEFXX" (two edits) and "A"
    // against "ABCDEFGH" (seven edits) return 2 with bound 1, so any result above the bound means
    // only "more than the bound".
    EXPECT_EQ(EditDistance("SUEDLICHE OSTSEE", "SUEDLICHE OSTSEX", 1), 1);
    EXPECT_EQ(EditDistance("ABCDEFGH", "ABCDEFGH", 1), 0);
    EXPECT_EQ(EditDistance("ABCDEFGH", "ABCDEFXX", 1), 2);
    EXPECT_EQ(EditDistance("A", "ABCDEFGH", 1), 2);
    // A garble one edit from a name is one edit from no other: every two
    // spellings differ by three edits or more.
    QList<QByteArray> spellings;
    for (const Place& place : Gazetteer())
        spellings << place.Id << place.Aliases;
    for (const QByteArray& a : spellings) {
        for (const QByteArray& b : spellings) {
            if (a != b) {
                // With bound 2, a result above 2 means three edits or more.
                EXPECT_GT(EditDistance(a, b, 2), 2) << a.constData() << " / " << b.constData();
            }
        }
    }
}
