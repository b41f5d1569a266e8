#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <array>
#include <optional>

// A ship report (FM 13 SHIP) as data. Every value is kept in the unit its
// name gives; a value the report does not give is empty (std::optional) or,
// for a code figure, the character '\0' (group absent) or '/' (not
// reported). Code figures stay as they were sent; their texts come from the
// decoder text tables.

enum class WindUnit { Unknown, MetresPerSecond, Knots };

// Wind and swell directions: calm (00) and variable or confused (99) are
// values of their own, not degrees.
enum class DirectionKind { Missing, Calm, Variable, Degrees };

// Each group of the report that a value came from.
enum class ObsGroup {
    CallSign,
    DayTime,
    Position,
    Indicators, // iRiXhVV
    CloudWind,  // Nddff
    HighWind,   // 00fff
    AirTemp,    // 1snTTT
    DewPoint,   // 2snTdTdTd
    StationPressure,
    SeaLevelPressure,
    Tendency,        // 5appp
    Precipitation,   // 6RRRtR
    Weather,         // 7wwW1W2
    Clouds,          // 8NhCLCMCH
    ExactTime,       // 9GGgg
    ShipMovement,    // 222Dsvs
    SeaTemp,         // 0ssTwTwTw
    InstrumentWaves, // 1PwaPwaHwaHwa
    WindWaves,       // 2PwPwHwHw
    SwellDirections, // 3dw1dw1dw2dw2
    Swell1,          // 4Pw1Pw1Hw1Hw1
    Swell2,          // 5Pw2Pw2Hw2Hw2
    IceAccretion,    // 6IsEsEsRs
    WaveHeight,      // 70HwaHwaHwa
    WetBulb,         // 8swTbTbTb
    Ice,             // ICE and what follows
    Gust10Min,       // 910ff (and its 00fff)
    GustPeriod,      // 911ff (and its 00fff)
    Count
};

// A plausibility mark: never changes a value, only says why it is doubtful.
enum class ObsFlag {
    DewPointAboveAir,
    PressureOutOfRange, // outside 870-1085 hPa
    WindTooStrong,      // over 150 kn
    SeaTempOutOfRange,  // below -2 or above 35 degrees C
    OnLand,
    TooFast,            // moved faster than 40 kn since its previous report
    ImpossibleTime,     // a day or hour that cannot be
    CutOff,             // nothing closed the report before its bulletin ended
    CalmWithSpeed,      // dd 00 (calm) with a speed above 0: the speed is left out
    GustTooStrong,      // a gust over 150 kn
    TimeAfterReception, // observed more than an hour after the bulletin came in
    LandNotChecked,     // beyond 85 degrees of latitude, where no land data reach
};

// The checks that ran on a record (its Checks bits): a check that did not
// run says nothing either way.
enum class ObsCheck {
    DewPoint, // dew point and air temperature both given
    Pressure, // a pressure given
    Wind,     // a wind speed given
    Gust,     // a gust given
    SeaTemp,  // a sea temperature given
    Time,     // day and hour against the reception time
    Land,     // the position against the coastlines
    Speed,    // against the ship's previous report
    Count
};

struct SwellSystem
{
    DirectionKind direction = DirectionKind::Missing;
    std::optional<int> directionDeg; // where it comes from, 10 to 360
    std::optional<double> periodS;
    std::optional<double> heightM;
};

struct ShipObservation
{
    QByteArray Report; // the normalised groups, as the raw spans below index them
    QByteArray CallSign;
    QDateTime ReceivedUtc; // of the bulletin it came in
    bool Nil = false;      // the report said "NIL": no observation

    // Time: day and hour as sent, and resolved to a full date in UTC
    // against the reception time (invalid when they cannot be a time).
    int Day = -1;
    int Hour = -1;
    QDateTime TimeUtc;
    int ExactHour = -1; // 9GGgg, when given
    int ExactMinute = -1;

    // Degrees, north and east positive.
    std::optional<double> LatitudeDeg;
    std::optional<double> LongitudeDeg;

