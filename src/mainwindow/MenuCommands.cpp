// The commands of the receiver, options and help menus, and deleting all
// messages from the file menu.
#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormWidgets.h"
#include "tools/About.h"
#include "tools/Empfang.h"
#include "tools/FirmwHardw.h"
#include "tools/MemConf.h"
#include "tools/SelLang.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ToolkitLanguage.h"
#include "widgets/WindowLook.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {
// The trailing space separates the wait text from anything the status bar appends.
QString WaitText()
{
    return Translate(QStringLiteral("MainForm.CmdWait")) + QLatin1Char(' ');
}
} // namespace

void TMainForm::SetToolWindows(const TToolWindows& windows)
{
    Tools = windows;
    // The chart button and menu item are enabled only when a chart window is supplied; otherwise
    // they keep their state.
    if (Tools.ChartForm) {
        ChartToolButton->setIcon(Tools.ChartForm->windowIcon());
        ChartMenuItem->setEnabled(true);
        ChartToolButton->setEnabled(true);
    }
}

ToolHooks TMainForm::ToolWindowHooks()
{
    // The tool windows may outlive this window by a moment at the end of the
    // run: then their hooks do nothing.
    const QPointer<TMainForm> self(this);
    ToolHooks hooks;
    // True restarts the window's TickerTimer and false stops it.
    hooks.SetPollTimerEnabled = [self](bool on) {
        if (!self)
            return;
        if (on)
            self->TickerTimer->start();
        else
            self->TickerTimer->stop();
    };
    hooks.ShowUtcClock = [self] {
        if (self)
            self->ShowUtcClock();
    };
    hooks.ShowMainWindow = [self] {
        if (self)
            self->show();
    };
    hooks.Owner = this;
    return hooks;
}

void TMainForm::ChartMenuItemClick()
{
    if (!Tools.ChartForm)
        return;
    // The property marks a chart window already placed, so later showings keep wherever it was
    // left.
    if (!Tools.ChartForm->property("nimbolo-placed").toBool()) {
        // Its first showing: over this window, within the screen.
        FitAndCentreOn(Tools.ChartForm, this);
        Tools.ChartForm->setProperty("nimbolo-placed", true);
    }
    Tools.ChartForm->show();
    Tools.ChartForm->raise();
    Tools.ChartForm->activateWindow();
}

void TMainForm::EmpfangstestMenuItemClick()
{
    // When LaterIfFetching returns true, this same method is handed to it and nothing is done now.
    // The other receiver commands begin the same way.
    if (LaterIfFetching(&TMainForm::EmpfangstestMenuItemClick))
        return;
    // The reception test stops the poll timer while it holds the channel.
    if (Tools.TickerForm)
        ShowModal(*Tools.TickerForm);
}

void TMainForm::FirmwareVersionMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::FirmwareVersionMenuItemClick))
        return;
    if (!Tools.FirmwareHardware)
        return;
    Tools.FirmwareHardware->show();
    Tools.FirmwareHardware->raise();
    Tools.FirmwareHardware->activateWindow();
}

void TMainForm::AusschaltenMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::AusschaltenMenuItemClick))
        return;
    // No notice is shown when switching off fails.
    if (!WetterData->SwitchOff())
        return;
    MessageBoxRequest request;
    request.Parent = this; // over its window
    request.Title = ApplicationTitle();
    request.Text = Translate(QStringLiteral("MainForm.DisconnectUnit"));
    ShowMessageBox(request);
}

