// The text view's commands: save, open, print, help, web page and the SHIP
// report decoding. Saving and printing become available with the first text.
#include "mainwindow/MainForm.h"

#include <QAction>
#include <QToolButton>

void TMainForm::MemoChange()
{
    SpeichernMenuItem->setEnabled(true);
    DruckenMenuItem->setEnabled(true);
    SpeichernToolButton->setEnabled(true);
    DruckenToolButton->setEnabled(true);
}

// Not built yet: the commands below arrive with the file and print work.
void TMainForm::SpeichernMenuItemClick() {}

void TMainForm::OeffnenMenuItemClick() {}

void TMainForm::DruckenMenuItemClick() {}

void TMainForm::PcNimboloHilfeClick() {}

void TMainForm::WebMenuItemClick() {}

void TMainForm::ShowHtml(const QString&) {}

void TMainForm::MemoDoppelKlick() {}

void TMainForm::MemoKeyPress(QChar) {}
