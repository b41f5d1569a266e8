// The chart window: its composition, settings, captions and the handlers of
// its menus, tool bar and drawing surface. Printing and saving are in
// ChartFormFiles.cpp.
#include "chart/ChartForm.h"
#include "chart/ChartSettings.h"

#include "chart/ChartStyle.h"
#include "chart/ChartView.h"
#include "geo/GeoText.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PlainText.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QToolBar>

namespace {
// The age box's items are built in this order, so a box index is an index into this array, and the
// loops over the box assume exactly five entries.
const int kAges[] = {3, 6, 12, 24, 0}; // hours; 0 is every age

// The chart's settings, each declared here once (the own position in
// ChartSettings.h). Layers are five "1"/"0" joined by ",", the view
// "lat lon zoom".
const StoredSetting<QString> kLayersSetting{kSettingsKey, "ChartLayers"};
// 24 hours is index 3 of kAges, the same index LoadSettings falls back to for a stored age that is
// not in the list.
const StoredSetting<int> kMaxAgeSetting{kSettingsKey, "ChartMaxAge", 24};
// This default also replaces a stored value that is negative or more than a year of hours.
const StoredSetting<int> kForecastHideSetting{kSettingsKey, "ChartForecastHideHours", 24};
const StoredSetting<QString> kViewSetting{kSettingsKey, "ChartView"};
} // namespace

// Draws a 16 by 16 pixel image: a land polygon in the top-left corner over sea, and a
// line-and-circle figure in the plot colour. The painter is ended before the pixmap is wrapped in
// the icon.
QIcon ChartIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(ChartStyle::Sea);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ChartStyle::Coast, 1));
    p.setBrush(ChartStyle::Land);
    p.drawPolygon(QPolygonF({{0, 0}, {9, 0}, {7, 5}, {3, 7}, {0, 6}}));
    p.setPen(QPen(ChartStyle::Plot, 1.2));
    p.setBrush(Qt::white);
    p.drawLine(QPointF(10, 11), QPointF(15, 4));
    p.drawLine(QPointF(15, 4), QPointF(12, 2));
    p.drawEllipse(QPointF(10, 11), 2.2, 2.2);
    p.end();
    return QIcon(pixmap);
}

// The order matters: the actions must exist before the tool bar reuses them; the check boxes and
// the age box must exist before LoadSettings sets them; the captions come before Refresh shows the
// slot and count texts.
TChartForm::TChartForm(ChartSources sources, QWidget* parent)
    : QMainWindow(parent), Scene(TheLandData()), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("ChartForm"));
    setWindowIcon(ChartIcon());
    resize(1000, 720);
    // The view draws the member Scene, which is already built from TheLandData() at this point.
    View = new ChartView(Scene, this);
    View->FillLandInBackground();
    // The view reports how many plots it hid under newer ones; the count is kept for the status
    // bar text.
    connect(View, &ChartView::HiddenChanged, this, [this](int count) {
        hiddenInView_ = count;
        ShowCounts();
    });
    View->setObjectName(QStringLiteral("ChartView"));
    Details = new QPlainTextEdit(this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->setReadOnly(true);
    Details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The details pane stays hidden until a plot is clicked.
    Details->hide();
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->addWidget(View);
    Splitter->addWidget(Details);
    // Of any extra height, the view gets four parts for each part the details pane gets.
    Splitter->setStretchFactor(0, 4);
    Splitter->setStretchFactor(1, 1);
    setCentralWidget(Splitter);
    PositionPanel = new QLabel(this);
    PositionPanel->setMinimumWidth(220);
    CountPanel = new QLabel(this);
    statusBar()->addWidget(PositionPanel);
    // Stretch 1 lets the count panel take the rest of the status bar, while the position panel
    // keeps at least its minimum width.
    statusBar()->addWidget(CountPanel, 1);

    CreateActions();
    CreateToolBar();
    connect(View, &ChartView::PlotClicked, this, &TChartForm::PlotClicked);
    connect(View, &ChartView::CursorMoved, this, &TChartForm::CursorMoved);
    // Pan and zoom change which plots are in view, so the counts are redone.
    connect(View, &ChartView::ViewChanged, this, &TChartForm::ShowCounts);
    LoadSettings();
    UpdateCaptions();
    Refresh();
}

