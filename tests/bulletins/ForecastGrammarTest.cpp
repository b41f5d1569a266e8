// The reading aid: clauses read whole or not at all, never one lost, and
// their renderings from the language files.
#include "CorpusFiles.h"

#include "bulletins/AreaForecast.h"
#include "bulletins/ForecastGrammar.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bulletins;

namespace {
// Loads a language file from the source tree's data directory and turns it into a Vocabulary. When
// the file cannot be opened, it returns a lookup that answers every key with an empty string, so
// the checks that compare or require renderings fail on the text instead of the test stopping at
// the load.
Vocabulary Language(const char* name)
{
    QFile file(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/") + QLatin1String(name) + QStringLiteral(".trf"));
    if (!file.open(QIODevice::ReadOnly))
        return [](const QString&) { return QString(); };
    return VocabularyFromLanguageFile(file.readAll());
}

// Letters and digits only: what no split may lose.
QByteArray Substance(QByteArrayView text)
{
    // Only commas, full stops, blanks and tabs are dropped, since a split may consume or add them.
    // For example, the field "Suedwest 6, west" and its clauses "Suedwest 6" and "west" both
    // reduce to "Suedwest6west". Every other character, hyphens included, stays and so must
    // survive the split.
    QByteArray out;
    for (const char c : text)
        if (c != ',' && c != '.' && c != ' ' && c != '\t')
            out += c;
    return out;
}

// Concatenates the German text of each clause with no separator; compared through Substance with
// the original field, it proves the clauses together cover the whole text.
QByteArray Joined(const FieldReading& field)
{
    QByteArray out;
    for (const Clause& c : field.Clauses)
        out += c.De;
    return out;
}

// Base names of the language files, in one order used both to load the vocabularies in EveryField
// and to name the language of a failing rendering by its index.
const char* const kLanguages[] = {"English", "Espanol", "Francais", "Nederlands", "Deutsch"};
} // namespace

TEST(ForecastGrammar, SplitsAtCommasButNotInsideNumbers)
{
    // A comma between two digits with no blank after it belongs to a decimal and is no boundary,
    // and the closing full stop is not kept in the last clause.
    EXPECT_EQ(SplitClauses("Nordteil anfangs 2,5 Meter."), QList<QByteArray>{"Nordteil anfangs 2,5 Meter"});
    // Commas followed by blanks split the text, the extra blanks after a comma are not kept, and
    // the trailing ". " leaves no empty fourth clause.
    EXPECT_EQ(SplitClauses("Suedwest 6, west- bis nordwestdrehend,  abnehmend 4. "),
              (QList<QByteArray>{"Suedwest 6", "west- bis nordwestdrehend", "abnehmend 4"}));
    // a blank after the comma makes it a boundary: "2" and "5 Meter" are two clauses
    EXPECT_EQ(SplitClauses("2, 5 Meter"), (QList<QByteArray>{"2", "5 Meter"}));
    // Text made only of separators gives no clauses at all rather than empty ones.
    EXPECT_TRUE(SplitClauses(" . , ").isEmpty());
}

TEST(ForecastGrammar, NumberCommaTrap)
{
    const FieldReading sea = ReadField(FieldKind::Sea, "Ostteil anfangs 2,5 Meter.");
    ASSERT_EQ(sea.Clauses.size(), 1);
    ASSERT_TRUE(sea.AllKnown());
    // The unsplit "2,5" is read as one decimal height, so SeaMaxM holds 2.5 and not 2 or 5.
    EXPECT_EQ(sea.SeaMaxM, 2.5);
    // cut at the comma the pieces must not read as 2 m and 5 m
    const FieldReading cut = ReadField(FieldKind::Sea, "Ostteil anfangs 2, 5 Meter.");
    ASSERT_EQ(cut.Clauses.size(), 2);
    EXPECT_FALSE(cut.Clauses[0].Known);
    // One unknown clause leaves the field without a sea height even though "5 Meter" alone would
    // carry a figure.
    EXPECT_FALSE(cut.SeaMaxM);
    // a wind force is never a decimal
    EXPECT_FALSE(ReadField(FieldKind::Wind, "West 4,5.").AllKnown());
    // The figure is rendered through the vocabulary: English writes the decimal with a point,
    // Dutch keeps the comma.
    EXPECT_EQ(RenderField(sea, Language("English")), "Eastern part at first 2.5 m");
    EXPECT_EQ(RenderField(sea, Language("Nederlands")), "Oostelijk deel aanvankelijk 2,5 m");
}

TEST(ForecastGrammar, ReadsTheWindGrammar)
{
    // Each case pairs a German wind field with its expected English and Dutch renderings; clauses
    // join with ", " and the closing full stop is dropped.
    const struct
    {
        const char* de;
        const char* en;
        const char* nl;
    } cases[] = {
        {"Suedwest bis West 3 bis 4, Humber anfangs 5.", "Southwest to west 3 to 4, Humber at first 5",
         "Zuidwest tot west 3 tot 4, Humber aanvankelijk 5"},
        {"Suedwest 6, west- bis nordwestdrehend, abnehmend 4.",
         "Southwest 6, becoming west to northwest, decreasing 4",
         "Zuidwest 6, draaiend naar west tot noordwest, afnemend 4"},
        {"Suedost um 4, rechtdrehend auf West bis Nordwest, spaeter zunehmend 6 bis 7.",
         "Southeast around 4, veering west to northwest, later increasing 6 to 7",
         "Zuidoost rond 4, ruimend naar west tot noordwest, later toenemend 6 tot 7"},
        {"Anfangs westliche Winde 4 bis 5, sonst wechselnde Richtungen 2 bis 4.",
         "At first westerly winds 4 to 5, otherwise variable directions 2 to 4",
         "Aanvankelijk westelijke wind 4 tot 5, verder wisselende richtingen 2 tot 4"},
        {"Nordwest 6, rueckdrehend, dabei Schauerboeen von 8 Beaufort.",
         "Northwest 6, backing, with gusts in showers 8", "Noordwest 6, krimpend, met windstoten in buien 8"},
        {"Schwachwindig, spaeter Nord 3 bis 4.", "Light winds, later north 3 to 4",
         "Zwakke wind, later noord 3 tot 4"},
    };
    const Vocabulary en = Language("English");
    const Vocabulary nl = Language("Nederlands");
    for (const auto& c : cases) {
        const FieldReading f = ReadField(FieldKind::Wind, c.de);
        EXPECT_TRUE(f.AllKnown()) << c.de;
        EXPECT_EQ(RenderField(f, en), QString::fromUtf8(c.en)) << c.de;
        EXPECT_EQ(RenderField(f, nl), QString::fromUtf8(c.nl)) << c.de;
    }
    const FieldReading f =
        ReadField(FieldKind::Wind, "Suedost um 4, rechtdrehend auf West, zunehmend 6 bis 7, "
                                   "Gewitterboeen 9.");
    ASSERT_TRUE(f.AllKnown());
    // Only the opening direction is listed, not the "West" after the veering trend. ForceMin 4
    // comes from "um 4", while ForceMax 7 is the highest force over all clauses ("6 bis 7"). The
    // gust figure and kind come from "Gewitterboeen 9", and the terms are stored in upper case.
    EXPECT_EQ(f.Directions, QList<QByteArray>{"SUEDOST"});
    EXPECT_EQ(f.ForceMin, 4);
    EXPECT_EQ(f.ForceMax, 7);
    EXPECT_EQ(f.GustMax, 9);
    EXPECT_EQ(f.GustKind, "GEWITTERBOEEN");
    EXPECT_EQ(f.Trends, (QList<QByteArray>{"RECHTDREHEND", "ZUNEHMEND"}));
}

TEST(ForecastGrammar, WeatherAndVisibility)
{
    const FieldReading f =
        ReadField(FieldKind::Weather, "Strichweise Regen mit schlechter Sicht, spaeter  Nebelfelder.");
    ASSERT_TRUE(f.AllKnown());
    // Visibility comes out as NEBEL although the text also says "schlechter Sicht", while
    // NEBELFELDER still counts among the weather words; the double blank after "spaeter" does not
    // disturb the reading.
    EXPECT_EQ(f.Visibility, "NEBEL");
    EXPECT_EQ(f.WeatherWords, (QList<QByteArray>{"REGEN", "NEBELFELDER"}));
    EXPECT_EQ(RenderField(f, Language("Francais")),
              QString::fromUtf8("Localement pluie avec mauvaise visibilité, plus tard bancs de brouillard"));
    // A field holding only a visibility phrase gives GUT.
    EXPECT_EQ(ReadField(FieldKind::Weather, "Gute Sicht.").Visibility, "GUT");
}

// One edit makes a clause unknown: it stays German, framed, the field loses
// its figures, the other clauses are still read.
TEST(ForecastGrammar, OneEditVariantsAreNotTranslated)
{
    const struct
    {
        FieldKind kind;
        const char* de;
        int unread; // index of the clause that must stay unread
    } cases[] = {
        {FieldKind::Wind, "Suedwsst 5 bis 6, nordwestdrehend.", 0}, // garbled direction
        {FieldKind::Wind, "Nordnordwest 5 bis 6, abnehmend 4.", 0}, // a direction word the grammar lacks
        {FieldKind::Wind, "Suedwest 5 bis 6, nordwestdrehemd.", 1}, // garbled trend
        {FieldKind::Wind, "Suedwest 5 bis 6, abnehmend 14.", 1},    // no Beaufort figure
        {FieldKind::Wind, "Suedwest 5 bis 6, Boeen.", 1},           // gusts without figure
        {FieldKind::Weather, "Strichweise Regem mit mittlerer Sicht.", 0},
        {FieldKind::Weather, "Regen mit mittlerer Sicht, spaeter Nebelfeld.", 1},
        {FieldKind::Sea, "Nordteil 2,5 Meier.", 0},
        {FieldKind::Sea, "Anfangs 3 Meter, spaeter 4.", 1},
    };
    const Vocabulary en = Language("English");
    for (const auto& c : cases) {
        const FieldReading f = ReadField(c.kind, c.de);
        // Guards the indexing below, so a case that split into fewer clauses fails cleanly instead
        // of reading past the list.
        ASSERT_GT(f.Clauses.size(), c.unread) << c.de;
        EXPECT_FALSE(f.Clauses[c.unread].Known) << c.de;
        EXPECT_TRUE(f.Clauses[c.unread].Terms.isEmpty()) << c.de;
        // Every case has at most two clauses, so 1 - unread is the index of the other clause,
        // which must still be read.
        if (f.Clauses.size() > 1) {
            EXPECT_TRUE(f.Clauses[1 - c.unread].Known) << c.de;
        }
        EXPECT_FALSE(f.AllKnown()) << c.de;
        // One unread clause clears all figures of the field, including those of its known clause,
        // such as "5 bis 6" in the garbled-trend case.
        EXPECT_FALSE(f.ForceMax || f.SeaMaxM || f.GustMax || !f.Visibility.isEmpty()) << c.de;
        const QString text = RenderField(f, en);
        // The unread clause appears in the rendering as its German text between guillemets,
        // followed by " (not translated)".
        EXPECT_TRUE(text.contains(QStringLiteral("\u00AB") + QString::fromLatin1(f.Clauses[c.unread].De) +
                                  QStringLiteral("\u00BB (not translated)")))
            << qPrintable(text);
        // Even with an unread clause, no text of the field is lost.
        EXPECT_EQ(Substance(Joined(f)), Substance(c.de)) << c.de;
    }
}

TEST(ForecastGrammar, AMissingWordInTheLanguageFileLeavesTheClauseGerman)
{
    const Vocabulary en = Language("English");
    // Wraps the English vocabulary and blanks only the key Fc.ABFLAUEND, to imitate a language
    // file that lacks one word.
    const Vocabulary lacking = [en](const QString& key) {
        return key == QStringLiteral("Fc.ABFLAUEND") ? QString() : en(key);
    };
    const FieldReading f = ReadField(FieldKind::Wind, "Nordwest um 5, langsam abflauend.");
    // The grammar reads the field fully; only the rendering falls back.
    ASSERT_TRUE(f.AllKnown());
    // The whole second clause stays German, "langsam" included, not only the missing word, while
    // the first clause is still translated.
    EXPECT_EQ(RenderField(f, lacking),
              QStringLiteral("Northwest around 5, \u00ABlangsam abflauend\u00BB (not translated)"));
}

TEST(ForecastGrammar, SituationGlossary)
{
    const QList<GlossaryWord> words = SituationGlossary(
        "Ein Randtief 977 westlich Norwegens zieht unter Vertiefung zum Nordkap. Ein Tief zieht.");
    QList<QByteArray> keys;
    for (const GlossaryWord& w : words)
        keys << w.Key;
    // Keys come in order of first appearance. "zieht" occurs twice but is listed once, TIEF is
    // kept apart from RANDTIEF, and the pressure figure and place names give no key.
    EXPECT_EQ(keys, (QList<QByteArray>{"Fc.S.RANDTIEF", "Fc.S.ZIEHT", "Fc.S.VERTIEFUNG", "Fc.S.TIEF"}));
    // Glossary keys are looked up directly in a language vocabulary.
    EXPECT_EQ(Language("Nederlands")(QString::fromLatin1(keys[0])), QStringLiteral("randstoring"));
}

// Every field of our area forecast and of every real one: read whole or marked, no clause
// lost, figures agreeing with the forecast reader's, and every read clause
// rendered in every language (a key missing in one file fails here).
TEST(ForecastGrammar, EveryField)
{
    // Real area forecasts of the corpus, read only where present.
    const char* const files[] = {"FQEN50_EDZW_051400.txt", "FQEN50_EDZW_061700.txt",
                                 "FQEN50_EDZW_070800.txt", "FQEN51_EDZW_051400.txt",
                                 "FQEN51_EDZW_061700.txt", "FQEN51_EDZW_070800.txt"};
    QList<Vocabulary> languages;
    for (const char* name : kLanguages)
        languages << Language(name);
    int fields = 0;
    QList<QByteArray> unread;
    // Our own fixture is always read, so the test does not depend on the corpus.
    QList<std::pair<const char*, QByteArray>> texts{{"ours", FixtureBulletin("fqen50_area.txt")}};
    for (const char* name : files) {
        if (QByteArray real = CorpusBulletin(name); !real.isEmpty()) // the real ones where present
            texts.append({name, real});
    }
    for (const auto& [name, bytes] : texts) {
        // The reception time is the current clock; only the field texts are checked here, not the
        // resolved times.
        const AreaForecast forecast = ReadAreaForecast(SplitBulletin(bytes, QDateTime::currentDateTimeUtc()));
        ASSERT_FALSE(forecast.Areas.isEmpty()) << name;
        for (const ForecastArea& area : forecast.Areas) {
            for (const ForecastEntry& e : area.Entries) {
                // Binds each field text of the entry by reference, paired with the grammar that
                // reads it.
                const struct
                {
                    FieldKind kind;
                    const QByteArray& text;
                } parts[] = {
                    {FieldKind::Wind, e.Wind}, {FieldKind::Weather, e.Weather}, {FieldKind::Sea, e.Sea}};
                for (const auto& part : parts) {
                    // Empty fields are neither read nor counted.
                    if (part.text.isEmpty())
                        continue;
                    ++fields;
                    const FieldReading f = ReadField(part.kind, part.text);
                    EXPECT_EQ(Substance(Joined(f)), Substance(part.text))
                        << name << ": " << part.text.constData();
                    for (const Clause& c : f.Clauses) {
                        if (!c.Known)
                            unread << c.De;
                        // Renderings are required only for known clauses, in each of the five
                        // languages.
                        for (qsizetype l = 0; c.Known && l < languages.size(); ++l)
                            EXPECT_FALSE(RenderClause(c, languages[l]).isEmpty())
                                << kLanguages[l] << ": " << c.De.constData();
                    }
                    // An unread field must carry no figures, and it is not compared with the
                    // forecast reader.
                    if (!f.AllKnown()) {
                        EXPECT_FALSE(f.ForceMax || f.SeaMaxM) << part.text.constData();
                        continue;
                    }
                    if (part.kind == FieldKind::Wind) {
                        // A fully read wind field must agree with the maximum mean force of the
                        // area forecast reader, and a sea field with its wave height.
                        EXPECT_EQ(f.ForceMax, e.MeanMax) << name << ": " << part.text.constData();
                    }
                    if (part.kind == FieldKind::Sea) {
                        EXPECT_EQ(f.SeaMaxM, e.SeaMaxM) << name << ": " << part.text.constData();
                    }
                }
            }
        }
    }
    EXPECT_GE(fields, 54); // ours: nine areas, two days, three fields
    // Unread clauses from all files are gathered first, so one failure lists each of them joined
    // by " | ".
    EXPECT_TRUE(unread.isEmpty()) << unread.join(" | ").constData();
}
