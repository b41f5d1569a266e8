/*
 * Checks the text helpers the bulletin readers build on: folding spellings to one uppercase form,
 * splitting a received body into lines and a heading, parsing and dating that heading, converting
 * Berlin legal time to UTC, resolving forecast step days, and pulling wind and sea figures and
 * problem sentences out of text. Most tests are tables of inputs with their expected results, so a
 * new case is one more row. Every time is built in UTC by the local Utc helper. A reception time
 * supplies the month and year that a DDHHMM heading lacks.
 */
#include "bulletins/Text.h"
#include "bulletins/Times.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bulletins;

namespace {
// Parses the ISO string and then forces UTC, so each expectation compares instants and never
// depends on the machine's local zone.
QDateTime Utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}
} // namespace

TEST(Fold, MakesRadioAndOpenDataSpellingsOne)
{
    const struct
    {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"Ostfriesische K\xFCste:", "OSTFRIESISCHE KUESTE"},
        {"OSTFRIESISCHE KUESTE:", "OSTFRIESISCHE KUESTE"},
        {"  Elbm\xDCndung  \t :  ", "ELBMUENDUNG"},
        {"Stra\xDF"
         "e \xC4\xD6\xE4\xF6",
         "STRASSE AEOEAEOE"},
        {"Suedwest 5 bis 6,  dabei\tBoeen", "SUEDWEST 5 BIS 6, DABEI BOEEN"},
        {"a:b:", "A:B"},
        {"caf\xE9", "CAF\xC9"},
        {"", ""},
        {" \r\n ", ""},
    };
    // Folding uppercases and gives high-byte letters the same two-letter spellings the open-data
    // text uses. It collapses each run of blanks, tabs and line ends to one blank, trims both ends
    // and drops one trailing colon, even with blanks before it. So "a:b:" keeps its inner colon,
    // and a line of only whitespace folds to nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Fold(c.in), c.out) << c.in.constData();
}

TEST(SplitBulletin, TakesEveryLineEndAndFraming)
{
    const QDateTime received = Utc("2026-10-07T12:30:00Z");
    // One bulletin in six forms: LF, CRLF, SOH/ETX framing with CR CR LF, bare CR, and radio
    // framing with ZCZC, RYRY noise and NNNN, followed by text that belongs to the next bulletin.
    // All six must split to the same three lines.
    const QByteArray bodies[] = {
        "WODL45 EDZW 071200\nA:\nb  \n",
        "WODL45 EDZW 071200\r\nA:\r\nb\r\n",
        "\x01WODL45 EDZW 071200\r\r\nA:\r\r\nb\r\r\n\x03",
        "WODL45 EDZW 071200\rA:\rb",
        "RYRYRY\nZCZC 550   \nWODL45 EDZW 071200\nA:\nb\nNNNN\nnext bulletin\n",
        "ZCZC 549\nRYRY\nZCZC 550\nWODL45 EDZW 071200\nA:\nb\nNNNN\nZCZC 551\nFQEN50 EDZW 071200\n",
    };
    for (const QByteArray& body : bodies) {
        const BulletinText text = SplitBulletin(body, received);
        // The heading must be the first kept line, so preamble and framing lines before it are
        // dropped, and nothing after NNNN is kept.
        ASSERT_EQ(text.HeadingLine, 0) << body.constData();
        EXPECT_EQ(text.Head.Type, "WODL45");
        EXPECT_EQ(text.Head.Utc, Utc("2026-10-07T12:00:00Z"));
        QList<QByteArray> folded;
        for (const Line& line : text.Lines)
            folded.append(line.Folded.toByteArray());
        // Trailing empty lines are trimmed because some forms end with a line end that leaves an
        // empty last line and others do not.
        while (!folded.isEmpty() && folded.last().isEmpty())
            folded.removeLast();
        EXPECT_EQ(folded, (QList<QByteArray>{"WODL45 EDZW 071200", "A", "B"})) << body.constData();
        // The colon is kept as a flag on the line while Folded drops it. Raw keeps the original
        // case without trailing blanks: "b  " in the first body gives "b".
        EXPECT_TRUE(text.Lines[1].Colon);
        EXPECT_EQ(text.Lines[2].Raw, "b");
    }
    // Closed is set only where an NNNN end line was seen. A body that simply stops is not closed.
    EXPECT_TRUE(SplitBulletin(bodies[4], received).Closed);
    EXPECT_FALSE(SplitBulletin(bodies[0], received).Closed);
    // The store's lines give the same.
    EXPECT_EQ(SplitBulletin(QList<QByteArray>{"ZCZC 1", "WODL45 EDZW 071200", "A:", "b", "NNNN"}, received)
                  .Lines.size(),
              3);
}

