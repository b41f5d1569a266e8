// The text view's commands: save, open, print, help, web page and the SHIP
// report decoding. Saving and printing become available with the first text.
#include "mainwindow/MainForm.h"

#include "mainwindow/PrintLayout.h"
#include "mainwindow/SynopDialog.h"
#include "mainwindow/TextFiles.h"
#include "observations/FullDecoding.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationService.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/TextLines.h"
#include "platform/WebAddress.h"
#include "synop/Synop.h"
#include "synop/SynopReports.h"
#include "translation/Localize.h"
#include "widgets/HelpWindow.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>

namespace {
// The folder the file dialogs open in: where the user last saved or opened.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

void ShowFileError(const QString& path, const QString& reason)
{
    MessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Title = Translate(QStringLiteral("ERROR"));
    if (request.Title.isEmpty())
        request.Title = ApplicationTitle();
    request.Text = QDir::toNativeSeparators(path) + QStringLiteral("\n\n") + reason;
    ShowMessageBox(request);
}

void PrepareFileDialog(QFileDialog& dialog, const QString& filterText)
{
    const QStringList filters = DialogNameFilters(filterText);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!LastFolder().isEmpty())
        dialog.setDirectory(LastFolder());
}

// Without a selection the print dialog offers no choice of range at all. The
// toolkit's dialog shows its page range whenever the print system could
// print one, whatever the options say, so the group goes when it is shown.
class TNoPrintRange final : public QObject
{
public:
    explicit TNoPrintRange(QDialog* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* range = watched->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
                range->hide();
        }
        return false;
    }
};

// Passes Enter and double clicks in the view to the window's handlers. It
// belongs to the view and knows the view's widgets itself: while the window
// is taken down, events still reach it after the window's own part is gone.
class TMemoEvents final : public QObject
{
public:
    TMemoEvents(TMainForm* form, QPlainTextEdit* memo)
        : QObject(memo), form_(form), memo_(memo), viewport_(memo->viewport())
    {
        memo_->installEventFilter(this);
        viewport_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == memo_) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty()) {
                form_->MemoKeyPress(text.at(0));
                // The read-only view has no use for Enter; every other key
                // still moves the caret or selects.
                return text.at(0) == QChar(13);
            }
        } else if (event->type() == QEvent::MouseButtonDblClick && watched == viewport_ &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The view selects the word under the pointer first; the decoding
            // then starts at that word.
            QMetaObject::invokeMethod(
                this, [form = form_] { form->MemoDoppelKlick(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TMainForm* form_; // owns the view, and so this filter
    QObject* memo_;
    QObject* viewport_;
};
} // namespace

void TMainForm::ConnectMemoEvents()
{
    new TMemoEvents(this, Memo);
}

void TMainForm::MemoChange()
{
    SpeichernMenuItem->setEnabled(true);
    DruckenMenuItem->setEnabled(true);
    SpeichernToolButton->setEnabled(true);
    DruckenToolButton->setEnabled(true);
}

void TMainForm::SpeichernMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::SpeichernMenuItemClick))
        return;
    // The text as it is when the user asks: the poll loop may change the
    // view while the dialog is open.
    const QByteArray text = MemoWholeText(*Memo->document());
    QFileDialog SaveDialog(this);
    SaveDialog.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog.setFileMode(QFileDialog::AnyFile);
    // The name is still changed to ".txt" after the dialog, so the dialog's
    // own question would be about another file.
    SaveDialog.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(SaveDialog, SaveDialogFilter);
    if (ShowModal(SaveDialog) != QDialog::Accepted || SaveDialog.selectedFiles().isEmpty())
        return;
    const QString name = TextFileName(SaveDialog.selectedFiles().constFirst());
    LastFolder() = QFileInfo(name).absolutePath();

    // Written beside the target and renamed over it at the end: a failed save
    // leaves the old file as it was, never half a file.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        ShowFileError(name, file.errorString());
}

void TMainForm::OeffnenMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::OeffnenMenuItemClick))
        return;
    QFileDialog OpenDialog(this);
    OpenDialog.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(OpenDialog, OpenDialogFilter);
    if (ShowModal(OpenDialog) != QDialog::Accepted || OpenDialog.selectedFiles().isEmpty())
        return;
    const QString name = OpenDialog.selectedFiles().constFirst();
    LastFolder() = QFileInfo(name).absolutePath();

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFileError(name, file.errorString());
        return;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowFileError(name, file.errorString());
        return;
    }
    SetMemoLines(SplitLines(content));
}

