// The briefing's blocks from bulletins of known content, in two languages,
// with missing, stale and unreadable sources.
#include "briefing/Briefing.h"
#include "platform/Clock.h"
#include "position/PositionHub.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace briefing;

namespace {
// Reads a bulletin from the forecasts test data; a file that cannot be opened gives an empty
// array, so a missing fixture shows as failed expectations.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parses ISO text into UTC, for example 2026-10-15T09:30:00Z is 09:30 UTC, which Berlin summer
// time shows as 11:30.
QDateTime Utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toTimeZone(QTimeZone::utc());
}

// Builds a vocabulary from a language file in the data folder; .trf by default, .srf for the marks
// table of the ship reports test.
bulletins::Vocabulary Language(const char* name, const char* suffix = ".trf")
{
    QFile file(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/") + QLatin1String(name) + QLatin1String(suffix));
    return bulletins::VocabularyFromLanguageFile(file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                : QByteArray());
}

// Two FQEN50 fixtures of 14th 20:00 and 15th 08:00 and the WODL45 of 15th 09:00 (by their file
// names), with reception times, listed out of time order.
QList<Source> AllSources()
{
    return {{Fixture("fqen50_142000.txt"), Utc("2026-10-14T20:10:00Z")},
            {Fixture("wodl45_150900.txt"), Utc("2026-10-15T09:05:00Z")},
            {Fixture("fqen50_150800.txt"), Utc("2026-10-15T08:10:00Z")}};
}

// The shared request: two areas named in German and in lower-case English, Berlin as local zone,
// and a position entered by hand two hours before the default now.
Request GermanBightAndWesternBaltic(const char* now = "2026-10-15T09:30:00Z")
{
    Request r;
    r.Areas = ResolveAreas({"Deutsche Bucht", "western baltic"}, nullptr);
    r.NowUtc = Utc(now);
    r.Local = QTimeZone("Europe/Berlin");
    r.Position = HandEnteredPosition(QStringLiteral("54.3,7.6"), Utc("2026-10-15T07:30:00Z"));
    return r;
}

// Flattens one block, appending each line's German original after " | " when it has one; a missing
// block yields a marker text so contains checks fail readably.
QString Lines(const Briefing& b, const char* block)
{
    const Block* found = b.Find(block);
    if (!found)
        return QStringLiteral("<no block %1>").arg(QLatin1String(block));
    QStringList out;
    for (const Line& l : found->Lines)
        out << l.Text + (l.German.isEmpty() ? QString() : QStringLiteral(" | ") + l.German);
    return out.join(QLatin1Char('\n'));
}
} // namespace

// Names are matched in English or German and in any case, and duplicates collapse: German Bight
// and DEUTSCHE BUCHT give one entry; unknown names are collected.
TEST(Briefing, ResolvesAreasByAnyOfTheirNames)
{
    QStringList unknown;
    EXPECT_EQ(ResolveAreas({"German Bight", "DEUTSCHE BUCHT", "Westliche Ostsee", "Helgoland", "Atlantis"},
                           &unknown),
              (QList<QByteArray>{"GERMAN BIGHT", "WESTERN BALTIC", "HELGOLAND"}));
    EXPECT_EQ(unknown, QStringList{"Atlantis"});
    // A 20 nm radius around 54.5N 7.5E reaches the German Bight but not the Western Baltic.
    EXPECT_TRUE(AreasWithin(54.5, 7.5, 20).contains("GERMAN BIGHT"));
    EXPECT_FALSE(AreasWithin(54.5, 7.5, 20).contains("WESTERN BALTIC"));
    // A latitude of 95 gives no position, while a space works as separator as well as the comma
    // used in the shared request.
    EXPECT_FALSE(HandEnteredPosition(QStringLiteral("95,7")));
    EXPECT_EQ(HandEnteredPosition(QStringLiteral("54.1 -7.25"))->Longitude, -7.25);
}