TEST(ParseHeading, KnowsTheFormOnly)
{
    // Only the form is checked: a six-character type, an office, exactly six digits, and an
    // optional trailing word such as CCA. A sea-area line, a five-character type, or five or seven
    // digits all fail.
    EXPECT_TRUE(ParseHeading("WODL45 DWHA 030300"));
    EXPECT_TRUE(ParseHeading("FQEW57 EDZW 270000 CCA"));
    EXPECT_FALSE(ParseHeading("WODL45 EDZW 07120"));
    EXPECT_FALSE(ParseHeading("WODL4 EDZW 071200"));
    EXPECT_FALSE(ParseHeading("WODL45 EDZW 0712000"));
    EXPECT_FALSE(ParseHeading("GERMAN BIGHT, WESTERN"));
    const Heading heading = *ParseHeading("FQDL50 DWHA 051400");
    EXPECT_EQ(heading.Type, "FQDL50");
    EXPECT_EQ(heading.Office, "DWHA");
    EXPECT_EQ(heading.Day, 5);
    EXPECT_EQ(heading.Hour, 14);
    EXPECT_EQ(heading.Minute, 0);
}

TEST(HeadingTime, LatestDayAtOrBeforeReceptionPlusTwelveHours)
{
    const struct
    {
        int day, hour, minute;
        const char* received;
        const char* expected; // "" for none
    } cases[] = {
        {7, 12, 0, "2026-10-07T12:05:00Z", "2026-10-07T12:00:00Z"},
        {7, 12, 0, "2026-10-07T00:30:00Z", "2026-10-07T12:00:00Z"},  // clock of the receiver behind
        {8, 1, 0, "2026-10-07T12:00:00Z", "2026-09-08T01:00:00Z"},   // 13 h ahead: the month before
        {31, 23, 0, "2026-11-01T00:30:00Z", "2026-10-31T23:00:00Z"}, // month end
        {31, 22, 0, "2027-01-01T01:00:00Z", "2026-12-31T22:00:00Z"}, // year end
        {1, 6, 0, "2026-12-31T20:00:00Z", "2027-01-01T06:00:00Z"},   // next year within 12 h
        {31, 6, 0, "2026-10-01T02:00:00Z", "2026-08-31T06:00:00Z"},  // September has no 31st
        {31, 6, 0, "2026-05-02T02:00:00Z", "2026-03-31T06:00:00Z"},  // nor April
        {31, 6, 0, "2026-12-01T00:00:00Z", "2026-10-31T06:00:00Z"},  // nor November
        {7, 12, 0, "2026-10-09T06:00:00Z", "2026-10-07T12:00:00Z"},  // read from memory days later
        {29, 12, 0, "2027-03-02T12:00:00Z", "2027-01-29T12:00:00Z"}, // no 29 February 2027
        {29, 12, 0, "2028-03-02T12:00:00Z", "2028-02-29T12:00:00Z"}, // leap year
        {32, 0, 0, "2026-10-07T12:00:00Z", ""},
        {7, 24, 0, "2026-10-07T12:00:00Z", ""},
        {7, 12, 60, "2026-10-07T12:00:00Z", ""},
        {0, 12, 0, "2026-10-07T12:00:00Z", ""},
    };
    for (const auto& c : cases) {
        // Worked case: received at 00:30, so the limit is 12:30 the same day, and day 7 at 12:00
        // is taken although it lies ahead of the receiver. Day 8 at 01:00, received on the 7th at
        // 12:00, lies one hour past the limit of the 8th at 00:00, so the month before is used.
        // Day 31 and day 29 go back past any month that lacks that day.
        const QDateTime resolved = ResolveDayHourMinute(c.day, c.hour, c.minute, Utc(c.received));
        if (*c.expected)
            EXPECT_EQ(resolved, Utc(c.expected)) << c.day << ' ' << c.received;
        else
            EXPECT_FALSE(resolved.isValid()) << c.day << ' ' << c.received;
    }
    // Out-of-range fields and an invalid reception time both give an invalid QDateTime instead of
    // a guess.
    EXPECT_FALSE(ResolveDayHourMinute(7, 12, 0, QDateTime()).isValid());
}

