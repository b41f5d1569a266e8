// The chart window's printing, saving and export.
#include "chart/ChartForm.h"

#include "chart/ChartOutput.h"
#include "chart/ChartView.h"
#include "platform/Clock.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace {
// The file name the user picked, with the extension the format needs.
QString WithSuffix(const QString& path, const QString& suffix)
{
    // Appends the suffix unless the name already ends in it, in any letter case; e.g. chart.PDF
    // stays as it is, chart becomes chart.pdf, and chart.png becomes chart.png.pdf.
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0
               ? path
               : path + QLatin1Char('.') + suffix;
}

QString AskFileName(QWidget* parent, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // An empty result means cancelled or nothing chosen; the callers check for it.
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

GeoBox VisibleBox(const ChartView& view)
{
    // The geographic box that the view's widget rectangle covers under its current frame; printing
    // and PDF draw this area.
    return view.Frame().BoxOf(QRectF(view.rect()));
}
} // namespace

void TChartForm::ShowFileError(const QString& path, const QString& why)
{
    MessageBoxRequest request;
    request.Parent = this; // over its window
    request.Icon = QMessageBox::Critical;
    request.Title = Caption();
    request.Text = Translate(QStringLiteral("Chart.FileError")).arg(path, why);
    ShowMessageBox(request);
}

QString TChartForm::PageCaption() const
{
    // The time printed, and the forecast time the slider shows: paper outlives the window.
    QString caption =
        Caption() + QStringLiteral("  ") + Scene.nowUtc.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    const QString forecast = Scene.ForecastSlotText();
    if (!forecast.isEmpty())
        caption +=
            QStringLiteral("  ") + Translate(QStringLiteral("Chart.Forecast")) + QLatin1Char(' ') + forecast;
    return caption;
}

void TChartForm::PrintMenuItemClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Caption());
    // Landscape suits the wide waters of the broadcasts.
    printer.setPageOrientation(View->width() >= View->height() ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    // nowUtc is renewed before PageCaption reads it, so the printed time is the time of printing.
    Scene.nowUtc = TheClock().NowUtc();
    // On failure the message names the output file when printing to a file, and the printer
    // otherwise.
    if (!PaintChartPage(printer, Scene, VisibleBox(*View), PageCaption(), View->SelectedPlot()))
        ShowFileError(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName(),
                      Translate(QStringLiteral("Chart.PrintFailed")));
}

bool TChartForm::SavePdf(const QString& path)
{
    // Written beside the target first: a failed save leaves an old file whole.
    const QString temporary = path + QStringLiteral(".part");
    {
        // The printer lives in its own scope, so it is destroyed before the temporary file is
        // renamed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temporary);
        printer.setDocName(Caption());
        printer.setPageOrientation(View->width() >= View->height() ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
        Scene.nowUtc = TheClock().NowUtc();
        if (!PaintChartPage(printer, Scene, VisibleBox(*View), PageCaption(), View->SelectedPlot())) {
            QFile::remove(temporary);
            ShowFileError(path, Translate(QStringLiteral("Chart.PrintFailed")));
            return false;
        }
    }
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        ShowFileError(path, Translate(QStringLiteral("Chart.PrintFailed")));
        return false;
    }
    return true;
}

bool TChartForm::SavePng(const QString& path)
{
    Scene.nowUtc = TheClock().NowUtc();
    ChartScene::Options options;
    options.selectedPlot = View->SelectedPlot();
    // The PNG is the view at its own pixel size and frame, with the selected plot marked, not a
    // printed page.
    const QImage image = RenderChartImage(Scene, View->Frame(), View->size(), options);
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so any failed step leaves the old file, and
    // the message shows the file's error string.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        ShowFileError(path, file.errorString());
        return false;
    }
    return true;
}

void TChartForm::SavePdfMenuItemClick()
{
    const QString path =
        AskFileName(this, Translate(QStringLiteral("Chart.PdfFilter")), QStringLiteral("pdf"));
    if (!path.isEmpty())
        SavePdf(WithSuffix(path, QStringLiteral("pdf")));
}

void TChartForm::SavePngMenuItemClick()
{
    const QString path =
        AskFileName(this, Translate(QStringLiteral("Chart.PngFilter")), QStringLiteral("png"));
    if (!path.isEmpty())
        SavePng(WithSuffix(path, QStringLiteral("png")));
}

void TChartForm::ExportMenuItemClick()
{
    if (!sources_.exportPlots)
        return;
    // No default suffix is set here: the chosen file name and filter are passed as they are, for
    // the export to choose its format.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(sources_.exportFilter);
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    Scene.nowUtc = TheClock().NowUtc();
    QString error;
    // Only the plots within the current view are exported, given as indexes into the scene's
    // plots, which the export callback maps to its records.
    if (!sources_.exportPlots(Scene.VisiblePlots(View->Frame(), QRectF(View->rect())), path,
                              dialog.selectedNameFilter(), error))
        ShowFileError(path, error);
}
