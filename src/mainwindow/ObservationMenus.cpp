// The ship observation commands of the main window: export, and the GPX file
// kept up to date for chart plotters.
#include "MainForm.h"
#include "observations/AtomicFile.h"
#include "observations/Export.h"
#include "observations/ObservationService.h"
#include "synop/Synop.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

// Message box with the application title; the icon tells an information from a warning, and the
// text is shown as given.
void ShowText(QMessageBox::Icon icon, const QString& text)
{
    MessageBoxRequest request;
    request.Icon = icon;
    request.Title = ApplicationTitle();
    request.Text = text;
    ShowMessageBox(request);
}
} // namespace

// The export command goes into the file menu and the live GPX switch into the options menu. Both
// stay disabled without an observation service, and the switch starts checked only when the
// service already holds a live folder.
void TMainForm::CreateObservationMenuItems()
{
    ExportObservationsMenuItem = new QAction(this);
    MenuItemDatei->insertAction(N4, ExportObservationsMenuItem);
    LiveGpxMenuItem = OptionenMenuItem->addAction(QString());
    LiveGpxMenuItem->setCheckable(true);
    ExportObservationsMenuItem->setEnabled(options_.Observations != nullptr);
    LiveGpxMenuItem->setEnabled(options_.Observations != nullptr);
    LiveGpxMenuItem->setChecked(options_.Observations && !options_.Observations->LiveGpxFolder().isEmpty());
    connect(ExportObservationsMenuItem, &QAction::triggered, this,
            &TMainForm::ExportObservationsMenuItemClick);
    connect(LiveGpxMenuItem, &QAction::triggered, this, &TMainForm::LiveGpxMenuItemClick);
}

// Dereferences both actions, so it can only run after CreateObservationMenuItems has created them.
void TMainForm::UpdateObservationCaptions()
{
    ExportObservationsMenuItem->setText(Translate(QStringLiteral("MainMenu.ExportObservations")));
    LiveGpxMenuItem->setText(Translate(QStringLiteral("MainMenu.LiveGpx")));
}

void TMainForm::ExportObservationsMenuItemClick()
{
    // During a message fetch the click is queued and repeated from the event loop after EndFetch.
    if (LaterIfFetching(&TMainForm::ExportObservationsMenuItemClick))
        return;
    ObservationService* service = options_.Observations;
    if (!service)
        return;
    // An empty store gives a notice instead of writing a file with no records.
    if (service->Store().Count() == 0) {
        ShowText(QMessageBox::Information, Translate(QStringLiteral("ShipObs.ExportNone")));
        return;
    }
    QFileDialog dialog(this, Translate(QStringLiteral("ShipObs.ExportTitle")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters =
        Translate(QStringLiteral("ShipObs.ExportFilters")).split(QStringLiteral(";;"));
    // The translated list is used only when it splits into exactly four entries; the filter
    // handler below indexes kExportFormats by a filter's position in this list.
    if (filters.size() == 4)
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("gpx"));
    dialog.selectFile(QStringLiteral("ship-observations.gpx"));
    // Picking a filter changes the default suffix, so a typed name without an extension gets the
    // chosen format's one; a filter not found in the list (index -1) leaves the suffix as it was.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        if (index >= 0)
            dialog.setDefaultSuffix(ExportFormatExtension(kExportFormats[index]));
    });
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The name's extension decides; a name without a known one takes the filter's.
    const observations::ExportFormat format =
        ExportFormatForFile(path, filters.indexOf(dialog.selectedNameFilter()));
    const QByteArray bytes = ExportObservations(service->Store().Records(), format, Synop);
    QString error;
    // On failure the warning names the target in native separators and adds the error text that
    // WriteFileAtomically filled in.
    if (!WriteFileAtomically(path, bytes, &error))
        ShowText(QMessageBox::Warning, Translate(QStringLiteral("ShipObs.ExportFailed")) + QLatin1Char('\n') +
                                           QDir::toNativeSeparators(path) + QLatin1Char('\n') + error);
}

void TMainForm::LiveGpxMenuItemClick()
{
    // Queued like the export while a fetch runs.
    if (LaterIfFetching(&TMainForm::LiveGpxMenuItemClick))
        return;
    UndoAutoToggle(LiveGpxMenuItem);
    ObservationService* service = options_.Observations;
    if (!service)
        return;
    // With a folder already set, a click only switches the live file off and unchecks the item,
    // without a dialog.
    if (!service->LiveGpxFolder().isEmpty()) {
        service->SetLiveGpxFolder(QString());
        LiveGpxMenuItem->setChecked(false);
        return;
    }
    QFileDialog dialog(this, Translate(QStringLiteral("ShipObs.ChooseFolder")));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(QDir::homePath());
    // Cancelling leaves the live folder unset.
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().constFirst();
    LiveGpxMenuItem->setChecked(true);
    // A failure is told by the service itself.
    if (service->SetLiveGpxFolder(folder))
        ShowText(QMessageBox::Information, Translate(QStringLiteral("ShipObs.LiveEnabled")) +
                                               QLatin1Char('\n') +
                                               QDir::toNativeSeparators(service->LiveGpxPath()));
}
