// The History window's composition, its filters and the search as you type.
#include "historyview/HistoryForm.h"
#include "historyview/NotYetUnderstood.h"

#include "history/HistoryTexts.h"
#include "history/SearchQuery.h"
#include "historyview/HistoryResults.h"
#include "historyview/HistorySearch.h"
#include "historyview/HistoryWords.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "store/WetterData.h"

#include "bulletins/Gazetteer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The pause after a keystroke or date change before searching. The single-shot timer restarts with
// each change, so a burst of typing searches once, this long after the last key.
constexpr int kTypingPauseMs = 250;
} // namespace

// The order matters. CreateComponents makes the widgets and model_ that ConnectHandlers connects.
// Each gazetteer place becomes an area choice shown by its English name; its Id and aliases become
// the names the area filter looks for.
THistoryForm::THistoryForm(THistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history)
{
    CreateComponents();
    ConnectHandlers();
    // Every sea area and coast section the bulletins name, with its spellings.
    QList<AreaChoice> areas;
    for (const bulletins::Place& place : bulletins::Gazetteer()) {
        AreaChoice choice;
        choice.Shown = FromAnsi(place.English);
        choice.PlaceId = place.Id;
        choice.Names.append(QString::fromLatin1(place.Id));
        for (const QByteArray& alias : place.Aliases)
            choice.Names.append(QString::fromLatin1(alias));
        areas.append(choice);
    }
    // Set before Retranslate, which rebuilds the area list from areas_ through SetAreaChoices.
    areas_ = areas;
    Retranslate();
    ApplyOffState();
}

THistoryForm::~THistoryForm()
{
    // The model asks the search for pages: it goes first.
    Results->setModel(nullptr);
    // Deleted here rather than left to the QObject parent. The base class deletes its children
    // only after the member search_ is destroyed, which would be too late for the model.
    delete model_;
    model_ = nullptr;
}

