#pragma once

#include "chart/ForecastLayer.h"
#include "chart/LandPainter.h"
#include "chart/PlotLayer.h"
#include "chart/WarningLayer.h"

#include <QDateTime>

#include <memory>
#include <optional>

// Which layers are drawn.
struct ChartLayers
{
    bool land = true;
    bool ships = true;
    bool points = true;
    bool warnings = true;
    bool ownPosition = true;
};

// Everything the chart shows, drawn the same way on the screen, on paper and
// into an image: land, graticule, forecast points, ship plots, warnings and
// the own position, in that order from the bottom.
class ChartScene
{
public:
    explicit ChartScene(std::shared_ptr<const LandData> land);

    void SetPlots(std::vector<StationPlot> plots);
    const std::vector<StationPlot>& Plots() const { return plots_.Plots(); }
    void SetForecast(const ForecastSet& set);
    const ForecastSet& Forecast() const { return forecast_; }
    const ForecastTimeline& Timeline() const { return timeline_; }
    void SetForecastSlot(int slot) { slot_ = slot; }
    int ForecastSlot() const { return slot_; }
    void SetWarnings(const QList<WarningMark>& marks) { warnings_ = marks; }
    const QList<WarningMark>& Warnings() const { return warnings_; }
    void SetOwnPosition(std::optional<GeoPoint> p) { own_ = p; }
    std::optional<GeoPoint> OwnPosition() const { return own_; }

    ChartLayers layers;
    int maxAgeHours = 24; // 0: every age
    QDateTime nowUtc;     // the age filter's "now"

    const LandPainter& Land() const { return land_; }
    const PlotLayer& ShipPlots() const { return plots_; }

    struct Options
    {
        double scale = 1.0;    // sizes of symbols and texts (a printer's resolution / 96)
        bool paintLand = true; // false when the caller drew the land already (the window's tiles)
        bool graticule = true;
        int selectedPlot = -1;
    };
    // Paints area (pixels of frame); returns the ship plots' layout for hit tests.
    PlotLayout Paint(QPainter& painter, const MapFrame& frame, const QRectF& area,
                     const Options& options) const;
    // Ship plots shown in area (the age filter and the box), for export.
    std::vector<int> VisiblePlots(const MapFrame& frame, const QRectF& area) const;

private:
    LandPainter land_;
    PlotLayer plots_;
    ForecastSet forecast_;
    ForecastTimeline timeline_;
    int slot_ = 0;
    QList<WarningMark> warnings_;
    std::optional<GeoPoint> own_;
};

// The own position's mark: a circle with a cross, and its name.
void PaintOwnPosition(QPainter& painter, const QPointF& c, const QString& label, const QFont& font,
                      double scale = 1.0);
