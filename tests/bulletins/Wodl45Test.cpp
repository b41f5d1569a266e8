/*
 * Tests the WODL45 warning reader end to end: the three sea-area lines, the two coast blocks with
 * their number, kind word, issue time and sections, and the alert decision built on them.
 * Bulletins of our own always run, and corpus bulletins are read only where CorpusBulletin finds
 * them. Most tests read a text with ReadWodl45 and a reception time, then look up areas and
 * sections by id. ExpectSameAsRadioForm compares the Summary lines of the plain and radio forms of
 * the same text. The edit tests change one spot with OneEdit and require that whatever cannot be
 * read becomes unknown and alerts.
 */
#include "CorpusFiles.h"

#include "bulletins/Wodl45.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bulletins;

namespace {
QDateTime Utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// Reception times for the corpus issues. The 2026 one dates headings from several days, all at or
// before it.
const QDateTime kReceived2023 = Utc("2023-10-03T03:12:00Z");
const QDateTime kReceived2026 = Utc("2026-10-07T12:20:00Z");

// A linear search by id. A missing id throws with the id as its message, so the test fails instead
// of checking some other area.
const SeaAreaReading& Sea(const Wodl45Reading& r, const char* id)
{
    for (const SeaAreaReading& area : r.Sea) {
        if (area.Where->Id == id)
            return area;
    }
    throw std::runtime_error(id);
}

// Works like Sea, over one coast's sections.
const SectionReading& Section(const CoastReading& coast, const char* id)
{
    for (const SectionReading& section : coast.Sections) {
        if (section.Where->Id == id)
            return section;
    }
    throw std::runtime_error(id);
}

// Everything the board uses, with the texts folded: the radio form must give
// the same line by line.
QList<QByteArray> Summary(const Wodl45Reading& r)
{
    // The first line holds the heading's type, time and UTC. Then each sea area, coast and section
    // adds one line, so a mismatch points to the part that read differently.
    QList<QByteArray> lines{r.Head.Type + ' ' + r.Head.Time + ' ' + FormatUtc(r.Head.Utc)};
    for (const SeaAreaReading& a : r.Sea)
        lines << a.Where->Id + ' ' + StatusName(a.State) + ' ' + LevelName(a.Strength) + ' ' +
                     QByteArray::number(a.MeanMax.value_or(-1)) + ' ' + Fold(a.Text);
    for (const CoastReading& c : r.Coasts) {
        lines << StatusName(c.State) + ' ' + LevelName(c.Strength) + ' ' +
                     QByteArray::number(c.Number.value_or(-1)) + ' ' + KindName(c.Kind) + ' ' +
                     FormatLegal(c.Issued.Date, c.Issued.Time) + ' ' + FormatUtc(c.Issued.Utc) + ' ' +
                     Fold(c.Body);
        for (const SectionReading& s : c.Sections)
            lines << s.Where->Id + ' ' + StatusName(s.State) + ' ' +
                         QByteArray::number(s.MeanMax.value_or(-1)) + ' ' +
                         QByteArray::number(s.GustMax.value_or(-1)) + ' ' + Fold(s.Text);
    }
    // Ends with the problem count and the alert flag, which catch readings that differ only in
    // what they report.
    lines << QByteArray::number(r.Issues.size()) << QByteArray::number(r.MustAlert());
    return lines;
}

void ExpectSameAsRadioForm(const QByteArray& bytes, const QDateTime& received)
{
    // Both forms are read with the same reception time, so any difference comes from the form
    // alone.
    const Wodl45Reading plain = ReadWodl45(bytes, received);
    const Wodl45Reading radio = ReadWodl45(RadioForm(bytes), received);
    EXPECT_EQ(Summary(radio), Summary(plain));
}

// A quiet and a stormy issue: ours always, the corpus's as well where present.
struct Issues
{
    const char* name;
    QByteArray quiet;
    QDateTime quietReceived;
    QByteArray stormy;
    QDateTime stormyReceived;
    QByteArray northNr;  // the North Sea coast's number line in the quiet issue
    QByteArray balticNr; // the Baltic coast's number line in the stormy issue
    // The number expected in balticNr, checked when the Baltic block is read alone.
    int balticNumber;
};

const QDateTime kOursQuietReceived = Utc("2026-10-14T09:20:00Z");
const QDateTime kOursStormyReceived = Utc("2026-10-13T03:10:00Z");

QList<Issues> QuietAndStormy()
{
    // Our fixtures are always the first entry, so every loop over this list runs at least once.
    QList<Issues> all{{"ours", FixtureBulletin("wodl45_quiet.txt"), kOursQuietReceived,
                       FixtureBulletin("wodl45_stormy.txt"), kOursStormyReceived, "NR. 482", "NR. 409", 409}};
    const QByteArray quiet = CorpusBulletin("WODL45_EDZW_070900.txt");
    const QByteArray stormy = CorpusBulletin("WODL45_DWHA_030300_2023.txt");
    // The corpus pair is added only when both files are present, so a quiet corpus issue is never
    // paired with our stormy one.
    if (!quiet.isEmpty() && !stormy.isEmpty())
        all.append({"corpus", quiet, kReceived2026, stormy, kReceived2023, "NR. 479", "NR. 406", 406});
    return all;
}
} // namespace

