/*
 * Drives a TChartForm and its ChartView with simulated keys, wheel, mouse and menu clicks, and
 * checks the picture, the status bar panels and the files it saves. Each form gets its data from
 * ChartSources callbacks built around small ship reports parsed by ReadShipForTest. SetUp makes
 * the time a VirtualClock and loads English translations, and it puts in a message box hook that
 * records each text. Tests that need dialogs answered add a modal hook. Some tests build a second
 * form in the same test to check that the first one stored its settings, layers and own position.
 */
#include "chart/ChartForm.h"
#include "MiniShipReader.h"
#include "chart/ChartOutput.h"
#include "chart/ChartStyle.h"
#include "chart/ChartView.h"
#include "geo/GeoText.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Fixture shared by every chart form test; the members below live as long as each test, so forms
// built inside a test can rely on them.
class ChartFormTest : public ProgramFixture
{
protected:
    // Order matters: the land file and the clock are set before any form is built, so a form's
    // first paint and its first age filter see them.
    void SetUp() override
    {
        SetLandDataFile(RuntimeFile(QStringLiteral("chart/land.dat")));
        clock_.SetStartUtc(QDateTime(QDate(2026, 9, 27), QTime(14, 0), Qt::UTC));
        SetClock(&clock_);
        Localize = new TLocalize(QStringLiteral(NIMBOLO_RUNTIME_DIR "/"));
        Localize->SetLanguage(QStringLiteral("English.trf"));
        Localize->LoadLanguage();
        // Each message box is answered Ok at once, so nothing blocks. Its text is kept so tests
        // can count the boxes and read what they said.
        SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes_.append(r.Text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // SetUp made the translator with new, so it is deleted here before the program globals are
        // reset.
        delete Localize;
        ResetProgramGlobals();
    }

    // The vector is captured by value, so each call of plots returns the same copy after this
    // function returns. All other sources keep their defaults.
    static ChartSources Sources(std::vector<StationPlot> plots)
    {
        ChartSources s;
        s.plots = [plots] { return plots; };
        return s;
    }

    // Tests move time forward with Advance to age reports and forecasts without waiting.
    VirtualClock clock_;
    // Held for the whole test, so a form built later in the same test reads what an earlier form
    // stored.
    TempSettings settings_;
    // Text of each message box shown, in the order they appeared; tests clear it before each case
    // they count.
    QStringList boxes_;
};

// A report that fails to parse is recorded as a failure, but an empty plot is still returned so
// the rest of the test can go on.
StationPlot Report(const QByteArray& text)
{
    auto plot = ReadShipForTest(text);
    EXPECT_TRUE(plot);
    return plot.value_or(StationPlot{});
}
} // namespace

