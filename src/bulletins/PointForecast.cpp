/*
 * Reads point forecasts: head lines that name a position, each followed by a table of forecast
 * rows. Reader walks the lines of a BulletinText once. It starts a ForecastPoint at each head line
 * ReadHead accepts and appends every later line of that table as a PointStep, parsed by ReadStep
 * when it looks like a row. Lines it cannot place, and rows that stop short, go into Issues. After
 * all lines are read, ResolveTimes turns each row's day and hour into a UTC time and checks the
 * weekday and the order.
 */
#include "bulletins/PointForecast.h"

#include "bulletins/Times.h"

#include <algorithm>

namespace bulletins {

namespace {
bool AllDigits(QByteArrayView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "50.9N" -> 50.9 (south and west negative).
std::optional<double> Coordinate(QByteArrayView text, char positive, char negative)
{
    if (text.size() < 2)
        return std::nullopt;
    const char hemisphere = text.back();
    if (hemisphere != positive && hemisphere != negative)
        return std::nullopt;
    bool ok = false;
    // A written minus is refused by the value < 0 test, so the sign comes from the hemisphere
    // letter alone: "7.7W" gives -7.7.
    const double value = text.chopped(1).toByteArray().toDouble(&ok);
    if (!ok || value < 0 || value > 180)
        return std::nullopt;
    return hemisphere == positive ? value : -value;
}

// "SUEDL.IRL. (50.9N 7.7W) WT: 18 C"
std::optional<ForecastPoint> ReadHead(const Line& line)
{
    const QByteArray f = line.Folded.toByteArray();
    const qsizetype open = f.indexOf(" (");
    const qsizetype close = f.indexOf(')', open);
    // open must be above 0 so that a name precedes the bracket, and the ')' is searched for from
    // the bracket on.
    if (open <= 0 || close < 0)
        return std::nullopt;
    const QList<QByteArray> position = f.mid(open + 2, close - open - 2).split(' ');
    if (position.size() != 2)
        return std::nullopt;
    ForecastPoint point;
    point.Latitude = Coordinate(position[0], 'N', 'S');
    point.Longitude = Coordinate(position[1], 'E', 'W');
    if (!point.Latitude || !point.Longitude || std::abs(*point.Latitude) > 90)
        return std::nullopt;
    point.Name = f.left(open);
    point.Head = line.Raw.toByteArray();
    QByteArray rest = f.mid(close + 1).trimmed();
    // "WT: 18 C" leaves "18 C", which is cut at the last C to 18. A value outside -4..39 leaves
    // the temperature unset but keeps the point.
    if (rest.startsWith("WT:")) {
        rest = rest.mid(3).trimmed();
        if (rest.endsWith(" C") || rest.endsWith("C"))
            rest = rest.left(rest.lastIndexOf('C')).trimmed();
        bool ok = false;
        const int temperature = rest.toInt(&ok);
        if (ok && temperature > -5 && temperature < 40)
            point.WaterTempC = temperature;
    }
    return point;
}

bool IsStepStart(QByteArrayView folded)
{
    // "SO 27." passes: a weekday of two letters, a blank, then a digit.
    return folded.size() >= 4 && WeekdayFromShort(QByteArrayView(folded).first(2)) && folded[2] == ' ' &&
           folded[3] >= '0' && folded[3] <= '9';
}

// "6-7" or "9".
bool Range(QByteArrayView text, std::optional<int>& low, std::optional<int>& high)
{
    const qsizetype dash = text.indexOf('-');
    const QByteArrayView a = dash < 0 ? text : text.first(dash);
    // Without a dash both halves are the whole text, so "9" gives 9..9. low and high are written
    // only when both parts pass.
    const QByteArrayView b = dash < 0 ? text : text.sliced(dash + 1);
    if (!AllDigits(a) || !AllDigits(b) || a.size() > 2 || b.size() > 2)
        return false;
    const int x = *Digits(a);
    const int y = *Digits(b);
    if (x > 12 || y > 12 || x > y)
        return false;
    low = x;
    high = y;
    return true;
}

bool Wave(QByteArrayView text, std::optional<double>& wave)
{
    bool ok = false;
    const double value = text.toByteArray().toDouble(&ok);
    if (!ok || value < 0 || value > 30 || text.isEmpty() || text.front() == '-' || text.front() == '+')
        return false;
    wave = value;
    return true;
}

bool IsDirections(QByteArrayView text)
{
    if (text == "VAR" || text == "VRB" || text == "UMLF")
        return true;
    // Each dash-separated part is one to three of N, E, S, W and O: "S-SW" passes, while "S--W"
    // fails on its empty part.
    for (const QByteArray& part : text.toByteArray().split('-')) {
        if (part.isEmpty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](char c) {
                return c == 'N' || c == 'E' || c == 'S' || c == 'W' || c == 'O';
            }))
            return false;
    }
    return true;
}

// Reads as far as the row goes; Complete only when it all fits.
PointStep ReadStep(const Line& line)
{
    PointStep step;
    step.Text = line.Raw.toByteArray();
    const QList<QByteArray> words = line.Folded.toByteArray().split(' ');
    qsizetype i = 0;
    // Only lines that IsStepStart accepted get here, so the first word is a weekday. Each failed
    // check below returns what was read so far with State still Unreadable, and Reader decides
    // whether that means cut off.
    step.Weekday = WeekdayFromShort(words[i++]);
    if (i >= words.size() || !words[i].endsWith('.') || !AllDigits(QByteArrayView(words[i]).chopped(1)))
        return step;
    step.DayOfMonth = *Digits(QByteArrayView(words[i++]).chopped(1));
    if (i == words.size() - 1 && words[i].size() == 2 && AllDigits(words[i])) {
        // Cut off right after the hour's two figures: the row's time is
        // still known, so the chart can put it in its place.
        step.Hour = *Digits(words[i]);
        return step;
    }
    if (i >= words.size() || !words[i].endsWith("Z:") || !AllDigits(QByteArrayView(words[i]).chopped(2)))
        return step;
    step.Hour = *Digits(QByteArrayView(words[i++]).chopped(2));
    if (i >= words.size() || !IsDirections(words[i]))
        return step;
    step.Directions = words[i++];
    // Figures up to the unit "M": mean and wave, or mean, gust and wave.
    qsizetype unit = i;
    while (unit < words.size() && words[unit] != "M")
        ++unit;
    if (unit >= words.size())
        return step;
    // In "SO 27. 06Z: S-SW 6-7 9 3 M SH //", i is at 6-7 and unit is at M, so there are 3 figures:
    // mean 6..7, gust 9..9, wave 3. With 2 figures the gust stays empty and the second figure is
    // the wave.
    const qsizetype figures = unit - i;
    if (figures == 2 || figures == 3) {
        std::optional<int> meanMin;
        std::optional<int> meanMax;
        std::optional<int> gustMin;
        std::optional<int> gustMax;
        std::optional<double> wave;
        if (!Range(words[i], meanMin, meanMax) || (figures == 3 && !Range(words[i + 1], gustMin, gustMax)) ||
            !Wave(words[unit - 1], wave))
            return step;
        step.MeanMin = meanMin;
        step.MeanMax = meanMax;
        step.GustMin = gustMin;
        step.GustMax = gustMax;
        step.WaveM = wave;
    } else {
        return step;
    }
    i = unit + 1;
    QList<QByteArray> weather;
    while (i < words.size() && words[i] != "//")
        weather.append(words[i++]);
    step.Weather = weather.join(' ');
    // A row is Complete only when "//" is the last word. A missing "//" or words after it leave
    // the row Unreadable.
    if (i == words.size() - 1)
        step.State = StepState::Complete;
    return step;
}

class Reader
{
public:
    // Read moves result_ out, so a Reader serves one Read. text_ is held by reference and must
    // outlive the Reader.
    explicit Reader(const BulletinText& text) : text_(text) { result_.Head = text.Head; }

