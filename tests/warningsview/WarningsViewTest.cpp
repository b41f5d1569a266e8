// The Warnings window, the alarm banner, the chart's marks and the main
// window's warnings command, on a board fed with bulletins of our own.
#include "mainwindow/MainWindowFixture.h"
#include "warnings/WarningBoard.h"
#include "warnings/Wodl45Maker.h"
#include "warningsview/AlarmBanner.h"
#include "warningsview/ChartMarks.h"
#include "warningsview/WarningsForm.h"
#include "warningsview/WarningsWords.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace warnings;

namespace {
// Builds a UTC time on one fixed month, so every test here varies only the day and the clock time
// and compares times with no zone shift.
QDateTime Utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), QTimeZone::utc());
}

// Adds a warning board and the two warning widgets to the main-window fixture; each test makes the
// widgets it needs over the one board.
class WarningsView : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The clock starts at 12:05, five minutes after the 12:00 headings most tests feed, and
        // tests advance it from here with Advance().
        clock.SetStartUtc(Utc(7, 12, 5));
        board = std::make_unique<WarningBoard>();
    }
    void TearDown() override
    {
        // The widgets were built over *board, so they are destroyed before the board they read;
        // the base fixture tears down last.
        form.reset();
        banner.reset();
        warningsForm.reset();
        board.reset();
        MainWindowFixture::TearDown();
    }

    void Feed(const Wodl45Situation& s)
    {
        // Files the generated text the way the store would, one entry per line, as a live WODL45
        // arrival stamped with the test clock's current time.
        board->Add(StoreLines(MakeWodl45(s)), "WODL45", Arrival::Live, clock.NowUtc());
    }

    // German Bight gets a wind text and the North Sea coast block gets number 437 and the given
    // kind, issued 1800 s before the heading (11:30 for a 12:00 heading); the Baltic areas and the
    // Baltic coast block keep their quiet defaults.
    static Wodl45Situation Situation(const QDateTime& heading, const QByteArray& kind)
    {
        Wodl45Situation s;
        s.HeadingUtc = heading;
        s.GermanBight = "N to NW 7 later.";
        s.NorthSea = {437, kind, "Suedwest 5 bis 6, dabei Boeen von 8 Beaufort.", heading.addSecs(-1800)};
        return s;
    }

    // Searches the area column for the shown name and returns -1 when no row shows it.
    int RowOf(const char* shown) const
    {
        for (int r = 0; r < warningsForm->Table->rowCount(); ++r)
            if (warningsForm->Table->item(r, TWarningsForm::ColArea)->text() == QString::fromUtf8(shown))
                return r;
        return -1;
    }
    QString Cell(int row, int column) const { return warningsForm->Table->item(row, column)->text(); }

    TempSettings settings;
    std::unique_ptr<WarningBoard> board;
    std::unique_ptr<TWarningsForm> warningsForm;
    std::unique_ptr<TAlarmBanner> banner;
};
} // namespace