TChartForm::~TChartForm() = default;

// The menus are created with empty texts and UpdateCaptions sets every one, so a language switch
// only needs that call.
void TChartForm::CreateActions()
{
    FileMenu = menuBar()->addMenu(QString());
    PrintMenuItem = FileMenu->addAction(QString());
    PrintMenuItem->setShortcut(QKeySequence::Print);
    SavePdfMenuItem = FileMenu->addAction(QString());
    SavePngMenuItem = FileMenu->addAction(QString());
    ExportMenuItem = FileMenu->addAction(QString());
    FileMenu->addSeparator();
    CloseMenuItem = FileMenu->addAction(QString());
    CloseMenuItem->setShortcut(QKeySequence::Close);

    ViewMenu = menuBar()->addMenu(QString());
    ZoomInMenuItem = ViewMenu->addAction(QString());
    ZoomOutMenuItem = ViewMenu->addAction(QString());
    FitMenuItem = ViewMenu->addAction(QString());
    FitMenuItem->setShortcut(Qt::Key_Home);
    ViewMenu->addSeparator();
    OwnPositionMenuItem = ViewMenu->addAction(QString());

    LayersMenu = menuBar()->addMenu(QString());
    // The five layers start checked, and LoadSettings may uncheck them from the stored setting in
    // this same order. Each toggle makes LayerToggled reread all five.
    for (QAction** layer : {&LandLayer, &ShipsLayer, &PointsLayer, &WarningsLayer, &OwnLayer}) {
        *layer = LayersMenu->addAction(QString());
        (*layer)->setCheckable(true);
        (*layer)->setChecked(true);
        connect(*layer, &QAction::toggled, this, &TChartForm::LayerToggled);
    }

    connect(PrintMenuItem, &QAction::triggered, this, &TChartForm::PrintMenuItemClick);
    connect(SavePdfMenuItem, &QAction::triggered, this, &TChartForm::SavePdfMenuItemClick);
    connect(SavePngMenuItem, &QAction::triggered, this, &TChartForm::SavePngMenuItemClick);
    connect(ExportMenuItem, &QAction::triggered, this, &TChartForm::ExportMenuItemClick);
    connect(CloseMenuItem, &QAction::triggered, this, &QWidget::close);
    connect(ZoomInMenuItem, &QAction::triggered, View, [this] { View->ZoomBy(1); });
    connect(ZoomOutMenuItem, &QAction::triggered, View, [this] { View->ZoomBy(-1); });
    connect(FitMenuItem, &QAction::triggered, this, &TChartForm::FitMenuItemClick);
    connect(OwnPositionMenuItem, &QAction::triggered, this, &TChartForm::OwnPositionMenuItemClick);
    // Export is offered only when the sources provide an export callback.
    ExportMenuItem->setEnabled(bool(sources_.exportPlots));
}