TEST(Wodl45, OurIssueWithWarningsOnBothCoasts)
{
    const QByteArray bytes = FixtureBulletin("wodl45_stormy.txt");
    ASSERT_FALSE(bytes.isEmpty());
    const Wodl45Reading r = ReadWodl45(bytes, kOursStormyReceived);
    // QList::value(0) gives a default Problem on an empty list, so the failure message never reads
    // out of range.
    EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
    EXPECT_EQ(r.Head.Type, "WODL45");
    EXPECT_EQ(r.Head.Office, "DWHA");
    EXPECT_EQ(r.Head.Utc, Utc("2026-10-13T03:00:00Z"));

    EXPECT_EQ(Sea(r, "GERMAN BIGHT").State, Status::None);
    EXPECT_EQ(Sea(r, "WESTERN BALTIC").State, Status::None);
    const SeaAreaReading& south = Sea(r, "SOUTHERN BALTIC");
    EXPECT_EQ(south.State, Status::Warning);
    EXPECT_EQ(south.Strength, Level::StrongWind);
    EXPECT_EQ(south.MeanMax, 7);
    EXPECT_EQ(south.Text, "SW 7 later.");

    const CoastReading& north = r.Coasts[0];
    EXPECT_EQ(north.Which, Coast::NorthSea);
    EXPECT_EQ(north.State, Status::Warning);
    EXPECT_EQ(north.Kind, KindWord::StrongWind);
    EXPECT_EQ(north.Number, 441);
    // The issue line is read as Berlin legal time: 23:40 legal becomes 21:40 UTC.
    EXPECT_EQ(FormatLegal(north.Issued.Date, north.Issued.Time), "12.10.2026 23:40");
    EXPECT_EQ(north.Issued.Utc, Utc("2026-10-12T21:40:00Z")); // summer time: UTC+2
    const CoastReading& baltic = r.Coasts[1];
    EXPECT_EQ(baltic.Which, Coast::Baltic);
    EXPECT_EQ(baltic.State, Status::Warning);
    EXPECT_EQ(baltic.Number, 409);
    EXPECT_EQ(baltic.Issued.Utc, Utc("2026-10-13T00:45:00Z"));
    const struct
    {
        bool northSea;
        const char* id;
        int mean;
        int gust;
    } sections[] = {
        {true, "OSTFRIESISCHE KUESTE", 6, 7},
        {true, "ELBMUENDUNG", 6, 7},
        {true, "HELGOLAND", 6, 8},
        {true, "NORDFRIESISCHE KUESTE", 6, 8},
        {false, "FLENSBURG BIS FEHMARN", 6, 8},
        {false, "OESTLICH FEHMARN BIS RUEGEN", 6, 7},
    };
    // Each section is looked up in its own coast, and its mean and gusts are read separately from
    // its text.
    for (const auto& expected : sections) {
        const SectionReading& s = Section(expected.northSea ? north : baltic, expected.id);
        EXPECT_EQ(s.State, Status::Warning) << expected.id;
        EXPECT_EQ(s.MeanMax.value_or(-1), expected.mean) << expected.id;
        EXPECT_EQ(s.GustMax.value_or(-1), expected.gust) << expected.id;
    }
    EXPECT_EQ(Section(north, "ELBMUENDUNG").Text,
              "West 5 bis 6, dabei Boeen von 7 Beaufort, spaeter abnehmend.");
    // The warnings here make the reading alert, and the radio form of the same bytes must then
    // read identically.
    EXPECT_TRUE(r.MustAlert());
    ExpectSameAsRadioForm(bytes, kOursStormyReceived);
}

TEST(Wodl45, OurIssueWithoutWarningsRaisesNoAlarm)
{
    const QByteArray bytes = FixtureBulletin("wodl45_quiet.txt");
    ASSERT_FALSE(bytes.isEmpty());
    const Wodl45Reading r = ReadWodl45(bytes, kOursQuietReceived);
    EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
    EXPECT_FALSE(r.MustAlert());
    // A quiet issue still reads each coast's number and issue time from its cancellation block, as
    // the checks below show.
    for (const SeaAreaReading& area : r.Sea)
        EXPECT_EQ(area.State, Status::None) << area.Where->Id.constData();
    for (const CoastReading& coast : r.Coasts) {
        EXPECT_EQ(coast.State, Status::None);
        EXPECT_EQ(coast.Kind, KindWord::Cancellation);
    }
    EXPECT_EQ(r.Coasts[0].Number, 482);
    EXPECT_EQ(r.Coasts[0].Issued.Utc, Utc("2026-10-13T08:40:00Z"));
    EXPECT_EQ(r.Coasts[1].Number, 417);
    EXPECT_EQ(r.Coasts[1].Issued.Utc, Utc("2026-10-14T04:15:00Z"));
    ExpectSameAsRadioForm(bytes, kOursQuietReceived);
}

