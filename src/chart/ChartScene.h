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
    int maxAgeHours = 24;       // 0: every age
    int forecastHideHours = 24; // a point forecast this long past its last step is not drawn; 0: never
    QDateTime nowUtc;           // the age filter's "now"

    ForecastAge ForecastState() const { return AgeOfForecast(timeline_, nowUtc, forecastHideHours); }
    // The time the slider shows, as captions write it; empty when no forecast is drawn.
    QString ForecastSlotText() const;

    const LandPainter& Land() const { return *land_; }
    // The same, for the window's tile worker, which may outlive the scene by a tile.
    std::shared_ptr<const LandPainter> SharedLand() const { return land_; }
    const PlotLayer& ShipPlots() const { return plots_; }

    struct Options
    {
        double scale = 1.0;    // sizes of symbols and texts (a printer's resolution / 96)
        bool paintLand = true; // false when the caller drew the land already (the window's tiles)
        bool graticule = true;
        int selectedPlot = -1;
        bool notice = true; // "not for navigation" in the bottom left corner (a page says it in its caption)
        bool scaleBar = true; // a distance scale in nautical miles in the bottom right corner
        // The ship plots drawn before (the window's cache): this picture is
        // drawn in their place, and its layout, moved by `at`, is returned.
        const QImage* plotPicture = nullptr;
        QPoint plotPictureAt;
        const PlotLayout* plotPictureLayout = nullptr;
    };
    // Paints area (pixels of frame); returns the ship plots' layout for hit tests.
    PlotLayout Paint(QPainter& painter, const MapFrame& frame, const QRectF& area,
                     const Options& options) const;
    // The ship plots alone, as Paint draws them (for the window's cache).
    PlotLayout PaintPlots(QPainter& painter, const MapFrame& frame, const QRectF& area,
                          const Options& options) const;
    // Ship plots shown in area (the age filter and the box), for export.
    std::vector<int> VisiblePlots(const MapFrame& frame, const QRectF& area) const;

private:
    QList<WarningPlacement> PlacedWarnings(const MapFrame& frame, const QRectF& area, double scale) const;

    std::shared_ptr<const LandPainter> land_;
    PlotLayer plots_;
    ForecastSet forecast_;
    ForecastTimeline timeline_;
    int slot_ = 0;
    QList<WarningMark> warnings_;
    std::optional<GeoPoint> own_;
};

// The layout moved by offset pixels.
void MoveLayout(PlotLayout& layout, const QPointF& offset);

// A point forecast past its last step: its issue time and age in a box in
// area's top left corner.
void PaintOutdatedForecast(QPainter& painter, const QRectF& area, const ForecastSet& set,
                           const ForecastTimeline& timeline, const QDateTime& nowUtc, double scale = 1.0);

// The chart is no nautical chart: says so, in the language of the interface,
// in a box in area's bottom left corner; returns the box.
QRectF PaintNotForNavigation(QPainter& painter, const QRectF& area, double scale = 1.0);
QString NotForNavigationText();

// The length of the distance scale: 1, 2 or 5 times a power of ten nautical
// miles, the longest that fits in maxPixels at this many pixels a mile.
double ScaleBarMiles(double pixelsPerMile, double maxPixels);
// The scale for the middle of area, in its bottom right corner.
void PaintScaleBar(QPainter& painter, const MapFrame& frame, const QRectF& area, double scale = 1.0);

// The own position's mark: a circle with a cross, and its name.
void PaintOwnPosition(QPainter& painter, const QPointF& c, const QString& label, const QFont& font,
                      double scale = 1.0);