void THistoryForm::CreateComponents()
{
    setObjectName(QStringLiteral("HistoryForm"));
    resize(1100, 760);

    OffLabel = new QLabel;
    OffLabel->setTextFormat(Qt::PlainText);
    OffLabel->setWordWrap(true);
    OffLabel->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; padding: 6px; }"));
    OffLabel->hide();

    SearchEdit = new QLineEdit;
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setMinimumWidth(220);
    TypeCombo = new QComboBox;
    TypeCombo->setObjectName(QStringLiteral("TypeCombo"));
    // As wide as a heading and the start of its name: the list opens wider.
    // With the long type names of every language the window must still fit
    // a 1280 pixel screen.
    TypeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TypeCombo->setMinimumContentsLength(24);
    FromCheck = new QCheckBox;
    ToCheck = new QCheckBox;
    // The dates default to the last month up to today in UTC. The edits stay disabled until their
    // check box is ticked.
    const QDate today = TheClock().NowUtc().date();
    FromDate = new QDateEdit(today.addMonths(-1));
    ToDate = new QDateEdit(today);
    for (QDateEdit* edit : {FromDate, ToDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setTimeSpec(Qt::UTC);
        edit->setEnabled(false);
    }
    AreaCombo = new QComboBox;
    AreaCombo->setObjectName(QStringLiteral("AreaCombo"));
    AreaCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    AreaCombo->setMinimumContentsLength(16);
    // SetAreaChoices shows it as soon as its list holds an area.
    AreaCombo->hide(); // until there are sea areas to offer
    WarningsCheck = new QCheckBox;
    WarningsCheck->setObjectName(QStringLiteral("WarningsCheck"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(SearchEdit, 1);
    filters->addWidget(TypeCombo);
    filters->addWidget(FromCheck);
    filters->addWidget(FromDate);
    filters->addWidget(ToCheck);
    filters->addWidget(ToDate);
    filters->addWidget(AreaCombo);
    filters->addWidget(WarningsCheck);

    // search_ may still be empty here. ApplyOffState gives the model a search once the history is
    // on, and gives it a new one whenever the file changes.
    model_ = new THistoryResultsModel(search_.get(), this);
    Results = new QTableView;
    Results->setObjectName(QStringLiteral("Results"));
    Results->setModel(model_);
    Results->setItemDelegateForColumn(THistoryResultsModel::ColText, new TSnippetDelegate(Results));
    Results->setSelectionBehavior(QAbstractItemView::SelectRows);
    Results->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Results->setWordWrap(false);
    Results->setAlternatingRowColors(true);
    Results->verticalHeader()->hide();
    Results->verticalHeader()->setDefaultSectionSize(Results->fontMetrics().height() + 6);
    QHeaderView* header = Results->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // Column widths are counted in digit widths, so they grow with the font.
    const int digit = Results->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    header->resizeSection(THistoryResultsModel::ColIssued, digit * 17);
    header->resizeSection(THistoryResultsModel::ColHeading, digit * 20);
    header->resizeSection(THistoryResultsModel::ColType, digit * 22);
    header->resizeSection(THistoryResultsModel::ColReceived, digit * 17);
    header->resizeSection(THistoryResultsModel::ColCount, digit * 11);

    CopyCombo = new QComboBox;
    CopyCombo->setObjectName(QStringLiteral("CopyCombo"));
    CopyLabel = new QLabel;
    CopyLabel->setTextFormat(Qt::PlainText);
    PrintButton = new QPushButton;
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    SaveButton = new QPushButton;
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    TextView = new QPlainTextEdit;
    TextView->setObjectName(QStringLiteral("TextView"));
    TextView->setReadOnly(true);
    TextView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    TextView->setFont(font);

    auto* textBar = new QHBoxLayout;
    textBar->addWidget(CopyCombo);
    textBar->addWidget(CopyLabel, 1);
    textBar->addWidget(SaveButton);
    textBar->addWidget(PrintButton);
    auto* textPanel = new QWidget;
    auto* textLayout = new QVBoxLayout(textPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addLayout(textBar);
    textLayout->addWidget(TextView, 1);

    // Results above, the chosen copy below; the two share the space evenly, and neither can be
    // collapsed to nothing.
    Splitter = new QSplitter(Qt::Vertical);
    Splitter->addWidget(Results);
    Splitter->addWidget(textPanel);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 1);
    Splitter->setChildrenCollapsible(false);

    TimelinePage = new QWidget;
    TimelinePage->setObjectName(QStringLiteral("TimelinePage"));
    TimelineTable = new QTableWidget(TimelinePage);
    TimelineTable->setObjectName(QStringLiteral("TimelineTable"));
    TimelineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TimelineTable->setSelectionMode(QAbstractItemView::NoSelection);
    auto* timelineLayout = new QVBoxLayout(TimelinePage);
    timelineLayout->setContentsMargins(0, 0, 0, 0);
    timelineLayout->addWidget(TimelineTable);
    // Tab 0 is the bulletins and tab 1 the timeline. The currentChanged handler and ShowAndRaise
    // rely on index 1 being the timeline.
    Tabs = new QTabWidget;
    Tabs->addTab(Splitter, QString());
    Tabs->addTab(TimelinePage, QString());
    AddNotYetUnderstoodTab(Tabs, history_.FilePath());

    StatusLabel = new QLabel;
    StatusLabel->setTextFormat(Qt::PlainText);
    ExportButton = new QToolButton;
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setPopupMode(QToolButton::InstantPopup);
    ExportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Two actions with empty texts. Retranslate names them, and ConnectHandlers relies on their
    // order: the first exports the selection, the second exports all.
    auto* exportMenu = new QMenu(ExportButton);
    exportMenu->addAction(QString());
    exportMenu->addAction(QString());
    ExportButton->setMenu(exportMenu);
    DeleteButton = new QPushButton;
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(StatusLabel, 1);
    bottom->addWidget(ExportButton);
    bottom->addWidget(DeleteButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OffLabel);
    layout->addLayout(filters);
    layout->addWidget(Tabs, 1);
    layout->addLayout(bottom);

    // Every search request goes through this single-shot timer. A restart replaces a pending
    // request, so only the last one runs.
    SearchTimer = new QTimer(this);
    SearchTimer->setSingleShot(true);
    CopyCombo->hide();
    // These stay off until ShowCopy has put a copy in the text view.
    PrintButton->setEnabled(false);
    SaveButton->setEnabled(false);
}

void THistoryForm::ConnectHandlers()
{
    connect(SearchTimer, &QTimer::timeout, this, &THistoryForm::RunSearch);
    // The timeline is read only when its tab is chosen, not with each search.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            LoadTimeline();
    });
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { ScheduleSearch(kTypingPauseMs); });
    connect(SearchEdit, &QLineEdit::returnPressed, this, &THistoryForm::RunSearch);
    // Even a delay of 0 goes through the timer, so several filter changes in one turn of the event
    // loop lead to a single search.
    connect(TypeCombo, &QComboBox::currentIndexChanged, this, [this] { ScheduleSearch(0); });
    connect(AreaCombo, &QComboBox::currentIndexChanged, this, [this] { ScheduleSearch(0); });
    connect(WarningsCheck, &QCheckBox::toggled, this, [this] { ScheduleSearch(0); });
    connect(FromCheck, &QCheckBox::toggled, FromDate, &QWidget::setEnabled);
    connect(ToCheck, &QCheckBox::toggled, ToDate, &QWidget::setEnabled);
    for (QCheckBox* check : {FromCheck, ToCheck})
        connect(check, &QCheckBox::toggled, this, [this] { ScheduleSearch(0); });
    for (QDateEdit* edit : {FromDate, ToDate})
        connect(edit, &QDateEdit::dateChanged, this, [this] { ScheduleSearch(kTypingPauseMs); });
    // Moving the current row asks for that bulletin's copies; they arrive in OnCopies.
    connect(Results->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &THistoryForm::ShowSelected);
    connect(CopyCombo, &QComboBox::activated, this, &THistoryForm::ShowCopy);
    connect(PrintButton, &QPushButton::clicked, this, &THistoryForm::PrintClick);
    connect(SaveButton, &QPushButton::clicked, this, &THistoryForm::SaveClick);
    // The order of the actions made in CreateComponents: selection first, then all.
    const QList<QAction*> exports = ExportButton->menu()->actions();
    connect(exports[0], &QAction::triggered, this, [this] { ExportClick(true); });
    connect(exports[1], &QAction::triggered, this, [this] { ExportClick(false); });
    connect(DeleteButton, &QPushButton::clicked, this, &THistoryForm::DeleteOlderClick);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        SearchEdit->setFocus();
        SearchEdit->selectAll();
    });
    connect(&history_, &THistory::DeleteProgress, this, [this] {
        const auto [done, total] = history_.DeleteProgressNow();
        // A progress signal with a total of 0 leaves the status as it is.
        if (total > 0)
            ShowStatus(Word::Deleting(done, total));
    });
    // New bulletins while the window is open: look again, after a pause, so a
    // read-out of thousands searches once.
    connect(&history_, &THistory::Changed, this, [this] {
        // Runs first, because a change can also mean the history came on or now uses another file.
        // The search is repeated only once one has run and the window is shown. Each new change
        // restarts the second's pause.
        ApplyOffState();
        if (isVisible() && searched_ && history_.IsOn())
            ScheduleSearch(1000);
    });
}