TEST_F(WarningsView, RowsShowStatusWordsFiguresTimesSourceAndText)
{
    Wodl45Situation s = Situation(Utc(7, 12), "STARKWIND-Warnung");
    // Misspelling the Southern Baltic heading makes that section unreadable, so its row should say
    // it could not be read rather than "No warning".
    QByteArray text = MakeWodl45(s).replace("SOUTHERN BALTIC:", "SOUTHRN BALTC:");
    board->Add(StoreLines(text), "WODL45", Arrival::Live, clock.NowUtc());
    warningsForm = std::make_unique<TWarningsForm>(*board);
    warningsForm->ShowAndRaise();

    ASSERT_EQ(warningsForm->Table->rowCount(), 11);
    const int helgoland = RowOf("Helgoland");
    ASSERT_GE(helgoland, 0);
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColStatus), QStringLiteral("Strong wind warning"));
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColChange), QStringLiteral("new"));
    // The mean is the upper end of "Suedwest 5 bis 6", so 6, and the gusts come from "Boeen von
    // 8", so 8.
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColMean), QStringLiteral("6"));
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColGusts), QStringLiteral("8"));
    // The since-time is the coast block's issue time: the 12:00 heading minus 1800 s gives 11:30.
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColSinceUtc), QStringLiteral("07.10. 11:30"));
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColSource), QStringLiteral("NR. 437"));
    EXPECT_EQ(Cell(helgoland, TWarningsForm::ColText),
              QStringLiteral("Suedwest 5 bis 6, dabei Boeen von 8 Beaufort."));
    const int baltic = RowOf("Southern Baltic");
    ASSERT_GE(baltic, 0);
    EXPECT_EQ(Cell(baltic, TWarningsForm::ColStatus), QStringLiteral("Unknown: could not be read"));
    const int western = RowOf("Western Baltic");
    EXPECT_EQ(Cell(western, TWarningsForm::ColStatus), QStringLiteral("No warning"));
    // The colour is never the only sign, and differs between the states.
    EXPECT_NE(warningsForm->Table->item(helgoland, TWarningsForm::ColStatus)->background(),
              warningsForm->Table->item(western, TWarningsForm::ColStatus)->background());
    EXPECT_TRUE(warningsForm->HeaderLabel->text().contains(QStringLiteral("WODL45 EDZW 071200")));
    // The next issue is expected three hours after the 12:00 heading.
    EXPECT_TRUE(warningsForm->HeaderLabel->text().contains(QStringLiteral("07.10.2026 15:00"))); // next issue

    // Everything is ticked until the user picks; unticking one picks.
    EXPECT_EQ(warningsForm->Table->item(helgoland, TWarningsForm::ColMine)->checkState(), Qt::Checked);
    // Changing the tick in the cell is enough to reach the board: the board reports that areas are
    // picked and drops Helgoland from the user's areas.
    warningsForm->Table->item(helgoland, TWarningsForm::ColMine)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(board->AreasPicked());
    EXPECT_FALSE(board->IsMine("HELGOLAND"));
    EXPECT_TRUE(board->IsMine("ELBMUENDUNG"));

    // A non-WODL45 warning bulletin filed while the window is open goes to the other-bulletins
    // text, and the health text records its arrival at the clock's 12:05.
    board->Add({"ZCZC 300", "WWXX60 EDZW 071150", "GALE WARNING 12", "NNNN"}, "WWXX60", Arrival::Live,
               clock.NowUtc());
    EXPECT_TRUE(warningsForm->OtherText->toPlainText().contains(QStringLiteral("GALE WARNING 12")));
    EXPECT_TRUE(
        warningsForm->HealthText->toPlainText().contains(QStringLiteral("WWXX60: last 07.10.2026 12:05")));
}

TEST_F(WarningsView, ARefillFitsTheRowsOnceNotAtEveryCell)
{
    // Every bulletin filed refills the open window on the interface thread:
    // the rows are measured in a pass or two, not again for every cell set,
    // and they fit their contents afterwards as before.
    struct CountingDelegate final : QStyledItemDelegate
    {
        // Mutable because sizeHint() is const; it counts every size request the table makes of the
        // delegate.
        mutable int sizeHints = 0;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            ++sizeHints;
            return QStyledItemDelegate::sizeHint(option, index);
        }
    };
    board->Add(StoreLines(MakeWodl45(Situation(Utc(7, 12), "STARKWIND-Warnung"))), "WODL45", Arrival::Live,
               clock.NowUtc());
    warningsForm = std::make_unique<TWarningsForm>(*board);
    warningsForm->ShowAndRaise();
    QTableWidget& table = *warningsForm->Table;
    CountingDelegate counting;
    QAbstractItemDelegate* const usual = table.itemDelegate();
    // The counting delegate goes in only after the first fill, so just the refill caused by the
    // next Add is counted.
    table.setItemDelegate(&counting);
    board->Add(StoreLines("ZCZC 1\r\nFQEN50 EDZW 071200\r\nGerman Bight: south-west 5.\r\nNNNN\r\n"),
               "FQEN50", Arrival::Live, clock.NowUtc());
    const int cells = table.rowCount() * table.columnCount();
    EXPECT_GT(cells, 0);
    // Up to three size requests per cell allows two or three measuring passes, but not a new pass
    // every time a cell is set.
    EXPECT_LE(counting.sizeHints, 3 * cells);
    EXPECT_EQ(table.verticalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    // The view does not own its delegate, so the usual one is put back before the local delegate
    // is destroyed at the end of the scope.
    table.setItemDelegate(usual);
}