void TChartForm::CreateToolBar()
{
    ToolBar = addToolBar(QString());
    ToolBar->setObjectName(QStringLiteral("ChartToolBar"));
    ToolBar->setMovable(false);
    // Hiding the tool bars' toggle actions keeps them out of the window's context menu, so the
    // user cannot hide the bars.
    ToolBar->toggleViewAction()->setVisible(false);
    ToolBar->addAction(ZoomInMenuItem);
    ToolBar->addAction(ZoomOutMenuItem);
    ToolBar->addAction(FitMenuItem);
    ToolBar->addSeparator();
    for (QAction* layer : {ShipsLayer, PointsLayer, WarningsLayer})
        ToolBar->addAction(layer);
    ToolBar->addSeparator();
    AgeLabel = new QLabel(ToolBar);
    AgeBox = new QComboBox(ToolBar);
    AgeBox->setObjectName(QStringLiteral("AgeBox"));
    // Five items, one for each entry of kAges in the same order.
    for (int i = 0; i < 5; ++i)
        AgeBox->addItem(QString()); // texts come with the captions
    ToolBar->addWidget(AgeLabel);
    ToolBar->addWidget(AgeBox);
    // The forecast's slider and time on a row of their own: in the longer
    // languages one row pushed them behind the overflow arrow.
    addToolBarBreak();
    ForecastBar = addToolBar(QString());
    ForecastBar->setObjectName(QStringLiteral("ChartForecastBar"));
    ForecastBar->setMovable(false);
    ForecastBar->toggleViewAction()->setVisible(false);
    ForecastLabel = new QLabel(ForecastBar);
    ForecastSlider = new QSlider(Qt::Horizontal, ForecastBar);
    ForecastSlider->setObjectName(QStringLiteral("ForecastSlider"));
    ForecastSlider->setMinimumWidth(140);
    ForecastSlider->setMaximumWidth(220);
    // A page step of 1 makes a click beside the handle move by one forecast time.
    ForecastSlider->setPageStep(1);
    ForecastSlider->setTickPosition(QSlider::TicksBelow);
    ForecastTime = new QLabel(ForecastBar);
    ForecastTime->setObjectName(QStringLiteral("ForecastTime"));
    MakePlain(ForecastTime);
    ForecastTime->setMinimumWidth(150);
    ForecastBar->addWidget(ForecastLabel);
    ForecastBar->addWidget(ForecastSlider);
    ForecastBar->addWidget(ForecastTime);
    ForecastBar->addSeparator();
    ForecastBar->addAction(PrintMenuItem);
    // These connections come after the box has its items, so filling it does not reach AgeChanged;
    // later changes made under a signal blocker do not reach the handlers either.
    connect(AgeBox, &QComboBox::currentIndexChanged, this, &TChartForm::AgeChanged);
    connect(ForecastSlider, &QSlider::valueChanged, this, &TChartForm::SliderMoved);
}

// Sets every window text from the translation, then redoes the slot time and the counts, which are
// built from translated patterns.
void TChartForm::UpdateCaptions()
{
    setWindowTitle(Caption());
    const std::pair<QAction*, const char*> captions[] = {
        {FileMenu->menuAction(), "Chart.MenuFile"},
        {PrintMenuItem, "Chart.Print"},
        {SavePdfMenuItem, "Chart.SavePdf"},
        {SavePngMenuItem, "Chart.SavePng"},
        {ExportMenuItem, "Chart.Export"},
        {CloseMenuItem, "Chart.Close"},
        {ViewMenu->menuAction(), "Chart.MenuView"},
        {ZoomInMenuItem, "Chart.ZoomIn"},
        {ZoomOutMenuItem, "Chart.ZoomOut"},
        {FitMenuItem, "Chart.FitMyAreas"},
        {OwnPositionMenuItem, "Chart.OwnPosition"},
        {LayersMenu->menuAction(), "Chart.MenuLayers"},
        {LandLayer, "Chart.LayerLand"},
        {ShipsLayer, "Chart.LayerShips"},
        {PointsLayer, "Chart.LayerPoints"},
        {WarningsLayer, "Chart.LayerWarnings"},
        {OwnLayer, "Chart.LayerOwn"},
    };
    for (const auto& [item, key] : captions)
        item->setText(Translate(QLatin1String(key)));
    AgeLabel->setText(Translate(QStringLiteral("Chart.Age")) + QLatin1Char(' '));
    ForecastLabel->setText(QLatin1Char(' ') + Translate(QStringLiteral("Chart.Forecast")) + QLatin1Char(' '));
    // Chart.AgeHours takes the hour count as %1, e.g. 12 for the third item; the 0 entry gets the
    // all-ages text instead.
    for (int i = 0; i < 5; ++i) {
        AgeBox->setItemText(i, kAges[i] ? Translate(QStringLiteral("Chart.AgeHours")).arg(kAges[i])
                                        : Translate(QStringLiteral("Chart.AgeAll")));
    }
    // Until the timeline has a time, ShowSlot shows the no-forecast text.
    ShowSlot();
    ShowCounts();
}

