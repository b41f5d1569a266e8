/*
 * Checks that positions are written as degrees and decimal minutes and read back from free text.
 * FormatPosition and FormatLatitude are compared with exact strings. ParsePosition is fed common
 * spellings, each of which must yield coordinates within 1e-4 degrees. Text that is not exactly
 * one valid position must give no value.
 */
#include "geo/GeoText.h"

#include <gtest/gtest.h>

TEST(GeoTextTest, FormatsDegreesAndMinutes)
{
    // 0.2 degrees times 60 gives 12.0 minutes and 0.3 gives 18.0. Longitude degrees are padded to
    // three digits, so 9 becomes 009.
    EXPECT_EQ(FormatPosition({56.2, 9.3}), QStringLiteral("56\u00B012.0'N 009\u00B018.0'E"));
    EXPECT_EQ(FormatPosition({-33.925, -18.5}), QStringLiteral("33\u00B055.5'S 018\u00B030.0'W"));
    // 59.97' rounds to the next degree, never to "60.0'".
    EXPECT_EQ(FormatLatitude(54.9995), QStringLiteral("55\u00B000.0'N"));
}

TEST(GeoTextTest, ReadsTheUsualSpellings)
{
    struct Case
    {
        const char* text;
        double lat, lon;
    };
    // The cases mix orders and forms: hemisphere letters before or after the numbers, a comma as
    // the decimal mark, seconds, and longitude first. O stands for east, and plain signed decimals
    // are accepted. Without letters the first number is latitude. 10.5 minutes is 0.175 degrees,
    // and 52 minutes 18 seconds is 52.3 minutes.
    const Case cases[] = {
        {"54 10.5N 7 52.3E", 54.175, 7.871666},   {"54\u00B010,5'N 007\u00B052,3'E", 54.175, 7.871666},
        {"N54 10.5 E007 52.3", 54.175, 7.871666}, {"54 10 30 N 7 52 18 W", 54.175, -7.871666},
        {"7 52.3E 54 10.5N", 54.175, 7.871666},   {"54 10.5N 7 52.3O", 54.175, 7.871666},
        {"54.175, -7.8717", 54.175, -7.8717},     {"-33,925 18,5", -33.925, 18.5},
        {"54 10.5 7 52.3", 54.175, 7.871666},     {"33 55.5S 18 30W", -33.925, -18.5},
    };
    for (const Case& c : cases) {
        const auto p = ParsePosition(QString::fromUtf8(c.text));
        ASSERT_TRUE(p.has_value()) << c.text;
        EXPECT_NEAR(p->lat, c.lat, 1e-4) << c.text;
        EXPECT_NEAR(p->lon, c.lon, 1e-4) << c.text;
    }
}

TEST(GeoTextTest, RefusesWhatIsNotOnePosition)
{
    // Each entry fails for its own reason: a missing coordinate, latitude over 90 or longitude
    // over 180, 61 minutes, two north letters, a sign mixed with a letter, or a trailing extra
    // number.
    for (const char* text : {"", "54N", "54 10 7", "95N 7E", "54N 190E", "54 61N 7E", "54N 7N", "54.5N -7E",
                             "somewhere", "54N 7E 3", "N E"}) {
        EXPECT_FALSE(ParsePosition(QString::fromUtf8(text)).has_value()) << text;
    }
}
