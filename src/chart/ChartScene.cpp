/*
 * ChartScene holds everything the chart draws and paints it in a fixed stacking order through
 * Paint. The order is land or a sea fill, unless the caller drew them, then the clip to area,
 * graticule, point forecast at the chosen slot, ship plots, warnings, own position, the
 * outdated-forecast box, scale bar and notice. Warnings are placed before the plots are laid out,
 * so that plot labels avoid them. They are drawn after the plots, so that their labels stay on
 * top. PaintPlots repeats only the plot step with the same obstacles, so that the window's cached
 * picture matches what Paint would draw. The free functions draw the boxes and marks that Paint
 * places in area's corners.
 */
#include "chart/ChartScene.h"

#include "chart/ChartStyle.h"
#include "chart/Graticule.h"
#include "translation/Localize.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// A word of the interface; English where no language file was loaded (the
// command line tool run beside no data).
QString Word(const char* key, const char* english)
{
    const QString text = Translate(QLatin1String(key));
    // An empty translation falls back to the English text, so a caption is never blank.
    return text.isEmpty() ? QLatin1String(english) : text;
}
} // namespace

QString NotForNavigationText()
{
    return Word("Chart.NotForNavigation", "Not for navigation");
}

// The land data is wrapped in a shared LandPainter, so SharedLand can hand the same painter to a
// holder that outlives the scene.
ChartScene::ChartScene(std::shared_ptr<const LandData> land)
    : land_(std::make_shared<const LandPainter>(std::move(land)))
{}

void ChartScene::SetPlots(std::vector<StationPlot> plots)
{
    plots_.SetPlots(std::move(plots));
}

void ChartScene::SetForecast(const ForecastSet& set)
{
    forecast_ = set;
    timeline_ = ForecastTimeline::Of(set);
    // The slot is reset because the new timeline may have fewer steps than the old slot index.
    slot_ = 0;
}