TEST(Wodl45, Real2023WithWarningsOnBothCoasts)
{
    REQUIRE_CORPUS(bytes, "WODL45_DWHA_030300_2023.txt");
    const Wodl45Reading r = ReadWodl45(bytes, kReceived2023);
    EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
    EXPECT_EQ(r.Head.Type, "WODL45");
    EXPECT_EQ(r.Head.Office, "DWHA");
    EXPECT_EQ(r.Head.Utc, Utc("2023-10-03T03:00:00Z"));

    EXPECT_EQ(Sea(r, "GERMAN BIGHT").State, Status::None);
    EXPECT_EQ(Sea(r, "GERMAN BIGHT").Text, "no warning.");
    EXPECT_EQ(Sea(r, "WESTERN BALTIC").State, Status::None);
    const SeaAreaReading& south = Sea(r, "SOUTHERN BALTIC");
    EXPECT_EQ(south.State, Status::Warning);
    EXPECT_EQ(south.Strength, Level::StrongWind);
    EXPECT_EQ(south.MeanMax, 7);
    EXPECT_EQ(south.Text, "W 7 later.");

    const CoastReading& north = r.Coasts[0];
    EXPECT_EQ(north.Which, Coast::NorthSea);
    EXPECT_EQ(north.State, Status::Warning);
    EXPECT_EQ(north.Strength, Level::StrongWind); // DWD's word, although gusts reach 8
    EXPECT_EQ(north.Kind, KindWord::StrongWind);
    // KindText keeps the kind word as printed, while Kind holds what it was read as.
    EXPECT_EQ(north.KindText, "STARKWIND-WARNUNG");
    EXPECT_EQ(north.Number, 436);
    EXPECT_EQ(FormatLegal(north.Issued.Date, north.Issued.Time), "02.10.2023 23:50");
    EXPECT_EQ(north.Issued.Utc, Utc("2023-10-02T21:50:00Z")); // GZ in summer time is UTC+2
    // 23:50 is outside both change hours, so the time is not marked.
    EXPECT_FALSE(north.Issued.Ambiguous);
    const struct
    {
        const char* id;
        int mean;
        int gust;
    } northSections[] = {
        {"OSTFRIESISCHE KUESTE", 6, 8},
        {"ELBMUENDUNG", 6, 8},
        {"HELGOLAND", 6, 8},
        {"NORDFRIESISCHE KUESTE", 6, 8},
        {"ELBE VON HAMBURG BIS CUXHAVEN", -1, 8}, // gusts only: the mean is not given
    };
    for (const auto& expected : northSections) {
        const SectionReading& s = Section(north, expected.id);
        EXPECT_EQ(s.State, Status::Warning) << expected.id;
        EXPECT_EQ(s.Strength, Level::StrongWind) << expected.id;
        EXPECT_EQ(s.MeanMax.value_or(-1), expected.mean) << expected.id;
        EXPECT_EQ(s.GustMax.value_or(-1), expected.gust) << expected.id;
    }
    EXPECT_EQ(Section(north, "OSTFRIESISCHE KUESTE").Text,
              "Suedwest 5 bis 6, dabei Boeen von 8 Beaufort, nordwestdrehend, strichweise Gewitter.");
    EXPECT_EQ(Section(north, "ELBE VON HAMBURG BIS CUXHAVEN").Text,
              "Boeen von 8 Beaufort aus Suedwest, nordwestdrehend, strichweise Gewitter.");

    const CoastReading& baltic = r.Coasts[1];
    EXPECT_EQ(baltic.State, Status::Warning);
    EXPECT_EQ(baltic.Number, 406);
    EXPECT_EQ(baltic.Issued.Utc, Utc("2023-10-03T00:50:00Z"));
    const struct
    {
        const char* id;
        int mean;
        int gust;
    } balticSections[] = {
        {"FLENSBURG BIS FEHMARN", 6, 8},
        {"OESTLICH FEHMARN BIS RUEGEN", 6, 8},
        {"BODDENGEWAESSER OST UND OESTLICH RUEGEN", 6, 7}, // written "oestlich Ruegen" in 2023
    };
    for (const auto& expected : balticSections) {
        const SectionReading& s = Section(baltic, expected.id);
        EXPECT_EQ(s.State, Status::Warning) << expected.id;
        EXPECT_EQ(s.MeanMax.value_or(-1), expected.mean) << expected.id;
        EXPECT_EQ(s.GustMax.value_or(-1), expected.gust) << expected.id;
    }
    EXPECT_TRUE(r.MustAlert());
    ExpectSameAsRadioForm(bytes, kReceived2023);
}

TEST(Wodl45, Real2026WithoutWarningsRaiseNoAlarm)
{
    // Four issues on different days are read with one reception time. Their coast blocks did not
    // change between them, so the same numbers and issue times are expected in each.
    for (const char* name : {"WODL45_EDZW_051500.txt", "WODL45_EDZW_060900.txt", "WODL45_EDZW_061200.txt",
                             "WODL45_EDZW_070900.txt"}) {
        SCOPED_TRACE(name);
        REQUIRE_CORPUS(bytes, name);
        const Wodl45Reading r = ReadWodl45(bytes, kReceived2026);
        EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
        EXPECT_FALSE(r.MustAlert());
        for (const SeaAreaReading& area : r.Sea)
            EXPECT_EQ(area.State, Status::None) << area.Where->Id.constData();
        for (const CoastReading& coast : r.Coasts) {
            EXPECT_EQ(coast.State, Status::None);
            EXPECT_EQ(coast.Kind, KindWord::Cancellation);
            for (const SectionReading& section : coast.Sections)
                EXPECT_EQ(section.State, Status::None);
        }
        EXPECT_EQ(r.Coasts[0].Number, 479);
        EXPECT_EQ(r.Coasts[0].Issued.Utc, Utc("2026-09-29T09:25:00Z"));
        EXPECT_EQ(r.Coasts[1].Number, 414);
        EXPECT_EQ(r.Coasts[1].Issued.Utc, Utc("2026-09-30T15:55:00Z"));
        ExpectSameAsRadioForm(bytes, kReceived2026);
    }
}

TEST(Wodl45, GermanBightStrongWindAppearsAfterTheNineOClockIssue)
{
    REQUIRE_CORPUS(before, "WODL45_EDZW_070900.txt");
    REQUIRE_CORPUS(after, "WODL45_EDZW_071200.txt");
    const Wodl45Reading r0900 = ReadWodl45(before, kReceived2026);
    const Wodl45Reading r1200 = ReadWodl45(after, kReceived2026);
    // Both headings are dated by the same reception time, which lies after both.
    EXPECT_EQ(r0900.Head.Utc, Utc("2026-10-07T09:00:00Z"));
    EXPECT_EQ(r1200.Head.Utc, Utc("2026-10-07T12:00:00Z"));
    EXPECT_EQ(Sea(r0900, "GERMAN BIGHT").State, Status::None);
    const SeaAreaReading& bight = Sea(r1200, "GERMAN BIGHT");
    EXPECT_EQ(bight.State, Status::Warning);
    EXPECT_EQ(bight.Strength, Level::StrongWind); // 7 is strong wind; gale begins at 8
    EXPECT_EQ(bight.MeanMax, 7);
    EXPECT_EQ(bight.Text, "N to NW 7 later.");
    EXPECT_EQ(Sea(r1200, "WESTERN BALTIC").State, Status::None);
    EXPECT_EQ(r1200.Coasts[0].State, Status::None);
    EXPECT_TRUE(r1200.Issues.isEmpty());
    EXPECT_FALSE(r0900.MustAlert());
    EXPECT_TRUE(r1200.MustAlert());
    ExpectSameAsRadioForm(after, kReceived2026);
}

