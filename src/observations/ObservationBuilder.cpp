/*
 * Builds a ShipObservation from one report text. A SynopWalk reads the groups and calls RecordSink
 * back for each one, and the sink stores the decoded values (through GroupValues) together with
 * each group's span in the report text. Later callbacks depend on state left by earlier ones: the
 * wind unit from the day-and-time group converts every speed, and a speed or gust of 99 lets a
 * following 00fff group replace it. After the walk, the day and hour are resolved to a full time
 * and the single-report plausibility checks run. ObservationsFromBulletin repeats this for every
 * report found in a bulletin.
 */
#include "ObservationBuilder.h"

#include "observations/GroupValues.h"
#include "observations/Plausibility.h"
#include "synop/SynopReports.h"
#include "synop/SynopWalk.h"

#include <QTimeZone>

#include <algorithm>

using namespace GroupValues;

namespace {
// Fills the record from the groups the walk hands over.
class RecordSink final : public SynopGroupSink
{
public:
    explicit RecordSink(ShipObservation& obs) : obs_(obs) {}

    void Identifier(const WalkGroup& g) override
    {
        obs_.CallSign = QByteArray(g.text.constData(), g.text.size());
        Mark(ObsGroup::CallSign, g);
    }
    void DayTime(const WalkGroup& g) override
    {
        Mark(ObsGroup::DayTime, g);
        // An unreadable day or hour becomes -1, which ResolveObservationTime rejects, so TimeUtc
        // stays invalid.
        obs_.Day = Number(g.text, 1, 2).value_or(-1);
        obs_.Hour = Number(g.text, 3, 4).value_or(-1);
        // The wind indicator iw is the fifth figure; the unit stored here is what CloudWind,
        // Section1 and Section3 use to convert speeds to knots.
        obs_.Unit = UnitOf(At(g.text, 5));
        obs_.WindMeasured = MeasuredOf(At(g.text, 5));
    }
    void Position(const WalkGroup& latitude, const WalkGroup& longitude) override
    {
        // One span covers both groups, from the start of the latitude to the end of the longitude,
        // including whatever separates them.
        obs_.Raw[size_t(ObsGroup::Position)] = {qint16(latitude.at),
                                                qint16(longitude.at + longitude.text.size() - latitude.at)};
        const std::optional<int> la = Number(latitude.text, 3, 5);
        const std::optional<int> lo = Number(longitude.text, 2, 5);
        const char quadrant = At(longitude.text, 1);
        // A latitude above 90.0, a longitude above 180.0 or a missing figure leaves the position
        // unset.
        if (!la || !lo || *la > 900 || *lo > 1800)
            return;
        double lat = *la / 10.0;
        double lon = *lo / 10.0;
        // The quadrant Qc gives the signs: 1 north-east, 3 south-east, 5 south-west, 7 north-west.
        // Example: "99512" with "71203" gives 51.2 and -120.3.
        switch (quadrant) {
        case '1':
            break;
        case '3':
            lat = -lat;
            break;
        case '5':
            lat = -lat;
            lon = -lon;
            break;
        case '7':
            lon = -lon;
            break;
        default:
            return; // no quadrant: no place
        }
        obs_.LatitudeDeg = lat;
        obs_.LongitudeDeg = lon;
    }
    void Indicators(const WalkGroup& g) override
    {
        Mark(ObsGroup::Indicators, g);
        obs_.PrecipIndicator = At(g.text, 1);
        obs_.StationType = At(g.text, 2);
        obs_.CloudBaseCode = At(g.text, 3);
        obs_.VisibilityCode = Number(g.text, 4, 5);
        // VisibilityCode keeps the raw VV even where VisibilityMetres has no value for it (51 to
        // 55).
        obs_.VisibilityM = obs_.VisibilityCode ? VisibilityMetres(*obs_.VisibilityCode) : std::nullopt;
    }
    void CloudWind(const WalkGroup& g) override
    {
        Mark(ObsGroup::CloudWind, g);
        obs_.TotalCloudCode = At(g.text, 1);
        // A total cloud figure of 9 or '/' is kept as a code, but TotalCloudOktas is not assigned.
        if (obs_.TotalCloudCode >= '0' && obs_.TotalCloudCode <= '8')
            obs_.TotalCloudOktas = obs_.TotalCloudCode - '0';
        const Direction direction = TensOfDegrees(g.text, 2);
        obs_.WindDirection = direction.kind;
        obs_.WindDirectionDeg = direction.degrees;
        obs_.WindSpeed = Number(g.text, 4, 5);
        // Calm with a speed contradicts itself: calm stands, the speed is
        // left out (the plausibility mark says why; the group keeps it).
        if (direction.kind == DirectionKind::Calm && obs_.WindSpeed.value_or(0) > 0)
            obs_.WindSpeed.reset();
        // Knots are computed after the calm check, so a speed that was dropped also gives no
        // knots.
        obs_.WindSpeedKn = ToKnots(obs_.WindSpeed, obs_.Unit);
    }
    void Section1(int number, const WalkGroup& g) override
    {
        const QByteArray& t = g.text;
        switch (number) {
        case 0:
            // 00fff: the speed of 99 units or more that Nddff could not hold.
            if (t.startsWith("00") && obs_.WindSpeed == 99) {
                Mark(ObsGroup::HighWind, g);
                obs_.WindSpeed = Number(t, 3, 5);
                obs_.WindSpeedKn = ToKnots(obs_.WindSpeed, obs_.Unit);
            }
            break;
        case 1:
            Mark(ObsGroup::AirTemp, g);
            // NoTenth returns a temporary flag; its destructor runs at the end of this statement,
            // after the reader has written through it.
            obs_.AirTempC = SignedTenths(t, NoTenth(ObsGroup::AirTemp));
            break;
        case 2:
            Mark(ObsGroup::DewPoint, g);
            // A sign figure of 9 marks relative humidity (29UUU) rather than a dew point. Values
            // over 100 are dropped, and this branch does not touch the DewPoint tenth bit.
            if (At(t, 2) == '9') {
                const std::optional<int> humidity = Number(t, 3, 5);
                obs_.RelativeHumidity =
                    humidity && *humidity <= 100 ? std::optional<double>(*humidity) : std::nullopt;
            } else {
                obs_.DewPointC = SignedTenths(t, NoTenth(ObsGroup::DewPoint));
            }
            break;
        case 3:
            Mark(ObsGroup::StationPressure, g);
            obs_.StationPressureHpa = Pressure(t, NoTenth(ObsGroup::StationPressure));
            break;
        case 4:
            Mark(ObsGroup::SeaLevelPressure, g);
            obs_.SeaLevelPressureHpa = Pressure(t, NoTenth(ObsGroup::SeaLevelPressure));
            break;
        case 5:
            Mark(ObsGroup::Tendency, g);
            obs_.TendencyCode = At(t, 2);
            obs_.PressureChangeHpa = PressureChange(t);
            break;
        case 6:
            Mark(ObsGroup::Precipitation, g);
            obs_.PrecipitationMm = Precipitation(t);
            obs_.PrecipPeriodCode = At(t, 5);
            break;
        case 7:
            Mark(ObsGroup::Weather, g);
            // ww is figures 2 and 3. Start and length are clamped, so a group shorter than three
            // characters gives a shorter or empty text instead of reading past its end.
            obs_.PresentWeather = QByteArray(t.constData() + std::min<qsizetype>(1, t.size()),
                                             std::clamp<qsizetype>(t.size() - 1, 0, 2));
            obs_.PastWeather1 = At(t, 4);
            obs_.PastWeather2 = At(t, 5);
            break;
        case 8:
            Mark(ObsGroup::Clouds, g);
            obs_.LowCloudAmountCode = At(t, 2);
            obs_.LowCloud = At(t, 3);
            obs_.MiddleCloud = At(t, 4);
            obs_.HighCloud = At(t, 5);
            break;
        case 9:
            Mark(ObsGroup::ExactTime, g);
            // 9GGgg gives hour and minute; a missing field becomes -1.
            obs_.ExactHour = Number(t, 2, 3).value_or(-1);
            obs_.ExactMinute = Number(t, 4, 5).value_or(-1);
            break;
        default:
            break;
        }
    }
    void ShipMovement(const WalkGroup& g) override
    {
        Mark(ObsGroup::ShipMovement, g);
        // In 222Dsvs, the direction and speed codes are the fourth and fifth figures.
        obs_.ShipDirectionCode = At(g.text, 4);
        obs_.ShipSpeedCode = At(g.text, 5);
    }
    void Section2(int number, const WalkGroup& g) override
    {
        const QByteArray& t = g.text;
        switch (number) {
        case 0:
            Mark(ObsGroup::SeaTemp, g);
            obs_.SeaTempMethod = At(t, 2);
            obs_.SeaTempC = SeaTemperature(t, NoTenth(ObsGroup::SeaTemp));
            break;
        case 1: {
            Mark(ObsGroup::InstrumentWaves, g);
            const Wave wave = Waves(t);
            obs_.InstrumentWavePeriodS = wave.periodS;
            obs_.InstrumentWaveHeightM = wave.heightM;
            break;
        }
        case 2: {
            Mark(ObsGroup::WindWaves, g);
            const Wave wave = Waves(t);
            obs_.WindWavePeriodS = wave.periodS;
            obs_.WindWaveHeightM = wave.heightM;
            break;
        }
        case 3:
            Mark(ObsGroup::SwellDirections, g);
            // 3d1d1d2d2 holds two swell directions: i = 0 reads figures 2 and 3, and i = 1 reads
            // figures 4 and 5.
            for (int i = 0; i < 2; ++i) {
                const Direction direction = TensOfDegrees(t, 2 + 2 * i);
                obs_.Swell[i].direction = direction.kind;
                obs_.Swell[i].directionDeg = direction.degrees;
            }
            break;
        case 4:
        case 5: {
            Mark(number == 4 ? ObsGroup::Swell1 : ObsGroup::Swell2, g);
            const Wave wave = Waves(t);
            // Group 4 fills Swell[0] and group 5 fills Swell[1].
            obs_.Swell[number - 4].periodS = wave.periodS;
            obs_.Swell[number - 4].heightM = wave.heightM;
            break;
        }
        case 6:
            Mark(ObsGroup::IceAccretion, g);
            obs_.IceAccretionType = At(t, 2);
            obs_.IceThicknessCm =
                Number(t, 3, 4).has_value() ? std::optional<double>(*Number(t, 3, 4)) : std::nullopt;
            obs_.IceAccretionRate = At(t, 5);
            break;
        case 7:
            // 70HwaHwaHwa; other groups of 7 belong to later editions of the code.
            if (t.startsWith("70")) {
                Mark(ObsGroup::WaveHeight, g);
                const std::optional<int> tenths = Number(t, 3, 5);
                // Tenths of a metre: "70123" gives 12.3 m.
                obs_.WaveHeightTenthsM = tenths ? std::optional<double>(*tenths / 10.0) : std::nullopt;
            }
            break;
        case 8:
            Mark(ObsGroup::WetBulb, g);
            obs_.WetBulbType = At(t, 2);
            obs_.WetBulbC = WetBulbTemperature(t, NoTenth(ObsGroup::WetBulb));
            break;
        default:
            break;
        }
    }
    void Ice(const WalkGroup& g) override
    {
        // Every ice callback extends one span: the first sets its start, and each later one
        // stretches the length to its own end.
        ShipObservation::Span& span = obs_.Raw[size_t(ObsGroup::Ice)];
        if (span.length == 0)
            span.at = qint16(g.at);
        span.length = qint16(g.at + g.text.size() - span.at);
        // A leading "ICE" word only widens the span and is not kept. Once a coded group or text
        // has been collected, a later "ICE" is kept as a word.
        if (g.text == "ICE" && obs_.IceGroup.isEmpty() && obs_.IcePlainText.isEmpty())
            return;
        // ciSibiDizi in figures, or the ice told in words.
        const bool figures = g.text.size() == 5 && obs_.IceGroup.isEmpty() && obs_.IcePlainText.isEmpty() &&
                             std::all_of(g.text.begin(), g.text.end(),
                                         [](char c) { return c == '/' || (c >= '0' && c <= '9'); });
        if (figures) {
            obs_.IceGroup = QByteArray(g.text.constData(), g.text.size());
        } else {
            if (!obs_.IcePlainText.isEmpty())
                obs_.IcePlainText += ' ';
            obs_.IcePlainText += g.text;
        }
    }
    void Section3(int number, const WalkGroup& g) override
    {
        const QByteArray& t = g.text;
        // 910ff and 911ff are gusts; the third figure chooses between the ten-minute gust and the
        // gust over the period.
        if (number == 9 && (t.startsWith("910") || t.startsWith("911"))) {
            const bool tenMinutes = t[2] == '0';
            const ObsGroup which = tenMinutes ? ObsGroup::Gust10Min : ObsGroup::GustPeriod;
            Mark(which, g);
            std::optional<int>& gust = tenMinutes ? obs_.Gust10Min : obs_.GustPeriod;
            gust = Number(t, 4, 5);
            // A gust of 99 is remembered so that the next section 3 group, if it is 00fff, can
            // replace it; any other gust value clears the memory.
            pendingGust_ = gust == 99 ? which : ObsGroup::Count;
            UpdateGustKnots();
            return;
        }
        if (number == 0 && pendingGust_ != ObsGroup::Count && t.startsWith("00")) {
            // 00fff after a gust of 99 units or more.
            ShipObservation::Span& span = obs_.Raw[size_t(pendingGust_)];
            span.length = qint16(g.at + g.text.size() - span.at);
            (pendingGust_ == ObsGroup::Gust10Min ? obs_.Gust10Min : obs_.GustPeriod) = Number(t, 3, 5);
            UpdateGustKnots();
        }
        // Any other section 3 group ends the wait, so 00fff counts only directly after the gust of
        // 99.
        pendingGust_ = ObsGroup::Count;
    }
    // Only the flag is set; ObservationFromReport then skips time resolution, and
    // ObservationsFromBulletin drops the record.
    void Nil(const WalkGroup&) override { obs_.Nil = true; }

private:
    // Where a reader of a value tells that its tenth was not reported; the
    // bit is set after the call (see NoTenthFlag's destructor).
    struct NoTenthFlag
    {
        ShipObservation& obs;
        ObsGroup group;
        bool missing = false;
        // The conversion lets a NoTenthFlag be passed straight to a reader that expects bool*.
        operator bool*() { return &missing; }
        ~NoTenthFlag()
        {
            // A value read with its tenth present clears the bit, so the bit follows the last
            // reading of that group.
            if (missing)
                obs.TenthNotReported |= 1u << int(group);
            else
                obs.TenthNotReported &= ~(1u << int(group));
        }
    };
    NoTenthFlag NoTenth(ObsGroup group) { return {obs_, group}; }

