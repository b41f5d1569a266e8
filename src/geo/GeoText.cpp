/*
 * Turns latitudes and longitudes into degree-and-decimal-minute text and reads hand-typed
 * positions back into a GeoPoint. Reading runs through three steps. Tokens splits the text into
 * numbers and hemisphere letters, ParsePosition groups them into a latitude part and a longitude
 * part, and Value folds each part into signed degrees within its limit. The PositionProblem
 * overload names the step that refused the text.
 */
#include "geo/GeoText.h"

#include <QList>
#include <QStringList>

#include <cmath>

namespace {
// With three degree digits, -7.5 gives 007°30.0'W.
QString Format(double value, int degreeDigits, QChar positive, QChar negative)
{
    const QChar hemisphere = value < 0 ? negative : positive;
    // Round to a tenth of a minute first, so 59.96' becomes the next degree.
    const qint64 tenths = std::llround(std::abs(value) * 600.0);
    const qint64 degrees = tenths / 600;
    const double minutes = (tenths % 600) / 10.0;
    return QStringLiteral("%1\u00B0%2'%3")
        .arg(degrees, degreeDigits, 10, QLatin1Char('0'))
        .arg(minutes, 4, 'f', 1, QLatin1Char('0'))
        .arg(hemisphere);
}

// Either a hemisphere letter or an unsigned number with a flag for a leading minus.
struct Token
{
    bool letter = false;
    QChar hemisphere;
    double value = 0;
    bool negative = false;
};

// Degrees, minutes, seconds of one coordinate; the sign from a letter or a
// leading minus.
std::optional<double> Value(const QList<Token>& numbers, QChar hemisphere, double limit)
{
    if (numbers.isEmpty() || numbers.size() > 3)
        return std::nullopt;
    double value = numbers[0].value;
    for (int i = 1; i < numbers.size(); ++i) {
        // Minutes and seconds under 60, no sign; only the last part has decimals.
        if (numbers[i].negative || numbers[i].value >= 60 ||
            numbers[i - 1].value != std::floor(numbers[i - 1].value))
            return std::nullopt;
        // 54, 10, 30 gives 54 + 10/60 + 30/3600 = 54.175.
        value += numbers[i].value / (i == 1 ? 60.0 : 3600.0);
    }
    // The limit applies to the unsigned value, so exactly 90 or 180 passes; a minus together with
    // a hemisphere letter is refused.
    if (value > limit || (numbers[0].negative && !hemisphere.isNull()))
        return std::nullopt;
    const bool negative =
        hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W') || numbers[0].negative;
    return negative ? -value : value;
}

std::optional<QList<Token>> Tokens(const QString& text)
{
    // A comma between digits is a decimal comma; any other is a separator.
    QString s = text.toUpper();
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char(',')) {
            // So "10,5" reads as 10.5, while the comma in "54.175, -7.872" is followed by a space
            // and only separates.
            const bool decimal = i > 0 && i + 1 < s.size() && s[i - 1].isDigit() && s[i + 1].isDigit();
            s[i] = decimal ? QLatin1Char('.') : QLatin1Char(' ');
        }
    }
    QList<Token> tokens;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-')) {
            Token t;
            t.negative = c == QLatin1Char('-');
            int j = t.negative ? i + 1 : i;
            const int start = j;
            while (j < s.size() && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            bool ok = false;
            t.value = s.mid(start, j - start).toDouble(&ok);
            if (!ok)
                return std::nullopt;
            tokens.append(t);
            i = j;
        } else if (QStringLiteral("NSEWO").contains(c) && (i + 1 >= s.size() || !s[i + 1].isLetter())) {
            // A letter counts only when no letter follows it, so the N in "N54" does while a word
            // like "NORTH" makes the text unreadable; O is stored as E.
            Token t;
            t.letter = true;
            t.hemisphere = c == QLatin1Char('O') ? QChar(QLatin1Char('E')) : c;
            tokens.append(t);
            ++i;
        } else if (c.isSpace() || c == QChar(0x00B0) || c == QLatin1Char('\'') || c == QLatin1Char('"') ||
                   c == QChar(0x2032) || c == QChar(0x2033) || c == QLatin1Char(';') ||
                   c == QLatin1Char('/')) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}
} // namespace

