#pragma once

#include "tools/ToolHooks.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// Picks the language of the user interface from the language files beside
// the program. OK stores the choice and reloads the translation table; the
// caller then asks every window to set its captions again.
class TFormLangSel : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLangSel(ToolHooks hooks = {}, QWidget* parent = nullptr);

    void UpdateCaptions();

    void ListBox1Click();
    void ListBoxDblClick();
    void OKClick();
    void CancelClick();

    QListWidget* ListBox1 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Language = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ToolHooks hooks_;
    void FormCreate();
};