PlotLayout ChartScene::Paint(QPainter& painter, const MapFrame& frame, const QRectF& area,
                             const Options& options) const
{
    const double s = options.scale;
    // With paintLand false nothing is filled here, so the land the caller already drew stays.
    if (options.paintLand) {
        if (layers.land)
            land_->Paint(painter, frame, area);
        else
            painter.fillRect(area, ChartStyle::Sea);
    }
    painter.save();
    // IntersectClip keeps any clip the caller set and narrows it to area; the restore at the end
    // removes it again.
    painter.setClipRect(area, Qt::IntersectClip);
    if (options.graticule)
        PaintGraticule(painter, frame, area, s);
    const ForecastAge forecastAge = ForecastState();
    if (layers.points && !timeline_.times.isEmpty() && forecastAge != ForecastAge::Hidden) {
        // The slot is bounded to the timeline: with 5 steps, slot_ 7 draws step 4 and slot_ -2
        // draws step 0.
        const int slot = qBound(0, slot_, int(timeline_.times.size()) - 1);
        PaintForecast(painter, frame, area, forecast_, &timeline_.times[slot], ChartStyle::SmallFont(s), s,
                      forecastAge == ForecastAge::Outdated);
    }
    // These are placed first so that the plot layout below can treat their labels as obstacles.
    const QList<WarningPlacement> warnings = PlacedWarnings(frame, area, s);
    PlotLayout layout;
    // The cached picture is used only when both the picture and its layout are given. The layout
    // is shifted by plotPictureAt so that hit tests work in area's pixels.
    if (layers.ships && options.plotPicture && options.plotPictureLayout) {
        painter.drawImage(options.plotPictureAt, *options.plotPicture);
        layout = *options.plotPictureLayout;
        MoveLayout(layout, options.plotPictureAt);
    } else if (layers.ships) {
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
    // This is drawn after the plots and warnings so that the outdated notice lies over them.
    if (layers.points && !timeline_.times.isEmpty() && forecastAge == ForecastAge::Outdated)
        PaintOutdatedForecast(painter, area, forecast_, timeline_, nowUtc, s);
    if (options.scaleBar)
        PaintScaleBar(painter, frame, area, s);
    if (options.notice)
        PaintNotForNavigation(painter, area, s);
    painter.restore();
    return layout;
}

QList<WarningPlacement> ChartScene::PlacedWarnings(const MapFrame& frame, const QRectF& area, double s) const
{
    if (!layers.warnings)
        return {};
    // The ship plots in view, as the warning labels keep off them: the circle
    // with the figures around it.
    QList<QRectF> plotBoxes;
    // The plot boxes are only needed when there are warnings to place around them.
    if (layers.ships && !warnings_.isEmpty()) {
        const PlotMetrics m = PlotMetrics::Scaled(s);
        // At scale 1 the label font is 11 pixels, so reach is the plot radius plus 22.
        const double reach = m.radius + 2 * ChartStyle::LabelFont(s).pixelSize();
        for (const StationPlot& plot : plots_.Plots()) {
            const QPointF c = frame.ToPixel(plot.position);
            if (area.contains(c) && plots_.PassesAge(plot, nowUtc, maxAgeHours))
                plotBoxes.append(QRectF(c - QPointF(reach * 2, reach), QSizeF(reach * 4, reach * 2)));
        }
    }
    return PlaceWarnings(frame, area, warnings_, ChartStyle::SmallFont(s), s, plotBoxes);
}

PlotLayout ChartScene::PaintPlots(QPainter& painter, const MapFrame& frame, const QRectF& area,
                                  const Options& options) const
{
    if (!layers.ships)
        return {};
    const double s = options.scale;
    const PlotMetrics metrics = PlotMetrics::Scaled(s);
    const QFont font = ChartStyle::LabelFont(s);
    // These are the same obstacles Paint uses, so a cached layout places plots where a direct
    // paint would.
    const PlotLayout layout = plots_.Layout(frame, area, nowUtc, maxAgeHours, metrics, font,
                                            WarningObstacles(PlacedWarnings(frame, area, s), s));
    plots_.Paint(painter, layout, metrics, font, options.selectedPlot);
    return layout;
}

// Only positions are shifted (anchors, centres, track polygons and track points); counts such as
// thinned are left as they are.
void MoveLayout(PlotLayout& layout, const QPointF& offset)
{
    for (PlacedPlot& p : layout.placed) {
        p.anchor += offset;
        p.centre += offset;
    }
    for (QPolygonF& track : layout.tracks)
        track.translate(offset);
    for (TrackPoint& t : layout.trackPoints)
        t.at += offset;
}

QString ChartScene::ForecastSlotText() const
{
    if (!layers.points || timeline_.times.isEmpty() || ForecastState() == ForecastAge::Hidden)
        return {};
    const ForecastTimeline::Slot& slot = timeline_.times[qBound(0, slot_, int(timeline_.times.size()) - 1)];
    // A valid slot time is written as UTC, for example "03.07. 12:00 UTC"; otherwise the slot's
    // own when text is shown.
    return slot.timeUtc.isValid() ? slot.timeUtc.toString(QStringLiteral("dd.MM. HH:mm 'UTC'")) : slot.when;
}

std::vector<int> ChartScene::VisiblePlots(const MapFrame& frame, const QRectF& area) const
{
    std::vector<int> visible;
    if (!layers.ships)
        return visible;
    const std::vector<StationPlot>& plots = plots_.Plots();
    // The indices returned point into Plots(), in its order, and are kept only if the plot passes
    // the age filter and its pixel lies inside area.
    for (int i = 0; i < int(plots.size()); ++i) {
        if (plots_.PassesAge(plots[size_t(i)], nowUtc, maxAgeHours) &&
            area.contains(frame.ToPixel(plots[size_t(i)].position)))
            visible.push_back(i);
    }
    return visible;
}

void PaintOutdatedForecast(QPainter& painter, const QRectF& area, const ForecastSet& set,
                           const ForecastTimeline& timeline, const QDateTime& nowUtc, double scale)
{
    // Without an issue time, the timeline's last time stands in. The age is in whole hours,
    // truncated, so 5400 seconds gives 1.
    const QDateTime issued = set.issuedUtc.isValid() ? set.issuedUtc : timeline.lastUtc;
    const QString text = Word("Chart.ForecastOutdated", "Point forecast of %1, %2 h old: past its last step")
                             .arg(issued.toString(QStringLiteral("dd.MM.yyyy HH:mm 'UTC'")))
                             .arg(issued.secsTo(nowUtc) / 3600);
    const QFont font = ChartStyle::SmallFont(scale);
    const QFontMetricsF metrics(font);
    const double pad = 3 * scale;
    // The box sits one pad inside area's top left corner and is as wide as the text plus a pad on
    // each side.
    const QRectF box(area.left() + pad, area.top() + pad, metrics.horizontalAdvance(text) + 2 * pad,
                     metrics.height() + 2 * pad);
    painter.save();
    painter.setPen(QPen(ChartStyle::Plot, scale, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

QRectF PaintNotForNavigation(QPainter& painter, const QRectF& area, double scale)
{
    const QString text = NotForNavigationText();
    QFont font = ChartStyle::SmallFont(scale);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const double pad = 3 * scale;
    // The box's bottom edge lies one pad above area's bottom, mirroring the top-left placement of
    // the outdated-forecast box.
    const QRectF box(area.left() + pad, area.bottom() - pad - metrics.height() - 2 * pad,
                     metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + 2 * pad);
    painter.save();
    painter.setPen(QPen(ChartStyle::Flagged, scale));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return box;
}

// The result is the largest of 5, 2 or 1 times the power of ten at or below the miles that fit. At
// 10 pixels a mile in 120 pixels, 12 miles fit, power is 10, 50 and 20 are too long, so 10 is
// returned. With 0.3 miles fitting, power is 0.1 and 0.2 is returned. A zero, negative or
// non-finite pixelsPerMile gives 0.
double ScaleBarMiles(double pixelsPerMile, double maxPixels)
{
    if (!(pixelsPerMile > 0) || !std::isfinite(pixelsPerMile))
        return 0;
    const double most = maxPixels / pixelsPerMile;
    double power = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= most)
            return step * power;
    return power; // not reached: power itself always fits
}

void PaintScaleBar(QPainter& painter, const MapFrame& frame, const QRectF& area, double scale)
{
    // Mercator stretches a mile by 1 / cos(latitude): measured at the middle.
    const double lat = frame.ToGeo(area.center()).lat;
    const double pixelsPerMile =
        frame.PixelsPerDegree() / 60.0 / std::max(0.01, std::cos(lat * std::numbers::pi / 180.0));
    // The bar may take at most 120 pixels at screen scale.
    const double miles = ScaleBarMiles(pixelsPerMile, 120 * scale);
    if (miles <= 0)
        return;
    const double length = miles * pixelsPerMile;
    const QFont font = ChartStyle::SmallFont(scale);
    const QFontMetricsF metrics(font);
    const double pad = 6 * scale;
    const QPointF right(area.right() - pad, area.bottom() - pad - 4 * scale);
    const QPointF left = right - QPointF(length, 0);
    // The C locale always writes a decimal point whatever the interface language, and 'g' drops
    // trailing zeros, so 0.2 prints as "0.2 nm" and 10 as "10 nm".
    const QString text = QLocale::c().toString(miles, 'g', 6) + QStringLiteral(" nm");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 180));
    // A translucent white backing spans the bar plus 3 × scale on each side and reaches up over
    // the label.
    painter.drawRect(QRectF(left.x() - 3 * scale, left.y() - metrics.height() - 6 * scale, length + 6 * scale,
                            metrics.height() + 10 * scale));
    painter.setPen(QPen(ChartStyle::Plot, 1.5 * scale));
    painter.drawLine(left, right);
    painter.drawLine(left, left - QPointF(0, 4 * scale));
    painter.drawLine(right, right - QPointF(0, 4 * scale));
    painter.setFont(font);
    painter.drawText(QRectF(left.x(), left.y() - metrics.height() - 4 * scale, length, metrics.height()),
                     Qt::AlignCenter, text);
    painter.restore();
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
    // The cross's arms reach 4 × scale beyond the circle on each side.
    painter.drawLine(c - QPointF(r + 4 * scale, 0), c + QPointF(r + 4 * scale, 0));
    painter.drawLine(c - QPointF(0, r + 4 * scale), c + QPointF(0, r + 4 * scale));
    if (!label.isEmpty()) {
        painter.setFont(font);
        // The label starts right of the cross's arm, with its baseline level with the circle's
        // top.
        painter.drawText(c + QPointF(r + 5 * scale, -r), label);
    }
    painter.restore();
}