TEST(Briefing, EveryBlockInEnglish)
{
    // Compose takes the request, the sources, a vocabulary and its language code; the ids below
    // fix the order of the blocks.
    const Briefing b = Compose(GermanBightAndWesternBaltic(), AllSources(), Language("English"), "en");
    QList<QByteArray> ids;
    for (const Block& block : b.Blocks)
        ids << block.Id;
    EXPECT_EQ(ids, (QList<QByteArray>{"head", "reception", "warnings", "situation", "forecast", "changes",
                                      "outlook", "points", "ships", "foot"}));
    const QString head = Lines(b, "head");
    EXPECT_TRUE(head.contains("Areas: German Bight, Western Baltic")) << qPrintable(head);
    // 09:30 UTC is shown beside 11:30 Berlin time, and the position's age counts from 07:30.
    EXPECT_TRUE(head.contains("15.10.2026 09:30 UTC (11:30 local)")) << qPrintable(head);
    EXPECT_TRUE(head.contains("54.30N 7.60E, entered by hand, 2 h 00 min ago")) << qPrintable(head);

    // The warnings block has no note because a WODL45 is present; each asked area gets one line.
    const Block& warnings = *b.Find("warnings");
    EXPECT_TRUE(warnings.Note.isEmpty());
    ASSERT_EQ(warnings.Lines.size(), 2);
    EXPECT_TRUE(warnings.Lines[0].Warning);
    EXPECT_EQ(warnings.Lines[0].German, "N to NW 8 later.");
    // The first line starts with the area, the kind of warning, the since time and the bulletin
    // header; its German original stays in German.
    EXPECT_TRUE(warnings.Lines[0].Text.startsWith(
        "German Bight: gale warning, since 15.10. 09:00 UTC (WODL45 DWHA 150900, "))
        << qPrintable(warnings.Lines[0].Text);
    // An area the WODL45 covers without a warning gets an explicit no-warning line with Warning
    // false.
    EXPECT_TRUE(warnings.Lines[1].Text.startsWith("Western Baltic: no warning"))
        << qPrintable(warnings.Lines[1].Text);
    EXPECT_FALSE(warnings.Lines[1].Warning);

    // The general situation keeps the German text and adds glossary lines such as Randtief =
    // secondary low.
    const QString situation = Lines(b, "situation");
    EXPECT_TRUE(situation.contains("Ein Randtief 998")) << qPrintable(situation);
    EXPECT_TRUE(situation.contains("Randtief = secondary low")) << qPrintable(situation);

    const QString forecast = Lines(b, "forecast");
    // A forecast line joins area and weekday, the translated wind, a bracketed summary of the
    // highest force and gusts, and after " | " the German start.
    EXPECT_TRUE(
        forecast.contains("German Bight, Thursday: Wind: Southwest 5 to 6, veering northwest, increasing 7, "
                          "with gusts in showers 8 [max 7 Bft, gusts 8] | Suedwest 5 bis 6"))
        << qPrintable(forecast);
    EXPECT_TRUE(forecast.contains("Western Baltic, Friday: Sea: Below 0.5 m")) << qPrintable(forecast);
    EXPECT_FALSE(forecast.contains("Fisher")) << "an area not asked for";

    // Changes compare the 08:00 FQEN50 with the 20:00 one of the day before: Thursday's maximum
    // went from 6 to 7 Bft and the sea from 2 to 2.5 m.
    const QString changes = Lines(b, "changes");
    EXPECT_TRUE(changes.contains(QStringLiteral("German Bight, Thursday: max 6 \u2192 7 Bft")))
        << qPrintable(changes);
    EXPECT_TRUE(changes.contains(QStringLiteral("German Bight, Thursday: Sea 2 \u2192 2.5 m")))
        << qPrintable(changes);
    EXPECT_FALSE(changes.contains("Western Baltic, Thursday: max")) << qPrintable(changes);

    // No point forecast is among the sources, so the block carries only a note.
    EXPECT_EQ(b.Find("points")->Note, "no point forecast received");
    const QString foot = Lines(b, "foot");
    // The foot lists each source header with its reception time and ends with the disclaimer.
    EXPECT_TRUE(foot.contains("FQDL50 DWHA 142000, received 14.10. 20:10 UTC")) << qPrintable(foot);
    EXPECT_TRUE(foot.endsWith("The official DWD text prevails.")) << qPrintable(foot);
}

