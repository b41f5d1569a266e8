/*
 * Shows the warning board as a window. Above the table are the snapshot's source, time, age and
 * next issue, and a coloured freshness line; below it are the recent warning bulletins and the
 * reception health per type. Board changes arrive in BoardChanged, which refills at once when the
 * window is visible and not held; otherwise it sets outdated_, so that showEvent or
 * HoldRefills(false) refills later. Refill rebuilds every widget from the board with filling_
 * raised, so the table and spin box handlers ignore the changes it makes itself. Ticks in the mine
 * column go back to the board as a whole set of area ids.
 */
#include "warningsview/WarningsForm.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "warningsview/WarningsWords.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace warnings;

namespace {
// Cells are enabled and selectable but, lacking ItemIsEditable, cannot be edited in place.
QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TWarningsForm::TWarningsForm(WarningBoard& board, QWidget* parent)
    : QWidget(parent, Qt::Window), board_(board)
{
    // The widgets must exist before the board's signal is connected and before Retranslate, which
    // sets their texts and calls Refill.
    CreateComponents();
    connect(&board_, &WarningBoard::Changed, this, &TWarningsForm::BoardChanged);
    Retranslate();
}

void TWarningsForm::CreateComponents()
{
    setObjectName(QStringLiteral("WarningsForm"));
    // Fits a 1280 x 1024 screen with the desktop's panel and the title bar.
    resize(1240, 900);

    HeaderLabel = new QLabel;
    HeaderLabel->setTextFormat(Qt::PlainText);
    HeaderLabel->setWordWrap(true);
    QFont bold = HeaderLabel->font();
    bold.setBold(true);
    HeaderLabel->setFont(bold);
    FreshnessLabel = new QLabel;
    FreshnessLabel->setTextFormat(Qt::PlainText);
    FreshnessLabel->setAutoFillBackground(true);
    FreshnessLabel->setMargin(3);

    HintLabel = new QLabel;
    HintLabel->setTextFormat(Qt::PlainText);
    HintLabel->setWordWrap(true); // a long hint never pushes the buttons out
    AllAreasButton = new QPushButton;
    AcknowledgeButton = new QPushButton;
    auto* tools = new QHBoxLayout;
    tools->addWidget(HintLabel, 1);
    tools->addWidget(AllAreasButton);
    tools->addWidget(AcknowledgeButton);

    Table = new QTableWidget(0, ColCount);
    Table->setObjectName(QStringLiteral("WarningsTable"));
    Table->verticalHeader()->hide();
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setWordWrap(true);
    // Headers wrap, and the columns beside the text are sized to their
    // contents up to a limit (Refill), so no language squeezes the text.
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The text column takes whatever width the other columns leave.
    Table->horizontalHeader()->setSectionResizeMode(ColText, QHeaderView::Stretch);
    // Refill switches this to Interactive while it fills and back afterwards.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    OtherLabel = new QLabel;
    OtherText = new QPlainTextEdit;
    OtherText->setReadOnly(true);
    OtherText->setLineWrapMode(QPlainTextEdit::NoWrap);
    HealthLabel = new QLabel;
    HealthText = new QPlainTextEdit;
    HealthText->setReadOnly(true);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    OtherText->setFont(fixed);
    HealthText->setFont(fixed);

    auto* below = new QWidget;
    auto* belowLayout = new QHBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    auto* otherBox = new QVBoxLayout;
    otherBox->addWidget(OtherLabel);
    otherBox->addWidget(OtherText);
    auto* healthBox = new QVBoxLayout;
    healthBox->addWidget(HealthLabel);
    healthBox->addWidget(HealthText);
    RepeatLabel = new QLabel;
    RepeatSpin = new QSpinBox;
    RepeatSpin->setRange(1, 240);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(RepeatLabel, 1);
    repeat->addWidget(RepeatSpin);
    healthBox->addLayout(repeat);
    belowLayout->addLayout(otherBox, 3);
    belowLayout->addLayout(healthBox, 2);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(Table);
    splitter->addWidget(below);
    // The table gets four parts of any extra height for every one part the lower pane gets; 620
    // and 180 are the starting heights.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({620, 180});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HeaderLabel);
    layout->addWidget(FreshnessLabel);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);

