// Plausibility marks: a report made for each, one mark each.
#include "observations/Plausibility.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"

#include <gtest/gtest.h>

namespace {
const QDateTime kReceived(QDate(2026, 12, 15), QTime(13, 0), Qt::UTC);

// Land north of 55 degrees, for the test.
class NorthIsLand final : public LandMask
{
public:
    bool IsLand(double latitude, double) const override { return latitude > 55.0; }
};
} // namespace

TEST(Plausibility, OneMarkForEachDoubtfulValue)
{
    struct Case
    {
        const char* name;
        QByteArray report;
        QList<ObsFlag> flags;
    };
    const QByteArray head = "DBBH 15124 99543 10072 41496 82312 ";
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
    };
    for (const Case& c : cases) {
        const ShipObservation obs = ObservationFromReport(c.report, kReceived);
        EXPECT_EQ(obs.Flags, c.flags) << c.name;
    }
}

TEST(Plausibility, LandOnlyWithLandData)
{
    const QByteArray north = "DBBH 15124 99563 10072 41496 82312"; // 56.3 N
    const QByteArray south = "DBBH 15124 99543 10072 41496 82312"; // 54.3 N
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
    EXPECT_FALSE(MovedTooFast(first, fair));
    EXPECT_TRUE(MovedTooFast(first, fast));

    ObservationStore store;
    EXPECT_EQ(store.Add({first, fast}), 2);
    QList<ShipObservation> records = store.Records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].Flags.isEmpty());
    EXPECT_EQ(records[1].Flags, QList<ObsFlag>{ObsFlag::TooFast});

    // A read-out brings the earlier report after the later one: the mark
    // lands on the later one all the same.
    ObservationStore late;
    late.Add({fast});
    EXPECT_TRUE(late.Records().value(0).Flags.isEmpty());
    late.Add({first});
    records = late.Records();
    EXPECT_TRUE(records[0].Flags.isEmpty());
    EXPECT_EQ(records[1].Flags, QList<ObsFlag>{ObsFlag::TooFast});

    // "SHIP" is anyone: two anonymous reports are never compared.
    ObservationStore anonymous;
    anonymous.Add({ObservationFromReport("SHIP 15124 99543 10072 41496 82312", kReceived),
                   ObservationFromReport("SHIP 15154 99573 10072 41496 82312", kReceived)});
    for (const ShipObservation& obs : anonymous.Records())
        EXPECT_TRUE(obs.Flags.isEmpty());
}

TEST(Plausibility, DistanceOnTheSphere)
{
    EXPECT_NEAR(DistanceNm(54.0, 7.0, 55.0, 7.0), 60.0, 0.1);    // a degree of latitude
    EXPECT_NEAR(DistanceNm(0.0, 179.5, 0.0, -179.5), 60.0, 0.1); // across the 180th meridian
    EXPECT_NEAR(DistanceNm(-10.0, 20.0, -10.0, 20.0), 0.0, 1e-9);
}