// Fischer is resolved by its German name; a clause the vocabulary cannot translate stays in German
// between guillemets, marked niet vertaald and Unread.
TEST(Briefing, DutchAndTheUnreadClauseMarked)
{
    Request r = GermanBightAndWesternBaltic();
    r.Areas = ResolveAreas({"Fischer", "Deutsche Bucht"}, nullptr);
    const Briefing b = Compose(r, AllSources(), Language("Nederlands"), "nl");
    EXPECT_EQ(b.Find("warnings")->Title, "Geldende waarschuwingen");
    EXPECT_TRUE(b.Find("warnings")->Lines[0].Text.contains("waarschuwing voor stormachtige wind"));
    const Block& forecast = *b.Find("forecast");
    bool seen = false;
    // Only the Fisher Thursday wind line is checked; seen proves the loop found it at all.
    for (const Line& l : forecast.Lines) {
        if (!l.Text.startsWith("Fisher, donderdag: Wind"))
            continue;
        seen = true;
        EXPECT_TRUE(l.Unread);
        EXPECT_EQ(
            l.Text,
            QStringLiteral(
                "Fisher, donderdag: Wind: West 6, \u00ABNordteil auffrischemd 7\u00BB (niet vertaald)"));
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(Lines(b, "forecast")
                    .contains("Duitse Bocht, donderdag: Wind: Zuidwest 5 tot 6, ruimend naar noordwest"));
    // "Fischer" is no WODL45 area: it says so instead of claiming "no warning"
    EXPECT_TRUE(Lines(b, "warnings").contains("Fisher: niet gedekt door WODL45"));
    // area names in the briefing's language, not the bulletin's German
    EXPECT_TRUE(Lines(b, "head").contains("Fisher, Duitse Bocht")) << qPrintable(Lines(b, "head"));
    // The same request in German shows the German area names in the head and the forecast.
    const Briefing de = Compose(r, AllSources(), Language("Deutsch"), "de");
    EXPECT_TRUE(Lines(de, "head").contains("Fischer, Deutsche Bucht")) << qPrintable(Lines(de, "head"));
    EXPECT_TRUE(Lines(de, "forecast").contains("Deutsche Bucht, Donnerstag: Wind"))
        << qPrintable(Lines(de, "forecast"));
}

TEST(Briefing, MissingAndStaleSourcesSaySo)
{
    // Now moves to 16 Oct 06:00, a day after the last WODL45 and FQEN50, so both notes name the
    // time since which nothing came.
    Request r = GermanBightAndWesternBaltic("2026-10-16T06:00:00Z");
    // Helgoland adds an area whose forecast bulletin, FQEN51, is absent from the sources, so the
    // note names it as never received.
    r.Areas << ResolveAreas({"Helgoland"}, nullptr);
    const Briefing stale = Compose(r, AllSources(), Language("English"), "en");
    EXPECT_EQ(stale.Find("warnings")->Note, "no WODL45 since 15.10. 09:00 UTC");
    EXPECT_FALSE(stale.Find("warnings")->Lines.isEmpty()) << "the last known state stays, marked stale";
    EXPECT_EQ(stale.Find("forecast")->Note, "no FQEN50 since 15.10. 08:00 UTC; no FQEN51 received");

    // With no sources at all every block carries its own note instead of lines; the reception
    // block lists what is missing and the foot keeps the disclaimer.
    const Briefing none = Compose(GermanBightAndWesternBaltic(), {}, Language("English"), "en");
    EXPECT_EQ(none.Find("warnings")->Note, "no WODL45 received");
    EXPECT_EQ(none.Find("situation")->Note, "no general situation received");
    EXPECT_EQ(none.Find("forecast")->Note, "no FQEN50 received");
    EXPECT_EQ(none.Find("changes")->Note, "no previous issue to compare");
    EXPECT_TRUE(Lines(none, "reception").contains("no WODL45 received"));
    EXPECT_TRUE(Lines(none, "foot").contains("The official DWD text prevails."));
}

TEST(Briefing, AnUnreadWarningIsFramedUnknown)
{
    // The German Bight text of the WODL45 is swapped for one with unreadable characters; the line
    // may come out as Unknown or as a warning, but never as no warning.
    QByteArray cut = Fixture("wodl45_150900.txt");
    cut.replace("GERMAN BIGHT:\r\nN to NW 8 later.\r\n", "GERMAN BIGHT:\r\nSW to W ##, la\r\n");
    const Briefing b = Compose(GermanBightAndWesternBaltic(), {{cut, Utc("2026-10-15T09:05:00Z")}},
                               Language("English"), "en");
    const Line& line = b.Find("warnings")->Lines[0];
    EXPECT_TRUE(line.Unknown || line.Warning) << qPrintable(line.Text);
    EXPECT_FALSE(line.Text.contains("no warning")) << qPrintable(line.Text);
    EXPECT_TRUE(ToText(b).contains(line.Unknown ? "[?? German Bight: UNKNOWN" : "!! German Bight"))
        << ToText(b).constData();
}

TEST(Briefing, SinceWhenAndMissedSlots)
{
    // A second WODL45 copy with its header moved to 06:00 and received at 06:02 makes the warning
    // stand since the earlier issue.
    QByteArray earlier = Fixture("wodl45_150900.txt");
    earlier.replace("WODL45 DWHA 150900", "WODL45 DWHA 150600");
    QList<Source> sources = AllSources();
    sources << Source{earlier, Utc("2026-10-15T06:02:00Z")};
    Request r = GermanBightAndWesternBaltic();
    // ParseSlots reads the broadcast schedule in the form hh:mmh; only WODL45 gets one here.
    r.Slots.insert("WODL45", ParseSlots("05:00h, 06:00h, 09:00h, 12:00h, 15:00h, 18:00h, 21:00h"));
    const Briefing b = Compose(r, sources, Language("English"), "en");
    EXPECT_TRUE(b.Find("warnings")->Lines[0].Text.contains("since 15.10. 06:00 UTC"))
        << qPrintable(b.Find("warnings")->Lines[0].Text);
    const QString reception = Lines(b, "reception");
    // slots of the last 24 h up to 08:00: 12, 15, 18, 21 yesterday and 05 today missed, 06 heard
    EXPECT_TRUE(reception.contains("WODL45: WODL45 DWHA 150900, received 15.10. 09:05 UTC (0 h 25 min ago); "
                                   "5 of 6 broadcasts of the last 24 h missed"))
        << qPrintable(reception);
    // The next slot after 09:30 in that schedule is 12:00.
    EXPECT_TRUE(reception.contains("Next broadcast of WODL45: 15.10. 12:00 UTC")) << qPrintable(reception);

    // bulletins from files say nothing of the broadcasts missed
    r.ReceptionKnown = false;
    // With ReceptionKnown false the missed count gives way to a note that the bulletins were read
    // from files.
    const QString fromFiles = Lines(Compose(r, sources, Language("English"), "en"), "reception");
    EXPECT_FALSE(fromFiles.contains("missed;")) << qPrintable(fromFiles);
    EXPECT_FALSE(fromFiles.contains("broadcasts of the last 24 h missed")) << qPrintable(fromFiles);
    EXPECT_TRUE(
        fromFiles.contains("received 15.10. 09:05 UTC (0 h 25 min ago); broadcasts missed: not known (read "
                           "from files)"))
        << qPrintable(fromFiles);
}

TEST(Briefing, JsonAndText)
{
    // ToJson names each block by its id under the key block; ToText marks warnings with "!!" and
    // indents the German original under "DE:".
    const Briefing b = Compose(GermanBightAndWesternBaltic(), AllSources(), Language("English"), "en");
    const QByteArray json = ToJson(b);
    EXPECT_TRUE(json.startsWith("{")) << json.constData();
    EXPECT_TRUE(json.contains("\"block\":\"warnings\""));
    const QByteArray text = ToText(b);
    EXPECT_TRUE(text.contains("!! German Bight: gale warning"));
    EXPECT_TRUE(text.contains("    DE: N to NW 8 later."));
}

// Ship reports around 54.3N 7.6E at 09:30 UTC: DOUBT 7 nm off with its dew
// point above the air, DBAI 16 nm off (sent twice), FARAWAY beyond 60 nm,
// OLDIE observed 7.5 h before, NOWHERE without a position group.
const QByteArray kShips = "ZCZC 120\r\nSYNOPS EDZW 150935\r\nBBXX\r\n"
                          "DBAI 15094 99545 10079 41496 82325 10123 20087 40081 52021 70282 222// 00150 "
                          "20805=\r\n"
                          "DOUBT 15094 99542 10075 41496 80000 10100 20150 40120 54000=\r\n"
                          "FARAWAY 15084 99560 10030 41496 82320 10123 20087 40090 58010=\r\n"
                          "OLDIE 15024 99544 10077 41496 82320 10123 20087 40090 58010=\r\n"
                          "NOWHERE 15094 99/// ///// 41496 82312 10123=\r\nNNNN\r\n";

TEST(Briefing, ShipReportsWithinTheRadiusOfTheLastHours)
{
    Request r = GermanBightAndWesternBaltic();
    // The marks table supplies texts such as calm and the doubt reason in full.
    r.MarkTexts = Language("English", ".srf");
    QList<Source> sources = AllSources();
    // DBAI also arrives a second time as a bare BBXX body without header, yet it appears in one
    // line only.
    sources << Source{kShips, Utc("2026-10-15T09:36:00Z")}
            << Source{"BBXX\r\nDBAI 15094 99545 10079 41496 82325 10123 20087 40081 52021 70282 222// 00150 "
                      "20805=\r\n",
                      Utc("2026-10-15T09:50:00Z")};
    const Briefing b = Compose(r, sources, Language("English"), "en");
    const Block& ships = *b.Find("ships");
    // Default radius 60 nm and window 6 h appear in the title; FARAWAY, OLDIE and NOWHERE drop
    // out, leaving DOUBT at 7 nm before DBAI at 16 nm.
    EXPECT_EQ(ships.Title, "Ship reports within 60 nm, last 6 h");
    EXPECT_TRUE(ships.Note.isEmpty()) << qPrintable(ships.Note);
    ASSERT_EQ(ships.Lines.size(), 2) << qPrintable(Lines(b, "ships"));
    // Distance and bearing count from the hand-entered 54.3N 7.6E of the request; the doubt reason
    // ends the line.
    EXPECT_EQ(ships.Lines[0].Text, "15.10. 09:00 UTC DOUBT, 7 nm, 210\u00B0, calm, 1012.0 hPa (0.0 hPa/3 h), "
                                   "visibility \u2265 4 km; "
                                   "doubtful: dew point above the air temperature");
    EXPECT_TRUE(ships.Lines[0].Unknown) << "a doubtful report is framed";
    EXPECT_EQ(ships.Lines[1].Text, "15.10. 09:00 UTC DBAI, 16 nm, 41\u00B0, Wind 230\u00B0 25 kn (6 Bft), "
                                   "1008.1 hPa (+2.1 hPa/3 h), waves 2.5 m, visibility \u2265 4 km")
        << qPrintable(ships.Lines[1].Text);
    EXPECT_FALSE(ships.Lines[1].Unknown);

    // in Dutch; a marks table missing leaves the marks' own names
    r.MarkTexts = nullptr;
    // Dutch gives zm and u in the title and the decimal comma in the values; with no marks table
    // the doubt reason keeps its short name.
    const Briefing nl = Compose(r, sources, Language("Nederlands"), "nl");
    EXPECT_EQ(nl.Find("ships")->Title, "Scheepswaarnemingen binnen 60 zm, laatste 6 u");
    EXPECT_TRUE(nl.Find("ships")->Lines[0].Text.contains(", windstil, ")) << qPrintable(Lines(nl, "ships"));
    EXPECT_TRUE(nl.Find("ships")->Lines[1].Text.contains("1008,1 hPa (+2,1 hPa/3 h), golven 2,5 m"))
        << "the language's decimal comma: " << qPrintable(Lines(nl, "ships"));
    EXPECT_TRUE(nl.Find("ships")->Lines[0].Text.endsWith("twijfelachtig: dew point above air temp"))
        << qPrintable(nl.Find("ships")->Lines[0].Text);

    // none near, none at all in the window, no own position
    r.RadiusNm = 5;
    // At 5 nm both reports are out of reach, so the block has one line and no note.
    const Briefing none = Compose(r, sources, Language("English"), "en");
    EXPECT_TRUE(none.Find("ships")->Note.isEmpty()) << "reports came, none near: no source is missing";
    EXPECT_EQ(Lines(none, "ships"), "no ship report within 5 nm in the last 6 h");
    r.RadiusNm = 60;
    // At 16:30 the six-hour window starts at 10:30, after every report (the latest came 09:50), so
    // the note says none was received.
    r.NowUtc = Utc("2026-10-15T16:30:00Z");
    EXPECT_EQ(Compose(r, sources, Language("English"), "en").Find("ships")->Note,
              "no ship report received in the last 6 h");
    // Without an own position no distance can be computed, and the block carries only the note not
    // known.
    r.Position.reset();
    EXPECT_EQ(Compose(r, sources, Language("English"), "en").Find("ships")->Note, "not known");
}

// Fifteen reports at one position: twelve are listed, and a thirteenth line counts the three left
// out.
TEST(Briefing, ShipReportsKeepToOnePage)
{
    QByteArray many = "BBXX\r\n";
    for (int i = 0; i < 15; ++i)
        many += QByteArray("SHIP") + QByteArray::number(10 + i) + " 15094 99543 10076 41496 82310 10123=\r\n";
    const Briefing b = Compose(GermanBightAndWesternBaltic(), {{many, Utc("2026-10-15T09:10:00Z")}},
                               Language("English"), "en");
    const Block& ships = *b.Find("ships");
    ASSERT_EQ(ships.Lines.size(), 13);
    EXPECT_EQ(ships.Lines.last().Text, "and 3 more reports further away");
}

// The virtual clock and the hub are installed for the whole process and cleared at the end, so
// later tests do not see them.
TEST(Briefing, OwnPositionFromTheHub)
{
    VirtualClock clock;
    clock.SetStartUtc(Utc("2026-10-15T09:00:00Z"));
    SetClock(&clock);
    position::PositionHub hub;
    position::Fix fix;
    fix.LatitudeDeg = 54.25;
    fix.LongitudeDeg = 7.75;
    fix.Kind = position::Quality::Fix3D;
    fix.ReceivedUtc = clock.NowUtc();
    // A Signal K fix at 09:00 and a hand-entered position of 06:00; the older manual one loses to
    // the fix.
    hub.Offer(position::Source::SignalK, fix);
    hub.SetManual(53.5, 8.5, Utc("2026-10-15T06:00:00Z"));
    UsePositionHub(&hub);
    // Now becomes 09:25; the request's own now of 09:30 makes the head show 30 min since the fix.
    clock.Advance(25 * 60'000);

    std::optional<OwnPosition> own = BriefingPosition();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Latitude, 54.25);
    EXPECT_EQ(own->Longitude, 7.75);
    EXPECT_EQ(own->Origin, "Signal K");
    EXPECT_EQ(own->FixUtc, Utc("2026-10-15T09:00:00Z")) << "its age counts from the fix";
    Request r = GermanBightAndWesternBaltic();
    r.Position = own;
    EXPECT_TRUE(Lines(Compose(r, {}, Language("English"), "en"), "head")
                    .contains("54.25N 7.75E, Signal K, 0 h 30 min ago"));

    EXPECT_EQ(BriefingPosition(QStringLiteral("54.1,7.2"))->Origin, "entered by hand")
        << "the one given wins";
    // The manual position is set again at 09:25, newer than the 09:00 fix, and BriefingPosition
    // then gives the hand-entered 53.5.
    hub.ClearManual();
    hub.SetManual(53.5, 8.5, clock.NowUtc()); // newer than the stale fix
    EXPECT_EQ(BriefingPosition()->Origin, "entered by hand");
    EXPECT_EQ(BriefingPosition()->Latitude, 53.5);
    UsePositionHub(nullptr);
    SetClock(nullptr);
}
