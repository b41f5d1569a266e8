// The list of the twenty message types: its drawing, hints, context menu,
// selection and navigation.
#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormWidgets.h"
#include "platform/Ansi.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
const QColor kReceivingBackground(0xF3, 0xE0, 0xE0);
// The red dot in front of the type being received moves its name this far.
constexpr int kDotWidth = 16;
} // namespace

// --- the list widget

TListBox::TListBox(TMainForm* form, QWidget* parent) : QListWidget(parent), form_(form)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row measures its own name: one size for all, taken from the
    // first row, would cut the longer names.
    setMouseTracking(true);
    setItemDelegate(new TTypeListDelegate(form, this));
}

int TListBox::RowAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

int TListBox::RowHeight() const
{
    // Thirteen pixels as designed, more where the desktop's font needs it.
    return std::max(13, fontMetrics().height());
}

int TListBox::NamesWidth() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, itemDelegate()->sizeHint(option, model()->index(row, 0)).width());
    return widest + 2 * frameWidth();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // The right button only opens the context menu: the selection, and with
    // it the type a new message refreshes, stays as it is.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    form_->ListBoxMouseMove(event->position().toPoint());
}

void TListBox::contextMenuEvent(QContextMenuEvent* event)
{
    bool handled = true;
    // A menu key gives no position over a row: no menu then.
    if (event->reason() == QContextMenuEvent::Mouse)
        form_->ListBoxContextPopup(event->pos(), handled);
    if (!handled)
        form_->PopupMenuListbox->popup(event->globalPos());
    event->accept();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // Choosing a row with the keys counts as a click on it.
    if (currentRow() != before)
        form_->ListBoxClick();
}

TTypeListDelegate::TTypeListDelegate(TMainForm* form, TListBox* list)
    : QStyledItemDelegate(list), form_(form), list_(list)
{}

int TTypeListDelegate::TextMargin() const
{
    // What the style leaves on either side of an item's text.
    return list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
}

QSize TTypeListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Room for the name in bold and for the dot, whatever the row shows now:
    // a row that turns bold or starts receiving is never cut.
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    QFont bold = row.font;
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(row.text) + 2 * TextMargin() + kDotWidth;
    return {width, list_->RowHeight()};
}

void TTypeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    if (index.row() + 1 != ReceivingType) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row being received: the style draws its background, highlight and
    // focus; the dot and the name follow, the name exactly the dot's width
    // further on than in the other rows.
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget* widget = row.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem panel = row;
    panel.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    const QPixmap dot = form_->ImageList.value(kImageRedDot);
    painter->drawPixmap(row.rect.left() + 1, row.rect.top() + (row.rect.height() - dot.height()) / 2, dot);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget)
                               .adjusted(TextMargin() + kDotWidth, 0, -TextMargin(), 0);
    const bool selected = row.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (row.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setFont(row.font);
    painter->setPen(row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, row.displayAlignment | Qt::TextSingleLine,
                      QFontMetrics(row.font).elidedText(row.text, row.textElideMode, textRect.width()));
    painter->restore();
}

void TTypeListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    form_->ListBoxDrawItem(index.row(), *option);
}

// --- drawing and hints

void TMainForm::ListBoxDrawItem(int index, QStyleOptionViewItem& option)
{
    const int type = index + 1;
    const bool selected = option.state & QStyle::State_Selected;
    const bool receiving = type == ReceivingType;
    // The red dot and the name moved past it are drawn by the list's
    // delegate, on this background.
    if (receiving && !selected)
        option.backgroundBrush = QBrush(kReceivingBackground);
    const bool unread = type >= 1 && type <= kTypeCount && NewMessageFlags[type];
    option.font.setBold(unread);
    option.fontMetrics = QFontMetrics(option.font);

    bool anyUnread = false;
    for (int t = 1; t <= kTypeCount; ++t)
        anyUnread = anyUnread || NewMessageFlags[t];
    zur_neuen_NachrichtToolButton->setEnabled(anyUnread);
}

void TMainForm::ListBoxMouseMove(const QPoint& pos)
{
    const int row = ListBox->RowAt(pos);
    if (row < 0 || row >= kTypeCount) {
        ListBox->viewport()->setToolTip(QString());
        return;
    }
    const int type = row + 1;
    ListBox->viewport()->setToolTip(PlainToolTip(QString::fromLatin1(TypeHeadings[type]) +
                                                 QStringLiteral(": ") +
                                                 QString::fromLatin1(TypeBroadcastTimes[type])));
}

