/*
 * These tests check how area forecast bulletins are read: the bytes pass through SplitBulletin
 * with a reception time, and ReadAreaForecast turns them into a type, an issue time, period names
 * and, per area, entries holding the wind text, the highest mean force and the highest sea height.
 * Entry finds one area's entry for a named period. Summary flattens a whole forecast into lines,
 * so the radio form of a text can be compared with the ordinary form in one check. The cases cover
 * a bundled file, the corpus files, misspelled or unknown area names, a text without heading, a
 * cut-off text, and the rule that a forecast never demands an alert.
 */
#include "CorpusFiles.h"

#include "bulletins/AreaForecast.h"
#include "bulletins/Bulletin.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bulletins;

namespace {
QDateTime Utc(const char* iso)
{
    // Every string passed here ends in Z, so forcing UTC leaves the instant unchanged and keeps
    // comparisons independent of the machine's local zone.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// The reception time for every corpus read through Read. It lies after all the corpus issue times,
// the latest being 2026-10-07 08:00.
const QDateTime kReceived = Utc("2026-10-07T13:00:00Z");

AreaForecast Read(const QByteArray& bytes)
{
    // Split and read in one step, always with kReceived.
    return ReadAreaForecast(SplitBulletin(bytes, kReceived));
}

const ForecastEntry* Entry(const AreaForecast& f, const char* area, const char* period)
{
    // The period name becomes its index in Periods, because entries store indices. A name that is
    // not there gives -1, which matches no entry, so the result is nullptr.
    const qsizetype p = f.Periods.indexOf(QByteArray(period));
    // The first area whose Name matches exactly wins. The returned pointer points into f, so f
    // must outlive it.
    for (const ForecastArea& a : f.Areas) {
        if (a.Name != area)
            continue;
        for (const ForecastEntry& e : a.Entries) {
            if (e.Period == p)
                return &e;
        }
    }
    return nullptr;
}

QList<QByteArray> Summary(const AreaForecast& f)
{
    // The first line holds type, issue time and periods. Each entry then adds area, period index,
    // mean and sea maxima (-1 when absent) and the wind through Fold, and the last line holds the
    // issue count. The verbatim wind is not compared directly because the radio form differs in
    // letter case.
    QList<QByteArray> lines{f.Type + ' ' + FormatUtc(f.IssuedUtc) + ' ' + f.Periods.join(',')};
    for (const ForecastArea& a : f.Areas) {
        for (const ForecastEntry& e : a.Entries)
            lines << a.Name + ' ' + QByteArray::number(e.Period) + ' ' +
                         QByteArray::number(e.MeanMax.value_or(-1)) + ' ' +
                         QByteArray::number(e.SeaMaxM.value_or(-1)) + ' ' + Fold(e.Wind);
    }
    lines << QByteArray::number(f.Issues.size());
    return lines;
}
} // namespace

// Ours in the same form: the main paths, the names read with doubt or kept
// unknown, a piece without heading and a cut text.
TEST(AreaForecast, OurFileReadInFull)
{
    // The bundled file must be present; without it every later check would be meaningless.
    const QByteArray bytes = FixtureBulletin("fqen50_area.txt");
    ASSERT_FALSE(bytes.isEmpty());
    const QDateTime received = Utc("2026-10-14T14:20:00Z");
    // Reads the variants below with this test's own reception time, not kReceived.
    const auto read = [&](const QByteArray& b) { return ReadAreaForecast(SplitBulletin(b, received)); };
    const BulletinText text = SplitBulletin(bytes, received);
    EXPECT_EQ(Identify(text), BulletinKind::AreaForecast);
    const AreaForecast f = ReadAreaForecast(text);
    // value(0) returns a default Problem when the list is empty, so the message is safe to build
    // either way.
    EXPECT_TRUE(f.Issues.isEmpty()) << DescribeProblem(f.Issues.value(0)).constData();
    EXPECT_EQ(f.Type, "FQEN50");
    EXPECT_EQ(f.IssuedUtc, Utc("2026-10-14T14:00:00Z"));
    EXPECT_EQ(f.Periods, (QList<QByteArray>{"MITTWOCH", "DONNERSTAG"}));
    ASSERT_EQ(f.Areas.size(), 9);
    for (const ForecastArea& area : f.Areas) {
        EXPECT_NE(area.Where, nullptr) << area.Name.constData();
        EXPECT_EQ(area.Entries.size(), 2) << area.Name.constData();
    }
    EXPECT_EQ(f.Areas[0].Name, "DEUTSCHE BUCHT");
    // The German heading resolves to the same gazetteer place as its English name.
    EXPECT_EQ(f.Areas[0].Where, FindPlace("GERMAN BIGHT"));
    EXPECT_TRUE(f.Situation.startsWith("Ein Tief 996"));
    // A mean of -1 means no force figure. Examples: "Schwachwindig." has none, so MeanMax is
    // empty. In "Nordwest 6 bis 7, Nordteil anfangs 8." the 8 for part of the area is the highest
    // figure, so MeanMax is 8, not 7.
    const struct
    {
        const char* area;
        const char* period;
        const char* wind;
        int mean;
        double sea;
    } figures[] = {
        {"FISCHER", "MITTWOCH", "Nordwest 6 bis 7, Nordteil anfangs 8.", 8, 3.5},
        {"DEUTSCHE BUCHT", "DONNERSTAG", "Schwachwindig.", -1, 1},
        {"SUEDOESTLICHE OSTSEE", "DONNERSTAG", "Nordwest 5, spaeter abnehmend 4.", 5, 1.5},
    };
    for (const auto& c : figures) {
        SCOPED_TRACE(c.area);
        const ForecastEntry* entry = Entry(f, c.area, c.period);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Wind, c.wind);
        EXPECT_EQ(entry->MeanMax.value_or(-1), c.mean);
        EXPECT_EQ(entry->SeaMaxM.value_or(-1), c.sea);
    }
    // The radio form must yield the same summary, entries and issues alike.
    EXPECT_EQ(Summary(read(RadioForm(bytes))), Summary(f));
    // FISCHER's forecast 8 is the highest figure in this file, yet reading it raises no alert.
    EXPECT_FALSE(ReadBulletin(bytes, received).MustAlert()); // a forecast of 8 is no warning

