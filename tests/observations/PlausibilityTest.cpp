// Plausibility marks: a report made for each, one mark each.
#include "observations/Plausibility.h"
#include "observations/CoastlineMask.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

namespace {
// One fixed reception time shared by every report parsed here, so the checks against reception
// give the same result on every run instead of following the real clock.
const QDateTime kReceived(QDate(2026, 12, 15), QTime(16, 0), Qt::UTC);

// Land north of 55 degrees, for the test.
class NorthIsLand final : public LandMask
{
public:
    // Longitude plays no part: a point is land only when its latitude is strictly above 55, so
    // exactly 55.0 still counts as sea, which the coastal cases below rely on.
    bool IsLand(double latitude, double) const override { return latitude > 55.0; }
};

// Land north of 55 degrees but for a sound 0.02 degrees wide at 10.03 E.
class SoundInTheNorth final : public LandMask
{
public:
    bool IsLand(double latitude, double longitude) const override
    {
        // Sea wherever the longitude is within 0.01 of 10.03, so a strip from 10.02 to 10.04 E
        // cuts through the northern land: 10.025 E at 56 N is sea, 10.05 E at 56 N is land.
        return latitude > 55.0 && std::abs(longitude - 10.03) > 0.01;
    }
};
} // namespace

// Each case parses one report and expects exactly the listed flags in that order; an empty list
// means nothing doubtful. Most limits have a case on each side, such as pressure 1085.0 unmarked
// and 1090.0 marked, or wind 150 kn unmarked and 151 kn marked, so a shifted threshold breaks one
// of the pair.
TEST(Plausibility, OneMarkForEachDoubtfulValue)
{
    struct Case
    {
        const char* name;
        QByteArray report;
        QList<ObsFlag> flags;
    };
    // Shared leading groups for most cases; only the groups appended after it vary from case to
    // case.
    const QByteArray head = "DBBH 15124 99543 10072 41496 82312 ";
    // The unmarked cases matter as much as the marked ones: day 31 in December, a day sent as
    // slashes, and 85 degrees exactly must all pass without a flag.
    const Case cases[] = {
        {"plausible", head + "10100 20080 40198 22254 00115", {}},
        {"dew point above air", head + "10100 20120", {ObsFlag::DewPointAboveAir}},
        {"dew point equal to air", head + "10100 20100", {}},
        {"pressure 865.0", head + "48650", {ObsFlag::PressureOutOfRange}},
        {"pressure 1090.0", head + "40900", {ObsFlag::PressureOutOfRange}},
        {"station pressure 860.0", head + "38600", {ObsFlag::PressureOutOfRange}},
        {"pressure 1085.0", head + "40850", {}},
        {"wind 151 kn", "DBBH 15124 99543 10072 41496 82899 00151", {ObsFlag::WindTooStrong}},
        {"wind 78 m/s", "DBBH 15121 99543 10072 41496 82378", {ObsFlag::WindTooStrong}}, // 151.6 kn
        {"wind 150 kn", "DBBH 15124 99543 10072 41496 82899 00150", {}},
        {"sea 36.0", head + "22254 00360", {ObsFlag::SeaTempOutOfRange}},
        {"sea -2.5", head + "22254 01025", {ObsFlag::SeaTempOutOfRange}},
        {"sea -2.0", head + "22254 03020", {}},
        {"day 32", "DBBH 32124 99543 10072 41496 82312", {ObsFlag::ImpossibleTime}},
        {"hour 25", "DBBH 15254 99543 10072 41496 82312", {ObsFlag::ImpossibleTime}},
        {"day 31 in December", "DBBH 31124 99543 10072 41496 82312", {}},
        {"day not sent", "DBBH ///24 99543 10072 41496 82312", {}},
        {"calm with 12 kn", "DBBH 15124 99543 10072 41496 80012", {ObsFlag::CalmWithSpeed}},
        {"calm", "DBBH 15124 99543 10072 41496 80000", {}},
        {"gust 151 kn", head + "333 91199 00151", {ObsFlag::GustTooStrong}},
        {"gust 160 kn in 00fff", head + "333 91099 00160", {ObsFlag::GustTooStrong}},
        {"gust 150 kn", head + "333 91099 00150", {}},
        {"two hours after reception", "DBBH 15184 99543 10072 41496 82312", {ObsFlag::TimeAfterReception}},
        {"one hour after reception", "DBBH 15174 99543 10072 41496 82312", {}},
        {"beyond 85 north", "DBBH 15124 99853 10072 41496 82312", {ObsFlag::LandNotChecked}},
        {"beyond 85 south", "DBBH 15124 99853 30072 41496 82312", {ObsFlag::LandNotChecked}},
        {"85 north", "DBBH 15124 99850 10072 41496 82312", {}},
    };
    for (const Case& c : cases) {
        // No land mask is passed, so no OnLand flag can appear here; a position beyond 85 degrees
        // still gets LandNotChecked even without a mask.
        const ShipObservation obs = ObservationFromReport(c.report, kReceived);
        // The case name is streamed into the failure message so the failing row can be found.
        EXPECT_EQ(obs.Flags, c.flags) << c.name;
    }
}

