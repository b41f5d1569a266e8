/*
 * Tests the ship-report decoder TSynop. FindReport cuts one report out of a bulletin around a
 * caret and gives the 1-based positions of its first byte and of its closing sign. Decode splits
 * the report into groups and fills Lines, Status, WindUnit and the position fields. Every label
 * and code text comes from a language table loaded from a .srf file. The fixture writes a table
 * whose texts equal their keys, so expected lines name the key the decoder chose. Decimal points
 * follow the separator set with SetDecimalSeparatorForTests, and later tests use the shipped
 * language files and a corpus of real reports.
 */
#include "synop/Synop.h"
#include "platform/LocaleFacts.h"
#include "support/Corpus.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

namespace {
// Label and fixed-word keys that are looked up whole, without a code figure appended. EchoTable
// writes each of them, and the coverage test below demands each of them from every shipped
// language.
const char* const kLabelKeys[] = {
    "SEC0GRP1HDR",  "SEC0GRP2DAY",  "SEC0GRP2TIME", "SEC0GRP34POSITION", "SEC1GRPAHDR1", "SEC1GRPAHDR2",
    "SEC1GRPAHDR3", "SEC1GRPAHDR4", "SEC1GRPBHDR1", "SEC1GRPBHDR2",      "SEC1GRPBHDR3", "SEC1GRP1HDR1",
    "SEC1GRP2HDR1", "SEC1GRP2HDR2", "SEC1GRP3HDR1", "SEC1GRP4HDR1",      "SEC1GRP5HDR1", "SEC1GRP6HDR1",
    "SEC1GRP6HDR2", "SEC1GRP7HDR1", "SEC1GRP7HDR2", "SEC1GRP7HDR3",      "SEC1GRP8HDR1", "SEC1GRP8HDR2",
    "SEC1GRP8HDR3", "SEC1GRP8HDR4", "SEC1GRP9HDR1", "SEC2GRPAHDR1",      "SEC2GRPAHDR2", "SEC2GRP0HDR1",
    "UNKNOWN",      "MISSING",      "SEC0GRPNIL",   "TENTHMISSING"};

// Every key's text is its own name, so an expected line reads like the
// decoder's recipe: "SEC1GRPBHDR1: SEC1GRPBN8".
QByteArray EchoTable()
{
    // Code tables keyed by one figure. Each prefix gets the ten digits plus '/', so "SEC1GRPBN"
    // yields SEC1GRPBN0 through SEC1GRPBN9 and SEC1GRPBN/.
    const char* oneFigure[] = {"SEC0GRP2IW", "SEC1GRPAIR", "SEC1GRPAIX", "SEC1GRPAH", "SEC1GRPBN",
                               "SEC1GRP5A",  "SEC1GRP6T",  "SEC1GRP7W",  "SEC1GRP8N", "SEC1GRP8CL",
                               "SEC1GRP8CM", "SEC1GRP8CH", "SEC2GRPAD",  "SEC2GRPAV", "SEC1GRP7WA"};
    QByteArray table;
    // Writes one "key=key" line with a CR LF ending, the format LoadTexts reads.
    auto add = [&table](const QByteArray& key) { table += key + '=' + key + "\r\n"; };
    for (const char* key : kLabelKeys)
        add(key);
    for (const char* prefix : oneFigure) {
        for (const char figure : QByteArray("0123456789/"))
            add(prefix + QByteArray(1, figure));
    }
    // Two-figure codes always take two digits: rightJustified turns 7 into "07", so the key is
    // SEC1GRP7WW07 and not SEC1GRP7WW7.
    for (int code = 0; code < 100; ++code) {
        const QByteArray figures = QByteArray::number(code).rightJustified(2, '0');
        add("SEC1GRP7WW" + figures);
        add("SEC1GRP7WAWA" + figures);
        add("SEC1GRPAVV" + figures);
    }
    // The wind direction only reaches the table for 00 and 99; other dd values print as degrees,
    // such as 23 giving 230 in the example.
    add("SEC1GRPBDD00");
    add("SEC1GRPBDD99");
    add("SEC1GRP7WW//");
    // Precipitation amounts from 989 upward are table keys, and 988 and below print as
    // millimetres, as the section-one cases show.
    for (int code = 989; code <= 999; ++code)
        add("SEC1GRP6RRR" + QByteArray::number(code));
    return table;
}

// Expected output is written as one string with '|' between lines. The empty string maps to an
// empty list, because splitting an empty QByteArray gives one empty element, which would not match
// a decoder that produced no lines.
QList<QByteArray> Split(const QByteArray& lines)
{
    return lines.isEmpty() ? QList<QByteArray>() : lines.split('|');
}

// Gives each test its own temporary program folder with an echo table named english.srf, and a
// TSynop built on that folder, so the decoder loads the echo texts when it is created.
class SynopTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The expected lines use a point, so the separator is fixed before any decoding; a test
        // that wants another separator sets it again afterwards.
        SetDecimalSeparatorForTests(QStringLiteral("."));
        // The table has to exist before the TSynop below is built, because that TSynop loads its
        // texts from the folder.
        program.Write("english.srf", EchoTable());
        synop = std::make_unique<TSynop>(program.Path());
    }

    // Decode replaces Lines on each call, so the returned copy holds only this report's lines.
    QList<QByteArray> DecodeLines(const QByteArray& report)
    {
        synop->Decode(report);
        return synop->Lines;
    }
    // Lines that the given groups add after a full section 0 and the two
    // leading groups of section 1 (eleven lines).
    QList<QByteArray> AfterWind(const QByteArray& groups)
    {
        // A fixed prefix yields eleven lines. Section 0 gives four: call sign, day and time,
        // position, and a dashed line. Group "11596" gives four indicator lines, and "82312" gives
        // three wind lines. mid(11) keeps only what the groups under test add.
        synop->Decode("SHIP 15124 99543 10072 11596 82312 " + groups);
        return synop->Lines.mid(11);
    }

    TempFolder program;
    std::unique_ptr<TSynop> synop;
};

