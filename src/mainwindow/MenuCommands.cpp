// The commands of the receiver, options and help menus, and deleting all
// messages from the file menu.
#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormWidgets.h"
#include "mainwindow/MessageBoxes.h"
#include "translation/Localize.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {
QString WaitText()
{
    return Translate(QStringLiteral("MainForm.CmdWait")) + QLatin1Char(' ');
}
} // namespace

void TMainForm::EmpfangstestMenuItemClick() {}

void TMainForm::FirmwareVersionMenuItemClick() {}

void TMainForm::AusschaltenMenuItemClick()
{
    if (!WetterData->SwitchOff())
        return;
    MessageBoxRequest request;
    request.Title = ApplicationTitle();
    request.Text = Translate(QStringLiteral("MainForm.DisconnectUnit"));
    ShowMessageBox(request);
}

void TMainForm::DeleteAllMessageMenuItemClick()
{
    MessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Title = Translate(QStringLiteral("MainMenu.DeleteAllMessageMenuItem"));
    request.Text = Translate(QStringLiteral("MainForm.DeleteAllMessages"));
    request.Buttons = QMessageBox::Ok | QMessageBox::Cancel;
    request.DefaultButton = QMessageBox::Cancel;
    if (ShowMessageBox(request) != QMessageBox::Ok)
        return;

    SetStatusText(WaitText());
    RepaintStatusBar();
    WetterData->ClearAllMessages();
    if (WetterData->DetectReceiver())
        WetterData->ClearMemory(*this);
    WetterData->ResetNewFlags();
    SelectRow(-1);
    ClearMemo();
    ListBox->viewport()->update();
    SetStatusText(QString());
}

void TMainForm::erweitertenSpeichernutzenMenuItemClick()
{
    UndoAutoToggle(erweitertenSpeichernutzenMenuItem);
}

void TMainForm::SynopMenuItemClick()
{
    UndoAutoToggle(SynopMenuItem);
    SynopMenuItem->setChecked(!SynopMenuItem->isChecked());
    if (SynopMenuItem->isChecked())
        WetterData->SynopOn();
    else
        WetterData->SynopOff();
}

void TMainForm::AutoSaveMenuItemClick()
{
    UndoAutoToggle(AutoSaveMenuItem);
    AutoSaveMenuItem->setChecked(!AutoSaveMenuItem->isChecked());
}

void TMainForm::SpracheWhlenMenuItemClick() {}

void TMainForm::InfoMenuItemClick() {}