void TMainForm::DeleteAllMessageMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::DeleteAllMessageMenuItemClick))
        return;
    MessageBoxRequest request;
    request.Parent = this; // over its window
    request.Icon = QMessageBox::Question;
    // The menu caption, without its keyboard mark ("&Delete" reads "Delete").
    request.Title = Translate(QStringLiteral("MainMenu.DeleteAllMessageMenuItem"))
                        .replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                        .remove(QLatin1Char('&'))
                        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    request.Text = Translate(QStringLiteral("MainForm.DeleteAllMessages"));
    request.Buttons = QMessageBox::Ok | QMessageBox::Cancel;
    // Cancel is the default, so pressing Enter deletes nothing.
    request.DefaultButton = QMessageBox::Cancel;
    if (ShowMessageBox(request) != QMessageBox::Ok)
        return;

    SetStatusText(WaitText());
    // The wait text is painted now, before the receiver calls below hold up the window.
    RepaintStatusBar();
    BeginReceiverWait();
    WetterData->ClearAllMessages();
    // The receiver's memory is cleared only when a receiver is detected, while the stored messages
    // and new flags are reset in any case.
    if (WetterData->DetectReceiver())
        WetterData->ClearMemory(*this);
    WetterData->ResetNewFlags();
    EndReceiverWait();
    // With no row selected, an empty memo and a repaint, no name stays bold and no text stays
    // shown.
    SelectRow(-1);
    ClearMemo();
    ListBox->viewport()->update();
    SetStatusText(QString());
}

void TMainForm::erweitertenSpeichernutzenMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::erweitertenSpeichernutzenMenuItemClick))
        return;
    // The click's own toggle is undone, so the menu item's checked state does not change here.
    UndoAutoToggle(erweitertenSpeichernutzenMenuItem);
    if (!Tools.MemoryConfig || ShowModal(*Tools.MemoryConfig) != QDialog::Accepted)
        return;
    SetStatusText(WaitText());
    RepaintStatusBar();
    // The page count is read from the dialog's slider only after the dialog was accepted.
    const int pages = Tools.MemoryConfig->TrackBar1->value();
    BeginReceiverWait();
    const bool sized = WetterData->SetMemorySize(pages, *this);
    EndReceiverWait();
    // Memory is queried and applied only when setting the size succeeded.
    if (sized) {
        WetterData->QueryMemory(); // on failure the previous values stay
        ApplyMemoryInUse();
    }
    SetStatusText(QString());
}

void TMainForm::SynopMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::SynopMenuItemClick))
        return;
    UndoAutoToggle(SynopMenuItem);
    // The state is flipped here after the automatic toggle was undone, and the new state decides
    // which receiver call follows.
    SynopMenuItem->setChecked(!SynopMenuItem->isChecked());
    // Not checked: the mark is read back from the receiver when it next arrives.
    if (SynopMenuItem->isChecked())
        WetterData->SynopOn();
    else
        WetterData->SynopOff();
}

void TMainForm::AutoSaveMenuItemClick()
{
    UndoAutoToggle(AutoSaveMenuItem);
    // The checked state is what SaveSettings stores as AutoSave.
    AutoSaveMenuItem->setChecked(!AutoSaveMenuItem->isChecked());
}

void TMainForm::SpracheWhlenMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::SpracheWhlenMenuItemClick))
        return;
    if (Tools.FormLangSel)
        ShowModal(*Tools.FormLangSel);
    // Whatever the answer: every language-dependent text anew, the
    // toolkit's own texts too.
    UseToolkitLanguage(Translate(QStringLiteral("LanguageCode")));
    WetterData->LoadTypeNames();
    if (Tools.TickerForm)
        Tools.TickerForm->UpdateCaptions();
    if (Tools.MemoryConfig)
        Tools.MemoryConfig->UpdateCaptions();
    UpdateCaptions();
    if (Tools.FormLangSel)
        Tools.FormLangSel->UpdateCaptions();
    if (Tools.AboutForm)
        Tools.AboutForm->UpdateCaptions();
    // The LanguageChanged callback is optional and is called last, after all captions are updated.
    if (options_.LanguageChanged)
        options_.LanguageChanged();
}

void TMainForm::InfoMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::InfoMenuItemClick))
        return;
    if (Tools.AboutForm)
        ShowModal(*Tools.AboutForm);
}