TEST(LegalTime, ThroughTheBerlinTimeZone)
{
    const struct
    {
        QDate date;
        QTime time;
        const char* utc;
        bool ambiguous;
    } cases[] = {
        {{2023, 10, 2}, {23, 50}, "2023-10-02T21:50:00Z", false}, // summer time
        {{2026, 12, 15}, {8, 40}, "2026-12-15T07:40:00Z", false}, // winter time
        {{2026, 3, 29}, {1, 59}, "2026-03-29T00:59:00Z", false},  // before the change
        {{2026, 3, 29}, {2, 30}, "2026-03-29T01:30:00Z", true},   // the missing hour
        {{2026, 3, 29}, {3, 0}, "2026-03-29T01:00:00Z", false},   // after it
        {{2026, 10, 25}, {2, 30}, "2026-10-25T00:30:00Z", true},  // the doubled hour
        {{2026, 10, 25}, {1, 59}, "2026-10-24T23:59:00Z", false},
        {{2026, 10, 25}, {3, 0}, "2026-10-25T02:00:00Z", false},
        {{2026, 12, 31}, {23, 30}, "2026-12-31T22:30:00Z", false}, // year end
    };
    for (const auto& c : cases) {
        // On the spring change day, 02:30 does not exist and maps to 01:30 UTC. On the autumn day,
        // 02:30 occurs twice and maps to 00:30 UTC, the earlier, summer-time instant. Both are
        // marked ambiguous, while 01:59 and 03:00 on the same days are not.
        const LegalTime legal = LegalToUtc(c.date, c.time);
        EXPECT_EQ(legal.Utc, Utc(c.utc))
            << c.date.toString().toStdString() << ' ' << c.time.toString().toStdString();
        EXPECT_EQ(legal.Ambiguous, c.ambiguous) << c.date.toString().toStdString();
    }
    // An impossible date gives an invalid UTC time rather than one rolled over into the next
    // month.
    EXPECT_FALSE(LegalToUtc(QDate(2026, 2, 30), QTime(1, 0)).Utc.isValid());
}

TEST(LegalTime, WeekdaysAndFormats)
{
    // Weekday numbers run from 1 for Monday to 7 for Sunday, and 0 means not recognised. An
    // inflected form such as MONTAGS is not accepted.
    EXPECT_EQ(WeekdayFromName("MONTAG"), 1);
    EXPECT_EQ(WeekdayFromName("SONNABEND"), 6);
    EXPECT_EQ(WeekdayFromName("SONNTAG"), 7);
    EXPECT_EQ(WeekdayFromName("MONTAGS"), 0);
    EXPECT_EQ(WeekdayFromShort("SO"), 7);
    EXPECT_EQ(WeekdayFromShort("XX"), 0);
    EXPECT_EQ(WeekdayName(3), "MITTWOCH");
    // FormatUtc writes minutes with a trailing Z and FormatLegal writes day first. An invalid time
    // formats to an empty string.
    EXPECT_EQ(FormatUtc(Utc("2023-10-02T21:50:00Z")), "2023-10-02T21:50Z");
    EXPECT_EQ(FormatLegal(QDate(2023, 10, 2), QTime(23, 50)), "02.10.2023 23:50");
    EXPECT_EQ(FormatUtc(QDateTime()), "");
}

