/*
 * Tests how NMEA 0183 sentences and gpsd JSON lines are turned into one NmeaReading: a result code
 * plus a position when the result is Position. Each table case gives its input and expected
 * result. Coordinates and fix quality are compared only for Position results, so the other cases
 * leave them at their defaults. Sentence computes the checksum with NmeaChecksum, so a case breaks
 * only the part it targets. Every read gets the receive time kReceived, which is stored with the
 * fix and, for GGA, supplies the missing date.
 */
#include "position/Nmea.h"
#include "position/Gpsd.h"

#include <gtest/gtest.h>

using namespace position;

namespace {

const QDateTime kReceived(QDate(2026, 7, 3), QTime(12, 35, 30), Qt::UTC);

// Puts the right checksum on a sentence body ("GPRMC,...").
QByteArray Sentence(const QByteArray& body)
{
    // The checksum covers only the body between "$" and "*". It is written in upper-case hex,
    // padded to two digits, so a value of 0x0A becomes "0A".
    return '$' + body + '*' + QByteArray::number(NmeaChecksum(body), 16).rightJustified(2, '0').toUpper();
}

struct NmeaCase
{
    const char* name;
    QByteArray sentence;
    NmeaResult result;
    double lat = 0, lon = 0;
    Quality kind = Quality::NoFix;
};

// Lets gtest show the case name on failure instead of dumping the struct's bytes.
void PrintTo(const NmeaCase& c, std::ostream* os)
{
    *os << c.name;
}

class NmeaTable : public testing::TestWithParam<NmeaCase>
{
};

TEST_P(NmeaTable, ReadsTheSentence)
{
    const NmeaCase& c = GetParam();
    const NmeaReading r = ReadNmea(c.sentence, kReceived);
    ASSERT_EQ(r.Result, c.result) << c.sentence.constData();
    if (c.result != NmeaResult::Position)
        return;
    EXPECT_NEAR(r.Position.LatitudeDeg, c.lat, 1e-6);
    EXPECT_NEAR(r.Position.LongitudeDeg, c.lon, 1e-6);
    EXPECT_EQ(r.Position.Kind, c.kind);
    EXPECT_EQ(r.Position.ReceivedUtc, kReceived);
}

// 5412.300,N is 54 degrees plus 12.3 minutes, 54 + 12.3/60 = 54.205; 00753.100,E is 7 + 53.1/60 =
// 7.885; S and W negate, so 3348.000,S gives -33.8. RMC status A gives Fix2D, or Differential with
// mode D. GGA quality 1 gives Fix3D, 2 gives Differential and 0 gives NoFix. A lower-case checksum
// passes, while a wrong, missing or empty one is BadChecksum. A sentence with a good checksum but
// bad content is Malformed.
INSTANTIATE_TEST_SUITE_P(
    Sentences, NmeaTable,
    testing::Values(
        NmeaCase{"rmc", Sentence("GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W"),
                 NmeaResult::Position, 54.205, 7.885, Quality::Fix2D},
        NmeaCase{"rmc_south_west_gnss_mode",
                 Sentence("GNRMC,123519.00,A,3348.000,S,07030.000,W,0.0,,030726,,,D,V"), NmeaResult::Position,
                 -33.8, -70.5, Quality::Differential},
        NmeaCase{
            "rmc_lower_case_checksum",
            "$GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W*" +
                Sentence("GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W").right(2).toLower(),
            NmeaResult::Position, 54.205, 7.885, Quality::Fix2D},
        NmeaCase{"gga_3d", Sentence("GPGGA,123519,5412.300,N,00753.100,E,1,08,0.9,12.4,M,46.9,M,,"),
                 NmeaResult::Position, 54.205, 7.885, Quality::Fix3D},
        NmeaCase{"gga_dgps_with_line_end",
                 Sentence("INGGA,123519,5412.300,N,00753.100,E,2,08,0.9,12.4,M,46.9,M,,") + "\r\n",
                 NmeaResult::Position, 54.205, 7.885, Quality::Differential},
        NmeaCase{"rmc_void", Sentence("GPRMC,123519,V,5412.300,N,00753.100,E,,,030726,,"), NmeaResult::NoFix},
        NmeaCase{"rmc_empty_fields", Sentence("GPRMC,,V,,,,,,,,,,N"), NmeaResult::NoFix},
        NmeaCase{"rmc_active_but_empty_position", Sentence("GPRMC,123519,A,,,,,,,030726,,"),
                 NmeaResult::NoFix},
        NmeaCase{"gga_quality_zero", Sentence("GPGGA,123519,5412.300,N,00753.100,E,0,00,,,M,,M,,"),
                 NmeaResult::NoFix},
        NmeaCase{"gga_no_fields", Sentence("GPGGA,,,,,,0,,,,,,,,"), NmeaResult::NoFix},
        NmeaCase{"bad_checksum", "$GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W*00",
                 NmeaResult::BadChecksum},
        NmeaCase{"no_checksum", "$GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W",
                 NmeaResult::BadChecksum},
        NmeaCase{"cut_after_star", "$GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W*",
                 NmeaResult::BadChecksum},
        NmeaCase{"cut_sentence", Sentence("GPRMC,123519,A,5412.3"), NmeaResult::Malformed},
        NmeaCase{"minutes_past_sixty", Sentence("GPRMC,123519,A,5472.300,N,00753.100,E,5.5,084.4,030726,,"),
                 NmeaResult::Malformed},
        NmeaCase{"latitude_beyond_pole", Sentence("GPGGA,123519,9512.300,N,00753.100,E,1,08,0.9,,M,,M,,"),
                 NmeaResult::Malformed},
        NmeaCase{"wrong_hemisphere_letter",
                 Sentence("GPRMC,123519,A,5412.300,E,00753.100,N,5.5,084.4,030726,,"), NmeaResult::Malformed},
        NmeaCase{"other_sentence",
                 Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
                 NmeaResult::Ignored},
        NmeaCase{"not_nmea", QByteArray("hello world"), NmeaResult::Malformed},
        NmeaCase{"empty", QByteArray(), NmeaResult::Malformed}),
    [](const testing::TestParamInfo<NmeaCase>& info) { return std::string(info.param.name); });

TEST(Nmea, KeepsTimeSpeedAndCourse)
{
    const NmeaReading rmc =
        ReadNmea(Sentence("GPRMC,123519,A,5412.300,N,00753.100,E,5.5,084.4,030726,003.1,W"), kReceived);
    // From time 123519 and date 030726 in the RMC.
    EXPECT_EQ(rmc.Position.FixUtc, QDateTime(QDate(2026, 7, 3), QTime(12, 35, 19), Qt::UTC));
    // Speed stays in knots as given, and course in degrees.
    EXPECT_DOUBLE_EQ(*rmc.Position.SpeedKn, 5.5);
    EXPECT_DOUBLE_EQ(*rmc.Position.CourseDeg, 84.4);
    // GGA has no date: a time just before midnight read just after it is yesterday's.
    const QDateTime afterMidnight(QDate(2026, 7, 4), QTime(0, 0, 5), Qt::UTC);
    const NmeaReading gga =
        ReadNmea(Sentence("GPGGA,235959,5412.300,N,00753.100,E,1,08,0.9,12.4,M,46.9,M,,"), afterMidnight);
    EXPECT_EQ(gga.Position.FixUtc, QDateTime(QDate(2026, 7, 3), QTime(23, 59, 59), Qt::UTC));
    // "08" in the satellites field becomes 8.
    EXPECT_EQ(gga.Position.Satellites, 8);
}

struct GpsdCase
{
    const char* name;
    QByteArray line;
    NmeaResult result;
    double lat = 0, lon = 0;
    Quality kind = Quality::NoFix;
};

void PrintTo(const GpsdCase& c, std::ostream* os)
{
    *os << c.name;
}

class GpsdTable : public testing::TestWithParam<GpsdCase>
{
};

TEST_P(GpsdTable, ReadsTheLine)
{
    const GpsdCase& c = GetParam();
    const NmeaReading r = ReadGpsdLine(c.line, kReceived);
    ASSERT_EQ(r.Result, c.result) << c.line.constData();
    if (c.result != NmeaResult::Position)
        return;
    // gpsd gives decimal degrees directly, with no minutes to convert, so a tighter tolerance than
    // the NMEA table holds.
    EXPECT_NEAR(r.Position.LatitudeDeg, c.lat, 1e-9);
    EXPECT_NEAR(r.Position.LongitudeDeg, c.lon, 1e-9);
    EXPECT_EQ(r.Position.Kind, c.kind);
}

// Mode 3 gives Fix3D, and mode 2 with status 2 gives Differential. Mode 1, or a mode with no
// lat/lon, gives NoFix. An out-of-range latitude, a cut-off line or a non-object is Malformed, and
// classes other than TPV are Ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, GpsdTable,
    testing::Values(
        GpsdCase{
            "tpv_3d",
            R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"time":"2026-07-03T12:35:19.000Z","lat":54.205,"lon":7.885,"alt":12.4,"track":84.4,"speed":2.83})",
            NmeaResult::Position, 54.205, 7.885, Quality::Fix3D},
        GpsdCase{"tpv_2d_dgps", R"({"class":"TPV","mode":2,"status":2,"lat":-33.8,"lon":-70.5})",
                 NmeaResult::Position, -33.8, -70.5, Quality::Differential},
        GpsdCase{"tpv_no_fix", R"({"class":"TPV","device":"/dev/ttyUSB0","mode":1})", NmeaResult::NoFix},
        GpsdCase{"tpv_mode_without_position", R"({"class":"TPV","mode":3})", NmeaResult::NoFix},
        GpsdCase{"tpv_position_out_of_range", R"({"class":"TPV","mode":3,"lat":123.0,"lon":7.0})",
                 NmeaResult::Malformed},
        GpsdCase{"version", R"({"class":"VERSION","release":"3.25","proto_major":3,"proto_minor":15})",
                 NmeaResult::Ignored},
        GpsdCase{"sky", R"({"class":"SKY","device":"/dev/ttyUSB0","satellites":[]})", NmeaResult::Ignored},
        GpsdCase{"cut_line", R"({"class":"TPV","mode":3,"lat":54.2)", NmeaResult::Malformed},
        GpsdCase{"array", "[1,2]", NmeaResult::Malformed}),
    [](const testing::TestParamInfo<GpsdCase>& info) { return std::string(info.param.name); });

TEST(Gpsd, SpeedInKnotsAndTime)
{
    const NmeaReading r = ReadGpsdLine(
        R"({"class":"TPV","mode":3,"time":"2026-07-03T12:35:19.000Z","lat":54.2,"lon":7.8,"speed":1852,"track":10})",
        kReceived);
    // gpsd speed is in metres per second: 1852 m/s × 3600 s/h ÷ 1852 m per nautical mile = 3600
    // knots.
    EXPECT_NEAR(*r.Position.SpeedKn, 3600.0, 1e-9);
    EXPECT_EQ(r.Position.FixUtc, QDateTime(QDate(2026, 7, 3), QTime(12, 35, 19), Qt::UTC));
}

} // namespace