TEST(Plausibility, CalmKeepsNoSpeedAndChecksThatRanAreNamed)
{
    // The calm report still carries a speed group, yet both speed fields come back empty; the
    // speed is dropped and only the CalmWithSpeed mark records it.
    const ShipObservation calm = ObservationFromReport("DBBH 15124 99543 10072 41496 80023 10100", kReceived);
    EXPECT_EQ(calm.WindDirection, DirectionKind::Calm);
    EXPECT_FALSE(calm.WindSpeed.has_value());
    EXPECT_FALSE(calm.WindSpeedKn.has_value());
    EXPECT_TRUE(calm.HasFlag(ObsFlag::CalmWithSpeed));

    // Collects every check the observation says it ran, by trying each ObsCheck value below Count
    // in enum order, so the expected lists below must follow that order.
    auto checks = [](const ShipObservation& obs) {
        QList<ObsCheck> ran;
        for (int c = 0; c < int(ObsCheck::Count); ++c) {
            if (obs.Ran(ObsCheck(c)))
                ran.append(ObsCheck(c));
        }
        return ran;
    };
    // A report with only wind and time ran just those two checks, so a group that is absent leaves
    // its check unrun rather than counted as passed.
    EXPECT_EQ(checks(calm), (QList<ObsCheck>{ObsCheck::Wind, ObsCheck::Time}));
    NorthIsLand land;
    // With a land mask and every group present, seven checks run; Speed is not among them because
    // it needs the ship's previous report, which only the store supplies.
    const ShipObservation full = ObservationFromReport(
        "DBBH 15124 99543 10072 41496 82312 10100 20080 40198 22254 00115 333 91020", kReceived, &land);
    EXPECT_EQ(checks(full),
              (QList<ObsCheck>{ObsCheck::DewPoint, ObsCheck::Pressure, ObsCheck::Wind, ObsCheck::Gust,
                               ObsCheck::SeaTemp, ObsCheck::Time, ObsCheck::Land}));
    // Beyond 85 degrees the land check cannot run, data or not.
    const ShipObservation polar =
        ObservationFromReport("DBBH 15124 99863 10072 41496 82312", kReceived, &land);
    // The mask is given, yet neither Ran(Land) nor LandChecked is set.
    EXPECT_FALSE(polar.Ran(ObsCheck::Land));
    EXPECT_FALSE(polar.LandChecked);

    // The store adds the check against the ship's previous report.
    ObservationStore store;
    // Both reports share a call sign, so the second record is compared with the first; value(1)
    // gives a default observation if the record is missing, so the expectation fails instead of
    // indexing past the end.
    store.Add({full, ObservationFromReport("DBBH 15154 99543 10072 41496 82312", kReceived)});
    EXPECT_TRUE(store.Records().value(1).Ran(ObsCheck::Speed));
}

TEST(Plausibility, OnLandOnlyWhenTheWholeBoxOfTheRoundingIsLand)
{
    struct Case
    {
        const char* name;
        QByteArray position;
        bool onLand;
    };
    const Case cases[] = {
        {"inland", "99561 10095", true},        // 56.1 N 9.5 E
        {"at the coast", "99550 10095", false}, // 55.0 N: the south half of the box is sea
        {"a box reaching the coast", "99551 10095", true},
        {"in port beside a sound", "99561 10100", false}, // the sound runs through the box
        {"a box beside the sound", "99561 10102", true},
    };
    // The positions are given in tenths of a degree, so each stands for a box of that rounding:
    // the box at 10.0 E reaches the sea strip between 10.02 and 10.04, the box at 10.2 E does not.
    SoundInTheNorth land;
    for (const Case& c : cases) {
        const ShipObservation obs =
            ObservationFromReport("DBBH 15124 " + c.position + " 41496 82312", kReceived, &land);
        // Only OnLand is asserted, so other flags the fixed groups might raise do not disturb
        // these cases.
        EXPECT_EQ(obs.HasFlag(ObsFlag::OnLand), c.onLand) << c.name;
    }
}

