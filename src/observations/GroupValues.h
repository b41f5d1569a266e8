#pragma once

#include "observations/ShipObservation.h"

#include <QByteArray>

#include <optional>

// The values of single groups of a ship report, shared by the record builder
// and the full decoding so that both read a group alike. Positions are
// 1-based as in the code form. A field that is cut short, or holds anything
// but figures, gives no value.
namespace GroupValues {

// The figures from..to of a group as a number.
std::optional<int> Number(const QByteArray& group, int from, int to);
// The character at a position, or '\0' past the group's end.
char At(const QByteArray& group, int pos);

// A missing tenth, one rule for temperatures and pressures alike: FM 13
// lets an observer send a value to whole units with "/" for its tenth
// ("2020/", "4013/"). The value is then the whole units, and noTenth (when
// given) is set so that the record can say "tenth not reported". A group
// cut short before its tenth is garbled text and gives no value.
//
// Temperature in tenths with a sign figure: 0 positive, 1 negative.
std::optional<double> SignedTenths(const QByteArray& group, bool* noTenth = nullptr);
// 0ssTwTwTw: ss 0 to 7, the odd figures below zero.
std::optional<double> SeaTemperature(const QByteArray& group, bool* noTenth = nullptr);
// 8swTbTbTb: sw 0 and 5 positive, 1 and 6 negative, 2 and 7 an iced bulb.
std::optional<double> WetBulbTemperature(const QByteArray& group, bool* noTenth = nullptr);
// 3PoPoPoPo or 4PPPP, in hPa.
std::optional<double> Pressure(const QByteArray& group, bool* noTenth = nullptr);
// Figures from..to read as tenths, the last one maybe "/" (see above).
std::optional<int> TenthsOf(const QByteArray& group, int from, int to, bool* noTenth);
// 5appp, in hPa; a of 5 to 8 is a fall.
std::optional<double> PressureChange(const QByteArray& group);
// 6RRRtR, in mm: 990 a trace (0), 991 to 999 tenths.
std::optional<double> Precipitation(const QByteArray& group);

// VV to metres: the lower bound of its range.
std::optional<double> VisibilityMetres(int code);

struct Wave
{
    std::optional<double> periodS;
    std::optional<double> heightM;
};
// 1PwaPwaHwaHwa, 2PwPwHwHw, 4Pw1Pw1Hw1Hw1, 5Pw2Pw2Hw2Hw2: seconds and half
// metres.
Wave Waves(const QByteArray& group);

struct Direction
{
    DirectionKind kind = DirectionKind::Missing;
    std::optional<int> degrees;
};
// Two figures of tens of degrees: 00 calm, 99 variable (or confused), 01 to
// 36 a direction.
Direction TensOfDegrees(const QByteArray& group, int from);

// Wind indicator iw.
WindUnit UnitOf(char iw);
std::optional<bool> MeasuredOf(char iw);
std::optional<double> ToKnots(std::optional<int> speed, WindUnit unit);

} // namespace GroupValues
