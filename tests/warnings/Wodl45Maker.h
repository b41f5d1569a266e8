#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

// WODL45 texts of our own in the form the service issues them, for tests and
// the demo: the sea areas and both coast blocks, the coast warned or quiet.
struct CoastSituation
{
    int Number = 400;
    // "STARKWIND-Warnung", "STURM-Warnung", ...; empty: "Aufhebung / Meldung"
    // with the no-warning sentence.
    QByteArray Kind;
    QByteArray SectionText = "Suedwest 6 bis 7, dabei Boeen von 8 Beaufort.";
    QDateTime IssuedUtc;
};

struct Wodl45Situation
{
    QDateTime HeadingUtc;
    QByteArray GermanBight = "no warning.";
    QByteArray WesternBaltic = "no warning.";
    QByteArray SouthernBaltic = "no warning.";
    CoastSituation NorthSea;
    CoastSituation Baltic{300, {}, {}, {}};
};

QByteArray MakeWodl45(const Wodl45Situation& situation);
// The text as the store keeps it: one entry per line.
QList<QByteArray> StoreLines(const QByteArray& text);