    // A misspelled heading is still matched to SKAGERRAK, but is marked Doubt. Index 3 shows that
    // the area order is kept.
    const AreaForecast garbled = read(QByteArray(bytes).replace("Skagerrak:", "Skagerak:"));
    ASSERT_EQ(garbled.Areas.size(), 9);
    EXPECT_EQ(garbled.Areas[3].Name, "SKAGERRAK");
    EXPECT_TRUE(garbled.Areas[3].Doubt);
    // A name the gazetteer lacks is kept as read, with a null Where and both entries, and the
    // first issue reports it.
    const AreaForecast unknown = read(QByteArray(bytes).replace("Fischer:", "Fishcer:"));
    ASSERT_EQ(unknown.Areas.size(), 9);
    EXPECT_EQ(unknown.Areas[2].Where, nullptr);
    EXPECT_EQ(unknown.Areas[2].Name, "FISHCER");
    EXPECT_EQ(unknown.Areas[2].Entries.size(), 2);
    EXPECT_EQ(unknown.Issues.value(0).Kind, ProblemKind::UnknownName);

    // The piece starts at the first period line, with no heading or date. Its type is still found
    // from the content, but the issue time stays invalid and issues are reported.
    const BulletinText piece = SplitBulletin(bytes.mid(bytes.indexOf("Vorhersage fuer Mittwoch")), received);
    EXPECT_EQ(AreaForecastType(piece), "FQEN50");
    const AreaForecast headless = ReadAreaForecast(piece);
    EXPECT_EQ(headless.Areas.size(), 9);
    EXPECT_FALSE(headless.IssuedUtc.isValid());
    EXPECT_FALSE(headless.Issues.isEmpty());

    // The text ends just before a sea-state line in SUEDOESTLICHE OSTSEE, so both a CutOff and a
    // MissingPart naming that area are expected.
    const AreaForecast cut = read(bytes.left(bytes.indexOf("Seegang: Anfangs 1,5 Meter")));
    EXPECT_TRUE(std::any_of(cut.Issues.begin(), cut.Issues.end(),
                            [](const Problem& p) { return p.Kind == ProblemKind::CutOff; }));
    EXPECT_TRUE(std::any_of(cut.Issues.begin(), cut.Issues.end(), [](const Problem& p) {
        return p.Kind == ProblemKind::MissingPart && p.Where == "SUEDOESTLICHE OSTSEE";
    }));
}