// Bulletin heading, a CR LF line break inside the report, and "=" as its end. In the caret tests,
// positions from 2 up to the size of this text all lie in or after the report.
const QByteArray kBulletin = "BBXX\r\n"
                             "SHIP 15124 99543 10072 11596 82312 10123 20087 30190 40198 52015\r\n"
                             "60012 70222 84562 91150 22254 00115 =";

// The decoded example bulletin, one entry per line. "15124" gives day 15, hour 12 and wind unit 4.
// "10072" gives quadrant 1 (north and east) and a longitude of 7.2. "82312" gives cloud cover 8, a
// direction of 23 times ten degrees, and a speed of 12.
const QList<QByteArray> kExampleLines = {
    "SEC0GRP1HDR: SHIP",
    "SEC0GRP2DAY: 15, SEC0GRP2TIME: 12:00 UTC",
    "SEC0GRP34POSITION: N54.3\xB0 E7.2\xB0",
    "---------------------------------------",
    "SEC1GRPAHDR1: SEC1GRPAIR1",
    "SEC1GRPAHDR2: SEC1GRPAIX1",
    "SEC1GRPAHDR3: SEC1GRPAH5",
    "SEC1GRPAHDR4: SEC1GRPAVV96",
    "SEC1GRPBHDR1: SEC1GRPBN8",
    "SEC1GRPBHDR2: 230\xB0",
    "SEC1GRPBHDR3: 12 SEC0GRP2IW4",
    "SEC1GRP1HDR1: 12.3 \xB0"
    "C",
    "SEC1GRP2HDR1: 8.7 \xB0"
    "C",
    "SEC1GRP3HDR1: 1019.0 hPa",
    "SEC1GRP4HDR1: 1019.8 hPa",
    "SEC1GRP5HDR1: 1.5 hPa, SEC1GRP5A2",
    "SEC1GRP6HDR1: 1 mm SEC1GRP6HDR2 SEC1GRP6T2",
    "SEC1GRP7HDR1: SEC1GRP7WW02",
    "SEC1GRP7HDR2: SEC1GRP7W2",
    "SEC1GRP7HDR3: SEC1GRP7W2",
    "SEC1GRP8HDR1: SEC1GRP8N4",
    "SEC1GRP8HDR2: SEC1GRP8CL5",
    "SEC1GRP8HDR3: SEC1GRP8CM6",
    "SEC1GRP8HDR4: SEC1GRP8CH2",
    "SEC1GRP9HDR1: 11:50 UTC",
    "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5",
    "SEC2GRP0HDR1: 11.5 \xB0"
    "C",
};
} // namespace

// Every caret from inside the first byte of SHIP to the final "=" must find the same report with
// the same bounds.
TEST_F(SynopTest, ExampleBulletinFromEveryCaret)
{
    // Positions are 1-based: indexOf gives the 0-based offset of SHIP, so adding one gives
    // FindReport's start. last is the size, which is the 1-based position of the closing "=".
    const int first = kBulletin.indexOf("SHIP") + 1;
    const int last = kBulletin.size();
    // A caret of 0 or 1 falls in front of the report; FindReportCases checks those values.
    for (int caret = 2; caret <= last; ++caret) {
        QByteArray report;
        int start = 0;
        int end = 0;
        synop->FindReport(kBulletin, caret, report, start, end);
        ASSERT_EQ(start, first) << caret;
        ASSERT_EQ(end, last) << caret;
        // Each separator becomes one blank, the line break two.
        ASSERT_EQ(report, "SHIP 15124 99543 10072 11596 82312 10123 20087 30190 40198 52015  "
                          "60012 70222 84562 91150 22254 00115")
            << caret;
    }
    QByteArray report;
    int start = 0;
    int end = 0;
    // Decodes from the caret at the very end, which the loop above showed still selects the whole
    // report.
    synop->FindReport(kBulletin, last, report, start, end);
    EXPECT_EQ(DecodeLines(report), kExampleLines);
    // WindUnit keeps the code text of the wind-unit figure iw, here 4 from "15124", and the wind
    // speed line appends it.
    EXPECT_EQ(synop->WindUnit, "SEC0GRP2IW4");
    EXPECT_EQ(synop->Status, 0);
    EXPECT_EQ(synop->LatHemisphere, 'N');
    EXPECT_DOUBLE_EQ(synop->Latitude, 54.3);
    EXPECT_EQ(synop->LonHemisphere, 'E');
    EXPECT_DOUBLE_EQ(synop->Longitude, 7.2);
}