TEST_F(WarningsView, BannerRingsAcknowledgesRingsAgainWhenRaisedAndInformsOfCancellation)
{
    Wodl45Situation quiet;
    quiet.HeadingUtc = Utc(7, 12);
    // A quiet bulletin first gives the banner a known state with no warning, so the next warning
    // arrives as a change and the banner rings.
    Feed(quiet);
    banner = std::make_unique<TAlarmBanner>(*board);
    int shown = 0;
    banner->OnShow = [&shown] { ++shown; };
    EXPECT_TRUE(banner->isHidden());

    // Three hours bring the clock to 15:05, just after the 15:00 heading fed next.
    clock.Advance(3 * 3600 * 1000);
    Feed(Situation(Utc(7, 15), "STARKWIND-Warnung"));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_TRUE(banner->Alarming());
    EXPECT_TRUE(banner->TextLabel->text().contains(QStringLiteral("German Bight: Strong wind warning")));
    EXPECT_TRUE(banner->TextLabel->text().contains(QStringLiteral("and 3 more")));
    banner->ShowButton->click();
    EXPECT_EQ(shown, 1);
    banner->AcknowledgeButton->click();
    EXPECT_TRUE(banner->isHidden());

    clock.Advance(3 * 3600 * 1000);
    // After an acknowledgement a higher level (gale after strong wind) makes the banner show
    // again.
    Feed(Situation(Utc(7, 18), "STURM-Warnung"));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_TRUE(banner->TextLabel->text().contains(QStringLiteral("Helgoland: Gale warning")));
    banner->AcknowledgeButton->click();

    clock.Advance(3 * 3600 * 1000);
    // A default situation has an empty kind in both coast blocks, so both carry the no-warning
    // sentence; the new number 438 makes it a new issue that ends the gale warning.
    Wodl45Situation cancelled;
    cancelled.HeadingUtc = Utc(7, 21);
    cancelled.NorthSea.Number = 438;
    Feed(cancelled);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_FALSE(banner->Alarming());
    // A cancellation only informs: there is nothing to acknowledge, and Dismiss is the way to
    // close it.
    EXPECT_TRUE(banner->AcknowledgeButton->isHidden());
    EXPECT_TRUE(banner->TextLabel->text().startsWith(QStringLiteral("Warning cancelled: ")));
    banner->DismissButton->click();
    EXPECT_TRUE(banner->isHidden());
}

TEST_F(WarningsView, ChartMarksFollowTheBoard)
{
    Feed(Situation(Utc(7, 12), "STURM-Warnung"));
    QList<WarningMark> marks = ChartMarks(*board);
    ASSERT_EQ(marks.size(), 11);
    for (const WarningMark& mark : marks) {
        if (mark.name == QLatin1String("Helgoland")) {
            EXPECT_EQ(mark.state, WarningMark::State::Warning);
            // Severity 2 is the value expected here for a gale warning.
            EXPECT_EQ(mark.severity, 2);
            EXPECT_EQ(mark.level, QStringLiteral("Gale warning, Bft 6"));
        }
    }
    // A day later the old snapshot is not the state: every mark is unknown.
    clock.Advance(24 * 3600 * 1000);
    for (const WarningMark& mark : ChartMarks(*board))
        EXPECT_EQ(mark.state, WarningMark::State::Unknown) << mark.name.toStdString();
}