    void Mark(ObsGroup which, const WalkGroup& g)
    {
        // A later group of the same kind overwrites the span, so the record points at the last one
        // read.
        obs_.Raw[size_t(which)] = {qint16(g.at), qint16(g.text.size())};
    }
    void UpdateGustKnots()
    {
        // Both gusts are converted again whenever either one changes, using the unit from iw.
        obs_.Gust10MinKn = ToKnots(obs_.Gust10Min, obs_.Unit);
        obs_.GustPeriodKn = ToKnots(obs_.GustPeriod, obs_.Unit);
    }

    ShipObservation& obs_;
    ObsGroup pendingGust_ = ObsGroup::Count;
};
} // namespace

QDateTime ResolveObservationTime(int day, int hour, const QDateTime& receivedUtc)
{
    if (day < 1 || day > 31 || hour < 0 || hour > 23 || !receivedUtc.isValid())
        return {};
    // Twelve hours of grace: a report received at 23:00 on the last day of a month, for day 1 at
    // hour 00, resolves to the next month's 1st rather than to a month back.
    const QDateTime latest = receivedUtc.toUTC().addSecs(12 * 3600);
    QDate month(latest.date().year(), latest.date().month(), 1);
    // Up to three months are tried, going back from the month of latest. A month too short for the
    // day is skipped, and a candidate later than latest moves on to the month before. Example: day
    // 31 received on the 1st at 02:00 passes over this month's 31st, which is later, and over any
    // 30-day month before it.
    for (int back = 0; back < 3; ++back, month = month.addMonths(-1)) {
        if (day > month.daysInMonth())
            continue;
        const QDateTime candidate(QDate(month.year(), month.month(), day), QTime(hour, 0), Qt::UTC);
        if (candidate <= latest)
            return candidate;
    }
    return {};
}

