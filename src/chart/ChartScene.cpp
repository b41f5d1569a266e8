#include "chart/ChartScene.h"

#include "chart/ChartStyle.h"
#include "chart/Graticule.h"
#include "translation/Localize.h"

#include <QPainter>

ChartScene::ChartScene(std::shared_ptr<const LandData> land) : land_(std::move(land)) {}

void ChartScene::SetPlots(std::vector<StationPlot> plots)
{
    plots_.SetPlots(std::move(plots));
}

void ChartScene::SetForecast(const ForecastSet& set)
{
    forecast_ = set;
    timeline_ = ForecastTimeline::Of(set);
    slot_ = 0;
}

PlotLayout ChartScene::Paint(QPainter& painter, const MapFrame& frame, const QRectF& area,
                             const Options& options) const
{
    const double s = options.scale;
    if (options.paintLand) {
        if (layers.land)
            land_.Paint(painter, frame, area);
        else
            painter.fillRect(area, ChartStyle::Sea);
    }
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    if (options.graticule)
        PaintGraticule(painter, frame, area, s);
    if (layers.points && !timeline_.times.isEmpty()) {
        const int slot = qBound(0, slot_, int(timeline_.times.size()) - 1);
        PaintForecast(painter, frame, area, forecast_, &timeline_.times[slot], ChartStyle::SmallFont(s), s);
    }
    const QList<WarningPlacement> warnings =
        layers.warnings ? PlaceWarnings(frame, area, warnings_, ChartStyle::SmallFont(s), s)
                        : QList<WarningPlacement>();
    PlotLayout layout;
    if (layers.ships) {
        const PlotMetrics metrics = PlotMetrics::Scaled(s);
        const QFont font = ChartStyle::LabelFont(s);
        layout =
            plots_.Layout(frame, area, nowUtc, maxAgeHours, metrics, font, WarningObstacles(warnings, s));
        plots_.Paint(painter, layout, metrics, font, options.selectedPlot);
    }
    // Warnings on top: a warned area's label is never hidden under a plot.
    PaintWarnings(painter, warnings, warnings_, ChartStyle::SmallFont(s), s);
    if (layers.ownPosition && own_)
        PaintOwnPosition(painter, frame.ToPixel(*own_), Translate(QStringLiteral("Chart.OwnPositionMark")),
                         ChartStyle::SmallFont(s), s);
    painter.restore();
    return layout;
}

std::vector<int> ChartScene::VisiblePlots(const MapFrame& frame, const QRectF& area) const
{
    std::vector<int> visible;
    if (!layers.ships)
        return visible;
    const std::vector<StationPlot>& plots = plots_.Plots();
    for (int i = 0; i < int(plots.size()); ++i) {
        if (plots_.PassesAge(plots[size_t(i)], nowUtc, maxAgeHours) &&
            area.contains(frame.ToPixel(plots[size_t(i)].position)))
            visible.push_back(i);
    }
    return visible;
}

void PaintOwnPosition(QPainter& painter, const QPointF& c, const QString& label, const QFont& font,
                      double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double r = 7 * scale;
    painter.setPen(QPen(ChartStyle::OwnPosition, 2 * scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, r, r);
    painter.drawLine(c - QPointF(r + 4 * scale, 0), c + QPointF(r + 4 * scale, 0));
    painter.drawLine(c - QPointF(0, r + 4 * scale), c + QPointF(0, r + 4 * scale));
    if (!label.isEmpty()) {
        painter.setFont(font);
        painter.drawText(c + QPointF(r + 5 * scale, -r), label);
    }
    painter.restore();
}