TEST(StepTime, FromTheIssueOn)
{
    const QDateTime issued = Utc("2026-09-27T00:00:00Z");
    // Step days are taken near the issue day in either direction. With an issue on the 27th, day
    // 26 stays one day back, while day 1 moves forward over the month end, and over the year end
    // for an issue on the 31st.
    EXPECT_EQ(ResolveStep(27, 6, issued), Utc("2026-09-27T06:00:00Z"));
    EXPECT_EQ(ResolveStep(26, 12, issued), Utc("2026-09-26T12:00:00Z"));
    EXPECT_EQ(ResolveStep(1, 0, issued), Utc("2026-10-01T00:00:00Z")); // over the month end
    EXPECT_EQ(ResolveStep(2, 0, Utc("2026-12-31T00:00:00Z")), Utc("2027-01-02T00:00:00Z"));
    EXPECT_FALSE(ResolveStep(32, 0, issued).isValid());
}

TEST(WindFigures, HighestMeanAndGustsApart)
{
    const struct
    {
        const char* text;
        int mean; // -1: none
        int gust;
    } cases[] = {
        {"SUEDWEST 5 BIS 6, DABEI BOEEN VON 8 BEAUFORT, NORDWESTDREHEND", 6, 8},
        {"BOEEN VON 8 BEAUFORT AUS SUEDWEST, NORDWESTDREHEND", -1, 8},
        {"SUED BIS SUEDWEST 5 BIS 6, DABEI BOEEN VON 7 BEAUFORT.", 6, 7},
        {"SUEDWEST 4, ZUNEHMEND 5 BIS 6.", 6, -1},
        {"SUEDWEST BIS WEST 3 BIS 4, HUMBER ANFANGS 5.", 5, -1},
        {"SCHWACHWINDIG.", -1, -1},
        {"NORDWEST 6 BIS 7, IN BOEEN 8.", 7, 8},
        {"WEST 5, AB 18 UHR 7, SEEGANG 3 METER", 7, -1},
        {"SUEDOST 4 BIS 5, RECHTDREHEND AUF WEST UND ZUNEHMEND 7.", 7, -1},
    };
    for (const auto& c : cases) {
        const WindFigures figures = ReadWindFigures(c.text);
        // value_or(-1) lets an absent figure match the table's -1.
        EXPECT_EQ(figures.MeanMax.value_or(-1), c.mean) << c.text;
        // Worked cases: "WEST 5, AB 18 UHR 7, SEEGANG 3 METER" gives mean 7, because the clock
        // hour 18 and the 3 metres are not counted as Beaufort. "IN BOEEN 8" counts as a gust and
        // not as a mean.
        EXPECT_EQ(figures.GustMax.value_or(-1), c.gust) << c.text;
    }
}

TEST(WindFigures, SeaStateInMetres)
{
    // The highest metre figure is returned, with the decimal comma read as a point. A text with no
    // figure gives an empty optional.
    EXPECT_EQ(ReadHighestMetres("OSTTEIL ANFANGS 2,5 METER."), 2.5);
    EXPECT_EQ(ReadHighestMetres("UNTER 0,5 METER."), 0.5);
    EXPECT_EQ(ReadHighestMetres("1 BIS 2 METER, SPAETER 3 METER."), 3.0);
    EXPECT_FALSE(ReadHighestMetres("NICHT GEMELDET."));
}

TEST(Problems, ReadAsOneSentence)
{
    // The sentence is the area, the kind phrase and the quoted raw text. With no area and no text,
    // only the kind phrase is left.
    EXPECT_EQ(DescribeProblem({ProblemKind::UnknownName, "NORDSEE", "Elbmnedung:"}),
              "NORDSEE: unknown name: \"Elbmnedung:\"");
    EXPECT_EQ(DescribeProblem({ProblemKind::CutOff, {}, {}}), "text cut off");
}
