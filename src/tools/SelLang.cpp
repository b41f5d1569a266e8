#include "tools/SelLang.h"

#include "translation/Localize.h"
#include "widgets/WindowLook.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {
QListWidgetItem* Highlighted(const QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Each entry carries the file it stands for, so a language file added or
// removed while the program runs cannot make OK pick the wrong one.
constexpr int kFileNameRole = Qt::UserRole;
} // namespace

TFormLangSel::TFormLangSel(ToolHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("FormLangSel"));
    UseToolWindowFont(this);
    setFixedSize(264, 216);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 16, 121, 193);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click sets the current entry before it selects it, the arrow keys do
    // both at once: the label follows the selection, and a click on the entry
    // already highlighted shows it again.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFormLangSel::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TFormLangSel::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFormLangSel::ListBoxDblClick);

    OK = new QPushButton(this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(136, 128, 121, 33);
    OK->setDefault(true); // Enter applies the language the label shows
    connect(OK, &QPushButton::clicked, this, &TFormLangSel::OKClick);

    Cancel = new QPushButton(this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(136, 176, 121, 33);
    connect(Cancel, &QPushButton::clicked, this, &TFormLangSel::CancelClick);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(136, 16, 121, 41);

    Language = PlainLabel(GroupBox1);
    Language->setObjectName(QStringLiteral("Language"));
    Language->setGeometry(8, 16, 105, 13);

    FormCreate();
}

void TFormLangSel::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        CentreOn(this, hooks_.Owner);
    QDialog::showEvent(event);
}

void TFormLangSel::FormCreate()
{
    if (Localize) {
        const QString current = Localize->CurrentLanguageName();
        const QSignalBlocker quiet(ListBox1); // the label is set below, once
        for (int i = 0; i < Localize->LanguageFileCount(); ++i) {
            const QString file = Localize->LanguageFileAt(i);
            auto* item = new QListWidgetItem(TLocalize::LanguageName(file), ListBox1);
            item->setData(kFileNameRole, file);
            if (item->text() == current) // letter case counts here
                ListBox1->setCurrentRow(i);
        }
    }
    UpdateCaptions();
}

void TFormLangSel::UpdateCaptions()
{
    setWindowTitle(Translate(QStringLiteral("FormLangSel")));
    ListBox1Click(); // the title and the language OK applies
    OK->setText(Translate(QStringLiteral("OK")));
    Cancel->setText(Translate(QStringLiteral("CANCEL")));
}

void TFormLangSel::ListBox1Click()
{
    // The label names what OK applies: the highlighted entry, or the language
    // in use when nothing is highlighted (OK then keeps it).
    const QListWidgetItem* item = Highlighted(ListBox1);
    GroupBox1->setTitle(Translate(QStringLiteral("FormLangSel.LanguageLabel")));
    Language->setText(item ? item->text() : Localize ? Localize->CurrentLanguageName() : QString());
}

void TFormLangSel::ListBoxDblClick()
{
    ListBox1Click();
    OKClick();
}

void TFormLangSel::OKClick()
{
    hide(); // the messages of loading may follow; the dialog is gone by then
    const QListWidgetItem* item = Highlighted(ListBox1);
    if (item && Localize) {
        Localize->SetLanguage(item->data(kFileNameRole).toString());
        Localize->LoadLanguage();
    }
    accept();
}

void TFormLangSel::CancelClick()
{
    reject();
}