// Hooks the window to the search made last. ApplyOffState calls this for each new search, since
// the callbacks belong to the search object.
void THistoryForm::ConnectSearch()
{
    search_->OnPage = [this](int generation, const QList<HistoryRow>& rows, bool more) {
        const bool first = model_->rowCount() == 0;
        model_->Append(generation, rows, more);
        // On the first page of a new search, the row shown before is selected again if it is still
        // among the results.
        if (first && wantedId_ >= 0) {
            const int row = model_->RowOfId(wantedId_);
            if (row >= 0)
                Results->selectRow(row);
        }
        // A search that finds nothing says so at once, without waiting for the count.
        if (first && model_->rowCount() == 0)
            ShowStatus(FoundText(0));
    };
    // The count's generation is not checked; the status simply shows the last count to arrive.
    search_->OnCount = [this](int, qint64 count) { ShowStatus(FoundText(count)); };
    search_->OnCopies = [this](qint64 id, const QList<HistoryCopy>& copies) {
        // The user may have moved to another row while the copies loaded, so an answer for any
        // other id is dropped.
        if (id != wantedId_)
            return;
        // Remembering the id lets ShowSelected skip loading again for the same row.
        shownId_ = id;
        copies_ = copies;
        // Filling the list raises no signals; ShowCopy(0) below then picks the first copy itself.
        const QSignalBlocker block(CopyCombo);
        CopyCombo->clear();
        for (int i = 0; i < copies_.size(); ++i)
            CopyCombo->addItem(Word::CopyOf(i + 1, int(copies_.size()), copies_[i].Garbled));
        CopyCombo->setVisible(copies_.size() > 1); // a choice only where there is one
        ShowCopy(0);
    };
    search_->OnTimeline = [this](const WarningTimeline& timeline) { ShowTimeline(timeline); };
    // A read error is shown in the status and reported to the history, and ApplyOffState then
    // shows the history's state.
    search_->OnError = [this](const QSqlError& error) {
        ShowStatus(Word::ReadError(HistoryText::Reason(error)));
        history_.ReportReadError(error);
        ApplyOffState();
    };
}