TEST_F(WarningsView, MainWindowHasTheCommandTheBannerAndTellsOfTheReceiver)
{
    banner = std::make_unique<TAlarmBanner>(*board);
    int opened = 0;
    MainFormOptions options;
    options.ProgramFolder = program.Path();
    // A day-long poll interval keeps the interval's own polling from firing during the test.
    options.PollIntervalMs = 24 * 3600 * 1000;
    options.ShowWarnings = [&opened] { ++opened; };
    options.Banner = banner.get();
    // The window reports the receiver coming and going through this callback, and the callback
    // forwards it to the board.
    options.ReceiverAttached = [this](bool attached) { board->SetReceiverAttached(attached); };
    form = std::make_unique<TMainForm>(options);
    MainForm = form.get();
    // The banner is placed in a container inside the main window, not in a window of its own.
    EXPECT_EQ(banner->parentWidget()->parentWidget(), form.get()); // above the list, in the window
    ASSERT_TRUE(form->WarningsMenuItem->isVisible());
    EXPECT_EQ(form->WarningsMenuItem->text(), QStringLiteral("&Warnings in force..."));
    EXPECT_EQ(form->WarningsMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    ASSERT_NE(form->WarningsToolButton, nullptr);
    EXPECT_FALSE(form->WarningsToolButton->toolTip().isEmpty());
    Tick();
    form->WarningsMenuItem->trigger();
    form->WarningsToolButton->click();
    // The menu item and the tool button both call ShowWarnings, so the count reaches 2.
    EXPECT_EQ(opened, 2);

    // The receiver arrives: a WODL45 slot passing now counts as missed.
    receiver->SetPresent(true);
    Tick(2);
    EXPECT_TRUE(board->Health().Attached());
    // The main window took ownership of the banner, so the unique_ptr lets go of it here;
    // otherwise the banner would be deleted twice.
    banner.release(); // the window owns it
    Stop();
}

// Twelve hours without a WODL45: every row, the banner and the chart say the
// state is not known now, with what was last known, in the unknown colour.
TEST_F(WarningsView, StaleStateLooksUnknownEverywhere)
{
    Feed(Situation(Utc(7, 12), "STURM-Warnung"));
    warningsForm = std::make_unique<TWarningsForm>(*board);
    warningsForm->ShowAndRaise();
    banner = std::make_unique<TAlarmBanner>(*board);
    // Thirteen hours pass the 12-hour limit; Tick() lets the board and its views notice the age
    // without a new bulletin arriving.
    clock.Advance(13 * 3600 * 1000);
    board->Tick();
    const QColor unknown = StatusColour(bulletins::Status::Unknown, bulletins::Level::Unknown);
    for (const char* area : {"Helgoland", "Western Baltic"}) {
        SCOPED_TRACE(area);
        const int row = RowOf(area);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(Cell(row, TWarningsForm::ColStatus).startsWith(QStringLiteral("Last known: ")))
            << Cell(row, TWarningsForm::ColStatus).toStdString();
        EXPECT_EQ(warningsForm->Table->item(row, TWarningsForm::ColStatus)->background().color(), unknown);
    }
    EXPECT_EQ(Cell(RowOf("Helgoland"), TWarningsForm::ColStatus),
              QStringLiteral("Last known: Gale warning, 13 h ago"));
    const QString text = banner->TextLabel->text();
    EXPECT_TRUE(text.contains(QStringLiteral("no WODL45 for 12 hours"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Helgoland: Last known: Gale warning"))) << text.toStdString();
    for (const WarningMark& mark : ChartMarks(*board)) {
        if (mark.name == QLatin1String("Helgoland")) {
            EXPECT_TRUE(mark.level.startsWith(QStringLiteral("Last known"))) << mark.level.toStdString();
        }
    }

    // Never any WODL45: says so, not "for 12 hours".
    WarningBoard empty;
    TAlarmBanner emptyBanner(empty);
    TWarningsForm emptyForm(empty);
    empty.Tick();
    EXPECT_EQ(emptyBanner.TextLabel->text(),
              QStringLiteral("No WODL45 received yet: the warning situation is unknown."));
    emptyForm.ShowAndRaise();
    EXPECT_TRUE(emptyForm.FreshnessLabel->text().contains(QStringLiteral("no WODL45 received yet")));
    // With nothing received, row 0 says so instead of claiming no warning.
    EXPECT_EQ(emptyForm.Table->item(0, TWarningsForm::ColStatus)->text(),
              QStringLiteral("Unknown: nothing received yet"));
}

// The banner lists the worst first and names the highest level it hides;
// a cut-off text is marked; the demo says "Demo".
TEST_F(WarningsView, BannerWorstFirstCutOffAndDemo)
{
    Wodl45Situation s = Situation(Utc(7, 12), "STARKWIND-Warnung");
    s.GermanBight = "no warning.";
    s.SouthernBaltic = "W 10.";
    // The Baltic coast block carries a hurricane warning, and Southern Baltic gets W 10, so
    // several levels compete for the banner's lines.
    s.Baltic = {300, "ORKAN-Warnung", "West 11 bis 12, dabei Boeen von 12 Beaufort.", Utc(7, 11)};
    QByteArray text = MakeWodl45(s);
    // The phrase "Boeen von 12 Beaufort" is 21 characters long, so the text ends just after it and
    // the final period and the rest are dropped; the last coast section is left with no proper
    // end.
    text.truncate(text.lastIndexOf("Boeen von 12 Beaufort") + 21); // the last section cut off
    // The banner exists before the bulletin is filed, so it is filled by the board's change rather
    // than at construction.
    banner = std::make_unique<TAlarmBanner>(*board);
    board->Add(StoreLines(text), "WODL45", Arrival::Live, clock.NowUtc());
    const QStringList lines = banner->TextLabel->text().split(QLatin1Char('\n'));
    // Three alarm lines and one "... more" line; the worst, hurricane, come first.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Flensburg bis Fehmarn: Hurricane warning"));
    EXPECT_EQ(lines[2],
              QString::fromUtf8("Boddengewässer Ost und östlich Rügen: Hurricane warning (text cut off)"));
    EXPECT_EQ(lines[3], QStringLiteral("... and 6 more, the highest: Storm warning"));

    warningsForm = std::make_unique<TWarningsForm>(*board);
    warningsForm->ShowAndRaise();
    const int row = RowOf("Boddengewässer Ost und östlich Rügen");
    ASSERT_GE(row, 0);
    // The figures of the cut-off section are shown as "at least" values.
    EXPECT_EQ(Cell(row, TWarningsForm::ColMean), QStringLiteral("at least 12"));
    EXPECT_EQ(Cell(row, TWarningsForm::ColGusts), QStringLiteral("at least 12"));
    EXPECT_EQ(Cell(row, TWarningsForm::ColStatus), QStringLiteral("Hurricane warning (text cut off)"));

    // The demo flag is global; it is switched on only for the two refills and back off before the
    // checks, so it does not leak into later tests.
    WarnWord::SetDemo(true);
    banner->Refill();
    warningsForm->Retranslate();
    WarnWord::SetDemo(false);
    EXPECT_TRUE(banner->TextLabel->text().startsWith(QStringLiteral("Demo - Flensburg")));
    EXPECT_EQ(warningsForm->windowTitle(), QStringLiteral("Demo - Warnings in force"));
}

// A warning bulletin to read that the "... more" line hides is named as one,
// never as a text that could not be read (the demo's start showed that).
TEST_F(WarningsView, AHiddenBulletinToReadIsNamedAsOne)
{
    using warnings::Alarm;
    const QList<Alarm> alarms = {{Alarm::Kind::WarningBulletin,
                                  "WOEN69:EDZW 170042:1",
                                  {},
                                  bulletins::Status::Unknown,
                                  bulletins::Level::Unknown,
                                  "text"},
                                 {Alarm::Kind::WarningBulletin,
                                  "WWXX60:EDZW 170042:1",
                                  {},
                                  bulletins::Status::Unknown,
                                  bulletins::Level::Unknown,
                                  "text"},
                                 {Alarm::Kind::AreaWarning, "HELGOLAND", "HELGOLAND",
                                  bulletins::Status::Warning, bulletins::Level::StrongWind, "SW 6."}};
    // With a limit of one line, one alarm is shown and the other two are counted in the "... more"
    // line, which names the hidden warning bulletin.
    const QStringList lines = WarnWord::AlarmLines(alarms, 1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1],
              QStringLiteral("... and 2 more, the highest: Warning bulletin WWXX60 received: read it"));
}

// A bulletin to read says what kind it is and of when; two of a type read
// apart, and two that would read the same make one line.
TEST_F(WarningsView, ABulletinToReadSaysItsKindAndNeverRepeats)
{
    using warnings::Alarm;
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 20), QTimeZone::utc());
    auto bulletin = [](const char* key, const QDateTime& issued) {
        Alarm alarm{Alarm::Kind::WarningBulletin, key,   {}, bulletins::Status::Unknown,
                    bulletins::Level::Unknown,    "text"};
        alarm.Type = 19;
        alarm.IssuedUtc = issued;
        return alarm;
    };
    // The first two keys differ only in their final suffix and share the issue time, so they would
    // read the same and make one line; the third was issued 12000 s earlier (09:00) and gets its
    // own line; 8 leaves room, so there is no "... more" line.
    const QStringList lines =
        WarnWord::AlarmLines({bulletin("WOEN69:EDZW 161220:1", noon), bulletin("WOEN69:EDZW 161220:2", noon),
                              bulletin("WOEN69:EDZW 160900:3", noon.addSecs(-12000))},
                             8);
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("Warning bulletin WOEN69 (Warnings North Sea (when issued)) of "
                                          "16.12. 12:20 UTC received: read it."),
                           QStringLiteral("Warning bulletin WOEN69 (Warnings North Sea (when issued)) of "
                                          "16.12. 09:00 UTC received: read it.")}));
}

