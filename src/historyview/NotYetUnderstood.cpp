/*
 * Builds the "Not yet understood" tab. Reload opens the history file with a reader of its own and
 * walks the area forecasts. It reads each one with the forecast grammar, collects the clauses left
 * unread, and sorts them by how often they occurred. Fill turns that list into tree rows. Each
 * time the page is shown it retranslates and reloads, so the list is fresh. An event filter on the
 * tab widget keeps the tab's title in the current language.
 */
#include "historyview/NotYetUnderstood.h"

#include "bulletins/AreaForecast.h"
#include "history/HistoryReader.h"
#include "translation/Localize.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The newest forecasts read: enough to see what the grammar lacks lately,
// few enough to open at once.
constexpr int kForecastsRead = 1000;

// The clause's field is named with the briefing's own wind, weather and sea words; a kind not
// listed gives an empty cell.
QString FieldLabel(bulletins::FieldKind kind)
{
    switch (kind) {
    case bulletins::FieldKind::Wind:
        return Translate(QStringLiteral("Briefing.Wind"));
    case bulletins::FieldKind::Weather:
        return Translate(QStringLiteral("Briefing.Weather"));
    case bulletins::FieldKind::Sea:
        return Translate(QStringLiteral("Briefing.Sea"));
    }
    return {};
}
} // namespace

TNotYetUnderstood::TNotYetUnderstood(QString historyPath, QWidget* parent)
    : QWidget(parent), historyPath_(std::move(historyPath))
{
    setObjectName(QStringLiteral("NotYetUnderstoodPage"));
    HintLabel = new QLabel(this);
    HintLabel->setWordWrap(true);
    ClauseList = new QTreeWidget(this);
    ClauseList->setObjectName(QStringLiteral("NotYetUnderstoodList"));
    ClauseList->setRootIsDecorated(false);
    ClauseList->setColumnCount(4);
    ClauseList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HintLabel);
    layout->addWidget(ClauseList, 1);
    // Retranslate also calls Fill, so the page shows its placeholder row before the first Reload.
    Retranslate();
}

void TNotYetUnderstood::Retranslate()
{
    HintLabel->setText(Translate(QStringLiteral("NotYet.Hint")));
    ClauseList->setHeaderLabels({Translate(QStringLiteral("NotYet.Clause")),
                                 Translate(QStringLiteral("Briefing.Wind")) + QLatin1Char('/') +
                                     Translate(QStringLiteral("Briefing.Sea")),
                                 Translate(QStringLiteral("NotYet.Count")),
                                 Translate(QStringLiteral("NotYet.Seen"))});
    Fill();
}

bool TNotYetUnderstood::Reload()
{
    // Cleared first so that a reload that cannot open the file shows the placeholder row rather
    // than an older result.
    clauses_.clear();
    if (historyPath_.isEmpty() || !QFileInfo::exists(historyPath_)) {
        Fill();
        return false;
    }
    THistoryReader reader;
    if (!reader.Open(historyPath_)) {
        Fill();
        return false;
    }
    HistoryFilter filter;
    filter.Types = {4, 5}; // FQEN50, FQEN51
    int read = 0;
    const bool ok = reader.ForEach(filter, [&](const HistoryEntry& entry) {
        const bulletins::AreaForecast forecast =
            bulletins::ReadAreaForecast(bulletins::SplitBulletin(entry.Text, entry.LastReceivedUtc));
        bulletins::CollectUnread(forecast, clauses_);
        // Returning false stops the walk: the 1000th entry makes ++read equal kForecastsRead and
        // ends it, so at most that many forecasts are read.
        return ++read < kForecastsRead;
    });
    // A stable sort, so clauses with equal counts keep the order CollectUnread gave them.
    std::stable_sort(clauses_.begin(), clauses_.end(),
                     [](const auto& a, const auto& b) { return a.Count > b.Count; });
    // The rows are filled whatever ForEach returned, so the clauses gathered before a false result
    // still show; ok only decides Reload's answer.
    Fill();
    return ok;
}

void TNotYetUnderstood::Fill()
{
    ClauseList->clear();
    for (const bulletins::UnreadClause& c : std::as_const(clauses_)) {
        auto* item = new QTreeWidgetItem(ClauseList);
        item->setText(0, QString::fromLatin1(c.De));
        item->setText(1, FieldLabel(c.Kind));
        item->setText(2, QString::number(c.Count));
        item->setText(3, c.LastUtc.toUTC().toString(QStringLiteral("dd.MM.yyyy HH:mm")) +
                             QStringLiteral(" UTC, ") + QString::fromLatin1(c.Where));
    }
    // One placeholder row stands for an empty list, so the page never looks blank.
    if (clauses_.isEmpty()) {
        auto* item = new QTreeWidgetItem(ClauseList);
        item->setText(0, Translate(QStringLiteral("NotYet.None")));
    }
}

void TNotYetUnderstood::showEvent(QShowEvent* event)
{
    // The base handler runs first, then the texts and the data, so a language changed while the
    // page was hidden shows as soon as it appears.
    QWidget::showEvent(event);
    Retranslate();
    Reload();
}

bool TNotYetUnderstood::eventFilter(QObject* watched, QEvent* event)
{
    // Only Show events of a QTabWidget count. indexOf finds this page's tab wherever it sits, and
    // the event is always passed on.
    if (event->type() == QEvent::Show)
        if (auto* tabs = qobject_cast<QTabWidget*>(watched))
            tabs->setTabText(tabs->indexOf(this), Translate(QStringLiteral("NotYet.Title")));
    return QWidget::eventFilter(watched, event);
}

TNotYetUnderstood* AddNotYetUnderstoodTab(QTabWidget* tabs, const QString& historyPath)
{
    // Created without a parent: addTab reparents it to the tab widget. The filter is installed so
    // the tab title follows the language whenever the tabs are shown.
    auto* page = new TNotYetUnderstood(historyPath);
    tabs->addTab(page, Translate(QStringLiteral("NotYet.Title")));
    tabs->installEventFilter(page);
    return page;
}
