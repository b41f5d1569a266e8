/*
 * Turns the figure fields of single FM 13 groups into numbers. At and Number read 1-based
 * positions and give nothing for a short or non-figure field, and TenthsOf adds the rule for a "/"
 * tenth. The other readers build on those three, each applying the sign, method or range rule of
 * one kind of group. Every reader returns an empty optional rather than a partial value when a
 * field it needs is unreadable, and the temperature and pressure readers can report through
 * noTenth that a value came in whole units.
 */
#include "GroupValues.h"

namespace GroupValues {

char At(const QByteArray& group, int pos)
{
    // Positions outside 1..size give '\0' instead of reading out of range.
    return pos >= 1 && pos <= group.size() ? group[pos - 1] : '\0';
}

std::optional<int> Number(const QByteArray& group, int from, int to)
{
    // An empty or reversed range, or one that reaches past the group, gives no value rather than a
    // partial number.
    if (from < 1 || to > group.size() || from > to)
        return std::nullopt;
    int value = 0;
    for (int pos = from; pos <= to; ++pos) {
        const char c = group[pos - 1];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> TenthsOf(const QByteArray& group, int from, int to, bool* noTenth)
{
    if (noTenth)
        *noTenth = false;
    // Example: "10123" is read as 123 tenths, while "1012/" reads "012" as 12 and gives 120 tenths
    // with noTenth set.
    if (At(group, to) != '/')
        return Number(group, from, to);
    // The rule for a missing tenth (see GroupValues.h): whole units.
    const std::optional<int> whole = Number(group, from, to - 1);
    if (!whole)
        return std::nullopt;
    if (noTenth)
        *noTenth = true;
    return *whole * 10;
}

std::optional<double> SignedTenths(const QByteArray& group, bool* noTenth)
{
    const char sign = At(group, 2);
    const std::optional<int> tenths = TenthsOf(group, 3, 5, noTenth);
    // Example: "11050" has sign 1 and 50 tenths, so -5.0; any sign figure but 0 or 1 gives no
    // value.
    if (!tenths || (sign != '0' && sign != '1'))
        return std::nullopt;
    return (sign == '1' ? -*tenths : *tenths) / 10.0;
}

std::optional<double> SeaTemperature(const QByteArray& group, bool* noTenth)
{
    const char method = At(group, 2);
    const std::optional<int> tenths = TenthsOf(group, 3, 5, noTenth);
    if (!tenths || method < '0' || method > '7')
        return std::nullopt;
    // Odd method figures 1, 3, 5 and 7 make the value negative: "01123" gives -12.3 and "02123"
    // gives 12.3.
    return ((method - '0') % 2 ? -*tenths : *tenths) / 10.0;
}

std::optional<double> WetBulbTemperature(const QByteArray& group, bool* noTenth)
{
    const char type = At(group, 2);
    const std::optional<int> tenths = TenthsOf(group, 3, 5, noTenth);
    if (!tenths)
        return std::nullopt;
    switch (type) {
    case '0':
    case '5':
        return *tenths / 10.0;
    case '1':
    case '2': // an iced bulb is below freezing
    case '6':
    case '7':
        return -*tenths / 10.0;
    default:
        return std::nullopt;
    }
}

std::optional<double> Pressure(const QByteArray& group, bool* noTenth)
{
    std::optional<int> read = TenthsOf(group, 2, 5, noTenth);
    if (!read)
        return std::nullopt;
    int tenths = *read;
    // Example: "40132" reads 132 tenths, which is below 5000, so 10132 tenths gives 1013.2 hPa;
    // "49987" stays 998.7 hPa.
    if (tenths < 5000) // the thousands figure is left out
        tenths += 10000;
    return tenths / 10.0;
}

std::optional<double> PressureChange(const QByteArray& group)
{
    const char characteristic = At(group, 2);
    const std::optional<int> tenths = Number(group, 3, 5);
    if (!tenths || characteristic < '0' || characteristic > '8')
        return std::nullopt;
    // Characteristic 9 or a non-figure gives no value; "57015" is a fall of 1.5 hPa and "52015" a
    // rise of 1.5.
    return (characteristic >= '5' ? -*tenths : *tenths) / 10.0;
}

std::optional<double> Precipitation(const QByteArray& group)
{
    const std::optional<int> code = Number(group, 2, 4);
    if (!code)
        return std::nullopt;
    // Codes up to 989 are whole millimetres; 991 to 999 give 0.1 to 0.9 mm.
    if (*code <= 989)
        return double(*code);
    if (*code == 990)
        return 0.0;
    return (*code - 990) / 10.0;
}

std::optional<double> VisibilityMetres(int code)
{
    static const double kFixed[] = {0, 50, 200, 500, 1000, 2000, 4000, 10000, 20000, 50000}; // 90 to 99
    if (code == 0)
        return 0.0;
    if (code <= 50)
        return code * 100.0;
    // Codes 51 to 55 give no value. Codes 56 to 80 are kilometres less 50, so 56 is 6000 m, and 81
    // to 88 go in 5 km steps from 35 km.
    if (code <= 55)
        return std::nullopt;
    if (code <= 80)
        return (code - 50) * 1000.0;
    if (code <= 88)
        return ((code - 80) * 5 + 30) * 1000.0;
    if (code == 89)
        return 70000.0;
    // code - 90 indexes kFixed from 0 to 9, so 95 gives 2000 m.
    if (code <= 99)
        return kFixed[code - 90];
    return std::nullopt;
}

Wave Waves(const QByteArray& group)
{
    Wave wave;
    // Period and height are read apart, so one slashed field leaves only that value empty: "20305"
    // gives 3 s and 5 half metres, which is 2.5 m.
    if (const std::optional<int> period = Number(group, 2, 3))
        wave.periodS = double(*period);
    if (const std::optional<int> halves = Number(group, 4, 5))
        wave.heightM = *halves * 0.5;
    return wave;
}

Direction TensOfDegrees(const QByteArray& group, int from)
{
    const std::optional<int> code = Number(group, from, from + 1);
    if (!code)
        return {};
    if (*code == 0)
        return {DirectionKind::Calm, std::nullopt};
    if (*code == 99)
        return {DirectionKind::Variable, std::nullopt};
    // 37 to 98 and a non-figure pair fall through to Missing; "27" gives 270 degrees.
    if (*code <= 36)
        return {DirectionKind::Degrees, *code * 10};
    return {};
}

WindUnit UnitOf(char iw)
{
    // 0 and 1 mean metres per second and 3 and 4 mean knots; MeasuredOf splits the same figures
    // into estimated (0, 3) and measured (1, 4).
    if (iw == '0' || iw == '1')
        return WindUnit::MetresPerSecond;
    if (iw == '3' || iw == '4')
        return WindUnit::Knots;
    return WindUnit::Unknown;
}

std::optional<bool> MeasuredOf(char iw)
{
    if (iw == '1' || iw == '4')
        return true;
    if (iw == '0' || iw == '3')
        return false;
    return std::nullopt;
}

std::optional<double> ToKnots(std::optional<int> speed, WindUnit unit)
{
    if (!speed)
        return std::nullopt;
    if (unit == WindUnit::Knots)
        return double(*speed);
    if (unit == WindUnit::MetresPerSecond)
        return *speed * kKnotsPerMetreSecond;
    return std::nullopt;
}

} // namespace GroupValues
