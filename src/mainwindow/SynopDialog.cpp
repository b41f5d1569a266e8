/*
 * Shows one ship report in two ways on a stacked widget: page 0 is a read-only text of the
 * decoder's lines, page 1 is a two-column tree with each decoded text beside its group, marked
 * with a warning or information icon for doubtful lines and notes. SetLines fills both pages at
 * once. ShowFull switches the page and keeps the checkbox in step with it. The checkbox state is
 * read from the settings when the dialog is built and written back on each user toggle.
 */
#include "SynopDialog.h"

#include "platform/Ansi.h"
#include "platform/Registry.h"
#include "translation/Localize.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Whether the dialog shows the full decoding: "1" or "0".
const StoredSetting<QString> kFullSetting{kSettingsKey, "SynopFullDecoding"};
} // namespace

TSynopDialog::TSynopDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SynopDialog"));
    setWindowTitle(QStringLiteral("Synop (SHIP FM-13)"));
    setSizeGripEnabled(true);

    FullSwitch = new QCheckBox(Translate(QStringLiteral("ShipObs.DialogFull")));
    FullSwitch->setObjectName(QStringLiteral("FullSwitch"));

    BaseView = new QPlainTextEdit;
    BaseView->setObjectName(QStringLiteral("BaseView"));
    BaseView->setReadOnly(true);
    BaseView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    BaseView->setFrameShape(QFrame::NoFrame);

    FullView = new QTreeWidget;
    FullView->setObjectName(QStringLiteral("FullView"));
    FullView->setColumnCount(2);
    FullView->setHeaderLabels({Translate(QStringLiteral("ShipObs.ColumnDecoded")),
                               Translate(QStringLiteral("ShipObs.ColumnGroup"))});
    FullView->setRootIsDecorated(false);
    FullView->setUniformRowHeights(true);
    FullView->setAlternatingRowColors(true);
    FullView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The decoded-text column takes all spare width, while the group column keeps just the width
    // its contents need.
    FullView->header()->setStretchLastSection(false);
    FullView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FullView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    pages_ = new QStackedWidget;
    pages_->addWidget(BaseView);
    pages_->addWidget(FullView);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FullSwitch);
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons);
    resize(720, 560);

    // The stored switch is applied before the toggled handler is connected, so the initial
    // ShowFull never writes the setting back; any value other than "1", an unset one included,
    // opens the plain page.
    ShowFull(kFullSetting.Read() == QLatin1String("1"));
    connect(FullSwitch, &QCheckBox::toggled, this, [this](bool full) {
        ShowFull(full);
        kFullSetting.Write(full ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// Both pages are replaced on each call: the text view gets the lines joined with LF after
// FromAnsi, and the tree is cleared and refilled in one batch rather than item by item.
void TSynopDialog::SetLines(const QList<QByteArray>& baseLines, const QList<DecodedLine>& fullLines)
{
    QStringList shown;
    shown.reserve(baseLines.size());
    for (const QByteArray& line : baseLines)
        shown.append(FromAnsi(line));
    BaseView->setPlainText(shown.join(u'\n'));

    FullView->clear();
    // Group codes are drawn in the system fixed font so that equal-length groups line up in the
    // second column.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QList<QTreeWidgetItem*> items;
    for (const DecodedLine& line : fullLines) {
        auto* item = new QTreeWidgetItem({FromAnsi(line.text), FromAnsi(line.raw)});
        item->setFont(1, fixed);
        item->setToolTip(0, item->text(0)); // a long code text is cut at the column's edge
        // Only Doubtful and Note lines get an icon; any other kind is shown without one.
        if (line.kind == DecodedLine::Doubtful)
            item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        else if (line.kind == DecodedLine::Note)
            item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxInformation));
        items.append(item);
    }
    FullView->addTopLevelItems(items);
}

void TSynopDialog::ShowFull(bool full)
{
    // Signals are blocked while the box is synced, so a ShowFull called from code does not reach
    // the toggled handler and rewrite the setting; when the box already matches, nothing is
    // touched.
    if (FullSwitch->isChecked() != full) {
        const QSignalBlocker block(FullSwitch);
        FullSwitch->setChecked(full);
    }
    pages_->setCurrentIndex(full ? 1 : 0);
}

// The tree is page 1, as added second in the constructor, so this reads the page rather than the
// checkbox.
bool TSynopDialog::ShowsFull() const
{
    return pages_->currentIndex() == 1;
}