    // itemChanged also fires for every setItem and setCheckState in Refill. filling_ skips those,
    // and only a change in the mine column counts.
    connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == ColMine)
            MineTicked();
    });
    connect(AllAreasButton, &QPushButton::clicked, &board_, &WarningBoard::ForgetMyAreas);
    connect(AcknowledgeButton, &QPushButton::clicked, &board_, &WarningBoard::AcknowledgeAll);
    // Refill's setValue also emits valueChanged. filling_ and the equality test keep the board
    // from being written with the value it just gave.
    connect(RepeatSpin, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (!filling_ && minutes != board_.RepeatMinutes())
            board_.SetRepeatMinutes(minutes);
    });
}

void TWarningsForm::BoardChanged()
{
    // While hidden or held, nothing is built; outdated_ records that the next show or release must
    // refill.
    if (isVisible() && !held_)
        Refill();
    else
        outdated_ = true;
}

void TWarningsForm::HoldRefills(bool hold)
{
    held_ = hold;
    // Releasing a hold refills only if a change came in meanwhile and the window is shown; a
    // hidden window waits for showEvent.
    if (!held_ && outdated_ && isVisible())
        Refill();
}

void TWarningsForm::showEvent(QShowEvent* event)
{
    // Refilling before the base handler runs means the table is current when the window appears.
    if (outdated_)
        Refill();
    QWidget::showEvent(event);
}

void TWarningsForm::ShowAndRaise()
{
    // Refills even when nothing changed, so the window opens with its ages worked out against the
    // present moment.
    Refill();
    show();
    raise();
    activateWindow();
}

void TWarningsForm::Retranslate()
{
    using WarnWord::T;
    setWindowTitle(WarnWord::Titled(T("Warnings.Caption")));
    // The translated headers are kept as given, because FitColumns needs the unwrapped words again
    // at every refill.
    headerLabels_ = {T("Warnings.ColMine"),     T("Warnings.ColArea"),       T("Warnings.ColStatus"),
                     T("Warnings.ColChange"),   T("Warnings.ColMean"),       T("Warnings.ColGusts"),
                     T("Warnings.ColSinceUtc"), T("Warnings.ColSinceLocal"), T("Warnings.ColSource"),
                     T("Warnings.ColText")};
    Table->setHorizontalHeaderLabels(headerLabels_);
    HintLabel->setText(T("Warnings.MyAreasHint"));
    AllAreasButton->setText(T("Warnings.AllAreas"));
    AcknowledgeButton->setText(T("Warnings.AcknowledgeAll"));
    OtherLabel->setText(T("Warnings.OtherBulletins"));
    HealthLabel->setText(T("Warnings.Health"));
    RepeatLabel->setText(T("Warnings.RepeatLabel"));
    // Refill is needed because statuses, ages and header wrapping all depend on the translated
    // texts.
    Refill();
}