// Rebuilds every text in the current language. The combo boxes are refilled under a signal
// blocker, so a language change keeps the choices without starting a search.
void THistoryForm::Retranslate()
{
    setWindowTitle(Word::Caption());
    SearchEdit->setPlaceholderText(Word::SearchHint());
    SearchEdit->setToolTip(Word::SearchHint());
    {
        const QSignalBlocker block(TypeCombo);
        // -1 when the box is still empty, as on the first call from the constructor; it becomes 0,
        // "all types".
        const int current = std::max(TypeCombo->currentIndex(), 0);
        TypeCombo->clear();
        TypeCombo->addItem(Word::AllTypes());
        // Entry 0 is "all types", so the entry at index i is type i. CurrentFilter reads the index
        // as the type number.
        for (int type = 1; type <= kTypeCount; ++type)
            TypeCombo->addItem(QString::fromLatin1(TypeHeadings[type]) + QStringLiteral("  ") +
                               Word::TypeName(type));
        TypeCombo->setCurrentIndex(current);
    }
    SetAreaChoices(areas_);
    FromCheck->setText(Word::From());
    ToCheck->setText(Word::To());
    WarningsCheck->setText(Word::WarningsOnly());
    Tabs->setTabText(0, Word::Bulletins());
    Tabs->setTabText(1, Word::Timeline());
    // The stored timeline is drawn again with the new words; nothing is read again.
    ShowTimeline(timeline_);
    PrintButton->setText(Word::Print());
    SaveButton->setText(Word::Save());
    ExportButton->setText(Word::Export());
    ExportButton->menu()->actions()[0]->setText(Word::ExportSelection());
    ExportButton->menu()->actions()[1]->setText(Word::ExportAll());
    DeleteButton->setText(Word::DeleteOlder());
    model_->Retranslate();
    // Only the labels change: the copies already loaded keep their order and the one chosen stays
    // shown.
    if (!copies_.isEmpty()) {
        for (int i = 0; i < copies_.size(); ++i)
            CopyCombo->setItemText(i, Word::CopyOf(i + 1, int(copies_.size()), copies_[i].Garbled));
        ShowCopy(CopyCombo->currentIndex());
    }
    ApplyOffState();
}

namespace {
constexpr int kTimelineBulletins = 60; // about ten days of WODL45

// The background of a timeline cell: light green for no warning, yellow for a strong-wind warning,
// salmon for any other warning, grey for Unknown and any value not listed.
QColor TimelineColour(const WarningTimeline::Cell& cell)
{
    switch (cell.State) {
    case bulletins::Status::None:
        return QColor(0xd8, 0xf0, 0xd8);
    case bulletins::Status::Warning:
        return cell.Strength == bulletins::Level::StrongWind ? QColor(0xff, 0xe0, 0x80)
                                                             : QColor(0xff, 0xa0, 0x90);
    case bulletins::Status::Unknown:
        break;
    }
    return QColor(0xd0, 0xd0, 0xd0);
}
} // namespace

// Does nothing while there is no search or the history is off. The result arrives in OnTimeline.
void THistoryForm::LoadTimeline()
{
    if (search_ && history_.IsOn())
        search_->LoadTimeline(kTimelineBulletins);
}