// Colours rise with danger; unknown is far from every level.
TEST(WarningColours, RiseWithDangerAndUnknownStandsApart)
{
    using bulletins::Level;
    using bulletins::Status;
    const QColor unknown = StatusColour(Status::Unknown, Level::Unknown);
    const QList<QColor> rising = {
        StatusColour(Status::Warning, Level::StrongWind), StatusColour(Status::Warning, Level::Gale),
        StatusColour(Status::Warning, Level::Storm), StatusColour(Status::Warning, Level::Hurricane)};
    // Lightness must fall strictly from strong wind to hurricane, and each level's colour must
    // differ from the unknown colour by more than 150 in summed red, green and blue distance.
    for (int i = 0; i < rising.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(rising[i].lightness(), rising[i - 1].lightness()) << i;
        }
        const int distance = std::abs(rising[i].red() - unknown.red()) +
                             std::abs(rising[i].green() - unknown.green()) +
                             std::abs(rising[i].blue() - unknown.blue());
        EXPECT_GT(distance, 150) << i;
    }
}

// A hidden Warnings window does not rebuild its table; shown, it is current.
TEST_F(WarningsView, HiddenWindowWaitsUntilShown)
{
    warningsForm = std::make_unique<TWarningsForm>(*board);
    // The test compares against the count taken right after construction, whatever that count is.
    const int fills = warningsForm->Fills();
    Feed(Situation(Utc(7, 12), "STURM-Warnung"));
    board->Tick();
    // While hidden, neither filing a bulletin nor a board tick rebuilds the table.
    EXPECT_EQ(warningsForm->Fills(), fills);
    warningsForm->ShowAndRaise();
    // Showing the window rebuilds the table once, from the board's current state.
    EXPECT_EQ(warningsForm->Fills(), fills + 1);
    EXPECT_EQ(Cell(RowOf("Helgoland"), TWarningsForm::ColStatus), QStringLiteral("Gale warning"));
    Feed(Situation(Utc(7, 12), "STURM-Warnung"));
    warningsForm->hide();
    // Fed while hidden: no fill is counted, and the hurricane only appears when the window is
    // shown again.
    Feed(Situation(Utc(7, 15), "ORKAN-Warnung"));
    EXPECT_EQ(warningsForm->Fills(), fills + 1 + 1); // the repeat while shown
    warningsForm->show();
    EXPECT_EQ(Cell(RowOf("Helgoland"), TWarningsForm::ColStatus), QStringLiteral("Hurricane warning"));

    // A memory filed in one go: one rebuild at its end, not one a bulletin.
    const int before = warningsForm->Fills();
    // While refills are held, four bulletins (16:00 to 19:00) cause no rebuild; releasing the hold
    // causes exactly one, and the last gale replaces the earlier hurricane.
    warningsForm->HoldRefills(true);
    for (int hour = 16; hour < 20; ++hour)
        Feed(Situation(Utc(7, hour), "STURM-Warnung"));
    EXPECT_EQ(warningsForm->Fills(), before);
    warningsForm->HoldRefills(false);
    EXPECT_EQ(warningsForm->Fills(), before + 1);
    EXPECT_EQ(Cell(RowOf("Helgoland"), TWarningsForm::ColStatus), QStringLiteral("Gale warning"));
}

