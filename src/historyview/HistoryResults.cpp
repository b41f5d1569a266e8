/*
 * Holds the rows of the current search and paints their snippets. The form calls Reset with the
 * generation Search returned, and each page the search delivers is passed to Append, which drops
 * pages of any other generation. When the view scrolls to the end, fetchMore asks the search for
 * the rows after the last one loaded; waiting_ allows one such request at a time. TSnippetDelegate
 * draws the text column from the markup data gives for kSnippetMarkupRole.
 */
#include "historyview/HistoryResults.h"

#include "historyview/HistoryWords.h"
#include "widgets/PlainText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

THistoryResultsModel::THistoryResultsModel(THistorySearch* search, QObject* parent)
    : QAbstractTableModel(parent), search_(search)
{
    Retranslate();
}

void THistoryResultsModel::Retranslate()
{
    titles_ = {Word::ColIssued(),   Word::ColHeading(), Word::ColType(),
               Word::ColReceived(), Word::ColCount(),   Word::ColText()};
    typeNames_.clear();
    // kTypeCount + 1 names, for types 0 to kTypeCount. data looks them up with value(), so a type
    // outside that range shows empty.
    for (int type = 0; type <= kTypeCount; ++type)
        typeNames_.append(Word::TypeName(type));
    // Type and count texts depend on the language, so every loaded cell is reported changed.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_.size() - 1, ColumnCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void THistoryResultsModel::Reset(int generation)
{
    beginResetModel();
    rows_.clear();
    generation_ = generation;
    more_ = false;
    // Set so the view cannot call fetchMore before the first page of this search arrives.
    waiting_ = true;
    endResetModel();
}

void THistoryResultsModel::Append(int generation, const QList<HistoryRow>& rows, bool more)
{
    // A page from an older search is ignored. An empty page still clears waiting_ and sets more_,
    // so a search that finds nothing stops waiting.
    if (generation != generation_)
        return;
    waiting_ = false;
    more_ = more;
    if (rows.isEmpty())
        return;
    // With 50 rows loaded and 20 arriving, rows 50 to 69 are inserted.
    beginInsertRows({}, rows_.size(), rows_.size() + rows.size() - 1);
    rows_.append(rows);
    endInsertRows();
}

const HistoryRow* THistoryResultsModel::Row(int row) const
{
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

// A linear scan over loaded pages only; a bulletin not yet paged in gives -1.
int THistoryResultsModel::RowOfId(qint64 id) const
{
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].Entry.Id == id)
            return i;
    }
    return -1;
}

int THistoryResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int THistoryResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant THistoryResultsModel::data(const QModelIndex& index, int role) const
{
    const HistoryRow* row = Row(index.row());
    if (!row)
        return {};
    const HistoryEntry& e = row->Entry;
    // The markup role serves the delegate, and the tooltip is given only on the text column. An
    // invalid issue time shows empty; the received time is formatted unchecked.
    if (role == kSnippetMarkupRole)
        return TSnippetDelegate::Markup(row->Line);
    if (role == Qt::ToolTipRole && index.column() == ColText)
        return PlainToolTip(row->Line.Text);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColIssued:
        return e.IssuedUtc.isValid() ? e.IssuedUtc.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    case ColHeading:
        return e.Heading;
    case ColType:
        return typeNames_.value(e.Type);
    case ColReceived:
        return e.FirstReceivedUtc.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case ColCount:
        return Word::Receptions(e.ReceptionCount, e.CopyCount);
    case ColText:
        return row->Line.Text;
    }
    return {};
}

QVariant THistoryResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titles_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool THistoryResultsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_ && !waiting_;
}

void THistoryResultsModel::fetchMore(const QModelIndex& parent)
{
    // The last loaded row's id is where the next page starts.
    if (!canFetchMore(parent) || rows_.isEmpty() || !search_)
        return;
    waiting_ = true;
    search_->More(rows_.back().Entry.Id);
}

// Relies on Marks being in ascending order and not overlapping. Each piece is escaped on its own,
// so a "<" or "&" in a bulletin stays text. For example, "gale warning" with a mark at 0, length
// 4, gives "<b>gale</b> warning".
QString TSnippetDelegate::Markup(const Snippet& snippet)
{
    QString markup;
    qsizetype at = 0;
    for (const TextRange& m : snippet.Marks) {
        markup += snippet.Text.mid(at, m.Start - at).toHtmlEscaped();
        markup += QStringLiteral("<b>") + snippet.Text.mid(m.Start, m.Length).toHtmlEscaped() +
                  QStringLiteral("</b>");
        at = m.Start + m.Length;
    }
    markup += snippet.Text.mid(at).toHtmlEscaped();
    return markup;
}

void TSnippetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // The item is drawn by the style with its text cleared, for background and selection. The
    // markup is then laid out by a QTextDocument, centred vertically and clipped to the text
    // rectangle. "white-space:pre" keeps runs of spaces, and selected rows use the highlighted
    // text colour.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString markup = index.data(kSnippetMarkupRole).toString();
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(opt.font);
    doc.setHtml(QStringLiteral("<span style='white-space:pre'>") + markup + QStringLiteral("</span>"));
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    painter->translate(text.left(), text.top() + (text.height() - doc.size().height()) / 2);
    painter->setClipRect(QRect(0, 0, text.width(), text.height()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    context.palette.setColor(QPalette::Text, opt.state & QStyle::State_Selected
                                                 ? opt.palette.color(QPalette::HighlightedText)
                                                 : opt.palette.color(QPalette::Text));
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}