QString FormatLatitude(double lat)
{
    return Format(lat, 2, QLatin1Char('N'), QLatin1Char('S'));
}

QString FormatLongitude(double lon)
{
    return Format(lon, 3, QLatin1Char('E'), QLatin1Char('W'));
}

QString FormatPosition(const GeoPoint& p)
{
    return FormatLatitude(p.lat) + QLatin1Char(' ') + FormatLongitude(p.lon);
}

std::optional<GeoPoint> ParsePosition(const QString& text)
{
    PositionProblem problem = PositionProblem::None;
    return ParsePosition(text, problem);
}

std::optional<GeoPoint> ParsePosition(const QString& text, PositionProblem& problem)
{
    // The problem advances before each step, so an early return leaves it naming the step that
    // failed.
    problem = PositionProblem::Unreadable;
    const std::optional<QList<Token>> tokens = Tokens(text);
    if (!tokens)
        return std::nullopt;
    problem = PositionProblem::Parts;
    if (tokens->isEmpty())
        return std::nullopt;
    struct Part
    {
        QList<Token> numbers;
        QChar hemisphere;
    };
    QList<Part> parts;
    // The first token decides for the whole text whether letters open parts or close them.
    const bool prefix = tokens->first().letter;
    bool anyLetter = false;
    for (const Token& t : *tokens) {
        anyLetter = anyLetter || t.letter;
        if (t.letter) {
            if (prefix) {
                parts.append(Part{{}, t.hemisphere}); // "N54 10.5": the letter opens a part
            } else {
                // A suffix letter must follow numbers not yet closed by a letter, so "54N E" is
                // refused as Parts.
                if (parts.isEmpty() || parts.last().numbers.isEmpty() || !parts.last().hemisphere.isNull())
                    return std::nullopt;
                parts.last().hemisphere = t.hemisphere; // "54 10.5N": the letter closes it
            }
        } else {
            // A number opens a new part when there is none yet, or in suffix mode when the last
            // part is already closed. Before any letter it also opens one when a minus follows
            // numbers, so "54.175 -7.872" splits in two.
            const bool open = parts.isEmpty() || (!prefix && !parts.last().hemisphere.isNull()) ||
                              (!anyLetter && t.negative && !parts.last().numbers.isEmpty());
            if (open)
                parts.append(Part{});
            parts.last().numbers.append(t);
        }
    }
    // An odd count, such as three numbers, stays one part and is refused below.
    if (!anyLetter && parts.size() == 1 && parts[0].numbers.size() % 2 == 0) {
        // "54 10.5 7 52.3": half for each.
        const QList<Token> all = parts[0].numbers;
        const qsizetype half = all.size() / 2;
        parts = {Part{all.mid(0, half), QChar()}, Part{all.mid(half), QChar()}};
    }
    if (parts.size() != 2 || (anyLetter && (parts[0].hemisphere.isNull() || parts[1].hemisphere.isNull())))
        return std::nullopt;
    const auto isLat = [](QChar h) { return h == QLatin1Char('N') || h == QLatin1Char('S'); };
    // Lets the longitude come first, as in "7 52.3E 54 10.5N".
    if (anyLetter && !isLat(parts[0].hemisphere))
        std::swap(parts[0], parts[1]);
    // Two N/S letters or two E/W letters are left after the swap and refused.
    if (anyLetter && (!isLat(parts[0].hemisphere) || isLat(parts[1].hemisphere)))
        return std::nullopt;
    const std::optional<double> lat = Value(parts[0].numbers, parts[0].hemisphere, 90);
    if (!lat) {
        problem = PositionProblem::Latitude;
        return std::nullopt;
    }
    const std::optional<double> lon = Value(parts[1].numbers, parts[1].hemisphere, 180);
    if (!lon) {
        problem = PositionProblem::Longitude;
        return std::nullopt;
    }
    problem = PositionProblem::None;
    return GeoPoint{*lat, *lon};
}