void TChartForm::Retranslate()
{
    UpdateCaptions();
    // A hidden window gets new captions and data from showEvent when it is shown.
    if (!isVisible())
        return; // showing it asks the sources again
    // The reports' decoded lines are in the language they were decoded in:
    // ask again, and show the report that was open in the new words.
    const int selected = View->SelectedPlot();
    const bool open = selected >= 0 && !Details->isHidden();
    StationPlot shown;
    // The open report is copied before Refresh replaces the plots and drops the selection.
    if (open && selected < int(Scene.Plots().size()))
        shown = Scene.Plots()[size_t(selected)];
    Refresh();
    if (!open)
        return;
    const std::vector<StationPlot>& plots = Scene.Plots();
    // After the refresh the open report is found again by its raw bytes and time, since its index
    // may have moved; if it is gone, nothing is selected.
    for (int i = 0; i < int(plots.size()); ++i) {
        if (plots[size_t(i)].raw == shown.raw && plots[size_t(i)].timeUtc == shown.timeUtc) {
            View->SetSelectedPlot(i);
            // Calling PlotClicked directly rebuilds the details from the refreshed plot, whose
            // decoded lines are now in the new language.
            PlotClicked(i);
            break;
        }
    }
}

QString TChartForm::Caption() const
{
    const QString program = Translate(QStringLiteral("PRGNAME"));
    const QString chart = Translate(QStringLiteral("Chart.Caption"));
    // Without a program name the caption is the chart text alone, with no leading separator.
    return program.isEmpty() ? chart : program + QStringLiteral(" - ") + chart;
}

// Asks each source that is set; a source that is not set leaves that part of the scene as it was.
void TChartForm::Refresh()
{
    if (sources_.plots)
        Scene.SetPlots(sources_.plots());
    if (sources_.forecast) {
        // The slider position survives a refresh only when the new forecast has the same heading;
        // for any other forecast the slot is whatever SetForecast leaves.
        const int slot = Scene.ForecastSlot();
        const ForecastSet set = sources_.forecast();
        const bool same = set.heading == Scene.Forecast().heading;
        Scene.SetForecast(set);
        if (same)
            Scene.SetForecastSlot(slot);
    }
    if (sources_.warnings)
        Scene.SetWarnings(sources_.warnings());
    // The slider spans the timeline's slots from 0 to times-1, e.g. 0 to 7 for eight times. With
    // zero or one time it is 0 to 0 and disabled. The blocker keeps these changes from calling
    // SliderMoved.
    const int times = int(Scene.Timeline().times.size());
    {
        const QSignalBlocker block(ForecastSlider);
        ForecastSlider->setRange(0, qMax(0, times - 1));
        ForecastSlider->setValue(Scene.ForecastSlot());
        ForecastSlider->setEnabled(times > 1);
    }
    // The plots may have changed in order or count, so the selection and its details are dropped.
    View->SetSelectedPlot(-1);
    Details->hide();
    ShowSlot();
    ShowCounts();
    View->SceneChanged();
}