// FQEN51 files carry one period and eight areas; FQEN50 files carry two periods and nine areas.
TEST(AreaForecast, EveryRealFile)
{
    const struct
    {
        const char* file;
        const char* type;
        const char* issued;
        QList<QByteArray> periods;
        int areas;
    } files[] = {
        {"FQEN50_EDZW_051400.txt", "FQEN50", "2026-10-05T14:00:00Z", {"MONTAG", "DIENSTAG"}, 9},
        {"FQEN50_EDZW_061700.txt", "FQEN50", "2026-10-06T17:00:00Z", {"DIENSTAG", "MITTWOCH"}, 9},
        {"FQEN50_EDZW_070800.txt", "FQEN50", "2026-10-07T08:00:00Z", {"MITTWOCH", "DONNERSTAG"}, 9},
        {"FQEN51_EDZW_051400.txt", "FQEN51", "2026-10-05T14:00:00Z", {"MONTAG"}, 8},
        {"FQEN51_EDZW_061700.txt", "FQEN51", "2026-10-06T17:00:00Z", {"DIENSTAG"}, 8},
        {"FQEN51_EDZW_070800.txt", "FQEN51", "2026-10-07T08:00:00Z", {"MITTWOCH"}, 8},
    };
    for (const auto& expected : files) {
        SCOPED_TRACE(expected.file);
        // REQUIRE_CORPUS introduces bytes holding the named corpus file.
        REQUIRE_CORPUS(bytes, expected.file);
        const BulletinText text = SplitBulletin(bytes, kReceived);
        EXPECT_EQ(Identify(text), BulletinKind::AreaForecast);
        const AreaForecast f = ReadAreaForecast(text);
        // Real files must read without a single issue.
        EXPECT_TRUE(f.Issues.isEmpty()) << DescribeProblem(f.Issues.value(0)).constData();
        EXPECT_EQ(f.Type, expected.type);
        EXPECT_EQ(f.IssuedUtc, Utc(expected.issued));
        EXPECT_EQ(f.Periods, expected.periods);
        ASSERT_EQ(f.Areas.size(), expected.areas);
        for (const ForecastArea& area : f.Areas) {
            EXPECT_NE(area.Where, nullptr) << area.Name.constData();
            EXPECT_EQ(area.Entries.size(), expected.periods.size()) << area.Name.constData();
            for (const ForecastEntry& entry : area.Entries) {
                EXPECT_FALSE(entry.Wind.isEmpty());
                EXPECT_FALSE(entry.Weather.isEmpty());
                // Sea heights appear in every FQEN50 entry and in no FQEN51 entry.
                EXPECT_EQ(entry.SeaMaxM.has_value(), f.Type == "FQEN50") << area.Name.constData();
            }
        }
        EXPECT_TRUE(f.Situation.startsWith("Ein"));
        // The radio form of each real file must summarise the same as the original.
        EXPECT_EQ(Summary(Read(RadioForm(bytes))), Summary(f));
    }
}

// The highest figure anywhere in the wind text counts. For example, "Suedwest bis West 3 bis 4,
// Humber anfangs 5." gives 5, and "Suedost 4 bis 5, rechtdrehend auf West und zunehmend 7." gives
// 7. FQEN51 rows have sea -1 because that type carries no sea height.
TEST(AreaForecast, WindAndSeaFiguresAsWritten)
{
    const struct
    {
        const char* file;
        const char* area;
        const char* period;
        const char* wind;
        int mean;   // -1: none
        double sea; // -1: none
    } cases[] = {
        {"FQEN50_EDZW_051400.txt", "SUEDWESTLICHE NORDSEE", "MONTAG",
         "Suedwest bis West 3 bis 4, Humber anfangs 5.", 5, 1},
        {"FQEN50_EDZW_051400.txt", "FISCHER", "MONTAG",
         "Suedwest 5 bis 6, nordwestdrehend, Suedteil abnehmend 4.", 6, 2.5},
        {"FQEN50_EDZW_051400.txt", "SKAGERRAK", "MONTAG", "Suedwest 6 bis 7, westdrehend.", 7, 3},
        {"FQEN50_EDZW_051400.txt", "SUEDLICHE OSTSEE", "DIENSTAG",
         "Suedwest 5 bis 6, westdrehend, langsam abflauend.", 6, 2.5},
        {"FQEN50_EDZW_061700.txt", "BELTE UND SUND", "DIENSTAG", "Schwachwindig.", -1, 0.5},
        {"FQEN50_EDZW_061700.txt", "WESTLICHE OSTSEE", "MITTWOCH",
         "Schwachwindig, suedostdrehend, zunehmend 4.", 4, 0.5},
        {"FQEN50_EDZW_070800.txt", "DEUTSCHE BUCHT", "MITTWOCH",
         "Wechselnde Richtungen 2 bis 4, spaeter norddrehend und zunehmend um 6.", 6, 2.5},
        {"FQEN50_EDZW_070800.txt", "KATTEGAT", "DONNERSTAG",
         "Suedliche Winde um 4, rasch rechtdrehend auf Nordwest bis Nord, zunehmend 6 bis 7.", 7, 3},
        {"FQEN50_EDZW_070800.txt", "SUEDOESTLICHE OSTSEE", "DONNERSTAG",
         "Suedost 4 bis 5, rechtdrehend auf West und zunehmend 7.", 7, 4},
        {"FQEN51_EDZW_051400.txt", "ELBE VON HAMBURG BIS CUXHAVEN", "MONTAG", "Suedwest 3 bis 4.", 4, -1},
        {"FQEN51_EDZW_061700.txt", "HELGOLAND", "DIENSTAG", "Schwachwindig.", -1, -1},
        {"FQEN51_EDZW_061700.txt", "BODDENGEWAESSER OST UND OESTLICH RUEGEN", "DIENSTAG",
         "Anfangs Suedwest bis West 3 bis 4, sonst schwachwindig.", 4, -1},
        {"FQEN51_EDZW_070800.txt", "OSTFRIESISCHE KUESTE", "MITTWOCH",
         "Schwachwindig, spaeter nordwestdrehend und zunehmend 3 bis 4.", 4, -1},
        {"FQEN51_EDZW_070800.txt", "ELBE VON HAMBURG BIS CUXHAVEN", "MITTWOCH",
         "Schwachwindig, spaeter nordwestdrehend und zunehmend um 3.", 3, -1},
    };
    for (const auto& c : cases) {
        // Names file and area in any failure, because several rows share a file.
        SCOPED_TRACE(std::string(c.file) + ' ' + c.area);
        REQUIRE_CORPUS(bytes, c.file);
        const AreaForecast f = Read(bytes);
        const ForecastEntry* entry = Entry(f, c.area, c.period);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Wind, c.wind);
        EXPECT_EQ(entry->MeanMax.value_or(-1), c.mean);
        EXPECT_EQ(entry->SeaMaxM.value_or(-1), c.sea);
    }
}

