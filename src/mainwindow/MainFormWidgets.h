#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QWidget>

class TMainForm;

// The type list. Rows are drawn by the window (ListBoxDrawItem); pointer
// moves, context menu requests and user selections go to its handlers.
class TListBox final : public QListWidget
{
    Q_OBJECT

public:
    TListBox(TMainForm* form, QWidget* parent);
    // Row under a point of the viewport, counting only existing rows; -1 for none.
    int RowAt(const QPoint& pos) const;
    int ItemIndex() const { return currentRow(); }
    int RowHeight() const;
    // The width that shows every name whole, in bold and after the dot,
    // without a horizontal scroll bar.
    int NamesWidth() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMainForm* form_;
};

// Gives each row its font, background and dot before the style paints it:
// the style's own paint resets a brush set any later.
class TTypeListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TTypeListDelegate(TMainForm* form, TListBox* list);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int TextMargin() const;

    TMainForm* form_;
    TListBox* list_;
};

// Status panel 1: the power icon and the battery text, drawn by the window.
class TPowerPanel final : public QWidget
{
    Q_OBJECT

public:
    TPowerPanel(TMainForm* form, QWidget* parent);
    QSize sizeHint() const override;
    void FitText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMainForm* form_;
};