// Runs in the constructor before the first Refresh. Signal blockers keep the restored values from
// firing handlers one by one, and LayerToggled at the end applies all the layers to the scene at
// once.
void TChartForm::LoadSettings()
{
    // Anything but exactly five entries leaves every layer on. Any entry other than "0" counts as
    // on, e.g. "1,0,x,1,1" turns off only the ships.
    const QStringList layers = kLayersSetting.Read().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (layers.size() == 5) {
        QAction* actions[] = {LandLayer, ShipsLayer, PointsLayer, WarningsLayer, OwnLayer};
        for (int i = 0; i < 5; ++i) {
            const QSignalBlocker block(actions[i]);
            actions[i]->setChecked(layers[i] != QLatin1String("0"));
        }
    }
    const int age = kMaxAgeSetting.Read();
    // A stored age that is not in kAges falls back to index 3, which is 24 hours.
    int ageIndex = 3;
    for (int i = 0; i < 5; ++i)
        if (kAges[i] == age)
            ageIndex = i;
    Scene.maxAgeHours = kAges[ageIndex];
    {
        const QSignalBlocker block(AgeBox);
        AgeBox->setCurrentIndex(ageIndex);
    }
    // Hours after its last step a point forecast is still drawn (as outdated); 0: always.
    const int hide = kForecastHideSetting.Read();
    // A value below 0 or above 8760 (24 times 365) is replaced by the setting's default.
    Scene.forecastHideHours = hide >= 0 && hide <= 24 * 365 ? hide : kForecastHideSetting.Default;
    const QString own = kChartOwnPositionSetting.Read();
    // An unreadable stored position leaves the scene without an own position.
    if (const std::optional<GeoPoint> p = ParsePosition(own))
        Scene.SetOwnPosition(p);
    // All three parts must parse, e.g. "54.00000 8.50000 6"; otherwise the view stays unplaced and
    // the first show fits it to my areas.
    const QStringList view = kViewSetting.Read().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (view.size() == 3) {
        bool a = false, b = false, c = false;
        const GeoPoint centre{view[0].toDouble(&a), view[1].toDouble(&b)};
        const int zoom = view[2].toInt(&c);
        if (a && b && c) {
            View->SetView(centre, zoom);
            viewPlaced_ = true;
        }
    }
    // Needed because the blocked setChecked calls above did not reach LayerToggled.
    LayerToggled();
}

// Writes the layers, the age and the view; the own position is written or removed at once when it
// is entered.
void TChartForm::SaveSettings() const
{
    QStringList layers;
    for (const QAction* a : {LandLayer, ShipsLayer, PointsLayer, WarningsLayer, OwnLayer})
        layers.append(a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    kLayersSetting.Write(layers.join(QLatin1Char(',')));
    kMaxAgeSetting.Write(Scene.maxAgeHours);
    const GeoPoint c = View->Centre();
    kViewSetting.Write(
        QStringLiteral("%1 %2 %3").arg(c.lat, 0, 'f', 5).arg(c.lon, 0, 'f', 5).arg(View->ZoomStep()));
}

void TChartForm::showEvent(QShowEvent* event)
{
    // Captions and data are renewed on each show, because Retranslate skips a hidden window.
    UpdateCaptions();
    Refresh();
    QMainWindow::showEvent(event);
    // The view is fitted only on the first show, and only if LoadSettings placed no stored view.
    if (!viewPlaced_) {
        viewPlaced_ = true;
        View->FitBox(MyAreasBox());
    }
}

void TChartForm::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    QMainWindow::closeEvent(event);
}

// Takes the warning positions of my areas plus the own position, boxes them with padding, and
// falls back to the fixed box when there is no point at all.
GeoBox TChartForm::MyAreasBox() const
{
    QList<GeoPoint> points;
    for (const WarningMark& m : Scene.Warnings())
        if (m.mine)
            points.append(m.position);
    // If no warning is marked mine, all warnings count as mine.
    if (points.isEmpty()) // none picked: every area is the user's
        for (const WarningMark& m : Scene.Warnings())
            points.append(m.position);
    if (const std::optional<GeoPoint> own = Scene.OwnPosition())
        points.append(*own);
    if (points.isEmpty())
        return GeoBox{-12, 48, 31, 66}; // the North Sea and the Baltic
    // The box starts at the first point, so the min and max steps need no sentinel values.
    GeoBox box{points[0].lon, points[0].lat, points[0].lon, points[0].lat};
    for (const GeoPoint& p : points) {
        box.west = std::min(box.west, p.lon);
        box.east = std::max(box.east, p.lon);
        box.south = std::min(box.south, p.lat);
        box.north = std::max(box.north, p.lat);
    }
    // Room around the points, and never closer than a degree or two.
    const double padLat = std::max(1.0, (box.north - box.south) * 0.15);
    const double padLon = std::max(2.0, (box.east - box.west) * 0.15);
    return GeoBox{box.west - padLon, box.south - padLat, box.east + padLon, box.north + padLat};
}