    // Wind: the speed as sent in its unit, and converted to knots.
    WindUnit Unit = WindUnit::Unknown;
    std::optional<bool> WindMeasured; // iw 1 and 4 measured, 0 and 3 estimated
    DirectionKind WindDirection = DirectionKind::Missing;
    std::optional<int> WindDirectionDeg;
    std::optional<int> WindSpeed;
    std::optional<double> WindSpeedKn;
    std::optional<int> Gust10Min; // 910ff, in the wind's unit
    std::optional<double> Gust10MinKn;
    std::optional<int> GustPeriod; // 911ff, over the period of past weather
    std::optional<double> GustPeriodKn;

    // Section 1.
    char PrecipIndicator = '\0'; // iR
    char StationType = '\0';     // iX; 7: weather in the automatic tables
    char CloudBaseCode = '\0';   // h
    std::optional<int> VisibilityCode;
    std::optional<double> VisibilityM; // the lower bound of the code's range
    char TotalCloudCode = '\0';        // N
    std::optional<int> TotalCloudOktas;
    std::optional<double> AirTempC;
    std::optional<double> DewPointC;
    std::optional<double> RelativeHumidity; // percent, when sent instead of the dew point
    std::optional<double> StationPressureHpa;
    std::optional<double> SeaLevelPressureHpa;
    char TendencyCode = '\0'; // a
    std::optional<double> PressureChangeHpa;
    std::optional<double> PrecipitationMm; // a trace is 0
    char PrecipPeriodCode = '\0';          // tR
    QByteArray PresentWeather;             // ww, or wawa when StationType is 7
    char PastWeather1 = '\0';
    char PastWeather2 = '\0';
    char LowCloudAmountCode = '\0'; // Nh
    char LowCloud = '\0';           // CL
    char MiddleCloud = '\0';        // CM
    char HighCloud = '\0';          // CH

    // Section 2.
    char ShipDirectionCode = '\0'; // Ds
    char ShipSpeedCode = '\0';     // vs
    std::optional<double> SeaTempC;
    char SeaTempMethod = '\0'; // ss
    std::optional<double> InstrumentWavePeriodS;
    std::optional<double> InstrumentWaveHeightM;
    std::optional<double> WindWavePeriodS;
    std::optional<double> WindWaveHeightM;
    std::optional<double> WaveHeightTenthsM; // 70HwaHwaHwa, in tenths of a metre
    std::array<SwellSystem, 2> Swell;
    char IceAccretionType = '\0'; // Is
    std::optional<double> IceThicknessCm;
    char IceAccretionRate = '\0'; // Rs
    std::optional<double> WetBulbC;
    char WetBulbType = '\0'; // sw
    QByteArray IceGroup;     // ciSibiDizi
    QByteArray IcePlainText; // words after ICE instead of the group

    // A bit (1 << ObsGroup) for each value sent to whole units, "/" in the
    // place of its tenth: the value is then the whole units.
    quint32 TenthNotReported = 0;
    bool NoTenth(ObsGroup group) const { return TenthNotReported & (1u << int(group)); }

    QList<ObsFlag> Flags;
    bool LandChecked = false; // false: no land data to check the position against
    quint16 Checks = 0;       // a bit (1 << ObsCheck) for each check that ran

    // Where each group stands in Report; length 0 for a group not sent.
    struct Span
    {
        qint16 at = 0;
        qint16 length = 0;
    };
    std::array<Span, size_t(ObsGroup::Count)> Raw{};

    QByteArray RawGroup(ObsGroup group) const
    {
        const Span span = Raw[size_t(group)];
        return Report.mid(span.at, span.length);
    }
    bool HasPosition() const { return LatitudeDeg.has_value() && LongitudeDeg.has_value(); }
    // The best wave height: the instrument's tenths, else its half metres,
    // else the wind waves.
    std::optional<double> WaveHeightM() const
    {
        if (WaveHeightTenthsM)
            return WaveHeightTenthsM;
        if (InstrumentWaveHeightM)
            return InstrumentWaveHeightM;
        return WindWaveHeightM;
    }
    bool HasFlag(ObsFlag flag) const { return Flags.contains(flag); }
    bool Ran(ObsCheck check) const { return Checks & (1u << int(check)); }
};

inline constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