// At its default size the Warnings window fits a 1280 x 1024 screen in every
// language, with every row in view, no header or button cut and room for
// the text.
TEST_F(WarningsView, FitsTheScreenInEveryLanguage)
{
    Wodl45Situation s = Situation(Utc(7, 12), "STURM-Warnung");
    // A long coast text and a second warned area make the rows and the text column as demanding as
    // they get.
    s.NorthSea.SectionText = "Suedwest 7 bis 8, dabei Boeen von 9 Beaufort, spaeter auf West drehend, "
                             "vereinzelt Schauerboeen, strichweise Gewitter.";
    s.SouthernBaltic = "SW 7 to 8 later.";
    Feed(s);
    for (const char* language :
         {"English.trf", "Deutsch.trf", "Espanol.trf", "Francais.trf", "Nederlands.trf"}) {
        SCOPED_TRACE(language);
        QFile file(RuntimeFile(QString::fromLatin1(language)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The language file is copied into the program folder before it is selected and loaded, so
        // each window below is built in that language.
        program.Write(QString::fromLatin1(language), file.readAll());
        Localize->SetLanguage(QString::fromLatin1(language));
        Localize->LoadLanguage();
        TWarningsForm window(*board);
        window.ShowAndRaise();
        QCoreApplication::processEvents();
        EXPECT_LE(window.frameGeometry().width(), 1280);
        // 60 pixels of the screen height are kept free for a panel and the title bar.
        EXPECT_LE(window.frameGeometry().height(), 1024 - 60); // a panel and the title bar
        QTableWidget* table = window.Table;
        const QRect last = table->visualRect(table->model()->index(table->rowCount() - 1, 0));
        // The last row's bottom edge must lie inside the viewport, so every row is in view without
        // scrolling.
        EXPECT_LE(last.bottom(), table->viewport()->height()) << "the last row is cut";
        EXPECT_GE(table->columnWidth(TWarningsForm::ColText), 300);
        const QHeaderView* header = table->horizontalHeader();
        // Header labels may wrap at spaces, but each single word must fit its column's width, so
        // no word is cut.
        for (int c = 0; c < TWarningsForm::ColCount; ++c) {
            const QString label = table->horizontalHeaderItem(c)->text();
            for (const QString& word : label.split(QRegularExpression(QStringLiteral("\\s+"))))
                EXPECT_LE(header->fontMetrics().horizontalAdvance(word), header->sectionSize(c))
                    << label.toStdString();
        }
        // Each button must be at least as wide as it asks to be, so its translated label is not
        // cut.
        for (const QPushButton* button : {window.AllAreasButton, window.AcknowledgeButton})
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}