void TChartForm::FitMenuItemClick()
{
    View->FitBox(MyAreasBox());
}

void TChartForm::OwnPositionMenuItemClick()
{
    // One dialog is kept for every attempt, so the title, prompt and text carry over between
    // rounds.
    QInputDialog dialog(this);
    // The menu text, with its accelerator mark and trailing dots removed, serves as the dialog
    // title.
    dialog.setWindowTitle(Translate(QStringLiteral("Chart.OwnPosition"))
                              .remove(QLatin1Char('&'))
                              .remove(QStringLiteral("...")));
    dialog.setLabelText(Translate(QStringLiteral("Chart.OwnPositionPrompt")));
    dialog.setTextValue(Scene.OwnPosition() ? FormatPosition(*Scene.OwnPosition()) : QString());
    std::optional<GeoPoint> p;
    // Until it reads or the user gives up: a typing error never costs the text typed.
    while (!p) {
        // Cancelling leaves the position as it was.
        if (ShowModal(dialog) != QDialog::Accepted)
            return;
        const QString text = dialog.textValue().trimmed();
        // Confirming an empty entry clears the own position and removes its stored setting.
        if (text.isEmpty()) {
            Scene.SetOwnPosition(std::nullopt);
            kChartOwnPositionSetting.Remove();
            View->SceneChanged();
            return;
        }
        PositionProblem problem = PositionProblem::None;
        p = ParsePosition(text, problem);
        if (!p) {
            // The problem's numeric value indexes this table, so the keys must stay in
            // PositionProblem's order.
            static const char* const why[] = {"", "Chart.PositionUnreadable", "Chart.PositionParts",
                                              "Chart.PositionLatitude", "Chart.PositionLongitude"};
            MessageBoxRequest request;
            request.Parent = this; // over its window
            request.Icon = QMessageBox::Warning;
            request.Title = Caption();
            request.Text = Translate(QStringLiteral("Chart.OwnPositionInvalid")).arg(text) +
                           QLatin1Char('\n') + Translate(QLatin1String(why[int(problem)]));
            ShowMessageBox(request);
            dialog.setTextValue(text);
        }
    }
    // Reached only with a parsed position, because the loop runs until p is set.
    Scene.SetOwnPosition(p);
    // Decimal degrees with a point: read back the same in every language.
    kChartOwnPositionSetting.Write(QStringLiteral("%1 %2").arg(p->lat, 0, 'f', 5).arg(p->lon, 0, 'f', 5));
    View->SceneChanged();
}

// Copies all five check states each time, so the caller need not say which one changed, then
// recounts and redraws.
void TChartForm::LayerToggled()
{
    Scene.layers.land = LandLayer->isChecked();
    Scene.layers.ships = ShipsLayer->isChecked();
    Scene.layers.points = PointsLayer->isChecked();
    Scene.layers.warnings = WarningsLayer->isChecked();
    Scene.layers.ownPosition = OwnLayer->isChecked();
    ShowCounts();
    View->SceneChanged();
}

void TChartForm::AgeChanged(int index)
{
    // Guards against the -1 that an emptied box reports and against any index beyond kAges.
    if (index < 0 || index >= 5)
        return;
    Scene.maxAgeHours = kAges[index];
    ShowCounts();
    View->SceneChanged();
}

void TChartForm::SliderMoved(int value)
{
    // Refresh set the slider's range from the timeline, so the value is a slot index.
    Scene.SetForecastSlot(value);
    ShowSlot();
    View->SceneChanged();
}

