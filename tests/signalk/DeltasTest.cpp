/*
 * Tests how warning board rows and bulletins become notices, how notification paths are planned
 * for sending or clearing between snapshots, the JSON deltas built from a plan, and the delta for
 * a ship observation. Rows and bulletins go through NoticesFor. The Now of one PlanNotices result
 * is passed to the next call as the earlier state. NotificationDelta turns a plan into one update
 * stamped with the snapshot time.
 */
#include "signalk/Deltas.h"
#include "observations/ShipObservation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace signalk;
using bulletins::Level;
using bulletins::Status;

namespace {

const QDateTime kSnapshot(QDate(2026, 7, 3), QTime(10, 0), Qt::UTC);
const QDateTime kSince(QDate(2026, 7, 3), QTime(6, 15), Qt::UTC);

// Every row gets its area name lowercased as the English name and the same text, so expected
// messages differ only in label, area and force.
warnings::AreaRow Row(const char* id, Status state, Level level, QDateTime since = kSince)
{
    warnings::AreaRow row;
    row.Id = id;
    row.English = QByteArray(id).toLower();
    row.State = state;
    row.Strength = level;
    row.SinceUtc = since;
    row.Text = "Verbatim text.";
    return row;
}

struct BoardCase
{
    const char* name;
    warnings::AreaRow row;
    bool mine = true;
    const char* path = nullptr; // nullptr: no notice
    const char* state = nullptr;
    const char* message = nullptr;
};

// Lets gtest name a failing case by its name instead of printing its bytes.
void PrintTo(const BoardCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoardToNotice : public testing::TestWithParam<BoardCase>
{
};

TEST_P(BoardToNotice, OneNoticePerWarningOfMine)
{
    const BoardCase& c = GetParam();
    BoardView view;
    view.Rows = {c.row};
    view.SnapshotUtc = kSnapshot;
    // Gives the same answer for every area, so c.mine alone decides whether the row may give a
    // notice.
    view.IsMine = [&](const QByteArray&) { return c.mine; };
    const QList<Notice> notices = NoticesFor(view);
    if (!c.path) {
        EXPECT_TRUE(notices.isEmpty());
        return;
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].Path, c.path);
    EXPECT_EQ(notices[0].State, c.state);
    EXPECT_EQ(notices[0].Message, QString::fromUtf8(c.message));
    EXPECT_EQ(notices[0].AlarmKey, c.row.Id);
}

warnings::AreaRow WithForce(warnings::AreaRow row, int mean, int gust)
{
    row.Mean = mean;
    row.Gust = gust;
    return row;
}

// A path joins the camel-cased area (words lowercased, later ones capitalised, other characters
// dropped: "NR. 436" gives "nr436"), "i" with the start as yyyyMMddhhmm, and the camel-cased
// label. Strong wind gives warn; gale and above, and rows whose status or level is unknown, give
// alarm. A missing start takes the snapshot's 10:00. WithForce adds "force 8, gusts 9" to the
// message. Quiet areas and areas that are not mine give no notice.
INSTANTIATE_TEST_SUITE_P(
    Rows, BoardToNotice,
    testing::Values(
        BoardCase{"strong_wind_warns", Row("DEUTSCHE BUCHT", Status::Warning, Level::StrongWind), true,
                  "notifications.meteo.warning.deutscheBucht.i202607030615strongWindWarning", "warn",
                  "Strong wind warning, deutsche bucht: Verbatim text."},
        BoardCase{"gale_alarms_with_force",
                  WithForce(Row("WESTLICHE OSTSEE", Status::Warning, Level::Gale), 8, 9), true,
                  "notifications.meteo.warning.westlicheOstsee.i202607030615galeWarning", "alarm",
                  "Gale warning, westliche ostsee, force 8, gusts 9: Verbatim text."},
        BoardCase{"storm", Row("NR. 436", Status::Warning, Level::Storm), true,
                  "notifications.meteo.warning.nr436.i202607030615stormWarning", "alarm",
                  "Storm warning, nr. 436: Verbatim text."},
        BoardCase{"hurricane", Row("SUEDOESTLICHE NORDSEE", Status::Warning, Level::Hurricane), true,
                  "notifications.meteo.warning.suedoestlicheNordsee.i202607030615hurricaneWarning", "alarm",
                  "Hurricane warning, suedoestliche nordsee: Verbatim text."},
        BoardCase{"unreadable_area_alarms", Row("ELBE", Status::Unknown, Level::Unknown), true,
                  "notifications.meteo.warning.elbe.i202607030615warningThatCouldNotBeRead", "alarm",
                  "Warning that could not be read, elbe: Verbatim text."},
        BoardCase{"warning_of_unknown_level", Row("ELBE", Status::Warning, Level::Unknown), true,
                  "notifications.meteo.warning.elbe.i202607030615warningThatCouldNotBeRead", "alarm",
                  "Warning that could not be read, elbe: Verbatim text."},
        BoardCase{"since_unknown_takes_the_snapshot_time",
                  Row("ELBE", Status::Warning, Level::Gale, QDateTime()), true,
                  "notifications.meteo.warning.elbe.i202607031000galeWarning", "alarm",
                  "Gale warning, elbe: Verbatim text."},
        BoardCase{"quiet_area", Row("ELBE", Status::None, Level::None)},
        BoardCase{"not_mine", Row("ELBE", Status::Warning, Level::Gale), false}),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

TEST(Deltas, WarningBulletinsAlarmWordForWord)
{
    warnings::WarningBulletin b;
    b.Type = "WWXX60";
    b.Key = "WWXX60 EDZW 031200";
    b.Text = "SOME TEXT\nSECOND LINE";
    BoardView view;
    view.Bulletins = {b};
    view.IsAcknowledged = [](const QByteArray& key) { return key == "WWXX60 EDZW 031200"; };
    const QList<Notice> n = NoticesFor(view);
    ASSERT_EQ(n.size(), 1);
    // Bulletin paths use the lowercased type and the camel-cased key; this one alarms, ends with
    // its text word for word, and is acknowledged through a lookup by that key.
    EXPECT_EQ(n[0].Path, "notifications.meteo.warning.wwxx60.wwxx60Edzw031200");
    EXPECT_EQ(n[0].State, "alarm");
    EXPECT_TRUE(n[0].Message.endsWith(QStringLiteral("SOME TEXT\nSECOND LINE")));
    EXPECT_TRUE(n[0].Acknowledged);
}

Notice MakeNotice(const char* key, const char* path, int rank, const char* state = "alarm")
{
    Notice n;
    n.AlarmKey = key;
    n.Path = path;
    n.Rank = rank;
    n.State = state;
    n.Message = QStringLiteral("m");
    return n;
}

TEST(Deltas, PlanKeepsThePathWhileAWarningStandsAndMovesItWhenRaised)
{
    const Notice gale = MakeNotice("ELBE", "notifications.meteo.warning.elbe.i1gale", 2);
    Plan first = PlanNotices({}, {gale});
    EXPECT_EQ(first.Send, QList<Notice>{gale});
    EXPECT_TRUE(first.Clear.isEmpty());

    // The same warning, now with a start time known: the path stays, nothing to send.
    Notice again = gale;
    again.Path = "notifications.meteo.warning.elbe.i2gale";
    // Same key and rank as before: the stored notice keeps its first path, and nothing is sent or
    // cleared.
    Plan second = PlanNotices(first.Now, {again});
    EXPECT_TRUE(second.Send.isEmpty());
    EXPECT_TRUE(second.Clear.isEmpty());
    EXPECT_EQ(second.Now.value("ELBE").Path, gale.Path);

    // Acknowledged: sent again on the same path, without sound.
    again.Acknowledged = true;
    // A change of acknowledgement alone is sent, still on the first path.
    Plan acked = PlanNotices(second.Now, {again});
    ASSERT_EQ(acked.Send.size(), 1);
    EXPECT_EQ(acked.Send[0].Path, gale.Path);
    const QJsonObject ackDelta = NotificationDelta(acked, kSnapshot);
    const QJsonObject ackValue =
        ackDelta["updates"][0]["values"][0].toObject().value(QStringLiteral("value")).toObject();
    EXPECT_EQ(ackValue["acknowledgeStatus"].toString(), QStringLiteral("Yes"));
    // An acknowledged alarm asks only for visual; the unacknowledged delta further down also asks
    // for sound.
    EXPECT_EQ(ackValue["method"].toArray(), QJsonArray{QStringLiteral("visual")});

    // Raised to storm: a new path, the old one set to normal.
    const Notice storm = MakeNotice("ELBE", "notifications.meteo.warning.elbe.i3storm", 3);
    // A higher rank opens a new path and clears the old one in the same plan.
    Plan raised = PlanNotices(acked.Now, {storm});
    EXPECT_EQ(raised.Send, QList<Notice>{storm});
    EXPECT_EQ(raised.Clear, QList<QByteArray>{gale.Path});

    // Gone: normal, no method.
    Plan gone = PlanNotices(raised.Now, {});
    EXPECT_EQ(gone.Clear, QList<QByteArray>{storm.Path});
    EXPECT_TRUE(gone.Now.isEmpty());
    // Cleared paths go out with state normal and an empty method list, under the context
    // vessels.self.
    const QJsonObject delta = NotificationDelta(gone, kSnapshot);
    EXPECT_EQ(delta["context"].toString(), QStringLiteral("vessels.self"));
    const QJsonObject v = delta["updates"][0]["values"][0].toObject();
    EXPECT_EQ(v["path"].toString(), QString::fromLatin1(storm.Path));
    EXPECT_EQ(v["value"]["state"].toString(), QStringLiteral("normal"));
    EXPECT_EQ(v["value"]["method"].toArray(), QJsonArray{});
}

TEST(Deltas, DeltaOfANewWarning)
{
    Plan plan;
    plan.Send = {MakeNotice("ELBE", "notifications.meteo.warning.elbe.i1gale", 2)};
    const QByteArray json = QJsonDocument(NotificationDelta(plan, kSnapshot)).toJson(QJsonDocument::Compact);
    EXPECT_EQ(
        json,
        R"({"context":"vessels.self","updates":[{"timestamp":"2026-07-03T10:00:00.000Z","values":[)"
        R"({"path":"notifications.meteo.warning.elbe.i1gale","value":{"message":"m","method":["visual","sound"],"state":"alarm"}}]}]})");
    // The timestamp is the snapshot time with milliseconds and Z; a plan with nothing to send or
    // clear gives an empty object.
    EXPECT_TRUE(NotificationDelta(Plan{}, kSnapshot).isEmpty());
}

TEST(Deltas, ShipReportAsWeatherStationInSiUnits)
{
    ShipObservation r;
    r.CallSign = "DBBH";
    r.TimeUtc = QDateTime(QDate(2026, 7, 3), QTime(12, 0), Qt::UTC);
    r.LatitudeDeg = 54.5;
    r.LongitudeDeg = 7.25;
    r.WindDirection = DirectionKind::Degrees;
    r.WindDirectionDeg = 270;
    r.WindSpeedKn = 20;
    r.SeaLevelPressureHpa = 1012.5;
    r.AirTempC = 15;
    r.SeaTempC = 14.5;
    r.VisibilityM = 10000;
    r.WaveHeightTenthsM = 1.5;
    const QJsonObject d = ShipDelta(r);
    EXPECT_EQ(d["context"].toString().toLatin1(), ShipContext("DBBH"));
    EXPECT_TRUE(ShipContext("DBBH").startsWith("meteo.urn:mrn:signalk:uuid:"));
    // The context ignores case and trailing blanks in the call sign, but differs between call
    // signs.
    EXPECT_EQ(ShipContext("dbbh "), ShipContext("DBBH"));
    EXPECT_NE(ShipContext("DBBI"), ShipContext("DBBH"));
    EXPECT_EQ(d["updates"][0]["timestamp"].toString(), QStringLiteral("2026-07-03T12:00:00.000Z"));
    QHash<QString, QJsonValue> values;
    for (const QJsonValue& v : d["updates"][0]["values"].toArray())
        values.insert(v["path"].toString(), v["value"]);
    // The value under the empty path carries the station's name.
    EXPECT_EQ(values[QString()]["name"].toString(), QStringLiteral("DBBH"));
    EXPECT_DOUBLE_EQ(values["navigation.position"]["latitude"].toDouble(), 54.5);
    // SI units: 270 degrees is 3π/2 = 4.712389 rad, 20 kn times 1852/3600 is 10.2889 m/s, 1012.5
    // hPa is 101250 Pa, and 15 °C is 288.15 K.
    EXPECT_NEAR(values["environment.wind.directionTrue"].toDouble(), 4.712389, 1e-6);
    EXPECT_NEAR(values["environment.wind.speedTrue"].toDouble(), 10.2889, 1e-4);
    EXPECT_DOUBLE_EQ(values["environment.outside.pressure"].toDouble(), 101250);
    EXPECT_DOUBLE_EQ(values["environment.outside.temperature"].toDouble(), 288.15);
    EXPECT_DOUBLE_EQ(values["environment.water.temperature"].toDouble(), 287.65);
    EXPECT_DOUBLE_EQ(values["environment.outside.horizontalVisibility"].toDouble(), 10000);
    EXPECT_DOUBLE_EQ(values["environment.water.waves.significantHeight"].toDouble(), 1.5);
    // Fields left unset, like the dew point, give no value.
    EXPECT_FALSE(values.contains("environment.outside.dewPointTemperature"));

    ShipObservation noPosition = r;
    noPosition.LatitudeDeg.reset();
    // A report without a latitude, or one marked Nil, gives no delta at all.
    EXPECT_TRUE(ShipDelta(noPosition).isEmpty());
    ShipObservation nil = r;
    nil.Nil = true;
    EXPECT_TRUE(ShipDelta(nil).isEmpty());
}

} // namespace