TEST_F(ChartFormTest, KeysAndWheelPanAndZoom)
{
    TChartForm form;
    form.resize(900, 700);
    form.show();
    ChartView& view = *form.View;
    // Centre 55N 5E at zoom step 10; each check below compares against this start.
    view.SetView({55, 5}, 10);
    const GeoPoint start = view.Centre();
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(view.Centre().lon, start.lon);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_GT(view.Centre().lat, start.lat);
    // Plus takes one step in (10 to 11) and each Minus one step out, so two presses give 9.
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_EQ(view.ZoomStep(), 11);
    QTest::keyClick(&view, Qt::Key_Minus);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_EQ(view.ZoomStep(), 9);

    // The wheel zooms around the cursor: the point under it stays put.
    const QPointF cursor(200, 150);
    // The geographic point under the cursor is taken before the wheel turns. It must map back to
    // the same pixel afterwards.
    const GeoPoint under = view.Frame().ToGeo(cursor);
    // An angle delta of 120 is one notch forward, which is one zoom step in: 9 back to 10.
    QWheelEvent wheel(cursor, view.mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(view.ZoomStep(), 10);
    const QPointF after = view.Frame().ToPixel(under);
    EXPECT_NEAR(after.x(), cursor.x(), 1.0);
    EXPECT_NEAR(after.y(), cursor.y(), 1.0);

    // Dragging moves the chart with the mouse.
    const GeoPoint before = view.Frame().ToGeo(QPointF(400, 300));
    // A drag from (400,300) to (460,340) must bring the point that was under the press to
    // (460,340), so the chart moves 60 px right and 40 px down.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    // The buttons argument says the left button is held during the move, which makes it part of
    // the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(460, 340), view.mapToGlobal(QPointF(460, 340)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(460, 340));
    const QPointF moved = view.Frame().ToPixel(before);
    EXPECT_NEAR(moved.x(), 460, 1.0);
    EXPECT_NEAR(moved.y(), 340, 1.0);
    // And the status bar tells where the cursor is, in degrees and minutes.
    EXPECT_TRUE(form.PositionPanel->text().contains(QStringLiteral("\u00B0")))
        << form.PositionPanel->text().toStdString();
}

TEST_F(ChartFormTest, PansOnAcross180Degrees)
{
    // A ship east of 180 degrees, seen from the west of it.
    TChartForm form(Sources({Report("UBCD 27124 99632 71785 41598 62318 10058 20021 40132=")}));
    form.resize(900, 700);
    form.show();
    ChartView& view = *form.View;
    view.SetView({63, 175}, 10);
    // A mouse move gives the status bar a cursor position to show, so the readout can be checked
    // for W after the pan.
    QMouseEvent move(QEvent::MouseMove, QPointF(450, 350), view.mapToGlobal(QPointF(450, 350)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    // Right presses stop as soon as the centre's longitude is no longer positive. After crossing,
    // it must read below -170, showing the view wrapped from +180 to -180.
    for (int i = 0; i < 40 && view.Centre().lon > 0; ++i)
        QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_LT(view.Centre().lon, -170) << "the chart stops at 180 degrees";
    EXPECT_TRUE(form.PositionPanel->text().contains(QLatin1Char('W')))
        << form.PositionPanel->text().toStdString();
    // The ship is in view and drawn at its place, the land on both sides too.
    view.grab();
    view.WaitForLand();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(view.LastLayout().placed.size(), 1u);
    const QPointF ship = view.Frame().ToPixel(63.2, -178.5);
    // The ship's anchor must lie within a pixel of where the frame puts 63.2N 178.5W, on the far
    // side of 180 from where the pan began.
    EXPECT_LT(QLineF(view.LastLayout().placed[0].anchor, ship).length(), 1.0);
    EXPECT_TRUE(QRectF(view.rect()).contains(ship));
    // 178E is checked only when it falls inside the window. There it must show land colour, so
    // land is drawn on both sides of the meridian.
    const QPointF chukotka = view.Frame().ToPixel(65.5, 178);
    if (QRectF(view.rect()).contains(chukotka)) {
        EXPECT_EQ(QColor(shown.pixel(chukotka.toPoint())), ChartStyle::Land);
    }
    // And back the other way.
    for (int i = 0; i < 40 && view.Centre().lon < 0; ++i)
        QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_GT(view.Centre().lon, 170);
}

TEST_F(ChartFormTest, APanMovesThePlotPictureAndOnlyChangesDrawItAnew)
{
    TChartForm form(Sources({Report("DBLK 27124 99541 10079 41598 62318 10058 20021 40132 52012="),
                             Report("DCBA 27124 99548 10060 41598 62318 10058 20021 40132 52012=")}));
    form.resize(900, 700);
    form.show();
    ChartView& view = *form.View;
    view.SetView({54.3, 7.5}, 11);
    view.grab();
    // PlotPictures counts how often the plot picture was drawn. Each later check is compared
    // against this first count.
    const int first = view.PlotPictures();
    ASSERT_EQ(view.LastLayout().placed.size(), 2u);
    const QPointF before = view.LastLayout().placed[0].anchor;
    // A short pan of (40,-25) px must reuse the picture as it is, shifting each anchor by the same
    // offset.
    view.PanBy({40, -25});
    view.grab();
    EXPECT_EQ(view.PlotPictures(), first) << "a short pan drew the plots anew";
    ASSERT_EQ(view.LastLayout().placed.size(), 2u);
    EXPECT_LT(QLineF(view.LastLayout().placed[0].anchor, before + QPointF(40, -25)).length(), 1.0);
    // Hit testing at DBLK's place, 54.1N 7.9E, must still find plot 0 after the shift.
    EXPECT_EQ(PlotLayer::HitTest(view.LastLayout(), view.Frame().ToPixel(54.1, 7.9), PlotMetrics{}), 0);
    // A pan past the margin, a new scale, new plots: drawn anew.
    int expected = first;
    // A pan of 600 px past the margin, a zoom step and a Refresh with new plots must each cost
    // exactly one new drawing.
    for (const auto& change :
         std::vector<std::function<void()>>{[&] {
                                                view.PanBy({600, 0});
                                            },
                                            [&] { view.ZoomBy(1); }, [&] { form.Refresh(); }}) {
        change();
        view.grab();
        EXPECT_EQ(view.PlotPictures(), ++expected);
    }
    // A step in and back out: the picture of the step left serves again, in its place.
    view.SetView({54.3, 7.5}, 11);
    view.grab();
    EXPECT_EQ(view.PlotPictures(), ++expected);
    view.ZoomBy(1);
    view.grab();
    EXPECT_EQ(view.PlotPictures(), ++expected);
    // Stepping back out to 11 must reuse the picture left behind at 11, so the count stays the
    // same and the hit test still finds plot 0.
    view.ZoomBy(-1);
    view.grab();
    EXPECT_EQ(view.PlotPictures(), expected) << "a step back drew the plots anew";
    EXPECT_EQ(PlotLayer::HitTest(view.LastLayout(), view.Frame().ToPixel(54.1, 7.9), PlotMetrics{}), 0);
    // Step 16 is not next to step 12, so nothing kept fits and a new picture is drawn.
    view.SetView({54.3, 7.5}, 16); // another step altogether
    view.grab();
    EXPECT_EQ(view.PlotPictures(), ++expected);
}

TEST_F(ChartFormTest, TheStatusBarSaysHowManyReportsACrowdHides)
{
    // Thirty ships within a few miles: far out only the newest few are drawn.
    std::vector<StationPlot> plots;
    // Thirty copies of one report on a 6 by 5 grid, 0.01 degrees of latitude and 0.015 of
    // longitude apart. For example i=7 lands at 54.11N 7.915E and is 7 minutes older than S0, the
    // newest.
    for (int i = 0; i < 30; ++i) {
        StationPlot p = Report("DBLK 27124 99541 10079 41598 62318 10058 20021 40132 52012=");
        p.callSign = QStringLiteral("S%1").arg(i);
        p.position = {54.1 + (i % 6) * 0.01, 7.9 + (i / 6) * 0.015};
        p.timeUtc = p.timeUtc.addSecs(-60 * i);
        plots.push_back(p);
    }
    TChartForm form(Sources(plots));
    form.resize(900, 700);
    form.show();
    // Step 9 is far out, so the crowd is thinned. The count panel must end with the Chart.Thinned
    // text, filled in with how many were hidden (30 minus those placed).
    form.View->SetView({54.13, 7.93}, 9);
    form.View->grab();
    const int drawn = int(form.View->LastLayout().placed.size());
    ASSERT_LT(drawn, 30);
    EXPECT_TRUE(form.CountPanel->text().endsWith(Translate(QStringLiteral("Chart.Thinned")).arg(30 - drawn)))
        << form.CountPanel->text().toStdString();
    // At step 20 all thirty fit. The test takes a ';' in the panel as the sign of the thinned
    // note, so none must appear.
    form.View->SetView({54.13, 7.93}, 20);
    form.View->grab();
    EXPECT_EQ(form.View->LastLayout().placed.size(), 30u);
    EXPECT_FALSE(form.CountPanel->text().contains(QLatin1Char(';'))) << form.CountPanel->text().toStdString();
}

TEST_F(ChartFormTest, ALanguageSwitchRetranslatesTheOpenChart)
{
    const QByteArray raw = "DBLK 27124 99541 10079 41598 62318 10058 20021 40132 52012=";
    TChartForm form(Sources({Report(raw)}));
    form.resize(900, 700);
    form.show();
    form.View->SetView({54.1, 7.9}, 12);
    form.View->grab();
    // Clicking on the ship's own pixel selects it and opens the details pane before the language
    // changes.
    QTest::mouseClick(form.View, Qt::LeftButton, Qt::NoModifier,
                      form.View->Frame().ToPixel(54.1, 7.9).toPoint());
    ASSERT_TRUE(form.Details->isVisibleTo(&form));
    // Switching to German and calling Retranslate must update the open form in place, without
    // rebuilding it.
    Localize->SetLanguage(QStringLiteral("Deutsch.trf"));
    Localize->LoadLanguage();
    form.Retranslate();
    EXPECT_TRUE(form.windowTitle().contains(Translate(QStringLiteral("Chart.Caption"))));
    EXPECT_EQ(form.FileMenu->title(), Translate(QStringLiteral("Chart.MenuFile")));
    // The report stays open, in the new language.
    EXPECT_TRUE(form.Details->isVisibleTo(&form));
    EXPECT_EQ(form.View->SelectedPlot(), 0);
    // Translate now answers in German, so the details pane must have been rewritten with the
    // German raw label.
    EXPECT_TRUE(form.Details->toPlainText().contains(Translate(QStringLiteral("Chart.Raw"))))
        << form.Details->toPlainText().toStdString();
}

TEST_F(ChartFormTest, AClickShowsTheReportAndItsRawText)
{
    const QByteArray raw = "DBLK 27124 99541 10079 41598 62318 10058 20021 40132 52012=";
    TChartForm form(Sources({Report(raw)}));
    form.resize(900, 700);
    form.show();
    form.View->SetView({54.1, 7.9}, 12);
    // Without this paint there is no layout, and the click below would hit nothing.
    form.View->grab(); // lays the plots out
    const QPoint at = form.View->Frame().ToPixel(54.1, 7.9).toPoint();
    QTest::mouseClick(form.View, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(form.Details->isVisibleTo(&form));
    const QString text = form.Details->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("DBLK")));
    // The record keeps its groups without the closing '=', so the raw text is compared with it
    // chopped.
    EXPECT_TRUE(text.contains(QString::fromLatin1(raw.chopped(1)))); // the groups as the record keeps them
    // 54.1N is 54 degrees 6.0 minutes and 7.9E is 7 degrees 54.0 minutes, with the longitude
    // padded to three digits.
    EXPECT_TRUE(text.contains(QStringLiteral("54\u00B006.0'N 007\u00B054.0'E")));
    EXPECT_EQ(form.View->SelectedPlot(), 0);
    // A click 150 px down and right hits no plot, which closes the details.
    QTest::mouseClick(form.View, Qt::LeftButton, Qt::NoModifier, at + QPoint(150, 150));
    EXPECT_FALSE(form.Details->isVisibleTo(&form));
}

TEST_F(ChartFormTest, TheAgeFilterFollowsTheClock)
{
    const QDateTime now = TheClock().NowUtc();
    std::vector<StationPlot> plots(3);
    for (int i = 0; i < 3; ++i) {
        plots[size_t(i)].callSign = QStringLiteral("S%1").arg(i);
        plots[size_t(i)].position = {54 + i * 0.2, 5};
        // Ages 2, 7 and 12 hours, from i=0, 1, 2.
        plots[size_t(i)].timeUtc = now.addSecs(-(2 + i * 5) * 3600); // 2, 7, 12 hours old
    }
    TChartForm form(Sources(plots));
    form.resize(900, 700);
    form.show();
    form.View->SetView({54.2, 5}, 12);
    struct Case
    {
        int index;
        const char* shown;
    };
    // Indices 0 and 1 admit only the 2-hour report. Every index from 2 up admits all three, so
    // their limits are at least 12 hours.
    for (const Case c :
         {Case{0, "1 of 3"}, Case{1, "1 of 3"}, Case{2, "3 of 3"}, Case{3, "3 of 3"}, Case{4, "3 of 3"}}) {
        form.AgeBox->setCurrentIndex(c.index);
        EXPECT_TRUE(form.CountPanel->text().startsWith(QLatin1String(c.shown)))
            << c.index << ": " << form.CountPanel->text().toStdString();
    }
    // After 13 more hours the ages are 15, 20 and 25. Index 3 differs from the last one set (4),
    // so choosing it counts again and keeps only the 15 and 20 hour reports.
    clock_.Advance(qint64(13) * 3600 * 1000); // 15, 20, 25 hours old
    form.AgeBox->setCurrentIndex(3);
    EXPECT_TRUE(form.CountPanel->text().startsWith(QLatin1String("2 of 3")));
}

TEST_F(ChartFormTest, OwnPositionIsEnteredCheckedAndKept)
{
    QString answer;
    QStringList offered; // what the dialog showed each time it opened
    // Any other dialog is rejected. An input dialog gets the answer typed in, and its initial text
    // is recorded for each opening.
    SetModalHook([&answer, &offered](QDialog& dialog) {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        offered.append(input->textValue());
        // When the dialog reopens already showing the typed text, it is rejected. That ends the
        // retry loop a wrong entry starts.
        if (offered.size() > 1 && offered.last() == answer)
            return int(QDialog::Rejected); // shown again with the text typed: give up
        input->setTextValue(answer);
        return int(QDialog::Accepted);
    });
    {
        TChartForm form;
        struct Case
        {
            const char* typed;
            const char* why;
        };
        // Unreadable text, a latitude without a longitude, 94 degrees of latitude and 62 minutes
        // of longitude: each must be refused with its own reason.
        const Case cases[] = {{"somewhere at sea", "Chart.PositionUnreadable"},
                              {"54 10.5N", "Chart.PositionParts"},
                              {"94 10.5N 7 52.3E", "Chart.PositionLatitude"},
                              {"54 10.5N 7 62.3E", "Chart.PositionLongitude"}};
        for (const Case& c : cases) {
            answer = QString::fromUtf8(c.typed);
            offered.clear();
            boxes_.clear();
            form.OwnPositionMenuItemClick();
            EXPECT_FALSE(form.Scene.OwnPosition()) << c.typed;
            ASSERT_EQ(boxes_.size(), 1) << c.typed;
            EXPECT_TRUE(boxes_[0].contains(answer)) << c.typed;
            EXPECT_TRUE(boxes_[0].contains(Translate(QLatin1String(c.why)))) << c.typed;
            ASSERT_EQ(offered.size(), 2) << c.typed;
            // The second opening must offer the rejected text again, so the user can correct it
            // rather than retype it.
            EXPECT_EQ(offered[1], answer) << c.typed << ": the text typed is kept";
        }

        // 54 degrees 10.5 minutes gives 54 + 10.5/60 = 54.175. Likewise 7 degrees 52.3 minutes
        // gives about 7.87167, checked in the next form.
        answer = QStringLiteral("54 10.5N 7 52.3E");
        form.OwnPositionMenuItemClick();
        ASSERT_TRUE(form.Scene.OwnPosition());
        EXPECT_NEAR(form.Scene.OwnPosition()->lat, 54.175, 1e-6);
    }
    {
        // A new form must read the own position back from the settings.
        TChartForm again; // the setting survives the window
        ASSERT_TRUE(again.Scene.OwnPosition());
        EXPECT_NEAR(again.Scene.OwnPosition()->lon, 7.87167, 1e-4);
        // "Fit to my areas" with no areas known: the own position and its surroundings.
        const GeoBox box = again.MyAreasBox();
        EXPECT_TRUE(box.Contains(*again.Scene.OwnPosition()));
        EXPECT_LT(box.east - box.west, 6);
        // Accepting an empty text clears the position, and the third form confirms the cleared
        // state was stored.
        answer.clear(); // empty removes it
        again.OwnPositionMenuItemClick();
        EXPECT_FALSE(again.Scene.OwnPosition());
    }
    TChartForm third;
    EXPECT_FALSE(third.Scene.OwnPosition());
}

TEST_F(ChartFormTest, LayersAndViewAreKept)
{
    {
        TChartForm form;
        form.resize(900, 700);
        form.show();
        // Ships hidden, view at 57.5N 10.5E step 14, age index 1; close is expected to store all
        // of these.
        form.ShipsLayer->setChecked(false);
        form.View->SetView({57.5, 10.5}, 14);
        form.AgeBox->setCurrentIndex(1);
        form.close();
    }
    TChartForm form;
    EXPECT_FALSE(form.ShipsLayer->isChecked());
    EXPECT_FALSE(form.Scene.layers.ships);
    EXPECT_TRUE(form.LandLayer->isChecked());
    // Age index 1 reads back as a 6-hour limit. The land layer, left alone, stays on.
    EXPECT_EQ(form.Scene.maxAgeHours, 6);
    EXPECT_EQ(form.View->ZoomStep(), 14);
    EXPECT_NEAR(form.View->Centre().lat, 57.5, 0.01);
}

TEST_F(ChartFormTest, FitToMyAreasShowsThem)
{
    ChartSources sources;
    sources.warnings = [] {
        using S = WarningMark::State;
        // The last field is true for the two areas the fit must show; Fisher, with false, need not
        // be in view.
        return QList<WarningMark>{
            {QStringLiteral("German Bight"), {54.4, 7.6}, S::None, 0, QString(), true},
            {QStringLiteral("Southern Baltic"), {54.9, 15}, S::None, 0, QString(), true},
            {QStringLiteral("Fisher"), {56.5, 5.5}, S::None, 0, QString(), false}};
    };
    TChartForm form(sources);
    form.resize(900, 700);
    form.show();
    form.FitMenuItemClick();
    // Converts the whole view rectangle back to a geographic box to see what the fit left visible.
    const GeoBox shown = form.View->Frame().BoxOf(QRectF(form.View->rect()));
    EXPECT_TRUE(shown.Contains({54.4, 7.6}));
    EXPECT_TRUE(shown.Contains({54.9, 15}));
    EXPECT_LT(shown.east - shown.west, 20); // close in, not the whole of Europe
}

TEST_F(ChartFormTest, SavesPngAndPdfAndSaysWhenItCannot)
{
    TempFolder folder;
    TChartForm form(Sources({Report("DBLK 27124 99541 10079 41598 62318 10058 20021 40132 52012=")}));
    form.resize(800, 600);
    form.show();
    // The PNG must have exactly the view's pixel size.
    ASSERT_TRUE(form.SavePng(folder.FilePath(QStringLiteral("chart.png"))));
    const QImage image(folder.FilePath(QStringLiteral("chart.png")));
    EXPECT_EQ(image.size(), form.View->size());
    ASSERT_TRUE(form.SavePdf(folder.FilePath(QStringLiteral("chart.pdf"))));
    EXPECT_TRUE(folder.Read(QStringLiteral("chart.pdf")).startsWith("%PDF"));
    // Once the PDF is saved, no .part file is left beside it, and a successful save raises no
    // message box.
    EXPECT_FALSE(folder.Exists(QStringLiteral("chart.pdf.part")));
    EXPECT_TRUE(boxes_.isEmpty());

    // A folder that does not exist makes both saves fail, each with one message box.
    EXPECT_FALSE(form.SavePng(QStringLiteral("/nonexistent/folder/chart.png")));
    EXPECT_FALSE(form.SavePdf(QStringLiteral("/nonexistent/folder/chart.pdf")));
    EXPECT_EQ(boxes_.size(), 2);

    // Through the menu: the file dialog's name gets its extension.
    SetModalHook([&folder](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            files->selectFile(folder.FilePath(QStringLiteral("from-menu")));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    form.SavePngMenuItemClick();
    EXPECT_TRUE(folder.Exists(QStringLiteral("from-menu.png")));
}

TEST_F(ChartFormTest, CaptionsInEveryLanguage)
{
    TChartForm form;
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        Localize->SetLanguage(QLatin1String(language) + QStringLiteral(".trf"));
        Localize->LoadLanguage();
        form.UpdateCaptions();
        // Every menu and layer action must have a caption in each language, so a missing
        // translation key shows up as empty text.
        for (QAction* a : {form.PrintMenuItem, form.SavePdfMenuItem, form.SavePngMenuItem, form.FitMenuItem,
                           form.OwnPositionMenuItem, form.LandLayer, form.ShipsLayer, form.PointsLayer,
                           form.WarningsLayer, form.OwnLayer})
            EXPECT_FALSE(a->text().isEmpty()) << language;
        // The first age entry must have its number filled in, with no bare %1 left.
        EXPECT_FALSE(form.AgeBox->itemText(0).contains(QStringLiteral("%1"))) << language;
        EXPECT_FALSE(form.ForecastTime->text().isEmpty()) << language;
    }
}

TEST_F(ChartFormTest, NotForNavigationOnTheWindowThePngAndThePdfInTheLanguageShown)
{
    TempFolder folder;
    TChartForm form(Sources({}));
    form.resize(800, 600);
    form.show();
    // Bottom-left strip, 260 by 40 px, where the not-for-navigation notice is expected.
    const QRect corner(0, form.View->height() - 40, 260, 40);
    ChartScene::Options bare;
    bare.notice = false;
    // Rendered with the notice turned off, this is the baseline every saved corner must differ
    // from.
    const QImage without =
        RenderChartImage(form.Scene, form.View->Frame(), form.View->size(), bare).copy(corner);
    QList<QImage> corners;
    for (const char* language : {"English", "Deutsch"}) {
        Localize->SetLanguage(QLatin1String(language) + QStringLiteral(".trf"));
        Localize->LoadLanguage();
        form.UpdateCaptions();
        const QString png = folder.FilePath(QLatin1String(language) + QStringLiteral(".png"));
        ASSERT_TRUE(form.SavePng(png));
        const QImage shown = QImage(png).convertToFormat(QImage::Format_RGB32).copy(corner);
        EXPECT_NE(shown, without) << language << ": the PNG says nothing";
        // Grab, wait for land, grab again, so the window corner is compared once the land is
        // drawn, as in the PNG.
        form.View->grab();
        form.View->WaitForLand();
        const QImage window = form.View->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(corner);
        EXPECT_EQ(window, shown) << language << ": the window differs from its PNG";
        corners.append(shown);

        const QString pdf = folder.FilePath(QLatin1String(language) + QStringLiteral(".pdf"));
        ASSERT_TRUE(form.SavePdf(pdf));
        // The PDF text check runs only when pdftotext is installed; otherwise the language loop
        // goes on without it.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            continue;
        QProcess process;
        process.start(pdftotext, {pdf, QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        EXPECT_TRUE(text.contains(Translate(QStringLiteral("Chart.NotForNavigation"))))
            << language << ": " << text.toStdString();
    }
    // The English and German corners must differ, so the notice is drawn in the language shown.
    EXPECT_NE(corners[0], corners[1]) << "the notice does not follow the language";
}

TEST_F(ChartFormTest, AnOldForecastIsMarkedThenHiddenAndPrintoutsNameTheTimeShown)
{
    // Clock at 27.09. 14:00; steps at 12:00 and 18:00.
    auto step = [](int hour, int bft) {
        ForecastStep s;
        s.timeUtc = QDateTime(QDate(2026, 9, 27), QTime(hour, 0), Qt::UTC);
        s.when = QStringLiteral("SO 27. %1Z").arg(hour);
        s.meanBft = bft;
        return s;
    };
    ForecastSet set;
    set.heading = QStringLiteral("FQEW57 EDZW 270000");
    set.issuedUtc = QDateTime(QDate(2026, 9, 27), QTime(0, 0), Qt::UTC);
    // One point with two steps: 12:00 at force 5 and 18:00 at force 8.
    set.points = {{QStringLiteral("NORDSEE-MITTE"), {55.0, 4.0}, {step(12, 5), step(18, 8)}}};
    ChartSources sources;
    sources.forecast = [set] { return set; };
    TChartForm form(sources);
    form.resize(900, 700);
    form.show();
    form.View->SetView({55.0, 4.0}, 10);
    // Slider value 1 picks the 18:00 step. At 14:00 that step is still ahead, so the forecast is
    // current.
    form.ForecastSlider->setValue(1);
    EXPECT_EQ(form.Scene.ForecastState(), ForecastAge::Current);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    TempFolder folder;
    if (!pdftotext.isEmpty()) {
        ASSERT_TRUE(form.SavePdf(folder.FilePath(QStringLiteral("chart.pdf"))));
        QProcess process;
        process.start(pdftotext, {folder.FilePath(QStringLiteral("chart.pdf")), QStringLiteral("-")});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        // The printout must name the step shown, here 18:00 on 27.09.
        EXPECT_TRUE(text.contains(QStringLiteral("Forecast: 27.09. 18:00 UTC"))) << text.toStdString();
    }

    auto diskColour = [&form] {
        const QImage image = form.View->grab().toImage();
        // Samples the pixel 6 px right of the point, inside its disk, whose colour follows the
        // Beaufort force shown.
        return QColor(image.pixel((form.View->Frame().ToPixel(55.0, 4.0) + QPointF(6, 0)).toPoint()));
    };
    EXPECT_EQ(diskColour(), BeaufortColour(8));
    // A day later it is past its last step: still drawn, marked with its age.
    clock_.Advance(qint64(20) * 3600 * 1000);
    form.Refresh();
    EXPECT_EQ(form.Scene.ForecastState(), ForecastAge::Outdated);
    EXPECT_TRUE(form.ForecastTime->text().contains(Translate(QStringLiteral("Chart.ForecastPast"))));
    EXPECT_EQ(diskColour(), BeaufortColour(8));
    // Beyond the limit it is not drawn at all, and the slider's label says why.
    clock_.Advance(qint64(24) * 3600 * 1000);
    form.Refresh();
    EXPECT_EQ(form.Scene.ForecastState(), ForecastAge::Hidden);
    EXPECT_NE(diskColour(), BeaufortColour(8));
    EXPECT_TRUE(form.ForecastTime->text().contains(QStringLiteral("24")));
}

TEST_F(ChartFormTest, TheCursorReadoutFollowsKeyboardPans)
{
    TChartForm form;
    form.resize(900, 700);
    form.show();
    form.View->SetView({55, 5}, 12);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), form.View->mapToGlobal(QPointF(200, 150)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Places the cursor at (200,150) so the readout has a position before any pan.
    QCoreApplication::sendEvent(form.View, &move);
    const QString before = form.PositionPanel->text();
    ASSERT_FALSE(before.isEmpty());
    // A key pan with no new mouse move must still refresh the readout to the point now under the
    // same pixel.
    QTest::keyClick(form.View, Qt::Key_Right);
    const QString after = form.PositionPanel->text();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, FormatPosition(form.View->Frame().ToGeo(QPointF(200, 150))));
}

TEST_F(ChartFormTest, EveryControlShowsAtTheDefaultSizeInEveryLanguage)
{
    // Built without resize, so the check runs at the form's own default size.
    TChartForm form; // its own default size
    form.show();
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        Localize->SetLanguage(QLatin1String(language) + QStringLiteral(".trf"));
        Localize->LoadLanguage();
        form.UpdateCaptions();
        // Two rounds of event processing give the toolbars a chance to lay out again with the new
        // captions before visibility is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (QToolBar* bar : {form.ToolBar, form.ForecastBar}) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                // An action with no visible widget has been pushed behind the toolbar's overflow
                // arrow.
                const QWidget* w = bar->widgetForAction(a);
                EXPECT_TRUE(w && w->isVisible())
                    << language << ": " << a->text().toStdString() << " hides behind the overflow arrow";
            }
        }
    }
}

TEST_F(ChartFormTest, TheForecastTimeIsPlainText)
{
    TChartForm form;
    // The forecast label must be plain text, so its captions are never read as rich text.
    EXPECT_EQ(form.ForecastTime->textFormat(), Qt::PlainText);
}