void TChartForm::ShowSlot()
{
    const QList<ForecastTimeline::Slot>& times = Scene.Timeline().times;
    if (times.isEmpty()) {
        ForecastTime->setText(Translate(QStringLiteral("Chart.NoForecast")));
        return;
    }
    // The slot is clamped to the timeline, so a stored slot beyond it shows the last time.
    const ForecastTimeline::Slot& slot = times[qBound(0, Scene.ForecastSlot(), int(times.size()) - 1)];
    // The forecast's state depends on the current time, so nowUtc is renewed just before it is
    // asked for.
    Scene.nowUtc = TheClock().NowUtc();
    const ForecastAge age = Scene.ForecastState();
    if (age == ForecastAge::Hidden) {
        ForecastTime->setText(Translate(QStringLiteral("Chart.ForecastHidden")).arg(Scene.forecastHideHours));
        return;
    }
    // A slot without a valid UTC time shows its when text instead.
    QString text =
        slot.timeUtc.isValid() ? slot.timeUtc.toString(QStringLiteral("dd.MM. HH:mm 'UTC'")) : slot.when;
    if (slot.cut)
        text += QStringLiteral(" (") + Translate(QStringLiteral("Chart.CutRow")) + QLatin1Char(')');
    if (age == ForecastAge::Outdated)
        text += QStringLiteral(" (") + Translate(QStringLiteral("Chart.ForecastPast")) + QLatin1Char(')');
    ForecastTime->setText(text);
}

void TChartForm::ShowCounts()
{
    // nowUtc is renewed before counting, so the count uses the current time.
    Scene.nowUtc = TheClock().NowUtc();
    // Counts the plots within the view's frame and pixel rectangle against all plots in the scene;
    // e.g. with 40 plots and 12 in view, %1 gets 12 and %2 gets 40.
    const std::vector<int> visible = Scene.VisiblePlots(View->Frame(), QRectF(View->rect()));
    QString text = Translate(QStringLiteral("Chart.Shown")).arg(visible.size()).arg(Scene.Plots().size());
    // The thinned note is added only when the view hides at least one report.
    if (hiddenInView_ > 0)
        text += Translate(QStringLiteral("Chart.Thinned")).arg(hiddenInView_);
    CountPanel->setText(text);
}

void TChartForm::CursorMoved(bool inside, const GeoPoint& position)
{
    // A position is shown only while the cursor is inside; otherwise the panel is empty.
    PositionPanel->setText(inside ? FormatPosition(position) : QString());
}

void TChartForm::PlotClicked(int index)
{
    // A negative index hides the pane.
    if (index < 0) {
        Details->hide();
        return;
    }
    Details->setPlainText(DetailText(index));
    Details->show();
}

// Builds a head line from the call sign, the time when valid and the position, then one "! " line
// per flag, a blank line, the decoded lines, another blank line, and the raw report under its
// label.
QString TChartForm::DetailText(int index) const
{
    if (index < 0 || index >= int(Scene.Plots().size()))
        return {};
    const StationPlot& plot = Scene.Plots()[size_t(index)];
    QStringList out;
    QString head = plot.callSign;
    if (plot.timeUtc.isValid())
        head += QStringLiteral("  ") + plot.timeUtc.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    head += QStringLiteral("  ") + FormatPosition(plot.position);
    out.append(head);
    for (const QString& flag : plot.flags)
        out.append(QStringLiteral("! ") + flag);
    out.append(QString());
    out += plot.lines;
    out.append(QString());
    out.append(Translate(QStringLiteral("Chart.Raw")));
    // The raw bytes are decoded as windows-1252; if this Qt build lacks that codec, Latin-1 is
    // used instead.
    QStringDecoder decode("windows-1252");
    out.append(decode.isValid() ? QString(decode(plot.raw)) : QString::fromLatin1(plot.raw));
    return out.join(QLatin1Char('\n'));
}