void TWarningsForm::Refill()
{
    using WarnWord::T;
    // filling_ stays raised until the very end, so that signals from the widget updates below are
    // ignored.
    filling_ = true;
    outdated_ = false;
    ++fills_;
    const QDateTime now = TheClock().NowUtc();
    if (board_.HasSnapshot()) {
        // A snapshot without a heading is labelled WODL45.
        const QString source = board_.SnapshotHeading().isEmpty() ? QStringLiteral("WODL45")
                                                                  : FromAnsi(board_.SnapshotHeading());
        HeaderLabel->setText(T("Warnings.Header")
                                 .arg(source, WarnWord::UtcTime(board_.SnapshotUtc()),
                                      WarnWord::Age(board_.SnapshotUtc(), now),
                                      WarnWord::UtcTime(board_.NextExpectedUtc())));
    } else {
        HeaderLabel->setText(T("Warnings.NoBulletin"));
    }
    const Freshness fresh = board_.State();
    const bool stale = fresh == Freshness::Unknown;
    FreshnessLabel->setText(board_.HasSnapshot() ? WarnWord::FreshnessWord(fresh)
                                                 : T("Warnings.FreshNoBulletin"));
    QPalette palette = FreshnessLabel->palette();
    // Current uses the same green as a row with no warning, and Overdue uses the strong-wind
    // yellow. Anything else gets the unknown blue-grey.
    palette.setColor(QPalette::Window,
                     fresh == Freshness::Current ? QColor(0xd4, 0xee, 0xd4)
                     : fresh == Freshness::Overdue
                         ? QColor(0xff, 0xf0, 0x8c)
                         : StatusColour(bulletins::Status::Unknown, bulletins::Level::Unknown));
    palette.setColor(QPalette::WindowText, Qt::black);
    FreshnessLabel->setPalette(palette);

    // Rows fit their contents once, after the filling, rather than again at
    // every cell set (that made a refill cost tens of milliseconds).
    QHeaderView* const rowHeights = Table->verticalHeader();
    rowHeights->setSectionResizeMode(QHeaderView::Interactive);
    const QList<AreaRow>& rows = board_.Rows();
    Table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const AreaRow& row = rows[r];
        auto* mine = Cell(QString());
        // The mine cell is checkable but not selectable. It carries the area id in UserRole for
        // MineTicked to read back.
        mine->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        mine->setCheckState(board_.IsMine(row.Id) ? Qt::Checked : Qt::Unchecked);
        mine->setData(Qt::UserRole, row.Id);
        Table->setItem(r, ColMine, mine);
        QString area = WarnWord::AreaName(row.Id);
        if (row.Doubt)
            area += QLatin1Char(' ') + T("Warnings.Doubt");
        Table->setItem(r, ColArea, Cell(area));
        // A state not known now shows as unknown, with what was last known.
        const bool unknown = WarnWord::ShownUnknown(row, stale);
        const bulletins::Status shownState = unknown ? bulletins::Status::Unknown : row.State;
        auto* status = Cell(WarnWord::RowStatus(row, stale, now));
        // Colours follow the shown state, so a stale row gets the unknown colour even while its
        // text names the last known level.
        status->setBackground(StatusColour(shownState, row.Strength));
        status->setForeground(StatusTextColour(shownState, row.Strength));
        // Every state except None is bold, unknown included.
        if (shownState != bulletins::Status::None) {
            QFont font = Table->font();
            font.setBold(true);
            status->setFont(font);
        }
        Table->setItem(r, ColStatus, status);
        Table->setItem(r, ColChange,
                       Cell(board_.HasSnapshot() ? WarnWord::ChangeWord(row.Delta) : QString()));
        Table->setItem(r, ColMean, Cell(WarnWord::Figure(row.Mean, row.CutOff)));
        Table->setItem(r, ColGusts, Cell(WarnWord::Figure(row.Gust, row.CutOff)));
        Table->setItem(r, ColSinceUtc, Cell(WarnWord::ShortUtcTime(row.SinceUtc)));
        Table->setItem(r, ColSinceLocal, Cell(WarnWord::LocalTime(row.SinceUtc)));
        Table->setItem(r, ColSource, Cell(FromAnsi(row.Source)));
        Table->setItem(r, ColText, Cell(FromAnsi(row.Text)));
    }

    QString other;
    // Each recent bulletin is headed by its reception time in UTC and followed by a blank line.
    for (const WarningBulletin& b : board_.RecentWarningBulletins())
        other += WarnWord::UtcTime(b.ReceivedUtc) + QStringLiteral(" UTC\n") + FromAnsi(b.Text) +
                 QStringLiteral("\n\n");
    OtherText->setPlainText(other.isEmpty() ? T("Warnings.NoOtherBulletins") : other);

    QString health;
    // One line per report entry. A type never received gets the short form; otherwise the line
    // gives its last time, its age, and the missed and late counts.
    for (const TypeHealth& h : board_.Health().Report(now)) {
        const QString name = FromAnsi(h.Heading);
        if (!h.LastUtc.isValid()) {
            health += T("Warnings.HealthNever").arg(name);
        } else {
            health += T("Warnings.HealthLine")
                          .arg(name, WarnWord::UtcTime(h.LastUtc), WarnWord::Age(h.LastUtc, now))
                          .arg(h.Missed)
                          .arg(h.Late);
        }
        // A type with no slots gets a note appended to its line.
        if (h.Slots.isEmpty())
            health += QStringLiteral(" (") + T("Warnings.HealthNoTimes") + QLatin1Char(')');
        health += QLatin1Char('\n');
    }
    HealthText->setPlainText(health);
    // Columns are fitted before rows return to ResizeToContents, since row heights depend on how
    // the cells wrap at the final widths.
    FitColumns();
    rowHeights->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This is set while filling_ is raised, so the spin box handler does not send it back.
    RepeatSpin->setValue(board_.RepeatMinutes());
    // Acknowledge is usable only while alarms stand, and All areas only once areas have been
    // picked.
    AcknowledgeButton->setEnabled(!board_.ActiveAlarms().isEmpty());
    AllAreasButton->setEnabled(board_.AreasPicked());
    filling_ = false;
}

