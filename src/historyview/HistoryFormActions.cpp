// The History window's commands: print and save the text shown, export,
// delete older bulletins.
#include "historyview/HistoryForm.h"

#include "historyview/HistoryResults.h"
#include "historyview/HistorySearch.h"
#include "historyview/HistoryWords.h"
#include "mainwindow/PrintLayout.h"
#include "mainwindow/TextFiles.h"
#include "platform/Clock.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by every save and export dialog: empty until a dialog is accepted, then the folder of the
// last file chosen, so the next dialog opens there; being static, it lasts only while the program
// runs.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

// Errors have no parent window, and the title falls back to the application title when
// Word::Error() gives an empty string.
void ShowError(const QString& text)
{
    MessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Title = Word::Error().isEmpty() ? ApplicationTitle() : Word::Error();
    request.Text = text;
    ShowMessageBox(request);
}

void ShowInfo(const QString& text)
{
    MessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Title = Word::Caption();
    request.Text = text;
    ShowMessageBox(request);
}

// The chosen name; false when the user cancelled.
bool AskSaveName(QWidget* parent, const QString& filterText, QString& name, QString* chosenFilter = nullptr)
{
    // Without filters from DialogNameFilters the dialog shows every file. The selected filter is
    // handed back so ExportClick can take the format from it, and the folder is remembered only on
    // acceptance.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = DialogNameFilters(filterText);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!LastFolder().isEmpty())
        dialog.setDirectory(LastFolder());
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    name = dialog.selectedFiles().constFirst();
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    LastFolder() = QFileInfo(name).absolutePath();
    return true;
}
} // namespace

// Saves the copy chosen in CopyCombo, taken from copies_, not the text in TextView. An empty combo
// gives index -1 and returns, as does an index copies_ does not reach.
void THistoryForm::SaveClick()
{
    const int index = CopyCombo->currentIndex();
    if (index < 0 || index >= copies_.size())
        return;
    const QByteArray bytes = copies_[index].Raw; // exactly as received
    QString name;
    if (!AskSaveName(this, Word::TextFilter(), name))
        return;
    name = TextFileName(name);
    // QSaveFile replaces the target only at commit, so a failed or short write leaves any existing
    // file untouched. The error shows the native path, a blank line and the reason.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ShowError(QDir::toNativeSeparators(name) + QStringLiteral("\n\n") + file.errorString());
}

void THistoryForm::PrintClick()
{
    // Every block of the text view becomes one line, and the selection is split into lines before
    // the dialog opens. PrintSelection is offered only when something is selected.
    QStringList lines;
    for (QTextBlock block = TextView->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    const QTextCursor cursor = TextView->textCursor();
    const bool hasSelection = cursor.hasSelection();
    const QStringList selected = hasSelection ? SelectionLines(cursor.selectedText()) : QStringList();

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Word::Caption());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, this);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintShowPageSize |
                                                       QAbstractPrintDialog::PrintCollateCopies;
    if (hasSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    // Zero margins are set again so the text is laid out on them, whatever the dialog left.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const bool selection = hasSelection && printer.printRange() == QPrinter::Selection;
    // A range is passed only when a first page was given: pages 2 to 3 pass 2 and 3, while all
    // pages passes 0 and 0. A failure names the output file when printing to a file, otherwise the
    // printer.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    if (!PrintText(printer, PrintFont(TextView->font(), TextView->logicalDpiY()),
                   selection ? selected : lines, range ? printer.fromPage() : 0,
                   range ? printer.toPage() : 0))
        ShowError(printer.outputFileName().isEmpty() ? printer.printerName()
                                                     : QDir::toNativeSeparators(printer.outputFileName()));
}

