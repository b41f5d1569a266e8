#include "mainwindow/MainForm.h"

#include "translation/Localize.h"

TMainForm* MainForm = nullptr;

namespace {
const QString kVersion = QStringLiteral("V1.4a");
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    resize(1032, 746);
    UpdateCaptions();
}

void TMainForm::UpdateCaptions()
{
    setWindowTitle(Translate(QStringLiteral("PRGNAME")) + QLatin1Char(' ') + kVersion);
}