    PointForecast Read()
    {
        const QList<Line>& lines = text_.Lines;
        qsizetype last = lines.size() - 1;
        // Trailing blank lines are skipped so that last is the final line with text, which is
        // where a cut-off row ends.
        while (last >= 0 && lines[last].Folded.isEmpty())
            --last;
        bool inTable = false;
        for (qsizetype i = 0; i <= last; ++i) {
            if (i == text_.HeadingLine)
                continue;
            const Line& line = lines[i];
            const QByteArrayView f = line.Folded;
            // A blank line or "=" closes the table, so rows after it need a new head line.
            if (f.isEmpty() || f == "=") {
                inTable = false;
                continue;
            }
            if (const QDateTime issued = ReadUtcDateLine(f); issued.isValid() && result_.Points.isEmpty()) {
                result_.IssuedUtc = issued;
                continue;
            }
            if (std::optional<ForecastPoint> point = ReadHead(line)) {
                result_.Points.append(*point);
                inTable = true;
                continue;
            }
            const bool stepLike = IsStepStart(f);
            // Outside a table, a line that is not a row is ignored before the first point and
            // reported after it.
            if (!inTable && !stepLike) {
                if (!result_.Points.isEmpty())
                    result_.Issues.append({ProblemKind::UnreadableText, {}, line.Raw.toByteArray()});
                continue; // prose before the first point
            }
            // Only a row line can get here without a point, meaning a row before any head line.
            if (result_.Points.isEmpty()) {
                result_.Issues.append({ProblemKind::UnreadableText, {}, line.Raw.toByteArray()});
                continue;
            }
            // A line inside a table that is not a row becomes a step holding only its text, marked
            // Unreadable below.
            PointStep step;
            step.Text = line.Raw.toByteArray();
            if (stepLike)
                step = ReadStep(line);
            ForecastPoint& point = result_.Points.last();
            if (step.State != StepState::Complete) {
                // The text (or the transmission before "NNNN") ends inside
                // the row: it was cut off.
                const bool cut = i == last && !f.endsWith("//");
                // A last line "SO 27. 06" is CutOff; the same line followed by more text is
                // Unreadable.
                step.State = cut ? StepState::CutOff : StepState::Unreadable;
                result_.Issues.append({cut ? ProblemKind::CutOff : ProblemKind::UnreadableText, point.Name,
                                       line.Raw.toByteArray()});
            }
            point.Steps.append(step);
        }
        ResolveTimes();
        return std::move(result_);
    }

private:
    void ResolveTimes()
    {
        const QDateTime base = result_.IssuedUtc.isValid()  ? result_.IssuedUtc
                               : result_.Head.Utc.isValid() ? result_.Head.Utc
                                                            : text_.ReceivedUtc;
        // MissingPart is reported whenever the issue line was not read, even when the heading's
        // time serves as the base.
        if (!result_.IssuedUtc.isValid())
            result_.Issues.append({ProblemKind::MissingPart, {}, "dd.mm.yy, hh UTC"});
        for (ForecastPoint& point : result_.Points) {
            QDateTime previous;
            for (PointStep& step : point.Steps) {
                if (step.Hour < 0)
                    continue;
                step.Utc = ResolveStep(step.DayOfMonth, step.Hour, base);
                if (!step.Utc.isValid()) {
                    result_.Issues.append({ProblemKind::BadTime, point.Name, step.Text});
                    continue;
                }
                // dayOfWeek counts Monday as 1 and Sunday as 7, the same scale as Weekday.
                if (step.Utc.date().dayOfWeek() != step.Weekday)
                    result_.Issues.append({ProblemKind::WeekdayMismatch, point.Name, step.Text});
                if (previous.isValid() && step.Utc <= previous)
                    result_.Issues.append({ProblemKind::BadTime, point.Name, step.Text});
                previous = step.Utc;
            }
        }
    }

    const BulletinText& text_;
    PointForecast result_;
};
} // namespace

bool LooksLikePointForecast(const BulletinText& text)
{
    bool head = false;
    for (const Line& line : text.Lines) {
        if (head && IsStepStart(line.Folded))
            return true;
        head = ReadHead(line).has_value();
    }
    return false;
}

PointForecast ReadPointForecast(const BulletinText& text)
{
    return Reader(text).Read();
}

QByteArray StepStateName(StepState state)
{
    switch (state) {
    case StepState::Complete:
        return "complete";
    case StepState::CutOff:
        return "cut off";
    default:
        return "unreadable";
    }
}

} // namespace bulletins
