#pragma once

#include "chart/StationPlot.h"

#include <QFont>
#include <QHash>
#include <QStaticText>

#include <QImage>

#include <vector>

// One plot as laid out for a picture.
struct PlacedPlot
{
    int index = -1;      // into the layer's plots
    QPointF anchor;      // the reported position, in pixels
    QPointF centre;      // where the circle is drawn: the anchor, or fanned out around it
    bool labels = false; // its texts fit without covering another plot's
};

struct TrackPoint
{
    int index = -1;
    QPointF at;
};

struct PlotLayout
{
    std::vector<PlacedPlot> placed; // newest first
    QList<QPolygonF> tracks;        // the parts in view of each ship's track (more than one report shown)
    std::vector<TrackPoint> trackPoints; // a ship's older reports: dots on its track
    int hiddenLabels = 0;
    int thinned = 0; // reports left out where the scale crowds them
};

// The ship plots of the chart: which are shown (the age filter), where
// (reports at one position fan out around it), whose texts fit (a plot's
// texts are all shown or none, newest report first, never over another
// plot's circle or texts), and the tracks joining one ship's reports: a
// ship's newest report is its plot, the older ones are dots on its track
// (a click on one shows it all the same).
class PlotLayer
{
public:
    // Below this scale crowded plots are thinned: in each cell of the
    // picture about a circle wide only the newest position is drawn.
    static constexpr double kThinBelowPixelsPerDegree = 600;

    void SetPlots(std::vector<StationPlot> plots);
    const std::vector<StationPlot>& Plots() const { return plots_; }

    // A plot is shown when its report is at most maxAgeHours old at now
    // (0: any age). A report without a known time is shown only then.
    bool PassesAge(const StationPlot& plot, const QDateTime& now, int maxAgeHours) const;
    // Texts stay off the obstacles (the warnings' labels).
    PlotLayout Layout(const MapFrame& frame, const QRectF& area, const QDateTime& now, int maxAgeHours,
                      const PlotMetrics& metrics, const QFont& font,
                      const QList<QRectF>& obstacles = {}) const;
    void Paint(QPainter& painter, const PlotLayout& layout, const PlotMetrics& metrics, const QFont& font,
               int selected) const;
    // The plot whose circle or track dot is under the pixel, or -1.
    static int HitTest(const PlotLayout& layout, const QPointF& pixel, const PlotMetrics& metrics);

private:
    struct Texts
    {
        QList<PlotLabel> labels;
        QList<QSizeF> sizes;
        QList<QStaticText> shaped;
        QList<QRectF> rects; // around the centre, clear of the plot's own wind symbol
    };
    // Texts measured with font, placed for metrics.
    const Texts& TextsOf(int index, const QFont& font, const PlotMetrics& metrics) const;
    // The symbol of a plot (circle, cloud cover, barb) drawn once into an
    // image for the screen: a redraw after a pan only copies it. Plots that
    // look alike share one image, cut to the symbol's bounds.
    struct Symbol
    {
        QImage image;
        QPointF centre; // of the circle, in the image's logical pixels
    };
    const Symbol& SymbolOf(int index, const PlotMetrics& metrics, qreal pixelRatio) const;

    std::vector<StationPlot> plots_;
    mutable std::vector<Texts> texts_;
    mutable QFont textFont_;
    mutable bool textsValid_ = false;
    mutable double textsRadius_ = 0;
    mutable QHash<quint64, Symbol> symbols_;
    mutable double symbolRadius_ = 0;
    mutable qreal symbolRatio_ = 0;
};

// The parts of a polyline inside rect, cut at its edges.
QList<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& rect);