void TWarningsForm::FitColumns()
{
    // Widest a column beside the text may grow; its cells wrap beyond, and
    // its header wraps at blanks (its longest word always fits).
    static constexpr int kWidest[ColText] = {40, 150, 180, 90, 70, 70, 90, 90, 110};
    QHeaderView* header = Table->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    constexpr int kPadding = 16;
    // kWidest has one entry for each column before ColText and is read only for those columns,
    // since ColText is the last one.
    for (int c = 0; c < ColCount && c < headerLabels_.size(); ++c) {
        const QStringList words = headerLabels_[c].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int width = 0;
        if (c != ColText) {
            int word = 0;
            for (const QString& w : words)
                word = std::max(word, metrics.horizontalAdvance(w) + kPadding);
            // 24 pixels, the room of a check box, is the floor, so even an empty column keeps that
            // width.
            int cells = 24; // a check box
            for (int r = 0; r < Table->rowCount(); ++r) {
                const QTableWidgetItem* item = Table->item(r, c);
                if (!item)
                    continue;
                // Bold status cells are measured in their own font, and other cells in the table's
                // font.
                const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : Table->font();
                cells = std::max(cells, QFontMetrics(font).horizontalAdvance(item->text()) + kPadding);
            }
            // The cell width is capped, but the header's longest word is not. If cells need 200,
            // Area gets 150; a header word needing 170 widens it to 170.
            width = std::max(std::min(cells, kWidest[c]), word);
            header->resizeSection(c, width);
        } else {
            width = header->sectionSize(c);
        }
        QString wrapped;
        QString line;
        // Greedy wrap: words join the line while it fits the width with padding. A single word
        // wider than that still stays on a line of its own.
        for (const QString& w : words) {
            const QString longer = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) + kPadding > width) {
                wrapped += line + QLatin1Char('\n');
                line = w;
            } else {
                line = longer;
            }
        }
        wrapped += line;
        // Only a changed text is set, so an unchanged header is left alone at each refill.
        if (QTableWidgetItem* item = Table->horizontalHeaderItem(c); item && item->text() != wrapped)
            item->setText(wrapped);
    }
    // Row heights are fitted once, after every column width is final.
    Table->resizeRowsToContents();
}

void TWarningsForm::MineTicked()
{
    // The whole set is rebuilt from every checked row at each tick, so the board always receives
    // the complete choice rather than a single change.
    QSet<QByteArray> mine;
    for (int r = 0; r < Table->rowCount(); ++r) {
        const QTableWidgetItem* item = Table->item(r, ColMine);
        if (item && item->checkState() == Qt::Checked)
            mine.insert(item->data(Qt::UserRole).toByteArray());
    }
    board_.SetMyAreas(mine);
}