// Rows are the places and columns the bulletins. clear() also drops the header items, so each call
// draws the table anew.
void THistoryForm::ShowTimeline(const WarningTimeline& timeline)
{
    timeline_ = timeline;
    TimelineTable->clear();
    TimelineTable->setRowCount(int(timeline.Places.size()));
    TimelineTable->setColumnCount(int(timeline.Columns.size()));
    QStringList places;
    for (const bulletins::Place* place : timeline.Places)
        places.append(Word::PlaceName(place->Id, FromAnsi(place->English)));
    TimelineTable->setVerticalHeaderLabels(places);
    for (int c = 0; c < timeline.Columns.size(); ++c) {
        const WarningTimeline::Column& column = timeline.Columns[c];
        // Shown as "dd.MM. HH:mm"; the bulletin's heading is in the tooltip.
        auto* head = new QTableWidgetItem(column.IssuedUtc.toString(QStringLiteral("dd.MM. HH:mm")));
        head->setToolTip(column.Heading);
        TimelineTable->setHorizontalHeaderItem(c, head);
        for (int r = 0; r < column.Cells.size(); ++r) {
            const WarningTimeline::Cell& cell = column.Cells[r];
            // The level is always written; the colour only helps the eye.
            auto* item = new QTableWidgetItem(Word::TimelineState(int(cell.State), int(cell.Strength)));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(TimelineColour(cell));
            item->setForeground(QColor(Qt::black));
            TimelineTable->setItem(r, c, item);
        }
    }
    TimelineTable->resizeColumnsToContents();
    if (TimelineTable->columnCount() > 0) // the newest in view
        TimelineTable->scrollToItem(TimelineTable->item(0, TimelineTable->columnCount() - 1));
}

// Keeps the chosen entry by its index, clamped to the new list. With entry 5 chosen and a new list
// of three areas, the last area, entry 3, is chosen.
void THistoryForm::SetAreaChoices(const QList<AreaChoice>& areas)
{
    areas_ = areas;
    const QSignalBlocker block(AreaCombo);
    const int current = std::max(AreaCombo->currentIndex(), 0);
    AreaCombo->clear();
    AreaCombo->addItem(Word::AllAreas());
    for (const AreaChoice& area : areas_)
        AreaCombo->addItem(area.PlaceId.isEmpty() ? area.Shown : Word::PlaceName(area.PlaceId, area.Shown));
    AreaCombo->setCurrentIndex(std::min(current, AreaCombo->count() - 1));
    AreaCombo->setVisible(!areas_.isEmpty());
}

// Makes or replaces the search whenever the history is on and there is no search yet, or the file
// generation has changed. It then enables the filters only while a search can run.
void THistoryForm::ApplyOffState()
{
    // The history may come on after the window was made (its file checked
    // in the background).
    if (history_.IsOn() && (!search_ || searchGeneration_ != history_.FileGeneration())) {
        // The model lets go of the old search before that search is destroyed, so it never holds a
        // dangling pointer.
        model_->SetSearch(nullptr);
        model_->Reset(0);
        search_.reset();
        searchGeneration_ = history_.FileGeneration();
        search_ = std::make_unique<THistorySearch>(history_.FilePath());
        model_->SetSearch(search_.get());
        ConnectSearch();
        if (isVisible())
            ScheduleSearch(0);
    }
    const bool on = history_.IsOn() && search_;
    // Said here, never in a box: nothing waits for a click.
    QString state = history_.State() == HistoryState::Starting ? HistoryText::Checking()
                    : on                                       ? history_.Notice()
                                                               : history_.OffReason();
    OffLabel->setText(state);
    OffLabel->setVisible(!state.isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{SearchEdit, TypeCombo, FromCheck, ToCheck, AreaCombo,
                                                      WarningsCheck, Results, ExportButton, DeleteButton})
        w->setEnabled(on);
    // Delete also stays off while a deletion is running; the Changed handler calls this again.
    DeleteButton->setEnabled(on && !history_.Deleting());
    // The date edits follow their check boxes, but only while the history is on.
    FromDate->setEnabled(on && FromCheck->isChecked());
    ToDate->setEnabled(on && ToCheck->isChecked());
}

void THistoryForm::ShowAndRaise()
{
    // Texts are rebuilt first, so a language chosen while the window was hidden is shown. Each
    // time the window is shown the search runs again.
    Retranslate();
    show();
    raise();
    activateWindow();
    SearchEdit->setFocus();
    RunSearch();
    if (Tabs->currentIndex() == 1)
        LoadTimeline();
}

void THistoryForm::ScheduleSearch(int ms)
{
    SearchTimer->start(ms);
}