ShipObservation ObservationFromReport(const QByteArray& report, const QDateTime& receivedUtc,
                                      const LandMask* land)
{
    ShipObservation obs;
    // Spans are 16-bit: a report never comes near that, and a longer text is
    // cut rather than indexed wrongly.
    obs.Report = report.left(kMaxReportLength);
    obs.ReceivedUtc = receivedUtc.toUTC();
    RecordSink sink(obs);
    SynopWalk walk;
    walk.Run(obs.Report, sink);
    if (!obs.Nil)
        obs.TimeUtc = ResolveObservationTime(obs.Day, obs.Hour, obs.ReceivedUtc);
    // Plausibility runs last, on the finished record including its resolved time.
    CheckPlausibility(obs, land);
    return obs;
}

QList<ShipObservation> ObservationsFromBulletin(const QByteArray& bulletin, const QDateTime& receivedUtc,
                                                const LandMask* land)
{
    QList<ShipObservation> records;
    for (const FoundReport& found : FindShipReports(bulletin)) {
        // Texts too long to be a report are dropped; a report that was cut off is still built, but
        // it is flagged CutOff.
        if (found.tooLong)
            continue;
        ShipObservation obs = ObservationFromReport(found.report, receivedUtc, land);
        if (obs.Nil)
            continue;
        if (found.cutOff)
            obs.Flags.append(ObsFlag::CutOff);
        records.append(std::move(obs));
    }
    return records;
}