TEST_F(SynopTest, FindReportCases)
{
    // Each case lists the text, the caret, and the expected report, start and end. A start or end
    // of -1 means no bound was found, and an empty report means no report was returned.
    struct Case
    {
        const char* name;
        QByteArray text;
        int caret;
        QByteArray report; // empty: none found
        int start;
        int end;
    };
    // Two reports closed by "=" and followed by a line that is not a report. "BBXX\r\n" is six
    // bytes, so AAAA starts at position 7 and its "=" sits at position 17.
    const QByteArray two = "BBXX\r\nAAAA 11111=\r\nBBBB 22222 =\r\nNNNN";
    // Neither line of this text carries an "=" between the reports, so the end of the first report
    // has to come from the start of the line that holds the second.
    const QByteArray lost = "BBXX\r\nAAAA 15121 99543 10072 41\r\nBBBB 15121 99544 10072 42=";
    // Among these cases, a caret at 1 or below, or one inside a line above BBXX, finds nothing.
    // Where a report is opened but never closed, start is set and end stays -1. Lower-case letters
    // and bytes above 127 act as separators.
    const Case cases[] = {
        {"caret in front of BBXX", kBulletin, 0, "", -1, -1},
        {"caret behind first B", kBulletin, 1, "", -1, -1},
        {"heading line above", "SMVX01 EGRR\r\n" + kBulletin, 5, "", -1, -1},
        {"second report", two, int(two.indexOf("BBBB")) + 3, "BBBB 22222", 20, 31},
        {"first report", two, 8, "AAAA 11111", 7, 17},
        {"caret behind closing =", two, 17, "AAAA 11111", 7, 17},
        {"no blank after =", "BBXX AAAA 1=BBBB 2=", 12, "AAAA 1", 6, 12},
        {"not closed before end", "BBXX AAAA 11111", 8, "", 6, -1},
        {"not closed before next BBXX", "BBXX AAAA 1 BBXX BBBB 2=", 8, "", 6, -1},
        {"; closes like =", "BBXX AAAA 1;BBBB 2;", 12, "AAAA 1", 6, 12},
        {"lost = ends at the next report's line, first", lost, 8, "AAAA 15121 99543 10072 41", 7, 33},
        {"lost = ends at the next report's line, second", lost, 40, "BBBB 15121 99544 10072 42", 34, 59},
        {"a line of groups is no next report", "BBXX\nAAAA 15121\n99543 10072 41=", 8,
         "AAAA 15121 99543 10072 41", 6, 31},
        {"only separators", "BBXX \r\n, . =", 6, "", 13, 12},
        {"small letters split groups", "BBXX 12a34 x=", 6, "12 34", 6, 13},
        {"high bytes are separators", "BBXX \xB0S1\xE4S2\t=", 6, "S1 S2", 7, 13},
        {"caret far beyond the end", kBulletin, 100000, "", int(kBulletin.size()) + 1, -1},
        {"negative caret", kBulletin, -5, "", -1, -1},
    };
    // Each case starts from outputs that hold values of their own ("stale", 999), which proves
    // that FindReport overwrites all three outputs in every case.
    for (const Case& c : cases) {
        QByteArray report = "stale";
        int start = 999;
        int end = 999;
        synop->FindReport(c.text, c.caret, report, start, end);
        EXPECT_EQ(report, c.report) << c.name;
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }

    QByteArray report = "stale";
    int start = 999;
    int end = 999;
    // On empty text FindReport leaves every output untouched, unlike the non-empty cases above.
    synop->FindReport(QByteArray(), 3, report, start, end);
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(start, 999);
    EXPECT_EQ(end, 999);
}