TEST(Wodl45, OpenDataFramingAndStoreLinesReadTheSame)
{
    QList<std::pair<QByteArray, QDateTime>> texts{{FixtureBulletin("wodl45_quiet.txt"), kOursQuietReceived}};
    if (const QByteArray real = CorpusBulletin("WODL45_EDZW_071200.txt"); !real.isEmpty())
        texts.append({real, kReceived2026});
    for (const auto& [bytes, received] : texts) {
        ASSERT_FALSE(bytes.isEmpty());
        // The originals: SOH, CR CR LF line ends, ETX.
        QByteArray framed = bytes;
        // Each LF becomes CR CR LF, then SOH and ETX wrap the whole text.
        framed.replace("\n", "\r\r\n");
        framed = '\x01' + framed + '\x03';
        EXPECT_EQ(Summary(ReadWodl45(framed, received)), Summary(ReadWodl45(bytes, received)));
        // Splitting on LF gives store lines without line ends. The overload that takes a
        // BulletinText must summarise the same.
        EXPECT_EQ(Summary(ReadWodl45(SplitBulletin(bytes.split('\n'), received))),
                  Summary(ReadWodl45(bytes, received)));
    }
}

// One edit each; whatever the reader cannot read is unknown and alerts.
TEST(Wodl45, OneEditMakesTheAreaUnknownNeverNone)
{
    // Selects which group of assertions applies after an edit.
    enum Part { Bight, Southern, North, Baltic, Elbmuendung };
    const struct
    {
        const char* what;
        bool stormy;
        QByteArray from;
        QByteArray to;
        Part part;
        ProblemKind problem;
    } cases[] = {
        {"garbled area name", false, "GERMAN BIGHT:\n", "GERMAN BIHGT:\n", Bight, ProblemKind::UnknownName},
        {"garbled area name", false, "SOUTHERN BALTIC:", "SOUTHRN BALTIK:", Southern,
         ProblemKind::UnknownName},
        {"changed sea sentence", false, "GERMAN BIGHT:\nno warning.", "GERMAN BIGHT:\nno warnings.", Bight,
         ProblemKind::UnreadableText},
        {"missing NR line", false, "%N\n", "", North, ProblemKind::MissingPart},
        {"garbled NR line", false, "%N", "NR. 4?9", North, ProblemKind::UnreadableText},
        {"changed no-warning sentence", false, "Nordseekueste besteht keine", "Nordseekueste besteht eine",
         North, ProblemKind::UnreadableText},
        {"changed no-warning sentence", false, "Sturm- oder \nOrkanwarnung.", "Sturm- \nOrkanwarnung.",
         Baltic, ProblemKind::UnreadableText},
        {"garbled kind word", false,
         "Aufhebung / Meldung des Seewetterdienstes Hamburg\nfuer die deutsche Ost",
         "Aufhebnug / Meldung des Seewetterdienstes Hamburg\nfuer die deutsche Ost", Baltic,
         ProblemKind::UnreadableText},
        {"wrong weekday", false, "Dienstag, den", "Montag, den", North, ProblemKind::WeekdayMismatch},
        {"cut in the sentence", false, "Sturm- oder \nOrkanwarnung.\n\n\nSeewetterdienst Hamburg\n",
         "Sturm- oder ", Baltic, ProblemKind::CutOff},
        {"cut before the closing line", false, "\nSeewetterdienst Hamburg\n", "", Baltic,
         ProblemKind::CutOff},
        {"garbled section name", true, "Elbmuendung:", "Elbmnedung:", Elbmuendung, ProblemKind::UnknownName},
        {"cut in a section", true, "Boeen von 7 Beaufort.\r\n\r\n\r\nSeewetterdienst Hamburg", "Boeen von 7",
         Baltic, ProblemKind::CutOff},
        {"cancellation word in a warning", true,
         "Amtliche STARKWIND-Warnung des Seewetterdienstes Hamburg\r\nfuer "
         "die deutsche Nordsee",
         "Amtliche STARKWIMD-Warnung des Seewetterdienstes Hamburg\r\nfuer die deutsche Nordsee", North,
         ProblemKind::UnreadableText},
    };
    // Every case runs on each source, ours and the corpus's where present.
    for (const Issues& source : QuietAndStormy()) {
        for (const auto& c : cases) {
            // The trace names the source, the case and the replacement text, because the same case
            // runs several times.
            SCOPED_TRACE(std::string(source.name) + ", " + c.what + ": " + c.to.toStdString());
            const QByteArray& original = c.stormy ? source.stormy : source.quiet;
            // %N is replaced by the source's own NR line, because the numbers differ between our
            // issue and the corpus's.
            const QByteArray from = QByteArray(c.from).replace("%N", source.northNr);
            const QByteArray edited = OneEdit(original, from, c.to);
            // OneEdit gives an empty result when the text to replace is not found once.
            ASSERT_FALSE(edited.isEmpty()) << "the edit does not apply once";
            // Each edited text is read both plain and in radio form.
            for (const QByteArray& text : {edited, RadioForm(edited)}) {
                if (&text != &edited && c.problem == ProblemKind::CutOff && c.to.isEmpty())
                    continue; // the radio form's NNNN closes what the cut left open
                const Wodl45Reading r =
                    ReadWodl45(text, c.stormy ? source.stormyReceived : source.quietReceived);
                // Each edit must alert and must report at least the expected kind of problem.
                // Other problems may be reported as well.
                EXPECT_TRUE(r.MustAlert());
                const bool found = std::any_of(r.Issues.begin(), r.Issues.end(),
                                               [&](const Problem& p) { return p.Kind == c.problem; });
                EXPECT_TRUE(found) << "problems: " << r.Issues.size();
                // The edit must stay local. A garbled Bight leaves the Western Baltic none. A
                // coast edit makes every section of that coast other than none. A garbled section
                // leaves its neighbour a warning.
                switch (c.part) {
                case Bight:
                    EXPECT_EQ(Sea(r, "GERMAN BIGHT").State, Status::Unknown);
                    EXPECT_EQ(Sea(r, "WESTERN BALTIC").State, Status::None);
                    break;
                case Southern:
                    EXPECT_EQ(Sea(r, "SOUTHERN BALTIC").State, Status::Unknown);
                    break;
                case North:
                    EXPECT_NE(r.Coasts[0].State, Status::None);
                    for (const SectionReading& s : r.Coasts[0].Sections)
                        EXPECT_NE(s.State, Status::None);
                    // In the stormy issue the Baltic is a warning anyway, so the untouched coast
                    // is checked only in the quiet one.
                    if (!c.stormy) {
                        EXPECT_EQ(r.Coasts[1].State, Status::None);
                    }
                    break;
                case Baltic:
                    EXPECT_NE(r.Coasts[1].State, Status::None);
                    for (const SectionReading& s : r.Coasts[1].Sections)
                        EXPECT_NE(s.State, Status::None);
                    // The North Sea block keeps its own state: a warning in the stormy issue, none
                    // in the quiet one.
                    EXPECT_EQ(r.Coasts[0].State, c.stormy ? Status::Warning : Status::None);
                    break;
                case Elbmuendung:
                    EXPECT_EQ(Section(r.Coasts[0], "ELBMUENDUNG").State, Status::Unknown);
                    EXPECT_EQ(Section(r.Coasts[0], "HELGOLAND").State, Status::Warning);
                    break;
                }
            }
        }
    }
}

