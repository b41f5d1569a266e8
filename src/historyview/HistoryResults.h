#pragma once

#include "historyview/HistorySearch.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The bulletins a search found, newest first, a page at a time: the view asks
// for more when the user scrolls to the end.
class THistoryResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColIssued, ColHeading, ColType, ColReceived, ColCount, ColText, ColumnCount };

    // Without a search (the history is off) the list stays empty.
    explicit THistoryResultsModel(THistorySearch* search, QObject* parent = nullptr);

    // The search once the history is on (it may come up after the window).
    void SetSearch(THistorySearch* search) { search_ = search; }
    // A new search: the rows go, the first page comes.
    void Reset(int generation);
    void Append(int generation, const QList<HistoryRow>& rows, bool more);
    const HistoryRow* Row(int row) const;
    int RowOfId(qint64 id) const;
    // Column titles and type names in the current language.
    void Retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    THistorySearch* search_;
    QList<HistoryRow> rows_;
    int generation_ = 0;
    bool more_ = false;
    bool waiting_ = false;
    QStringList titles_;
    QStringList typeNames_;
};

// The text column: the snippet with the words looked for in bold. The text
// is outside text: escaped before it becomes markup.
class TSnippetDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    static QString Markup(const Snippet& snippet);
};

// The role that gives a row's snippet as markup.
inline constexpr int kSnippetMarkupRole = Qt::UserRole + 1;