void TMainForm::DruckenMenuItemClick()
{
    if (LaterIfFetching(&TMainForm::DruckenMenuItemClick))
        return;
    // What the view shows now is printed: the poll loop may change the view
    // while the dialog is open.
    QStringList lines;
    for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    const QTextCursor cursor = Memo->textCursor();
    const bool hasSelection = cursor.hasSelection();
    const QStringList selectedLines = hasSelection ? SelectionLines(cursor.selectedText()) : QStringList();

    QPrinter printer(QPrinter::HighResolution);
    const QString program = Translate(QStringLiteral("PRGNAME"));
    printer.setDocName(program.isEmpty() ? QCoreApplication::applicationName() : program);
    // Text starts at the top left corner of the printable area: no margins
    // beyond what the printer cannot reach.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPrintDialog PrintDialog(&printer, this);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintShowPageSize |
                                                       QAbstractPrintDialog::PrintCollateCopies;
    if (hasSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    else
        new TNoPrintRange(&PrintDialog);
    PrintDialog.setOptions(options);
    if (ShowModal(PrintDialog) != QDialog::Accepted)
        return;
    // Choosing another printer or a file may bring that device's margins.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    const bool selection = hasSelection && printer.printRange() == QPrinter::Selection;
    // The dialog may offer a page range even so: honour it when chosen.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    if (!PrintText(printer, PrintFont(Memo->font(), Memo->logicalDpiY()), selection ? selectedLines : lines,
                   range ? printer.fromPage() : 0, range ? printer.toPage() : 0)) {
        MessageBoxRequest request;
        request.Icon = QMessageBox::Critical;
        request.Title = ApplicationTitle();
        request.Text =
            printer.outputFileName().isEmpty()
                ? QStringLiteral("The print job could not be started on \"%1\".").arg(printer.printerName())
                : QStringLiteral("The print file could not be written:\n%1")
                      .arg(QDir::toNativeSeparators(printer.outputFileName()));
        ShowMessageBox(request);
    }
}

void TMainForm::PcNimboloHilfeClick()
{
    if (LaterIfFetching(&TMainForm::PcNimboloHilfeClick))
        return;
    QString folder = ProgramFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    folder += QStringLiteral("local publish");
    const QString language = Localize ? Localize->CurrentLanguageName() : QString();
    QString page = folder + QStringLiteral("/html/") + language + QStringLiteral(".html");
    if (!QFileInfo(page).isFile()) {
        // A page whose name differs only in letter case serves as well.
        const QString other =
            FindFileIgnoringCase(folder + QStringLiteral("/html/"), language + QStringLiteral(".html"));
        page = !language.isEmpty() && !other.isEmpty() ? other : folder + QStringLiteral("/index.html");
    }
    ShowHtml(page);
}

void TMainForm::ShowHtml(const QString& path)
{
    // The desktop's browser where there is one; else the page is shown in a
    // help window of our own, so Help never does nothing.
    if (DesktopHasBrowser() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    if (!helpWindow_)
        helpWindow_ = new THelpWindow(this);
    helpWindow_->ShowPage(path, QStringLiteral("PC Nimbolo - ") +
                                    Translate(QStringLiteral("MainForm.HilfeToolButton")));
}

void TMainForm::WebMenuItemClick()
{
    // The address comes from a language file: only a web address goes to the
    // desktop, never a path or a program.
    const QUrl address = WebAddressOf(Translate(QStringLiteral("WWW")));
    if (address.isValid())
        QDesktopServices::openUrl(address);
}

void TMainForm::MemoDoppelKlick()
{
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(cursor.selectionStart());
    Memo->setTextCursor(cursor);
    if (!Synop)
        return;

    const QTextDocument& document = *Memo->document();
    const QByteArray text = MemoWholeText(document);
    QByteArray report;
    int start = 0;
    int end = -1;
    Synop->FindReport(text, CrLfPosition(document, cursor.position()), report, start, end);
    if (report.isEmpty())
        return;

    // From the report's first group to its "=", counted back into the view.
    QTextCursor selection(Memo->document());
    selection.setPosition(ViewPosition(document, start - 1));
    selection.setPosition(ViewPosition(document, end), QTextCursor::KeepAnchor);
    Memo->setTextCursor(selection);

    // Text that long is garbled, never a report: decoding it would make
    // lines by the hundred thousand.
    if (report.size() > kMaxReportLength)
        return;
    Synop->Decode(report);
    if (Synop->Lines.isEmpty())
        return;
    const QList<QByteArray> baseLines = Synop->Lines;
    // The record the hook made of this report knows its reception time and
    // its ship's previous report; a report from a file is read afresh.
    std::optional<ShipObservation> record;
    if (options_.Observations)
        record = options_.Observations->Store().FindReport(report);
    if (!record) {
        const LandMask* land = options_.Observations ? options_.Observations->Store().Land() : nullptr;
        record = ObservationFromReport(report, TheClock().NowUtc(), land);
    }
    // Walks the same groups with the decoder's own lines: Synop ends as Decode left it.
    const QList<DecodedLine> fullLines = FullDecoding(*Synop, *record);
    TSynopDialog dialog(this);
    dialog.SetLines(baseLines, fullLines);
    ShowModal(dialog);
}

void TMainForm::MemoKeyPress(QChar key)
{
    if (key == QChar(13))
        MemoDoppelKlick();
}
