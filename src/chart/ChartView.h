#pragma once

#include "chart/ChartScene.h"
#include "chart/LandTiles.h"

#include <QWidget>

#include <memory>
#include <optional>

// The chart's drawing surface: Mercator at whole zoom steps (each a factor
// of the square root of two), dragged with the mouse or moved with the arrow
// keys, zoomed with the wheel (around the cursor) or with + and -. The land is
// drawn from tiles kept per zoom step; everything else is drawn anew.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinZoom = 2;
    static constexpr int kMaxZoom = 22;

    explicit ChartView(ChartScene& scene, QWidget* parent = nullptr);

    // Pixels per radian at a zoom step: the world is 256 pixels wide at step 0.
    static double ScaleOf(int zoomStep);
    int ZoomStep() const { return zoom_; }
    GeoPoint Centre() const;
    void SetView(const GeoPoint& centre, int zoomStep);
    // The largest step that shows all of box, centred on it.
    void FitBox(const GeoBox& box);
    void ZoomBy(int steps); // around the centre
    void ZoomAt(int steps, const QPointF& pixel);
    void PanBy(const QPointF& pixels);
    // The frame of the current view (pixel 0, 0 at the widget's top left).
    MapFrame Frame() const;
    // The position under a pixel, its longitude within -180..180.
    GeoPoint GeoAt(const QPointF& pixel) const;

    // What the last paint laid out, for clicks.
    const PlotLayout& LastLayout() const { return layout_; }
    int SelectedPlot() const { return selected_; }
    void SetSelectedPlot(int index);
    const LandTiles& Tiles() const { return tiles_; }
    // Land tiles are filled off the interface thread from now on (the
    // window); a square still being filled shows grey, then the land.
    void FillLandInBackground();
    // Waits for the tiles being filled (tests, pictures of the window).
    void WaitForLand();
    // The plots, the warnings or a filter changed: the plot picture is drawn anew.
    void SceneChanged();
    // How often the plot picture was drawn (for tests and benchmarks).
    int PlotPictures() const { return plotPictures_; }
    void LandChanged();

signals:
    void CursorMoved(bool inside, const GeoPoint& position);
    void PlotClicked(int index); // -1: a click on open water
    // How many reports in view a newer one stands for (thinned at a small scale).
    void HiddenChanged(int count);
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint OriginPixel() const; // world pixel of the widget's top left
    void Clamp();

    // The ship plots drawn once for the view and a margin around it: a pan
    // moves the picture, only a new scale, size or scene draws it anew.
    struct PlotCache
    {
        QImage image;
        QRect world; // world pixels the picture covers
        int zoom = -1;
        int selected = -1;
        qreal ratio = 0;
        QDateTime now; // the age filter's, and its hours
        int maxAge = 0;
        bool warnings = false;
        PlotLayout layout; // in the picture's pixels
        bool valid = false;
    };
    static constexpr int kPlotMargin = 128;
    bool Fits(const PlotCache& cache, const QPoint& origin) const;
    void FillPlotCache(const QPoint& origin);

    ChartScene& scene_;
    LandTiles tiles_;
    PlotCache plotCache_;
    PlotCache spareCache_; // the picture of the zoom step shown before
    int plotPictures_ = 0;
    int hidden_ = 0;
    int zoom_ = 8;
    double cx_ = 0; // projected centre
    double cy_ = 0;
    PlotLayout layout_;
    int selected_ = -1;
    bool dragging_ = false;
    QPointF pressAt_;
    QPointF lastAt_;
    int wheelRest_ = 0;
    std::optional<QPointF> mouseAt_; // where the mouse rests over the chart
};