TEST_F(SynopTest, SectionZero)
{
    struct Case
    {
        QByteArray report;
        QByteArray lines; // '|' between lines
    };
    // Call-sign and day/time lines, ending in '|' so that each case can append the lines that
    // follow them.
    const QByteArray head = "SEC0GRP1HDR: SHIP|SEC0GRP2DAY: 15, SEC0GRP2TIME: 12:00 UTC|";
    const QByteArray indicators = "SEC1GRPAHDR1: SEC1GRPAIR1|SEC1GRPAHDR2: SEC1GRPAIX1|SEC1GRPAHDR3: "
                                  "SEC1GRPAH5|SEC1GRPAHDR4: SEC1GRPAVV96";
    // The dashed line closes section 0 whenever a position was decoded; the cases without a
    // position have no such line.
    const QByteArray dashes(39, '-');
    // The quadrant figure picks the hemispheres: 1 gives N and E, 7 gives N and W, 3 gives S and
    // E, 5 gives S and W, and 2 gives '?' for both. Groups that are missing ("/////") or absent
    // skip the position and its dashes. A report opening with "333" yields no lines at all.
    const Case cases[] = {
        {"SHIP 15124 99543 10072", head + "SEC0GRP34POSITION: N54.3\xB0 E7.2\xB0|" + dashes},
        {"SHIP 15124 99012 71805", head + "SEC0GRP34POSITION: N1.2\xB0 W180.5\xB0|" + dashes},
        {"SHIP 15124 99543 30072", head + "SEC0GRP34POSITION: S54.3\xB0 E7.2\xB0|" + dashes},
        {"SHIP 15124 99543 50072", head + "SEC0GRP34POSITION: S54.3\xB0 W7.2\xB0|" + dashes},
        {"SHIP 15124 99543 20072", head + "SEC0GRP34POSITION: ?54.3\xB0 ?7.2\xB0|" + dashes},
        {"SHIP 15124 99/// ///// 11596", head + indicators},
        {"SHIP 15124 11596", head + indicators},
        {"SHIP 15124 99543", head.chopped(1)},
        {"SHIP 15124 99543 10072 11596",
         head + "SEC0GRP34POSITION: N54.3\xB0 E7.2\xB0|" + dashes + '|' + indicators},
        {"SHIP 151", "SEC0GRP1HDR: SHIP|SEC0GRP2DAY: 15, SEC0GRP2TIME: 1:00 UTC"},
        {"SHIP", "SEC0GRP1HDR: SHIP"},
        {"333 SHIP 15124", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeLines(c.report), Split(c.lines)) << c.report.constData();

    // A report that ends after the 99LaLaLa group, before the quadrant group, leaves Status at 2.
    synop->Decode("SHIP 15124 99543");
    EXPECT_EQ(synop->Status, 2);
    // In "1512" the group ends before the figure iw, so the wind unit falls back on the UNKNOWN
    // text.
    synop->Decode("SHIP 1512");
    EXPECT_EQ(synop->WindUnit, "UNKNOWN"); // iw beyond the group's end
    synop->Decode("SHIP 15124 99543 10072");
    EXPECT_EQ(synop->Status, 0);
}

TEST_F(SynopTest, SectionOneGroups)
{
    struct Case
    {
        QByteArray groups;
        QByteArray lines;
    };
    // Group 1 (air temperature) and group 2 (dew point) read their sign from the second figure, so
    // "11050" gives -5.0. "29" marks relative humidity. Group 4 takes four figures as tenths and
    // adds 1000 hPa below 500: "40198" gives 1019.8, while "45000" stays at 500.0. A missing last
    // figure drops the tenth and appends TENTHMISSING. Groups after "333" or "444" add nothing.
    const Case cases[] = {
        {"10123", "SEC1GRP1HDR1: 12.3 \xB0"
                  "C"},
        {"11050", "SEC1GRP1HDR1: -5.0 \xB0"
                  "C"},
        {"11000", "SEC1GRP1HDR1: 0.0 \xB0"
                  "C"},
        {"10///", "SEC1GRP1HDR1: MISSING"},
        {"10", "SEC1GRP1HDR1: 0.0 \xB0"
               "C"}, // an empty field reads as 0
        {"20087", "SEC1GRP2HDR1: 8.7 \xB0"
                  "C"},
        {"21012", "SEC1GRP2HDR1: -1.2 \xB0"
                  "C"},
        {"29085", "SEC1GRP2HDR2: 85 %"},
        {"29//5", "SEC1GRP2HDR2: MISSING"},
        {"30190", "SEC1GRP3HDR1: 1019.0 hPa"},
        {"40198", "SEC1GRP4HDR1: 1019.8 hPa"},
        {"49987", "SEC1GRP4HDR1: 998.7 hPa"},
        {"4012/", "SEC1GRP4HDR1: 1012 hPa (TENTHMISSING)"}, // one rule for a missing tenth
        {"2020/", "SEC1GRP2HDR1: 20 \xB0"
                  "C (TENTHMISSING)"},
        {"1110/", "SEC1GRP1HDR1: -10 \xB0"
                  "C (TENTHMISSING)"},
        {"45000", "SEC1GRP4HDR1: 500.0 hPa"},
        {"44999", "SEC1GRP4HDR1: 1499.9 hPa"},
        {"4////", "SEC1GRP4HDR1: MISSING"},
        {"52015", "SEC1GRP5HDR1: 1.5 hPa, SEC1GRP5A2"},
        {"57015", "SEC1GRP5HDR1: -1.5 hPa, SEC1GRP5A7"},
        {"54000", "SEC1GRP5HDR1: 0.0 hPa, SEC1GRP5A4"},
        {"58000", "SEC1GRP5HDR1: 0.0 hPa, SEC1GRP5A8"},
        {"5////", "SEC1GRP5HDR1: MISSING"},
        {"60012", "SEC1GRP6HDR1: 1 mm SEC1GRP6HDR2 SEC1GRP6T2"},
        {"69882", "SEC1GRP6HDR1: 988 mm SEC1GRP6HDR2 SEC1GRP6T2"},
        {"69892", "SEC1GRP6HDR1: SEC1GRP6RRR989 SEC1GRP6HDR2 SEC1GRP6T2"},
        {"69902", "SEC1GRP6HDR1: SEC1GRP6RRR990 SEC1GRP6HDR2 SEC1GRP6T2"},
        {"6///2", "SEC1GRP6HDR1: MISSING"},
        {"7////", "SEC1GRP7HDR1: SEC1GRP7WW//|SEC1GRP7HDR2: SEC1GRP7W/|SEC1GRP7HDR3: SEC1GRP7W/"},
        {"7", "SEC1GRP7HDR1: UNKNOWN|SEC1GRP7HDR2: UNKNOWN|SEC1GRP7HDR3: UNKNOWN"},
        {"8/9//", "SEC1GRP8HDR1: SEC1GRP8N/|SEC1GRP8HDR2: SEC1GRP8CL9|SEC1GRP8HDR3: SEC1GRP8CM/"
                  "|SEC1GRP8HDR4: SEC1GRP8CH/"},
        {"91150", "SEC1GRP9HDR1: 11:50 UTC"},
        {"9/1", "SEC1GRP9HDR1: /1: UTC"},
        {"/////", ""},
        {"X1234 ICE", ""},
        {"10123 10123", "SEC1GRP1HDR1: 12.3 \xB0"
                        "C|SEC1GRP1HDR1: 12.3 \xB0"
                        "C"},
        {"333 10123 20087", ""},
        {"444 10123 555 20087", ""},
        // A later group beginning with "222" starts section 2 again, even after "333".
        {"333 10123 22254 00115", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5|SEC2GRP0HDR1: 11.5 \xB0"
                                  "C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterWind(c.groups), Split(c.lines)) << c.groups.constData();
}

TEST_F(SynopTest, IndicatorsAndWind)
{
    struct Case
    {
        QByteArray group;
        QByteArray visibility; // text after the label
    };
    // Visibility VV runs as follows: 01 to 50 are tenths of a kilometre (05 gives 0.5); 56 to 80
    // are VV minus 50 km (56 gives 6); 81 to 88 step by 5 km from 30 (81 gives 35, 88 gives 70).
    // 00, 89 and 99 are table codes. A short group like "1155" reads VV as "5".
    const Case cases[] = {
        {"11505", "0.5 km"},       {"11550", "5.0 km"},       {"11556", "6 km"},
        {"11580", "30 km"},        {"11581", "35 km"},        {"11588", "70 km"},
        {"11553", "53 UNKNOWN"},   {"11500", "SEC1GRPAVV00"}, {"11589", "SEC1GRPAVV89"},
        {"11599", "SEC1GRPAVV99"}, {"115//", "MISSING"},      {"1155", "0.5 km"},
    };
    for (const Case& c : cases) {
        synop->Decode("SHIP 15124 " + c.group);
        // A report of call sign, day/time and the indicator group gives six lines: two from
        // section 0 and four indicator lines, the last of which is visibility.
        ASSERT_EQ(synop->Lines.size(), 6) << c.group.constData();
        EXPECT_EQ(synop->Lines[5], "SEC1GRPAHDR4: " + c.visibility) << c.group.constData();
    }

    struct WindCase
    {
        QByteArray groups;
        QByteArray lines;
    };
    // "00fff" follows a wind speed of 99 and carries the real speed in three figures, so "80099
    // 00125" reports 125. In the last case a "10123" group stands between them, and the "0" group
    // still replaces the last line.
    const WindCase winds[] = {
        {"82312", "SEC1GRPBHDR1: SEC1GRPBN8|SEC1GRPBHDR2: 230\xB0|SEC1GRPBHDR3: 12 SEC0GRP2IW4"},
        {"/////", "SEC1GRPBHDR1: SEC1GRPBN/|SEC1GRPBHDR2: MISSING|SEC1GRPBHDR3: MISSING"},
        {"80099 00125", "SEC1GRPBHDR1: SEC1GRPBN8|SEC1GRPBHDR2: SEC1GRPBDD00|SEC1GRPBHDR3: 125 SEC0GRP2IW4"},
        {"80099 00///", "SEC1GRPBHDR1: SEC1GRPBN8|SEC1GRPBHDR2: SEC1GRPBDD00|SEC1GRPBHDR3: MISSING"},
        // Any later "0" group replaces whatever line came last.
        {"80099 10123 00125",
         "SEC1GRPBHDR1: SEC1GRPBN8|SEC1GRPBHDR2: SEC1GRPBDD00|SEC1GRPBHDR3: 99 SEC0GRP2IW4"
         "|SEC1GRPBHDR3: 125 SEC0GRP2IW4"},
    };
    for (const WindCase& c : winds) {
        // Without a position, section 0 gives two lines and the indicators four, so mid(6) starts
        // at the wind lines.
        synop->Decode("SHIP 15124 11596 " + c.groups);
        EXPECT_EQ(synop->Lines.mid(6), Split(c.lines)) << c.groups.constData();
    }
}

TEST_F(SynopTest, SectionTwo)
{
    struct Case
    {
        QByteArray groups;
        QByteArray lines;
    };
    // "222" begins section 2 with two code figures; when they are absent, both fall back on
    // UNKNOWN. "0" groups give sea temperature, and a group beginning "1", "2" or "3" is not one.
    // After ICE, and after "333", no sea temperature follows.
    const Case cases[] = {
        {"22254", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5"},
        {"222//", "SEC2GRPAHDR2: SEC2GRPAV/, SEC2GRPAHDR1: SEC2GRPAD/"},
        {"222", "SEC2GRPAHDR2: UNKNOWN, SEC2GRPAHDR1: UNKNOWN"},
        {"22254 00115", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5|SEC2GRP0HDR1: 11.5 \xB0"
                        "C"},
        {"22254 01012", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5|SEC2GRP0HDR1: -1.2 \xB0"
                        "C"},
        {"22254 00///", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5|SEC2GRP0HDR1: MISSING"},
        {"22254 20705 31212 ICE 10123", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5"},
        {"22254 00115 00120", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5|SEC2GRP0HDR1: 11.5 \xB0"
                              "C|SEC2GRP0HDR1: 12.0 \xB0"
                              "C"},
        {"22254 333 00115", "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterWind(c.groups), Split(c.lines)) << c.groups.constData();
}

TEST_F(SynopTest, CommaSeparator)
{
    // With a comma separator, every decimal point in a number the decoder formats becomes a comma,
    // in the position and the measured values alike.
    SetDecimalSeparatorForTests(QStringLiteral(","));
    EXPECT_EQ(DecodeLines("SHIP 15124 99543 10072")[2], "SEC0GRP34POSITION: N54,3\xB0 E7,2\xB0");
    EXPECT_EQ(AfterWind("10123 40198 69912 52015"),
              Split("SEC1GRP1HDR1: 12,3 \xB0"
                    "C|SEC1GRP4HDR1: 1019,8 hPa"
                    "|SEC1GRP6HDR1: SEC1GRP6RRR991 SEC1GRP6HDR2 SEC1GRP6T2"
                    "|SEC1GRP5HDR1: 1,5 hPa, SEC1GRP5A2"));
    program.Write("english.srf", "SEC1GRP6RRR991=0.1 mm approx.\r\nSEC1GRPAHDR4=Vis.\r\n");
    synop->LoadTexts("english");
    EXPECT_EQ(AfterWind("69912").value(0), ": 0,1 mm approx,  ???");
    EXPECT_EQ(DecodeLines("SHIP 15124 11505").value(5), "Vis.: 0,5 km");
    // Every point is replaced, not just the first.
    EXPECT_EQ(synop->LocalizeDecimals("a.b.c"), "a,b,c");
}

TEST_F(SynopTest, TextTableRules)
{
    // A separate folder of its own, shadowing the fixture's, so this test's TSynop sees only the
    // file written here.
    TempFolder program;
    // A lone CR and a lone LF both end a line. For a duplicate key that differs only in case, the
    // first line wins. Only the first '=' splits key from text, spaces inside the text stay, and a
    // line with no '=' defines no key.
    program.Write("English.srf", "sec0grp1hdr=small\r\n"
                                 "SEC0GRP1HDR=second\r\n"
                                 "SEC0GRP2DAY=a=b\n"
                                 "SEC0GRP2TIME= spaced \r"
                                 "no equals sign\r\n"
                                 "SEC1GRPBN8=\r\n"
                                 "SEC1GRPBN7=seven\r\n"
                                 "UNKNOWN=unknown\r\n"
                                 "Umlaut\xE4=\xE4\r\n");
    TSynop table(program.Path());
    // Language is reported as "english" even though the file found here is named English.srf.
    EXPECT_EQ(table.Language, "english");
    EXPECT_EQ(table.LookupText("SEC0GRP1HDR"), "small");
    // LookupLabel appends ": " to the text; for an unknown key it gives just ": ".
    EXPECT_EQ(table.LookupLabel("SEC0GRP1HDR"), "small: ");
    EXPECT_EQ(table.LookupText("SEC0GRP2DAY"), "a=b");
    EXPECT_EQ(table.LookupLabel("SEC0GRP2TIME"), " spaced : ");
    EXPECT_EQ(table.LookupText("no equals sign"), "");
    EXPECT_EQ(table.LookupLabel("NOPE"), ": ");
    // An empty code text falls back on the UNKNOWN text, and code keys match ignoring case.
    EXPECT_EQ(table.LookupCode("SEC1GRPBN8"), "unknown");
    EXPECT_EQ(table.LookupCode("sec1grpbn7"), "seven");
    EXPECT_EQ(table.LookupText("UMLAUT\xC4"), "\xE4");
    // Texts holds each of the nine lines, including the one without '='.
    EXPECT_EQ(table.Texts.size(), 9);

    // Without UNKNOWN and MISSING.
    program.Write("Bare.srf", "SEC1GRPBN8=\r\nSEC1GRP1HDR1=Air\r\nUNKNOWN=\r\n");
    table.LoadTexts("Bare");
    EXPECT_EQ(table.Language, "Bare");
    EXPECT_EQ(table.LookupCode("SEC1GRPBN8"), "???");
    EXPECT_EQ(table.LookupCode("SEC1GRPBN7"), "???");
    table.Decode("SHIP 15124 11596 82312 10///");
    EXPECT_EQ(table.Lines.last(), "Air: ");

    // A missing language falls back on English and says so.
    table.LoadTexts("Klingon");
    // An unknown language name, or an empty one, loads the English file again, and Language says
    // so.
    EXPECT_EQ(table.Language, "english");
    EXPECT_EQ(table.LookupText("SEC0GRP1HDR"), "small");
    table.LoadTexts("");
    EXPECT_EQ(table.Language, "english");
    // The lower-case request finds Bare.srf, and Language keeps the spelling that was asked for.
    table.LoadTexts("bare"); // names match ignoring case
    EXPECT_EQ(table.Language, "bare");
    EXPECT_EQ(table.LookupText("SEC1GRP1HDR1"), "Air");

    // With no file at all nothing is loaded and decoding still gives lines.
    TempFolder empty;
    TSynop none(empty.Path());
    EXPECT_TRUE(none.Texts.isEmpty());
    EXPECT_EQ(none.Language, "english");
    none.Decode("SHIP 15124 99543 10072 11596 82312 10///");
    ASSERT_EQ(none.Lines.size(), 12);
    EXPECT_EQ(none.Lines[0], ": SHIP");
    EXPECT_EQ(none.Lines[4], ": ???");
    EXPECT_EQ(none.Lines[10], ": 12 ???");
    EXPECT_EQ(none.Lines[11], ": ");
    none.LoadTexts("Deutsch");
    EXPECT_TRUE(none.Texts.isEmpty());
}

// Builds the complete key list and demands a text for each key from every shipped language file.
TEST_F(SynopTest, ShippedTextFilesCoverEveryKey)
{
    QList<QByteArray> keys(std::begin(kLabelKeys), std::end(kLabelKeys));
    // The code figures that the code tables define.
    const struct
    {
        const char* prefix;
        const char* figures;
    } codes[] = {
        {"SEC0GRP2IW", "0134/"},       {"SEC1GRPAIR", "01234/"},      {"SEC1GRPAIX", "1234567/"},
        {"SEC1GRPAH", "0123456789/"},  {"SEC1GRPBN", "0123456789/"},  {"SEC1GRP5A", "012345678/"},
        {"SEC1GRP6T", "123456789/"},   {"SEC1GRP7W", "0123456789"},   {"SEC1GRP8N", "0123456789/"},
        {"SEC1GRP7WA", "0123456789/"}, {"SEC1GRP8CL", "0123456789/"}, {"SEC1GRP8CM", "0123456789/"},
        {"SEC1GRP8CH", "0123456789/"}, {"SEC2GRPAD", "0123456789"},   {"SEC2GRPAV", "0123456789"},
    };
    // Each figure string lists exactly the figures its code table defines. Some tables have no '/'
    // or lack figures, such as iw, which lacks 2.
    for (const auto& code : codes) {
        for (const char* figure = code.figures; *figure; ++figure)
            keys.append(code.prefix + QByteArray(1, *figure));
    }
    // Present weather ww defines all hundred two-figure codes. VV is limited to 00 and 89 to 99,
    // and RRR to 989 to 999, since other values print as numbers.
    for (int ww = 0; ww < 100; ++ww)
        keys.append("SEC1GRP7WW" + QByteArray::number(ww).rightJustified(2, '0'));
    keys.append("SEC1GRPAVV00");
    for (int vv = 89; vv <= 99; ++vv)
        keys.append("SEC1GRPAVV" + QByteArray::number(vv));
    for (int rrr = 989; rrr <= 999; ++rrr)
        keys.append("SEC1GRP6RRR" + QByteArray::number(rrr));
    // Present weather from an automatic station: the codes its table defines.
    for (const QByteArray& wawa :
         QByteArray("00 01 02 03 04 05 10 11 12 18 20 21 22 23 24 25 26 27 28 29 30 31 "
                    "32 33 34 35 40 41 42 43 44 45 46 47 48 50 51 52 53 54 55 56 57 58 "
                    "60 61 62 63 64 65 66 67 68 70 71 72 73 74 75 76 77 78 80 81 82 83 "
                    "84 85 86 87 89 90 91 92 93 94 95 96 99 //")
             .split(' '))
        keys.append("SEC1GRP7WAWA" + wawa);
    keys.append("SEC1GRPBDD99");

    // Each file must load under its own name; a failed load would fall back on English and fail
    // the Language check.
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        TSynop shipped(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
        shipped.LoadTexts(language);
        ASSERT_EQ(shipped.Language, language);
        for (const QByteArray& key : std::as_const(keys))
            EXPECT_FALSE(shipped.LookupText(key).isEmpty()) << language << ' ' << key.constData();
        // Every line read is either empty or a key=text line.
        for (const QByteArray& line : std::as_const(shipped.Texts))
            EXPECT_TRUE(line.isEmpty() || line.contains('=')) << language << ": " << line.constData();
    }
    // CR LF line ends throughout, so the files read the same on every system.
    for (const char* name : {"English.srf", "Deutsch.srf"}) {
        QFile file(QStringLiteral(NIMBOLO_RUNTIME_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray content = file.readAll();
        // The count of CR LF pairs must equal the count of LF and of CR bytes, so no file holds a
        // lone LF or CR.
        EXPECT_EQ(content.count("\r\n"), content.count('\n')) << name;
        EXPECT_EQ(content.count("\r\n"), content.count('\r')) << name;
    }
}

TEST_F(SynopTest, RealReports)
{
    QFile file(CorpusPath(QStringLiteral("ship-reports.jsonl")));
    // The corpus is optional; without it the test is skipped, not failed.
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << NoCorpusMessage(QStringLiteral("ship-reports.jsonl"));
    TSynop shipped(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    QMap<QString, QList<QByteArray>> decoded;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QString id = entry.value("id").toString();
        // Each corpus entry holds only the report, so a BBXX heading is added. Six bytes of
        // heading put the report's first byte at position 7, and a caret at the end selects it.
        const QByteArray text = "BBXX\r\n" + entry.value("report").toString().toLatin1();
        QByteArray report;
        int start = 0;
        int end = 0;
        shipped.FindReport(text, int(text.size()), report, start, end);
        ASSERT_FALSE(report.isEmpty()) << id.toStdString();
        EXPECT_EQ(start, 7);
        shipped.Decode(report);
        EXPECT_GE(shipped.Lines.size(), 2) << id.toStdString();
        decoded.insert(id, shipped.Lines);
    }
    // One decoded entry per corpus line with a distinct id, forty in all.
    EXPECT_EQ(decoded.size(), 40);

    // Values read off the code form by hand, for reports of different kinds:
    // wind in knots and in m/s, a dew point, station pressure, section 2 and
    // the exact time of section 3.
    const struct
    {
        const char* id;
        QList<QByteArray> lines;
    } cases[] = {
        // AMOUK36 20184 99556 70051 46/// ///// 10114 20068 40134 54001
        {"S001",
         {"Ship's call sign: AMOUK36", "Day of month: 20, Time of observation: 18:00 UTC",
          "Position: N55.6\xB0 W5.1\xB0",
          "Air temperature: 11.4 \xB0"
          "C",
          "Dew point: 6.8 \xB0"
          "C",
          "Pressure at sea level: 1013.4 hPa",
          "Pressure change in 3 hours: 0.1 hPa, steady; the same as 3 hours ago"}},
        // 45142 26131 99427 70793 46/// /0006 10171 39936 40142 52008 22200 00202 10301 70003 333 91207
        {"S006",
         {"Ship's call sign: 45142", "Position: N42.7\xB0 W79.3\xB0", "Wind speed: 6 m/s (measured)",
          "Pressure at station level: 993.6 hPa", "Pressure at sea level: 1014.2 hPa",
          "Ship's speed: stopped (0 kn), Ship's course: stationary",
          "Sea surface temperature: 20.2 \xB0"
          "C"}},
        // 44022 26131 99409 70737 46/// /3107 10178 20113 40067 91330 22200 00199 333 91209 555 ...
        {"S013",
         {"Position: N40.9\xB0 W73.7\xB0", "Wind direction: 310\xB0", "Wind speed: 7 m/s (measured)",
          "Dew point: 11.3 \xB0"
          "C",
          "Pressure at sea level: 1006.7 hPa", "Exact time of observation: 13:30 UTC",
          "Sea surface temperature: 19.9 \xB0"
          "C"}},
    };
    // The expected lines are checked for presence anywhere in the decoded list, not for position.
    for (const auto& c : cases) {
        ASSERT_TRUE(decoded.contains(QString::fromLatin1(c.id))) << c.id;
        const QList<QByteArray>& lines = decoded[QString::fromLatin1(c.id)];
        for (const QByteArray& expected : c.lines)
            EXPECT_TRUE(lines.contains(expected)) << c.id << ": " << expected.toStdString();
    }
}

// The mends below each fix a result that contradicted FM 13; the expected
// values are read off the code form by hand.

TEST_F(SynopTest, SectionTwoBeginsOnlyAfterSectionsZeroAndOne)
{
    struct Case
    {
        const char* name;
        QByteArray report;
        // Lines are compared from index from onward, for as many lines as the expected string
        // holds; total then checks that no extra lines appear.
        int from; // first line compared, and as many as expected
        QByteArray lines;
        int total; // lines of the whole report
    };
    // Groups starting with "222" that appear as day/time, as indicators or as wind keep their
    // section-0 or section-1 meaning. Only after those groups, and outside an ice report, does
    // "222" open section 2.
    const Case cases[] = {
        {"day 22 at 23 UTC", "SHIP 22234 99543 10072 11596 82312", 1,
         "SEC0GRP2DAY: 22, SEC0GRP2TIME: 23:00 UTC|SEC0GRP34POSITION: N54.3\xB0 E7.2\xB0", 11},
        {"iRiXhVV 22296", "SHIP 15124 99543 10072 22296 82312", 4,
         "SEC1GRPAHDR1: SEC1GRPAIR2|SEC1GRPAHDR2: SEC1GRPAIX2|SEC1GRPAHDR3: SEC1GRPAH2|SEC1GRPAHDR4: "
         "SEC1GRPAVV96"
         "|SEC1GRPBHDR1: SEC1GRPBN8",
         11},
        {"iRiXhVV without position", "SHIP 15124 22296 82312", 2,
         "SEC1GRPAHDR1: SEC1GRPAIR2|SEC1GRPAHDR2: SEC1GRPAIX2|SEC1GRPAHDR3: SEC1GRPAH2|SEC1GRPAHDR4: "
         "SEC1GRPAVV96"
         "|SEC1GRPBHDR1: SEC1GRPBN8",
         9},
        {"Nddff 2/8 220 degrees", "SHIP 15124 11596 22225 10123", 6,
         "SEC1GRPBHDR1: SEC1GRPBN2|SEC1GRPBHDR2: 220\xB0|SEC1GRPBHDR3: 25 SEC0GRP2IW4|SEC1GRP1HDR1: 12.3 \xB0"
         "C",
         10},
        {"after the numbered groups", "SHIP 15124 11596 82312 10123 22254 00115", 10,
         "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5|SEC2GRP0HDR1: 11.5 \xB0"
         "C",
         12},
        // ci 2, Si 2, bi 2: an ice group, then a group that is no sea temperature.
        {"inside the ice report", "SHIP 15124 11596 82312 22254 ICE 22231 00115", 9,
         "SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5", 10},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> expected = Split(c.lines);
        const QList<QByteArray> lines = DecodeLines(c.report);
        EXPECT_EQ(lines.mid(c.from, expected.size()), expected) << c.name;
        EXPECT_EQ(lines.size(), c.total) << c.name;
    }
}

TEST_F(SynopTest, SeaTemperatureSignOfEveryMeasuringMethod)
{
    // ss: intake, bucket, hull contact, other; odd figures are below zero.
    for (char ss = '0'; ss <= '7'; ++ss) {
        // The sea temperature line is the second after the wind, following the section-2 header
        // line.
        const QByteArray lines = AfterWind("22254 0" + QByteArray(1, ss) + "115").value(1);
        EXPECT_EQ(lines, QByteArray("SEC2GRP0HDR1: ") + ((ss - '0') % 2 ? "-" : "") +
                             "11.5 \xB0"
                             "C")
            << ss;
    }
}

TEST_F(SynopTest, AutomaticStationWeatherTables)
{
    // iX 7 selects the automatic-station tables: "76162" reads as wawa 61, Wa1 6 and Wa2 2.
    synop->Decode("SHIP 15124 17596 82312 76162");
    EXPECT_EQ(synop->Lines.mid(9), Split("SEC1GRP7HDR1: SEC1GRP7WAWA61|SEC1GRP7HDR2: SEC1GRP7WA6"
                                         "|SEC1GRP7HDR3: SEC1GRP7WA2"));
    // iX 4 is automatic too, but reports in the observer's tables.
    synop->Decode("SHIP 15124 14596 82312 76162");
    EXPECT_EQ(synop->Lines.mid(9), Split("SEC1GRP7HDR1: SEC1GRP7WW61|SEC1GRP7HDR2: SEC1GRP7W6"
                                         "|SEC1GRP7HDR3: SEC1GRP7W2"));

    TSynop shipped(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    shipped.Decode("SHIP 15124 17596 82312 76162");
    EXPECT_EQ(shipped.Lines.value(9), "Present weather: rain, not freezing, slight");
    EXPECT_EQ(shipped.Lines.value(10), "Past weather (1): rain");
    shipped.Decode("SHIP 15124 11596 82312 76162");
    EXPECT_EQ(shipped.Lines.value(9), "Present weather: slight rain, steady");
}

TEST_F(SynopTest, IceWindVariableAndNil)
{
    // ci 0 (no sea ice in sight) after ICE is no sea temperature.
    EXPECT_EQ(AfterWind("22254 ICE 01234"), Split("SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5"));
    // dd 99 and dd 00 become table codes and not degree values.
    synop->Decode("SHIP 15124 11596 89912");
    EXPECT_EQ(synop->Lines.value(7), "SEC1GRPBHDR2: SEC1GRPBDD99");
    synop->Decode("SHIP 15124 11596 80000");
    EXPECT_EQ(synop->Lines.value(7), "SEC1GRPBHDR2: SEC1GRPBDD00"); // calm, not 0 degrees

    // NIL after the call sign ends the report with the NIL text and sets Status to 3. A NIL after
    // the day/time group keeps the lines decoded before it.
    EXPECT_EQ(DecodeLines("DBBH NIL"), Split("SEC0GRP1HDR: DBBH|SEC0GRPNIL"));
    EXPECT_EQ(synop->Status, 3);
    EXPECT_EQ(DecodeLines("DBBH 15124 NIL 99543"),
              Split("SEC0GRP1HDR: DBBH|SEC0GRP2DAY: 15, SEC0GRP2TIME: 12:00 UTC|SEC0GRPNIL"));
    // In words after ICE, NIL is part of the ice report.
    EXPECT_EQ(AfterWind("22254 ICE NIL"), Split("SEC2GRPAHDR2: SEC2GRPAV4, SEC2GRPAHDR1: SEC2GRPAD5"));
    EXPECT_EQ(synop->Status, 0);
}

TEST_F(SynopTest, SeparatorWithoutAnAnsiByteIsThePoint)
{
    // This separator has no single-byte form, so the decoder keeps the point, both in decoded
    // numbers and in LocalizeDecimals.
    SetDecimalSeparatorForTests(QString(QChar(0x066B))); // the Arabic decimal separator
    EXPECT_EQ(AfterWind("10123").value(0), "SEC1GRP1HDR1: 12.3 \xB0"
                                           "C");
    EXPECT_EQ(synop->LocalizeDecimals("0.1 mm"), "0.1 mm");
    // A question mark set as the separator is used as given, not read as an unconvertible
    // character.
    SetDecimalSeparatorForTests(QStringLiteral("?"));
    EXPECT_EQ(synop->LocalizeDecimals("0.1"), "0?1"); // a real question mark stays
}

TEST_F(SynopTest, ShippedTextsOfSpeedAndPeriod)
{
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        TSynop shipped(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
        shipped.LoadTexts(language);
        // Each language's text for ship's speed code 8 must mention both bounds of its range.
        const QByteArray speed = shipped.LookupText("SEC2GRPAV8");
        EXPECT_TRUE(speed.contains("66") && speed.contains("75")) << language << ' ' << speed.constData();
    }
    TSynop german(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
    german.LoadTexts("Deutsch");
    // The second 6RRRtR group has '/' for its period figure, which gives a "period not reported"
    // text.
    german.Decode("SHIP 15124 11596 82312 60015 6001/");
    EXPECT_EQ(german.Lines.value(9), "Niederschlag: 1 mm in der letzten Stunde");
    EXPECT_EQ(german.Lines.value(10), "Niederschlag: 1 mm in (Zeitraum nicht gemeldet)");
    german.LoadTexts("English");
    // Missing figures for the wind unit, the station/data indicator and the tendency each select
    // the text for a figure that was not reported.
    german.Decode("SHIP 1512/ 1/596 82312 5/015");
    EXPECT_EQ(german.Lines.value(3), "Station / weather data: not reported");
    EXPECT_EQ(german.Lines.value(8), "Wind speed: 12 (unit not reported)");
    EXPECT_EQ(german.Lines.value(9), "Pressure change in 3 hours: 1.5 hPa, tendency not reported");
}
