/*
 * Builds map plots from decoded ship reports. A report without a position, or a nil report, gives
 * no plot. Wind kind, code characters and present weather become the plot's fields. With texts,
 * the full decoding is split into doubtful lines, which become flags, and the other lines; without
 * it, the observation's own flags are named. PlotsOfObservations applies this to a list and drops
 * the reports that give nothing.
 */
#include "chart/ShipPlots.h"

#include "bulletins/PointForecast.h"
#include "observations/FullDecoding.h"
#include "observations/Plausibility.h"
#include "observations/ShipObservation.h"
#include "platform/Ansi.h"

#include <cctype>

std::optional<StationPlot> PlotOfObservation(const ShipObservation& obs, TSynop* texts)
{
    if (!obs.HasPosition() || obs.Nil)
        return std::nullopt;
    StationPlot plot;
    plot.callSign = FromAnsi(obs.CallSign);
    plot.timeUtc = obs.TimeUtc;
    plot.position = GeoPoint{*obs.LatitudeDeg, *obs.LongitudeDeg};
    switch (obs.WindDirection) {
    case DirectionKind::Calm:
        plot.calm = true;
        break;
    case DirectionKind::Variable:
        plot.windVariable = true;
        break;
    case DirectionKind::Degrees:
        plot.windDirection = obs.WindDirectionDeg;
        break;
    case DirectionKind::Missing:
        break;
    }
    plot.windKnots = obs.WindSpeedKn;
    // A reported speed of zero means calm, whatever the direction said.
    if (plot.windKnots && *plot.windKnots == 0)
        plot.calm = true;
    plot.pressureHpa = obs.SeaLevelPressureHpa;
    // Codes outside '0'..'8' leave the tendency empty.
    if (obs.TendencyCode >= '0' && obs.TendencyCode <= '8')
        plot.tendencyCode = obs.TendencyCode - '0';
    plot.tendencyHpa = obs.PressureChangeHpa;
    plot.airTempC = obs.AirTempC;
    plot.dewPointC = obs.DewPointC;
    plot.waveHeightM = obs.WaveHeightM();
    if (obs.TotalCloudCode >= '0' && obs.TotalCloudCode <= '9')
        plot.cloudOktas = obs.TotalCloudCode - '0';
    // "//" or a cut group: no weather to show.
    const QByteArray& ww = obs.PresentWeather;
    if (ww.size() == 2 && std::isdigit(uchar(ww[0])) && std::isdigit(uchar(ww[1]))) {
        plot.presentWeather = (ww[0] - '0') * 10 + (ww[1] - '0');
        // Station type '7' draws the weather with the automatic station's symbols.
        plot.automaticWeather = obs.StationType == '7';
    }
    plot.raw = obs.Report;
    if (texts) {
        for (const DecodedLine& line : FullDecoding(*texts, obs)) {
            if (line.kind == DecodedLine::Doubtful)
                plot.flags.append(FromAnsi(line.text));
            else
                plot.lines.append(FromAnsi(line.text));
        }
    } else {
        // Only flag names here; plot.lines stays empty.
        for (const ObsFlag flag : obs.Flags)
            plot.flags.append(QString::fromLatin1(FlagName(flag)));
    }
    return plot;
}

std::vector<StationPlot> PlotsOfObservations(const QList<ShipObservation>& records, TSynop* texts)
{
    std::vector<StationPlot> plots;
    plots.reserve(size_t(records.size()));
    for (const ShipObservation& obs : records) {
        if (std::optional<StationPlot> plot = PlotOfObservation(obs, texts))
            plots.push_back(std::move(*plot));
    }
    return plots;
}