TEST(Wodl45, GarbledKindWordIsAWarningOfUnknownLevel)
{
    for (const Issues& source : QuietAndStormy()) {
        SCOPED_TRACE(source.name);
        // The kind word of the quiet North Sea block is garbled. An unknown kind must read as a
        // warning of unknown level, so it alerts.
        const QByteArray edited =
            OneEdit(source.quiet, "Aufhebung / Meldung des Seewetterdienstes Hamburg\nfuer die deutsche Nord",
                    "Aufhebunk / Meldung des Seewetterdienstes Hamburg\nfuer die deutsche Nord");
        ASSERT_FALSE(edited.isEmpty());
        const Wodl45Reading r = ReadWodl45(edited, source.quietReceived);
        EXPECT_EQ(r.Coasts[0].Kind, KindWord::Unknown);
        EXPECT_EQ(r.Coasts[0].State, Status::Warning);
        EXPECT_EQ(r.Coasts[0].Strength, Level::Unknown);
        EXPECT_EQ(KindName(r.Coasts[0].Kind), "unknown");
        EXPECT_TRUE(r.MustAlert());
    }
}

TEST(Wodl45, OneEditToANameOfEightLettersIsReadWithDoubt)
{
    for (const Issues& source : QuietAndStormy()) {
        SCOPED_TRACE(source.name);
        // One letter is changed in the Western Baltic name. The area is still read as none but
        // marked doubtful, with exactly one DoubtfulName problem naming it, and there is no alert.
        const Wodl45Reading r =
            ReadWodl45(OneEdit(source.quiet, "WESTERN BALTIC:", "WESTERN BALTIX:"), source.quietReceived);
        EXPECT_EQ(Sea(r, "WESTERN BALTIC").State, Status::None);
        EXPECT_TRUE(Sea(r, "WESTERN BALTIC").Doubt);
        ASSERT_EQ(r.Issues.size(), 1);
        EXPECT_EQ(r.Issues[0].Kind, ProblemKind::DoubtfulName);
        EXPECT_EQ(r.Issues[0].Where, "WESTERN BALTIC");
        EXPECT_FALSE(r.MustAlert());
    }
}

TEST(Wodl45, PiecesWithoutHeadingAreReadAndTheRestIsUnknown)
{
    for (const Issues& source : QuietAndStormy()) {
        SCOPED_TRACE(source.name);
        const QByteArray& stormy = source.stormy;
        const QDateTime& kReceived = source.stormyReceived;
        // The fixture uses CRLF, so the sea piece is cut from the German Bight label with its CRLF
        // up to the coastal header, and the Baltic piece from the Baltic NR line to the end.
        const qsizetype coastal = stormy.indexOf("COASTAL AREA WARNINGS");
        const qsizetype baltic = stormy.indexOf(source.balticNr);
        const QByteArray seaOnly =
            stormy.mid(stormy.indexOf("GERMAN BIGHT:\r\n"), coastal - stormy.indexOf("GERMAN BIGHT:\r\n"));
        const QByteArray balticOnly = stormy.mid(baltic);

        BulletinText text = SplitBulletin(seaOnly, kReceived);
        // The sea piece has no heading, yet it is still recognised, and ReadWodl45 reads it from
        // the split text alone.
        EXPECT_FALSE(text.Head.Present());
        EXPECT_TRUE(LooksLikeWodl45(text));
        Wodl45Reading r = ReadWodl45(text);
        EXPECT_EQ(Sea(r, "GERMAN BIGHT").State, Status::None);
        EXPECT_EQ(Sea(r, "SOUTHERN BALTIC").State, Status::Warning);
        // Coast blocks that never appear are not found and are unknown, so the reading alerts even
        // though the sea areas were read.
        EXPECT_EQ(r.Coasts[0].State, Status::Unknown);
        EXPECT_FALSE(r.Coasts[0].Found);
        EXPECT_EQ(r.Coasts[1].State, Status::Unknown);
        EXPECT_TRUE(r.MustAlert());

        text = SplitBulletin(balticOnly, kReceived);
        EXPECT_TRUE(LooksLikeWodl45(text));
        // The Baltic piece alone still gives its number and section gusts, while all three sea
        // areas are unknown.
        r = ReadWodl45(text);
        for (const SeaAreaReading& area : r.Sea)
            EXPECT_EQ(area.State, Status::Unknown);
        EXPECT_EQ(r.Coasts[0].State, Status::Unknown);
        EXPECT_EQ(r.Coasts[1].State, Status::Warning);
        EXPECT_EQ(r.Coasts[1].Number, source.balticNumber);
        EXPECT_EQ(Section(r.Coasts[1], "FLENSBURG BIS FEHMARN").GustMax, 8);
        EXPECT_TRUE(r.MustAlert());
    }
}