void THistoryForm::ExportClick(bool selectionOnly)
{
    QString name;
    QString filter;
    if (!AskSaveName(this, Word::ExportFilter(), name, &filter))
        return;
    // The format follows the name; a name without one takes the filter's.
    const QString suffix = QFileInfo(name).suffix().toLower();
    // For example, "bulletins" with the CSV filter becomes "bulletins.csv". "Data.CSV" is kept
    // because the suffix is compared in lower case. "notes.txt" with the JSON filter becomes
    // "notes.txt.json".
    if (suffix != QLatin1String("json") && suffix != QLatin1String("csv"))
        name += filter.contains(QLatin1String("*.csv")) ? QStringLiteral(".csv") : QStringLiteral(".json");
    ExportTo(name, selectionOnly);
}

void THistoryForm::ExportTo(const QString& path, bool selectionOnly)
{
    // Does nothing without a search, or when only the selection is wanted and none is selected.
    // Otherwise an empty id list means every bulletin matching the search's current filter.
    if (!search_)
        return;
    const QList<qint64> ids = selectionOnly ? SelectedIds() : QList<qint64>();
    if (selectionOnly && ids.isEmpty())
        return;
    const history::ExportFormat format =
        QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
            ? history::ExportFormat::Csv
            : history::ExportFormat::Json;
    // Replaced on each export. The button stays disabled and the busy cursor stays until this
    // answer comes back; both are undone whether the export worked or not.
    search_->OnExported = [this, path](bool ok, qint64 count, const QString& message) {
        QApplication::restoreOverrideCursor();
        ExportButton->setEnabled(true);
        if (ok)
            ShowStatus(Word::Exported(count, QDir::toNativeSeparators(path)));
        else
            ShowError(Word::ExportFailed(QDir::toNativeSeparators(path) + QStringLiteral(": ") + message));
    };
    ExportButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    search_->Export(ids, path, format);
}

void THistoryForm::DeleteOlderClick()
{
    QDialog dialog(this);
    dialog.setWindowTitle(Word::DeleteOlder());
    auto* label = new QLabel(Word::DeleteBefore());
    // The date offered is one year before today's UTC date. Label, date and buttons belong to the
    // dialog through its layout and go with it when this returns.
    auto* date = new QDateEdit(TheClock().NowUtc().date().addYears(-1));
    date->setObjectName(QStringLiteral("DeleteDate"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(date);
    layout->addWidget(buttons);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    DeleteOlderThan(date->date());
}

void THistoryForm::DeleteOlderThan(const QDate& day)
{
    // The cutoff is midnight UTC at the start of the chosen day.
    const QDateTime before(day, QTime(0, 0), Qt::UTC);
    // Said first: how many go.
    const qint64 count = history_.CountOlderThan(before);
    // A negative count means the history could not be read, so the window shows its off state.
    // With nothing to delete, the user is told so without being asked.
    if (count < 0) {
        ApplyOffState();
        return;
    }
    if (count == 0) {
        ShowInfo(Word::Deleted(0));
        return;
    }
    MessageBoxRequest question;
    question.Parent = this; // over its window
    question.Icon = QMessageBox::Warning;
    question.Title = Word::DeleteOlder();
    question.Text = Word::DeleteQuestion(day.toString(QStringLiteral("yyyy-MM-dd")), count);
    question.Buttons = QMessageBox::Yes | QMessageBox::No;
    question.DefaultButton = QMessageBox::No; // nothing is lost by a hasty Enter
    if (ShowMessageBox(question) != QMessageBox::Yes)
        return;
    // Off the interface thread: the window stays alive and shows how far.
    QPointer<THistoryForm> self(this);
    const bool started = history_.StartDeleteOlderThan(before, [self](qint64 removed) {
        if (!self)
            return;
        self->DeleteButton->setEnabled(self->history_.IsOn());
        if (removed < 0) {
            self->ApplyOffState();
            return; // the history says why
        }
        self->shownId_ = -1;
        self->RunSearch();
        ShowInfo(Word::Deleted(removed));
    });
    if (!started)
        return;
    // Only once the deletion has started: the button stays off until the callback, and the status
    // starts at 0 of count.
    DeleteButton->setEnabled(false);
    ShowStatus(Word::Deleting(0, count));
}