// --- context menu

void TMainForm::ListBoxContextPopup(const QPoint& pos, bool& handled)
{
    const int row = ListBox->RowAt(pos);
    if (row < 0 || row >= kTypeCount) {
        handled = true;
        return;
    }
    handled = false;
    const int type = row + 1;
    N11->setText(PlainMenuText(TypeNames[type]));
    N11->setData(row);
    N21->setText(PlainMenuText(QString::fromLatin1(TypeHeadings[type])));
    N31->setText(PlainMenuText(QString::fromLatin1(TypeBroadcastTimes[type])));
    const int count = WetterData->FilledSlotCount(type);
    QString word =
        Translate(count == 1 ? QStringLiteral("MainForm.Message") : QStringLiteral("MainForm.Messages"));
    if (word.isEmpty()) // a language file of an older release
        word = Translate(QStringLiteral("MainForm.Messages"));
    N41->setText(PlainMenuText(QString::number(count) + QLatin1Char(' ') + word));
}

void TMainForm::N31Click()
{
    const int row = N11->data().toInt();
    if (row < 0 || row >= kTypeCount)
        return;
    ShowType(row + 1);
    SelectRow(row);
    ClearStatusText();
}

// --- selection and navigation

void TMainForm::ListBoxClick()
{
    const int row = ListBox->currentRow();
    if (row >= 0 && row <= ListBox->count() - 1) {
        ShowType(row + 1);
        ClearStatusText();
        ListBox->viewport()->update();
    }
}

void TMainForm::WeiterToolButtonClick()
{
    const int row = ListBox->currentRow();
    const int count = ListBox->count();
    if (row >= 0 && row < count - 1) {
        ShowType(row + 2);
        SelectRow(row + 1);
    } else {
        ShowType(1);
        SelectRow(0);
    }
    ClearStatusText();
}

void TMainForm::ZurueckToolButtonClick()
{
    const int row = ListBox->currentRow();
    const int count = ListBox->count();
    if (row > 0) {
        ShowType(row);
        SelectRow(row - 1);
    } else {
        ShowType(count);
        SelectRow(count - 1);
    }
    ClearStatusText();
}

void TMainForm::zur_neuen_NachrichtToolButtonClick()
{
    const int row = ListBox->currentRow();
    const int start = row >= 0 && row < kTypeCount ? row + 1 : 1;
    int type = start;
    do {
        if (NewMessageFlags[type]) {
            ShowType(type);
            SelectRow(type - 1);
            ListBox->viewport()->update();
            ClearStatusText();
            return;
        }
        type = type == kTypeCount ? 1 : type + 1;
    } while (type != start);
}

void TMainForm::NewMsgVordergrundMenuItemClick()
{
    UndoAutoToggle(NewMsgVordergrundMenuItem);
    NewMsgVordergrundMenuItem->setChecked(!NewMsgVordergrundMenuItem->isChecked());
    SetAlarmingImage(NewMsgVordergrundMenuItem->isChecked() ? kImageAlarmOn : kImageAlarmOff);
}

// --- helpers shared by the list, the poll loop and the menus

void TMainForm::SelectRow(int row)
{
    ListBox->setCurrentRow(row);
}

void TMainForm::ClearStatusText()
{
    // Without a receiver the no-receiver notice stays.
    if (Connected)
        SetStatusText(QString());
}

void TMainForm::ShowType(int type)
{
    ClearMemo();
    TLines lines;
    WetterData->GetMessageText(type, lines);
    SetMemoLines(lines);
}

void TMainForm::ClearMemo()
{
    Memo->clear();
}

void TMainForm::SetMemoLines(const TLines& lines)
{
    QStringList shown;
    shown.reserve(lines.size());
    for (const QByteArray& line : lines)
        shown.append(FromAnsi(line));
    Memo->setPlainText(shown.join(QLatin1Char('\n')));
}

TLines TMainForm::MemoLines() const
{
    TLines lines;
    const QString text = Memo->toPlainText();
    if (text.isEmpty() && Memo->document()->blockCount() <= 1)
        return lines;
    const QStringList shown = text.split(QLatin1Char('\n'));
    for (const QString& line : shown)
        lines.append(ToAnsi(line));
    return lines;
}
