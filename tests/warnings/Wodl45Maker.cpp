/*
 * Builds the text of a synthetic WODL45 bulletin from a Wodl45Situation. The text has a heading
 * with the UTC day, hour and minute, then the three sea-area paragraphs as given, then a German
 * block for the North Sea coast and one for the Baltic coast. StoreLines splits that text into the
 * line list the board's Add takes.
 */
#include "Wodl45Maker.h"

#include <QTimeZone>

namespace {
// Indexed by QDate::dayOfWeek, which runs from 1 for Monday to 7 for Sunday, so index 0 is never
// used.
const char* const kWeekdays[] = {"",           "Montag",  "Dienstag", "Mittwoch",
                                 "Donnerstag", "Freitag", "Samstag",  "Sonntag"};

QByteArray Block(const CoastSituation& coast, const char* which, const char* const* sections, int count,
                 const QDateTime& fallback)
{
    // The issue time is printed in Berlin local time, so an 04:50 UTC issue in summer time reads
    // 06:50.
    const QDateTime issued = (coast.IssuedUtc.isValid() ? coast.IssuedUtc : fallback)
                                 .toTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    QByteArray out = "NR. " + QByteArray::number(coast.Number) + "\n";
    out += "Amtliche " + (coast.Kind.isEmpty() ? QByteArray("Aufhebung / Meldung") : coast.Kind) +
           " des Seewetterdienstes Hamburg\n";
    out += QByteArray("fuer die deutsche ") + which + "\n";
    out += "herausgegeben am " + QByteArray(kWeekdays[issued.date().dayOfWeek()]) + ", den " +
           issued.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + " um " +
           issued.toString(QStringLiteral("hh:mm")).toLatin1() + " Uhr GZ\n\n";
    // An empty Kind stands for no warning. The block states that and names no sections.
    if (coast.Kind.isEmpty()) {
        out += QByteArray("Fuer die deutsche ") + which +
               " besteht keine Starkwind-, Sturm- oder\nOrkanwarnung.\n";
    } else {
        // Every one of the first count sections gets the same SectionText, so one situation warns
        // the whole coast.
        for (int i = 0; i < count; ++i)
            out += QByteArray(sections[i]) + ":\n\n" + coast.SectionText + "\n";
    }
    return out + "\n\n";
}
} // namespace

QByteArray MakeWodl45(const Wodl45Situation& s)
{
    static const char* const north[] = {"Ostfriesische Kueste", "Elbmuendung", "Helgoland",
                                        "Nordfriesische Kueste", "Elbe von Hamburg bis Cuxhaven"};
    static const char* const baltic[] = {"Flensburg bis Fehmarn", "oestlich Fehmarn bis Ruegen",
                                         "Boddengewaesser Ost und oestlich Ruegen"};
    const QDateTime head = s.HeadingUtc.toUTC();
    QByteArray out = "WODL45 EDZW " + head.toString(QStringLiteral("ddhhmm")).toLatin1() + "\n\n";
    out +=
        "STRONG WIND, GALE AND STORM WARNINGS FOR SEA AREAS:\nGERMAN BIGHT, WESTERN AND SOUTHERN BALTIC.\n\n";
    out += "GERMAN BIGHT:\n" + s.GermanBight + "\n\nWESTERN BALTIC:\n" + s.WesternBaltic +
           "\n\nSOUTHERN BALTIC:\n" + s.SouthernBaltic + "\n\n";
    out += "COASTAL AREA WARNINGS:\nSTARKWIND-, STURM- UND ORKANWARNUNGEN FUER DEUTSCHE KUESTEN.\n\n";
    // A coast with no issue time of its own falls back to ten minutes before the heading. For
    // example, a 05:00 heading gives 04:50.
    out += Block(s.NorthSea, "Nordseekueste", north, 5, head.addSecs(-600));
    out += Block(s.Baltic, "Ostseekueste", baltic, 3, head.addSecs(-600));
    return out + "Seewetterdienst Hamburg\n";
}

QList<QByteArray> StoreLines(const QByteArray& text)
{
    // Empty lines are kept, and the final newline leaves one empty last entry.
    return text.split('\n');
}
