#pragma once

#include "chart/ChartScene.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class ChartView;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSplitter;
class QToolBar;

// Where the chart gets what it draws. The composition root fills these; each
// may stay empty, and the chart then simply has nothing for that layer.
struct ChartSources
{
    std::function<std::vector<StationPlot>()> plots;
    std::function<ForecastSet()> forecast;
    std::function<QList<WarningMark>()> warnings;
    // Writes the given plots (indexes into what plots() gave) to a file the
    // user picked; the filter names the formats offered. Empty: no export.
    QString exportFilter;
    std::function<bool(const std::vector<int>& plots, const QString& path, const QString& filter,
                       QString& error)>
        exportPlots;
};

// The chart window: land and sea with the ship reports, the point forecasts,
// the warning status and the own position; pan, zoom, print and save.
class TChartForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TChartForm(ChartSources sources = {}, QWidget* parent = nullptr);
    ~TChartForm() override;

    // Asks the sources again (after a bulletin was filed, say).
    void Refresh();
    void UpdateCaptions();
    // After a language switch: every text of the window and of the picture
    // anew, the decoded lines of an open report too.
    void Retranslate();

    // --- handlers
    void PrintMenuItemClick();
    void SavePdfMenuItemClick();
    void SavePngMenuItemClick();
    void ExportMenuItemClick();
    void FitMenuItemClick();
    void OwnPositionMenuItemClick();
    void LayerToggled();
    void AgeChanged(int index);
    void SliderMoved(int value);
    void PlotClicked(int index);
    void CursorMoved(bool inside, const GeoPoint& position);

    // Writes what the window shows as a PDF or PNG file; false with a message box on failure.
    bool SavePdf(const QString& path);
    bool SavePng(const QString& path);
    // The box "fit to my areas" shows: my areas, the own position, or the broadcast waters.
    GeoBox MyAreasBox() const;
    // Text of the details pane for a plot.
    QString DetailText(int index) const;

    ChartScene Scene;
    ChartView* View = nullptr;
    QToolBar* ToolBar = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* LayersMenu = nullptr;
    QAction* PrintMenuItem = nullptr;
    QAction* SavePdfMenuItem = nullptr;
    QAction* SavePngMenuItem = nullptr;
    QAction* ExportMenuItem = nullptr;
    QAction* CloseMenuItem = nullptr;
    QAction* ZoomInMenuItem = nullptr;
    QAction* ZoomOutMenuItem = nullptr;
    QAction* FitMenuItem = nullptr;
    QAction* OwnPositionMenuItem = nullptr;
    QAction* LandLayer = nullptr;
    QAction* ShipsLayer = nullptr;
    QAction* PointsLayer = nullptr;
    QAction* WarningsLayer = nullptr;
    QAction* OwnLayer = nullptr;
    QLabel* AgeLabel = nullptr;
    QComboBox* AgeBox = nullptr;
    QToolBar* ForecastBar = nullptr;
    QLabel* ForecastLabel = nullptr;
    QSlider* ForecastSlider = nullptr;
    QLabel* ForecastTime = nullptr;
    QSplitter* Splitter = nullptr;
    QPlainTextEdit* Details = nullptr;
    QLabel* PositionPanel = nullptr;
    QLabel* CountPanel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateToolBar();
    void LoadSettings();
    void SaveSettings() const;
    void ShowSlot();
    void ShowCounts();
    void ShowFileError(const QString& path, const QString& why);
    QString Caption() const;
    QString PageCaption() const; // title, time printed, the forecast time shown

    ChartSources sources_;
    bool viewPlaced_ = false;
    int hiddenInView_ = 0; // reports in view under newer ones (thinned)
};

// The chart's image for tool buttons: a bit of coast with a wind barb.
QIcon ChartIcon();