TEST(Wodl45, OtherTextsAreNotTakenForIt)
{
    // Forecasts and other bulletins from the test data must not be taken for this bulletin.
    for (const char* name : {"forecasts/fqen50_150800.txt", "forecasts/fqen50_142000.txt",
                             "bulletins/fqew57_point.txt", "synop/bulletin.txt"}) {
        QFile file(QStringLiteral(NIMBOLO_TEST_DATA "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_FALSE(LooksLikeWodl45(SplitBulletin(file.readAll(), kReceived2026))) << name;
    }
    for (const char* name : {"FQEN50_EDZW_070800.txt", "FQEN51_EDZW_070800.txt", "FQMM60_EDZW_071400.txt",
                             "FXDL40_EDZW_060000.txt", "FQEW57_EDZW_270000_rtty.txt"}) {
        const QByteArray bytes = CorpusBulletin(name); // the real ones where present
        if (!bytes.isEmpty()) {
            EXPECT_FALSE(LooksLikeWodl45(SplitBulletin(bytes, kReceived2026))) << name;
        }
    }
    // An empty body is not recognised either.
    EXPECT_FALSE(LooksLikeWodl45(SplitBulletin(QByteArray(), kReceived2026)));
    // Nothing read at all: all unknown, alerting.
    const Wodl45Reading empty = ReadWodl45(QByteArray("WODL45 EDZW 071200\n"), kReceived2026);
    EXPECT_EQ(empty.Sea.size(), 3);
    EXPECT_EQ(empty.Coasts.size(), 2);
    EXPECT_TRUE(empty.MustAlert());
}

TEST(Wodl45, GaleAndHurricaneWordsAndSeaLevels)
{
    // A text of our own with gale, storm and hurricane figures. The Western Baltic has its text on
    // the label line.
    const QByteArray text =
        "WODL45 EDZW 151200\n"
        "GERMAN BIGHT:\nSW 8 TO 9, GUSTS 11.\n"
        "WESTERN BALTIC: W 10 SOON.\n"
        "SOUTHERN BALTIC:\nNW 12.\n"
        "NR. 5\nAmtliche STURM-Warnung des Seewetterdienstes Hamburg\n"
        "fuer die deutsche Nordseekueste\n"
        "herausgegeben am Dienstag, den 15.12.2026 um 12:10 Uhr GZ\n"
        "Helgoland:\nSuedwest 8 bis 9, Boeen 11.\n"
        "NR. 6\nAmtliche ORKAN-Warnung des Seewetterdienstes Hamburg\n"
        "fuer die deutsche Ostseekueste\n"
        "herausgegeben am Dienstag, den 15.12.2026 um 12:10 Uhr GZ\n"
        "Flensburg bis Fehmarn, oestlich Fehmarn bis Ruegen:\nWest 10 bis 11, Orkanboeen 12.\n"
        "Seewetterdienst Hamburg\n";
    const Wodl45Reading r = ReadWodl45(text, Utc("2026-12-15T12:30:00Z"));
    EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
    // The sea levels come from the highest mean in these cases: 9 gives Gale, 10 Storm, 12
    // Hurricane. The coast levels come from the kind word: STURM gives Gale, ORKAN gives
    // Hurricane.
    EXPECT_EQ(Sea(r, "GERMAN BIGHT").Strength, Level::Gale);
    EXPECT_EQ(Sea(r, "GERMAN BIGHT").MeanMax, 9);
    EXPECT_EQ(Sea(r, "WESTERN BALTIC").Strength, Level::Storm);
    EXPECT_EQ(Sea(r, "SOUTHERN BALTIC").Strength, Level::Hurricane);
    EXPECT_EQ(r.Coasts[0].Strength, Level::Gale);
    EXPECT_EQ(r.Coasts[0].Issued.Utc, Utc("2026-12-15T11:10:00Z")); // winter: UTC+1
    EXPECT_EQ(Section(r.Coasts[0], "HELGOLAND").State, Status::Warning);
    EXPECT_EQ(Section(r.Coasts[0], "HELGOLAND").GustMax, 11);
    EXPECT_EQ(Section(r.Coasts[0], "ELBMUENDUNG").State, Status::None); // not named in a complete block
    EXPECT_EQ(r.Coasts[1].Strength, Level::Hurricane);
    // A label naming two sections, joined by a comma, gives its text to both. The Boddengewaesser
    // section, not named, stays none.
    EXPECT_EQ(Section(r.Coasts[1], "OESTLICH FEHMARN BIS RUEGEN").MeanMax, 11);
    EXPECT_EQ(Section(r.Coasts[1], "OESTLICH FEHMARN BIS RUEGEN").GustMax, 12);
    EXPECT_EQ(Section(r.Coasts[1], "BODDENGEWAESSER OST UND OESTLICH RUEGEN").State, Status::None);
}

TEST(Wodl45, IssueTimeInTheDoubledHourIsMarked)
{
    // The Baltic block alone, issued at 02:30 on the autumn change day, which falls in the doubled
    // hour.
    const QByteArray text =
        "NR. 7\nAmtliche Aufhebung / Meldung des Seewetterdienstes Hamburg\n"
        "fuer die deutsche Ostseekueste\n"
        "herausgegeben am Sonntag, den 25.10.2026 um 02:30 Uhr GZ\n"
        "Fuer die deutsche Ostseekueste besteht keine Starkwind-, Sturm- oder\nOrkanwarnung.\n";
    // The block is still read as none, but the issue time is marked and an AmbiguousTime problem
    // is reported.
    const Wodl45Reading r = ReadWodl45(text, Utc("2026-10-25T03:00:00Z"));
    EXPECT_EQ(r.Coasts[1].State, Status::None);
    EXPECT_TRUE(r.Coasts[1].Issued.Ambiguous);
    EXPECT_TRUE(std::any_of(r.Issues.begin(), r.Issues.end(),
                            [](const Problem& p) { return p.Kind == ProblemKind::AmbiguousTime; }));
}

namespace {
// A WODL45 of our own: quiet sea areas and Baltic, the North Sea block in
// warning with the body given (sections as the radio prints them).
QByteArray NorthSeaWarned(const QByteArray& body, const QByteArray& kindLines = {})
{
    // The default kind line is STURM. Passing kindLines lets a test print the kind line twice or
    // change it.
    const QByteArray kind = kindLines.isEmpty()
                                ? QByteArray("Amtliche STURM-Warnung des Seewetterdienstes Hamburg\n")
                                : kindLines;
    // The body sits between the issue line with one blank line and two blank lines before a
    // complete Baltic cancellation and the closing line. So only the North Sea block depends on
    // the test's body.
    return "WODL45 EDZW 151200\n"
           "STRONG WIND, GALE AND STORM WARNINGS FOR SEA AREAS:\nGERMAN BIGHT, WESTERN AND SOUTHERN BALTIC.\n"
           "GERMAN BIGHT:\nno warning.\nWESTERN BALTIC:\nno warning.\nSOUTHERN BALTIC:\nno warning.\n"
           "COASTAL AREA WARNINGS:\nSTARKWIND-, STURM- UND ORKANWARNUNGEN FUER DEUTSCHE KUESTEN.\n"
           "NR. 5\n" +
           kind +
           "fuer die deutsche Nordseekueste\n"
           "herausgegeben am Dienstag, den 15.12.2026 um 12:10 Uhr GZ\n\n" +
           body +
           "\n\nNR. 6\nAmtliche Aufhebung / Meldung des Seewetterdienstes Hamburg\n"
           "fuer die deutsche Ostseekueste\n"
           "herausgegeben am Dienstag, den 15.12.2026 um 12:10 Uhr GZ\n"
           "Fuer die deutsche Ostseekueste besteht keine Starkwind-, Sturm- oder\nOrkanwarnung.\n"
           "Seewetterdienst Hamburg\n";
}

// True when at least one reported problem has that kind.
bool HasProblem(const Wodl45Reading& r, ProblemKind kind)
{
    return std::any_of(r.Issues.begin(), r.Issues.end(), [kind](const Problem& p) { return p.Kind == kind; });
}
} // namespace

// A section's name and its wind on one line is a label like any other: the
// section is read, and its text is never added to the section before.
TEST(Wodl45, LabelAndTextOnOneLine)
{
    const QDateTime received = Utc("2026-12-15T12:30:00Z");
    // Three label forms: the text on the next line; text after the colon and a blank, running on
    // to a second line; text directly after the colon with no blank.
    const Wodl45Reading r = ReadWodl45(NorthSeaWarned("Ostfriesische Kueste:\nSuedwest 8, Boeen 9.\n"
                                                      "ELBMUENDUNG: SUEDWEST 5 BIS 6, DABEI BOEEN VON 8 "
                                                      "BEAUFORT,\nNORDWESTDREHEND.\n"
                                                      "Helgoland:Suedwest 8 bis 9.\n"),
                                       received);
    EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
    const CoastReading& north = r.Coasts[0];
    EXPECT_EQ(Section(north, "OSTFRIESISCHE KUESTE").Text, "Suedwest 8, Boeen 9.");
    const SectionReading& elbe = Section(north, "ELBMUENDUNG");
    EXPECT_EQ(elbe.State, Status::Warning);
    EXPECT_EQ(elbe.Strength, Level::Gale); // DWD's word
    // "5 BIS 6" gives mean 6 and "BOEEN VON 8" gives gust 8. The continuation line is joined with
    // one blank.
    EXPECT_EQ(elbe.MeanMax, 6);
    EXPECT_EQ(elbe.GustMax, 8);
    EXPECT_EQ(elbe.Text, "SUEDWEST 5 BIS 6, DABEI BOEEN VON 8 BEAUFORT, NORDWESTDREHEND.");
    EXPECT_EQ(Section(north, "HELGOLAND").MeanMax, 9);
    // Sections not named in a complete block are none.
    EXPECT_EQ(Section(north, "NORDFRIESISCHE KUESTE").State, Status::None);

    // A label that names nothing known cannot be placed: the block's unnamed
    // sections are unknown, never "none", and the text is not the section before's.
    const Wodl45Reading garbled =
        ReadWodl45(NorthSeaWarned("Ostfriesische Kueste:\nSuedwest 8.\nELBMNEDUNG: SUEDWEST 8.\n"), received);
    EXPECT_TRUE(HasProblem(garbled, ProblemKind::UnknownName));
    EXPECT_EQ(Section(garbled.Coasts[0], "OSTFRIESISCHE KUESTE").Text, "Suedwest 8.");
    EXPECT_EQ(Section(garbled.Coasts[0], "OSTFRIESISCHE KUESTE").State, Status::Warning);
    EXPECT_EQ(Section(garbled.Coasts[0], "ELBMUENDUNG").State, Status::Unknown);
    EXPECT_EQ(Section(garbled.Coasts[0], "HELGOLAND").State, Status::Unknown);

    // The sea areas the same way, with or without a blank after the colon.
    QByteArray sea = NorthSeaWarned("Helgoland:\nSuedwest 8.\n");
    // "GERMAN BIGHT:NO WARNING." has no blank after the colon and is still read as none. "WESTRN
    // BALTC" lacks two letters and is unknown, not doubtful.
    sea.replace("GERMAN BIGHT:\nno warning.\nWESTERN BALTIC:\nno warning.",
                "GERMAN BIGHT:NO WARNING.\nWESTRN BALTC: W 7.");
    const Wodl45Reading seaRead = ReadWodl45(sea, received);
    EXPECT_EQ(Sea(seaRead, "GERMAN BIGHT").State, Status::None);
    EXPECT_EQ(Sea(seaRead, "GERMAN BIGHT").Text, "NO WARNING.");
    EXPECT_EQ(Sea(seaRead, "WESTERN BALTIC").State, Status::Unknown);
    EXPECT_TRUE(HasProblem(seaRead, ProblemKind::UnknownName));
}

TEST(Wodl45, RepeatedLabelsAndKindLines)
{
    const QDateTime received = Utc("2026-12-15T12:30:00Z");
    // The same label with the same text twice is one label.
    const Wodl45Reading same = ReadWodl45(
        NorthSeaWarned("Helgoland:\nSuedwest 8.\nElbmuendung:\nWest 8.\nHelgoland:\nSuedwest 8.\n"),
        received);
    EXPECT_TRUE(same.Issues.isEmpty()) << DescribeProblem(same.Issues.value(0)).constData();
    EXPECT_EQ(Section(same.Coasts[0], "HELGOLAND").State, Status::Warning);
    EXPECT_EQ(Section(same.Coasts[0], "HELGOLAND").Text, "Suedwest 8.");

    // With different texts neither can be trusted: unknown, and the problem says so.
    const Wodl45Reading differ =
        ReadWodl45(NorthSeaWarned("Helgoland:\nSuedwest 8.\nHelgoland:\nSuedwest 9.\n"), received);
    EXPECT_TRUE(HasProblem(differ, ProblemKind::Repeated));
    EXPECT_EQ(Section(differ.Coasts[0], "HELGOLAND").State, Status::Unknown);

    // A kind line (or an NR line) printed twice does not split the block.
    const QByteArray kind = "Amtliche STURM-Warnung des Seewetterdienstes Hamburg\n";
    // A kind line twice and an NR line twice both still give number 5 and level Gale with no
    // problems.
    for (const QByteArray& text :
         {NorthSeaWarned("Helgoland:\nSuedwest 8.\n", kind + kind),
          QByteArray(NorthSeaWarned("Helgoland:\nSuedwest 8.\n")).replace("NR. 5\n", "NR. 5\nNR. 5\n")}) {
        const Wodl45Reading r = ReadWodl45(text, received);
        EXPECT_TRUE(r.Issues.isEmpty()) << DescribeProblem(r.Issues.value(0)).constData();
        EXPECT_EQ(r.Coasts[0].Number, 5);
        EXPECT_EQ(r.Coasts[0].Strength, Level::Gale);
        EXPECT_EQ(Section(r.Coasts[0], "HELGOLAND").State, Status::Warning);
    }
}

// A text cut off in a section keeps what it read as "at least" and says it
// was cut; what the cut took away is unknown.
TEST(Wodl45, SectionCutOffKeepsItsFigures)
{
    // The body ends in "spaeter", and the text is cut right after its seven letters, so it stops
    // mid-sentence with the Baltic block and the closing line gone.
    QByteArray text = NorthSeaWarned("Helgoland:\nSuedwest 8 bis 9, dabei Boeen von 10 Beaufort, spaeter");
    text.truncate(text.indexOf("spaeter") + 7);
    const Wodl45Reading r = ReadWodl45(text, Utc("2026-12-15T12:30:00Z"));
    EXPECT_TRUE(HasProblem(r, ProblemKind::CutOff));
    const SectionReading& helgoland = Section(r.Coasts[0], "HELGOLAND");
    EXPECT_EQ(helgoland.State, Status::Warning);
    EXPECT_TRUE(helgoland.CutOff);
    // The figures read before the cut are kept. Elbmuendung is never reached and is unknown, and
    // so is the Baltic.
    EXPECT_EQ(helgoland.MeanMax, 9);
    EXPECT_EQ(helgoland.GustMax, 10);
    EXPECT_EQ(Section(r.Coasts[0], "ELBMUENDUNG").State, Status::Unknown);
    EXPECT_EQ(r.Coasts[1].State, Status::Unknown);
}

// The demo's warnings are written in the real forms: read in full.
TEST(Wodl45, DemoBulletinsReadInFull)
{
    const QDir dir(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/demo"));
    const QStringList files = dir.entryList({QStringLiteral("*WODL45*.txt")}, QDir::Files);
    // At least three files must match, so an empty directory or a wrong pattern fails instead of
    // passing with nothing read.
    ASSERT_GE(files.size(), 3);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Every demo file is read with one reception time and must report no problem at all.
        const Wodl45Reading r = ReadWodl45(file.readAll(), Utc("2026-12-16T12:30:00Z"));
        EXPECT_TRUE(r.Issues.isEmpty())
            << name.toStdString() << ": " << DescribeProblem(r.Issues.value(0)).constData();
    }
}