TEST(Plausibility, LandOnlyWithLandData)
{
    const QByteArray north = "DBBH 15124 99563 10072 41496 82312"; // 56.3 N
    const QByteArray south = "DBBH 15124 99543 10072 41496 82312"; // 54.3 N
    // Without a mask the land check does not run, and a point the mask would call land carries no
    // flag at all.
    const ShipObservation unchecked = ObservationFromReport(north, kReceived);
    EXPECT_FALSE(unchecked.LandChecked);
    EXPECT_TRUE(unchecked.Flags.isEmpty());

    NorthIsLand land;
    const ShipObservation onLand = ObservationFromReport(north, kReceived, &land);
    EXPECT_TRUE(onLand.LandChecked);
    EXPECT_EQ(onLand.Flags, QList<ObsFlag>{ObsFlag::OnLand});
    const ShipObservation atSea = ObservationFromReport(south, kReceived, &land);
    EXPECT_TRUE(atSea.LandChecked);
    EXPECT_TRUE(atSea.Flags.isEmpty());

    // The store checks what it takes in against its own land data.
    ObservationStore store;
    store.SetLandMask(&land);
    // The store holds a mask, so an observation added unchecked is checked on the way in and comes
    // out marked OnLand.
    store.Add({unchecked});
    EXPECT_EQ(store.Records().value(0).Flags, QList<ObsFlag>{ObsFlag::OnLand});
}

TEST(Plausibility, ShipFasterThanFortyKnotsSinceItsPreviousReport)
{
    // 54.3 N at 12 UTC; three hours later 2 degrees further north is 120
    // miles, 40 kn: no mark; 3 degrees is 180 miles, 60 kn: marked.
    const ShipObservation first = ObservationFromReport("DBBH 15124 99543 10072 41496 82312", kReceived);
    const ShipObservation fair = ObservationFromReport("DBBH 15154 99563 10072 41496 82312", kReceived);
    const ShipObservation fast = ObservationFromReport("DBBH 15154 99573 10072 41496 82312", kReceived);
    // MovedTooFast compares two observations directly; exactly 40 kn is not marked, 60 kn is.
    EXPECT_FALSE(MovedTooFast(first, fair));
    EXPECT_TRUE(MovedTooFast(first, fast));

    ObservationStore store;
    // Add returns how many reports it took in.
    EXPECT_EQ(store.Add({first, fast}), 2);
    QList<ShipObservation> records = store.Records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].Flags.isEmpty());
    EXPECT_EQ(records[1].Flags, QList<ObsFlag>{ObsFlag::TooFast});

    // A read-out brings the earlier report after the later one: the mark
    // lands on the later one all the same.
    ObservationStore late;
    late.Add({fast});
    // A single report has no predecessor, so nothing is marked yet.
    EXPECT_TRUE(late.Records().value(0).Flags.isEmpty());
    late.Add({first});
    records = late.Records();
    EXPECT_TRUE(records[0].Flags.isEmpty());
    // records[0] stays unmarked although the fast report was added first, so Records lists the
    // earlier-observed report first and the mark goes to the later-observed one.
    EXPECT_EQ(records[1].Flags, QList<ObsFlag>{ObsFlag::TooFast});

    // "SHIP" is anyone: two anonymous reports are never compared.
    ObservationStore anonymous;
    // This pair is 60 kn apart, which a shared real call sign would mark.
    anonymous.Add({ObservationFromReport("SHIP 15124 99543 10072 41496 82312", kReceived),
                   ObservationFromReport("SHIP 15154 99573 10072 41496 82312", kReceived)});
    for (const ShipObservation& obs : anonymous.Records())
        EXPECT_TRUE(obs.Flags.isEmpty());
}

TEST(Plausibility, DistanceOnTheSphere)
{
    // One degree of latitude is 60 nautical miles.
    EXPECT_NEAR(DistanceNm(54.0, 7.0, 55.0, 7.0), 60.0, 0.1);    // a degree of latitude
    // The two points are one degree apart across the 180th meridian; a difference taken as 359
    // degrees would give about 21540 miles.
    EXPECT_NEAR(DistanceNm(0.0, 179.5, 0.0, -179.5), 60.0, 0.1); // across the 180th meridian
    EXPECT_NEAR(DistanceNm(-10.0, 20.0, -10.0, 20.0), 0.0, 1e-9);
}

// The demo's own ship reports lie at sea on the coastlines the program ships.
TEST(Plausibility, TheDemoShipsAreAtSea)
{
    // Missing coastline data skips the test rather than failing it, with the loader's error as the
    // reason.
    const LandReadResult land = LoadLandDataFile(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/chart/land.dat"));
    if (!land.data)
        GTEST_SKIP() << "no coastlines: " << land.error.toStdString();
    const CoastlineMask mask(land.data);
    int reports = 0;
    const QDir demo(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/demo"));
    for (const QString& name : demo.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(demo.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // Every .txt file in the demo folder is parsed as a bulletin with the real coastline mask.
        for (const ShipObservation& obs : ObservationsFromBulletin(file.readAll(), kReceived, &mask)) {
            ++reports;
            // LandChecked must be set for each report, so no demo ship may lie beyond the 85
            // degree limit.
            EXPECT_TRUE(obs.LandChecked) << name.toStdString() << ": " << obs.CallSign.constData();
            EXPECT_FALSE(obs.HasFlag(ObsFlag::OnLand))
                << name.toStdString() << ": " << obs.Report.constData();
        }
    }
    // More than ten reports must be found, so an empty folder or a parser that finds nothing
    // cannot pass.
    EXPECT_GT(reports, 10);
}