// The current text of the search box is parsed again here, so a query without a word reads "no
// word" rather than "0 found". A count above kCountCap is shown as "more than" the cap.
QString THistoryForm::FoundText(qint64 count) const
{
    // What was typed holds nothing to look for: said, not "0 found".
    const SearchQuery query = ParseSearchQuery(SearchEdit->text());
    if (query.NoWord)
        return Word::NoWord();
    QString text = count > THistorySearch::kCountCap ? Word::FoundMoreThan(THistorySearch::kCountCap)
                                                     : Word::Found(count);
    if (query.LeftOut > 0)
        text += QStringLiteral(" \u2013 ") + Word::WordsLeftOut(query.LeftOut, kMaxQueryTokens);
    return text;
}

void THistoryForm::ShowStatus(const QString& text)
{
    StatusLabel->setText(text);
}

// Builds the filter from the controls: a type index above 0 is that type. The to-date D gives an
// end of D + 1 at 00:00 UTC, which is excluded, so D itself is counted in full.
HistoryFilter THistoryForm::CurrentFilter() const
{
    HistoryFilter filter;
    filter.Text = SearchEdit->text();
    if (TypeCombo->currentIndex() > 0)
        filter.Types = {TypeCombo->currentIndex()};
    // Dates are whole UTC days, the "to" day included.
    if (FromCheck->isChecked())
        filter.FromUtc = QDateTime(FromDate->date(), QTime(0, 0), Qt::UTC);
    if (ToCheck->isChecked())
        filter.ToUtc = QDateTime(ToDate->date().addDays(1), QTime(0, 0), Qt::UTC);
    // Entry 0 is "all areas", so it gives -1 and sets no area names.
    const int area = AreaCombo->currentIndex() - 1;
    if (area >= 0 && area < areas_.size())
        filter.AreaNames = areas_[area].Names;
    filter.WarningsOnly = WarningsCheck->isChecked();
    return filter;
}

void THistoryForm::RunSearch()
{
    // Stopped so that a pending timer does not search a second time.
    SearchTimer->stop();
    if (!search_ || !history_.IsOn())
        return;
    history_.Flush(); // what has just come is found too
    searched_ = true;
    // The id of the current row is remembered so that the first page of the new search can select
    // it again.
    const QModelIndex current = Results->currentIndex();
    if (const HistoryRow* row = model_->Row(current.row()))
        wantedId_ = row->Entry.Id;
    ShowStatus(Word::Searching());
    // The search returns a generation, and the model is reset to it before any page arrives.
    model_->Reset(search_->Search(CurrentFilter()));
}

void THistoryForm::ShowSelected()
{
    const HistoryRow* row = model_->Row(Results->currentIndex().row());
    if (!row || !search_)
        return;
    wantedId_ = row->Entry.Id;
    // Copies are asked for only when the row differs from the bulletin shown.
    if (wantedId_ != shownId_)
        search_->LoadCopies(wantedId_);
}

void THistoryForm::ShowCopy(int index)
{
    // An index outside the loaded copies, such as -1 from an empty list, changes nothing.
    if (index < 0 || index >= copies_.size())
        return;
    if (CopyCombo->currentIndex() != index)
        CopyCombo->setCurrentIndex(index);
    const HistoryCopy& copy = copies_[index];
    CopyLabel->setText(
        Word::CopyFrom(Word::SourceName(int(copy.Source)),
                       copy.FirstReceivedUtc.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))));
    // Lines as the main window's text view shows them: the bytes decoded,
    // line ends of every kind taken alike.
    QByteArray text = copy.Raw;
    // "\r\r\n" is replaced first. Otherwise the "\r\n" step would leave "\r" + "\n" behind, which
    // would give two line ends. "A\r\r\nB" becomes "A\nB".
    text.replace("\r\r\n", "\n").replace("\r\n", "\n").replace('\r', '\n');
    // One trailing line end is dropped so the view ends without an empty line.
    if (text.endsWith('\n'))
        text.chop(1);
    TextView->setPlainText(FromAnsi(text));
    PrintButton->setEnabled(true);
    SaveButton->setEnabled(true);
}

// The rows are sorted, so the ids come in table order, not in the order they were clicked. A row
// the model cannot hand out is skipped.
QList<qint64> THistoryForm::SelectedIds() const
{
    QList<qint64> ids;
    QList<int> rows;
    for (const QModelIndex& index : Results->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        if (const HistoryRow* r = model_->Row(row))
            ids.append(r->Entry.Id);
    }
    return ids;
}
