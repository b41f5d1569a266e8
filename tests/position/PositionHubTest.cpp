/*
 * Tests how PositionHub picks one own position from Signal K, gpsd, NMEA and a typed-in entry on a
 * virtual clock. Per these tests, among fresh fixes Signal K outranks gpsd, which outranks NMEA. A
 * fix still counts at nine minutes and is stale at ten. When all are stale, the newest fix is
 * shown as stale, and a typed-in position wins only if nothing newer exists. Tick raises Changed
 * only when the state changes. AreaFollower turns the current position into nearby area names.
 */
#include "position/PositionHub.h"
#include "platform/Clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace position;

namespace {

class PositionHubTest : public testing::Test
{
protected:
    void SetUp() override { SetClock(&clock_); }
    // Clears the global clock so no pointer to the fixture's clock outlives it.
    void TearDown() override { SetClock(nullptr); }

    Fix At(double lat, double lon)
    {
        Fix fix;
        fix.LatitudeDeg = lat;
        fix.LongitudeDeg = lon;
        fix.Kind = Quality::Fix3D;
        // Stamped with virtual now, so a fix's age counts from when it was offered.
        fix.ReceivedUtc = clock_.NowUtc();
        return fix;
    }
    // Minutes to milliseconds: 5 becomes 300000.
    void Minutes(int m) { clock_.Advance(qint64(m) * 60'000); }

    VirtualClock clock_;
    PositionHub hub_;
};

TEST_F(PositionHubTest, NothingUntilASourceOrTheUserGivesOne)
{
    EXPECT_FALSE(hub_.Current().Valid());
    // A latitude of 95 is beyond the pole, so the fix is dropped.
    hub_.Offer(Source::Nmea, At(95, 0)); // impossible: dropped
    EXPECT_FALSE(hub_.Current().Valid());
}

TEST_F(PositionHubTest, PrefersSignalKThenGpsdThenNmea)
{
    // Typed in first; every source fix below outranks it.
    hub_.SetManual(50, 1, clock_.NowUtc());
    hub_.Offer(Source::Nmea, At(54, 3));
    EXPECT_EQ(hub_.Current().From, Source::Nmea);
    hub_.Offer(Source::Gpsd, At(54, 2));
    EXPECT_EQ(hub_.Current().From, Source::Gpsd);
    hub_.Offer(Source::SignalK, At(54, 1));
    EXPECT_EQ(hub_.Current().From, Source::SignalK);
    EXPECT_DOUBLE_EQ(hub_.Current().Position.LongitudeDeg, 1);
    // A later NMEA fix does not take over from a fresh Signal K one.
    Minutes(5);
    hub_.Offer(Source::Nmea, At(54, 3.1));
    EXPECT_EQ(hub_.Current().From, Source::SignalK);
    // Five minutes, 300 seconds, is still below the ten-minute staleness.
    EXPECT_EQ(hub_.Current().AgeSeconds, 300);
    EXPECT_FALSE(hub_.Current().Stale);
}

TEST_F(PositionHubTest, AStaleSourceGivesWayToAFreshOne)
{
    hub_.Offer(Source::SignalK, At(54, 1));
    Minutes(9);
    hub_.Offer(Source::Nmea, At(54, 3));
    EXPECT_EQ(hub_.Current().From, Source::SignalK);
    // 9 + 1 = 10 minutes.
    Minutes(1); // Signal K's fix is now ten minutes old
    EXPECT_EQ(hub_.Current().From, Source::Nmea);
    EXPECT_FALSE(hub_.Current().Stale);
}

TEST_F(PositionHubTest, AllStaleShowsTheNewestFixAsStaleUntilTheUserTypesOneIn)
{
    QSignalSpy changed(&hub_, &PositionHub::Changed);
    hub_.SetManual(50, 1, clock_.NowUtc());
    Minutes(1);
    hub_.Offer(Source::Gpsd, At(54, 2));
    Minutes(2);
    hub_.Offer(Source::Nmea, At(54, 3));
    // Manual is now 14 minutes old, gpsd 13 and NMEA 11: all stale, and NMEA is newest.
    Minutes(11);
    changed.clear();
    hub_.Tick();
    EXPECT_EQ(changed.count(), 1); // gone stale: said so
    OwnPosition now = hub_.Current();
    EXPECT_EQ(now.From, Source::Nmea);
    EXPECT_TRUE(now.Stale);
    EXPECT_EQ(now.AgeSeconds, 11 * 60);
    hub_.Tick();
    EXPECT_EQ(changed.count(), 1); // no news, no signal

    // A freshly typed position beats stale fixes and carries Quality::Manual.
    hub_.SetManual(55, 4, clock_.NowUtc());
    now = hub_.Current();
    EXPECT_EQ(now.From, Source::Manual);
    EXPECT_FALSE(now.Stale);
    EXPECT_EQ(now.Position.Kind, Quality::Manual);
}

TEST_F(PositionHubTest, TheHandEnteredPositionIsTheLastResort)
{
    hub_.SetManual(55, 4, clock_.NowUtc());
    EXPECT_EQ(hub_.Current().From, Source::Manual);
    Minutes(60);
    hub_.Offer(Source::Gpsd, At(54, 2));
    EXPECT_EQ(hub_.Current().From, Source::Gpsd);
    // gpsd is 11 minutes old and the manual entry 71, so the newer stale fix still wins.
    Minutes(11);
    // The fix went stale, but it is newer than what was typed in.
    EXPECT_EQ(hub_.Current().From, Source::Gpsd);
    EXPECT_TRUE(hub_.Current().Stale);
    hub_.ClearManual();
    EXPECT_EQ(hub_.Current().From, Source::Gpsd);
}

TEST_F(PositionHubTest, ASourceThatLosesItsFixNoLongerCountsAsFresh)
{
    hub_.Offer(Source::SignalK, At(54, 1));
    hub_.Offer(Source::Gpsd, At(54, 2));
    // NoFix withdraws the source's fix, so Signal K no longer counts as fresh.
    hub_.NoFix(Source::SignalK);
    EXPECT_EQ(hub_.Current().From, Source::Gpsd);
    hub_.NoFix(Source::Gpsd);
    // With both sources withdrawn, only a stale position is left to show.
    EXPECT_TRUE(hub_.Current().Stale);
    hub_.Offer(Source::SignalK, At(54, 1.5));
    EXPECT_EQ(hub_.Current().From, Source::SignalK);
    EXPECT_FALSE(hub_.Current().Stale);
}

} // namespace

#include "position/NearbyAreas.h"

namespace {

TEST(NearbyAreas, DistanceAndAreasWithinReach)
{
    // One degree of latitude, or of longitude on the equator, is about 60 nautical miles.
    EXPECT_NEAR(DistanceNm(54, 7, 55, 7), 60.0, 0.1); // a degree of latitude
    EXPECT_NEAR(DistanceNm(0, 0, 0, 1), 60.0, 0.1);
    const QSet<QByteArray> west = AreasWithin(54.5, 7.0, kDefaultNearbyNm);
    EXPECT_TRUE(west.contains("GERMAN BIGHT"));
    EXPECT_TRUE(west.contains("HELGOLAND"));
    EXPECT_FALSE(west.contains("WESTERN BALTIC"));
    EXPECT_FALSE(west.contains("FISCHER")); // forecast areas are not on the board
    const QSet<QByteArray> east = AreasWithin(54.6, 11.0, kDefaultNearbyNm);
    EXPECT_TRUE(east.contains("WESTERN BALTIC"));
    EXPECT_FALSE(east.contains("GERMAN BIGHT"));
    // A mid-Atlantic point has no area within reach.
    EXPECT_TRUE(AreasWithin(40, -30, kDefaultNearbyNm).isEmpty());
}

TEST_F(PositionHubTest, MyAreasFollowAFreshPositionOnlyWhileOn)
{
    QList<QSet<QByteArray>> applied;
    AreaFollower follower(hub_, [&](const QSet<QByteArray>& ids) { applied.append(ids); });
    hub_.Offer(Source::Gpsd, At(54.5, 7.0));
    // Disabled: fixes change nothing.
    EXPECT_TRUE(applied.isEmpty()); // off
    follower.SetEnabled(true);
    // Enabling applies the areas for the current fix at once.
    ASSERT_EQ(applied.size(), 1);
    EXPECT_TRUE(applied[0].contains("GERMAN BIGHT"));
    hub_.Offer(Source::Gpsd, At(54.51, 7.01)); // the same areas: nothing to do
    EXPECT_EQ(applied.size(), 1);
    hub_.Offer(Source::Gpsd, At(54.6, 11.0));
    ASSERT_EQ(applied.size(), 2);
    EXPECT_TRUE(applied[1].contains("WESTERN BALTIC"));
    // An empty area set is not applied; the previous areas stay, and a stale position keeps them
    // too.
    hub_.Offer(Source::Gpsd, At(40, -30)); // nothing within reach: keep them
    Minutes(11);
    hub_.Tick(); // stale: keep them
    EXPECT_EQ(applied.size(), 2);
    follower.SetEnabled(false);
    hub_.Offer(Source::Gpsd, At(54.5, 7.0));
    // Disabled again: new fixes apply nothing.
    EXPECT_EQ(applied.size(), 2);
}

} // namespace