TEST(AreaForecast, AreaNamesMeetTheGazetteer)
{
    // The same name checks as the bundled-file test, run on a real corpus file.
    REQUIRE_CORPUS(bytes, "FQEN50_EDZW_070800.txt");
    const AreaForecast f = Read(bytes);
    ASSERT_FALSE(f.Areas.isEmpty());
    EXPECT_EQ(f.Areas[0].Name, "DEUTSCHE BUCHT");
    EXPECT_EQ(f.Areas[0].Where, FindPlace("GERMAN BIGHT"));
    const AreaForecast garbled = Read(QByteArray(bytes).replace("Skagerrak:", "Skagerak:"));
    ASSERT_EQ(garbled.Areas.size(), 9);
    EXPECT_EQ(garbled.Areas[3].Name, "SKAGERRAK");
    EXPECT_TRUE(garbled.Areas[3].Doubt);
    const AreaForecast unknown = Read(QByteArray(bytes).replace("Fischer:", "Fishcer:"));
    ASSERT_EQ(unknown.Areas.size(), 9);
    EXPECT_EQ(unknown.Areas[2].Where, nullptr);
    // The entries stay reachable under this name rather than being lost.
    EXPECT_EQ(unknown.Areas[2].Name, "FISHCER"); // kept under the name as read, not dropped
    EXPECT_EQ(unknown.Areas[2].Entries.size(), 2);
    EXPECT_EQ(unknown.Issues.value(0).Kind, ProblemKind::UnknownName);
}

TEST(AreaForecast, KnownByContentWithoutHeadingAndCutTextsReported)
{
    REQUIRE_CORPUS(bytes, "FQEN50_EDZW_051400.txt");
    // From the first period on: no heading, no title, no date line.
    const QByteArray piece = bytes.mid(bytes.indexOf("Vorhersage fuer Montag"));
    const BulletinText text = SplitBulletin(piece, kReceived);
    EXPECT_EQ(AreaForecastType(text), "FQEN50");
    EXPECT_EQ(Identify(text), BulletinKind::AreaForecast);
    const AreaForecast f = ReadAreaForecast(text);
    EXPECT_EQ(f.Areas.size(), 9);
    EXPECT_FALSE(f.IssuedUtc.isValid());
    EXPECT_FALSE(f.Issues.isEmpty()); // heading and date line missing

    // The text is cut before a sea-state line of the last area, so that area is reported as
    // missing a part.
    const AreaForecast cut = Read(bytes.left(bytes.indexOf("Seegang: Anfangs 2,5 Meter")));
    EXPECT_TRUE(std::any_of(cut.Issues.begin(), cut.Issues.end(),
                            [](const Problem& p) { return p.Kind == ProblemKind::CutOff; }));
    EXPECT_TRUE(std::any_of(cut.Issues.begin(), cut.Issues.end(), [](const Problem& p) {
        return p.Kind == ProblemKind::MissingPart && p.Where == "SUEDOESTLICHE OSTSEE";
    }));
}

TEST(AreaForecast, ForecastsNeverAlert)
{
    REQUIRE_CORPUS(bytes, "FQEN50_EDZW_070800.txt");
    const BulletinReading reading = ReadBulletin(bytes, kReceived);
    EXPECT_EQ(reading.Kind, BulletinKind::AreaForecast);
    // ReadBulletin's Kind and MustAlert come from the whole bulletin, not only from the forecast
    // reader.
    EXPECT_FALSE(reading.MustAlert()); // 7 Bft on Thursday is a forecast, not a warning
}
