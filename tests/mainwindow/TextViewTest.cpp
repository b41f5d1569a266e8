/*
 * Exercises the main window's text view through the fixture: saving and opening text files,
 * printing to PDF, help and web links, SHIP report decoding from the caret, observation export and
 * the live GPX folder, and the view's events while the window is taken down. The fixture's modal
 * hook hands every modal dialog to AnswerDialog. The fields a test sets before an action
 * (chosenFile, pdfFile, printSelection, pageRange, duringDialog, duringDecoding) decide each
 * dialog's answer. What the dialog offered or showed is recorded in decodings, fileDialogs,
 * fileFilters and printOptions for the assertions. URL openings for http, https and file go to a
 * UrlCatcher instead of the desktop.
 */
#include "MainWindowFixture.h"

#include "mainwindow/PrintLayout.h"
#include "mainwindow/SynopDialog.h"
#include "mainwindow/TextFiles.h"
#include "platform/TextLines.h"
#include "platform/WebAddress.h"
#include "synop/Synop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// Catches what the window hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices finds this slot by the name "Open" given to setUrlHandler, so it must stay
    // a slot under Q_OBJECT, with the moc file included below. URLs are kept in arrival order,
    // which is why tests can index urls[0] and urls[1].
    void Open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

namespace {
// The made-up bulletin whose report decodes into 27 lines, with a heading
// above it and a second bulletin line below.
const TLines kBulletin = {
    "ZCZC 123",
    "SMVX01 EGRR 151200",
    "BBXX",
    "SHIP 15124 99543 10072 11596 82312 10123 20087 30190 40198 52015",
    "60012 70222 84562 91150 22254 00115 =",
    "NNNN",
};

// Counts page objects by scanning the raw PDF bytes for "/Type /Page" not followed by a letter, so
// "/Pages" tree nodes are left out. Returns -1 when the file cannot be opened, for example when
// the print wrote nothing, so no expected page count of 1 or more can match by accident.
int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    // Latin-1 maps each byte to exactly one character, so binary stream data cannot make the
    // conversion fail or shift the matches.
    return int(QString::fromLatin1(file.readAll()).count(page));
}
} // namespace

class TextViewTest : public MainWindowFixture
{
protected:
    // Order matters: the fixture must be up before the decoder is built. The modal hook is
    // installed last, once the catcher's handlers are in place.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The decoder is given the folder that holds English.srf, with a slash appended because
        // absolutePath returns the folder without one. Synop points at the instance owned by
        // decoder, which keeps it alive until the fixture goes.
        decoder = std::make_unique<TSynop>(
            QFileInfo(RuntimeFile(QStringLiteral("English.srf"))).absolutePath() + QLatin1Char('/'));
        Synop = decoder.get();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "Open");
        SetModalHook([this](QDialog& dialog) { return AnswerDialog(dialog); });
    }

    // The handlers are removed before the fixture's teardown, so no later URL opening calls into
    // this fixture's catcher once it is destroyed.
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        MainWindowFixture::TearDown();
    }

    // Returns the dialog result in place of the dialog's own run. duringDialog fires first for
    // every kind of dialog, so a test can change the view while any dialog is up. Each known kind
    // is recorded and then answered from the fields: an empty chosenFile or pdfFile means
    // Rejected. Any other dialog is rejected.
    int AnswerDialog(QDialog& dialog)
    {
        if (duringDialog)
            duringDialog();
        if (auto* synop = qobject_cast<TSynopDialog*>(&dialog)) {
            // Snapshot of the decoding as the dialog opened with it: title, base view split into
            // lines, the full list to be filled below, and whether the full view was shown.
            ShownDecoding shown{synop->windowTitle(),
                                synop->BaseView->toPlainText().split(u'\n'),
                                {},
                                {},
                                synop->ShowsFull()};
            // Column 0 holds the line and column 1 its group. An item counts as marked when it
            // carries an icon. full and marked grow together and stay index-aligned, so a test can
            // find a line in full and read its mark at the same offset.
            for (int i = 0; i < synop->FullView->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = synop->FullView->topLevelItem(i);
                shown.full.append({item->text(0), item->text(1)});
                shown.marked.append(!item->icon(0).isNull());
            }
            // Recorded before duringDecoding runs, so the snapshot shows the dialog as it opened.
            // A switch clicked by the callback only affects the next decoding.
            decodings.append(shown);
            if (duringDecoding)
                duringDecoding(*synop);
            return QDialog::Accepted;
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            // Modes accumulate across dialogs, while fileFilters keeps only the filters of the
            // latest dialog.
            fileDialogs.append(files->acceptMode());
            fileFilters = files->nameFilters();
            if (chosenFile.isEmpty())
                return QDialog::Rejected;
            files->selectFile(chosenFile);
            return QDialog::Accepted;
        }
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            printOptions.append(print->options());
            if (pdfFile.isEmpty())
                return QDialog::Rejected;
            // Every accepted print goes to a PDF file so that PdfPageCount can check the pages
            // afterwards.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdfFile);
            // printSelection picks between Selection and AllPages. A pageRange whose first page is
            // above zero then overrides both: {2, 3} prints pages 2 and 3 only, while {0, 0}
            // leaves the choice above.
            print->printer()->setPrintRange(printSelection ? QPrinter::Selection : QPrinter::AllPages);
            if (pageRange.first > 0) {
                print->printer()->setPrintRange(QPrinter::PageRange);
                print->printer()->setFromTo(pageRange.first, pageRange.second);
            }
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }

    TMainForm& StartWith(const TLines& lines)
    {
        TMainForm& f = Start();
        // The window is started first, so the lines land in a view that already exists.
        f.SetMemoLines(lines);
        return f;
    }

    // An offset in the view's plain text, where each line break counts as one character, or -1
    // when the text is absent.
    int ViewIndexOf(const QString& text) const { return MemoText().indexOf(text); }

    // The anchor goes at from and the position at to, so from > to gives a backward selection.
    // PlaceCaret passes equal ends to collapse the cursor.
    void Select(int from, int to)
    {
        QTextCursor cursor(form->Memo->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        form->Memo->setTextCursor(cursor);
    }
    void PlaceCaret(int at) { Select(at, at); }
    QString SelectedText() const
    {
        // selectedText separates blocks with U+2029 rather than '\n'. Replacing it lets tests
        // compare against lines joined with '\n'.
        return form->Memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }

    UrlCatcher catcher;
    std::unique_ptr<TSynop> decoder;
    struct ShownDecoding
    {
        QString title;
        QStringList base;
        QList<std::pair<QString, QString>> full; // line and group
        QList<bool> marked;
        bool showsFull = false;
    };
    QList<ShownDecoding> decodings;
    std::function<void(TSynopDialog&)> duringDecoding;
    QString chosenFile; // empty: the file dialog is cancelled
    QList<QFileDialog::AcceptMode> fileDialogs;
    QStringList fileFilters;
    QString pdfFile; // empty: the print dialog is cancelled
    bool printSelection = false;
    // {0, 0} means no page range; see AnswerDialog.
    std::pair<int, int> pageRange{0, 0};
    std::function<void()> duringDialog; // e.g. the poll loop showing a new message
    // One entry per print dialog shown, cancelled or not.
    QList<QAbstractPrintDialog::PrintDialogOptions> printOptions;
};

// --- saving and opening

TEST(TextFiles, SaveNameGetsTheTxtExtension)
{
    // Only the last suffix is swapped for txt, and an existing txt suffix keeps its case. A
    // trailing dot just gets txt appended. Dots in folder names, as in v1.2, are not taken for an
    // extension.
    const std::pair<const char*, const char*> cases[] = {
        {"report", "report.txt"},
        {"report.doc", "report.txt"},
        {"REPORT.TXT", "REPORT.TXT"},
        {"Report.Txt", "Report.Txt"},
        {"archive.tar.gz", "archive.tar.txt"},
        {"report.", "report.txt"},
        {"/tmp/v1.2/report", "/tmp/v1.2/report.txt"},
        {"/tmp/v1.2/report.doc", "/tmp/v1.2/report.txt"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(TextFileName(QLatin1String(chosen)), QLatin1String(saved)) << chosen;
}

TEST(TextFiles, DialogFiltersFromTheFilterText)
{
    // Filter text alternates description and pattern, separated by '|'. A description that already
    // holds its pattern in parentheses is not given it twice. Several patterns joined by ';'
    // become one parenthesised list separated by spaces, and empty text gives no filters.
    EXPECT_EQ(DialogNameFilters(QStringLiteral("Text file (*.txt)|*.txt")),
              QStringList({"Text file (*.txt)"}));
    EXPECT_EQ(DialogNameFilters(QStringLiteral("Texts|*.txt;*.log|All|*")),
              QStringList({"Texts (*.txt *.log)", "All (*)"}));
    EXPECT_TRUE(DialogNameFilters(QString()).isEmpty());
}

TEST_F(TextViewTest, SaveWritesTheWholeTextWithCrLfUnderATxtName)
{
    // 0xB0 (degree) and 0xA0 (no-break space) come back as the same bytes.
    StartWith({"BBXX",
               "12.3 \xB0"
               "C\xA0x",
               "", "end"});
    // The chosen .doc name must be saved under .txt. The longer file already there checks that the
    // save replaces it entirely rather than overwriting only its start.
    chosenFile = program.FilePath(QStringLiteral("report.doc"));
    program.Write(QStringLiteral("report.txt"), "older and longer content");
    form->SpeichernMenuItemClick();
    EXPECT_EQ(fileDialogs, QList<QFileDialog::AcceptMode>({QFileDialog::AcceptSave}));
    EXPECT_EQ(fileFilters, QStringList({"Text file (*.txt)"}));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(program.Exists(QStringLiteral("report.doc")));
    // Lines are joined with CR LF and no break follows the last one. The empty line stays, and the
    // high bytes pass through unchanged.
    EXPECT_EQ(program.Read(QStringLiteral("report.txt")), QByteArray("BBXX\r\n12.3 \xB0"
                                                                     "C\xA0x\r\n\r\nend"));
}

TEST_F(TextViewTest, SaveCancelledOrFailedWritesNothingAndTellsTheReason)
{
    StartWith({"text"});
    // chosenFile is still empty here, so the file dialog is cancelled.
    form->SpeichernMenuItemClick(); // cancelled
    EXPECT_TRUE(boxes.isEmpty());

    // A folder that does not exist makes the write fail.
    chosenFile = program.FilePath(QStringLiteral("missing folder/report"));
    form->SpeichernMenuItemClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("report.txt")));
    QFile probe(program.FilePath(QStringLiteral("missing folder/report.txt")));
    // Opening the same path here yields the system's own wording of the error, so the check does
    // not depend on the platform's message text.
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)); // the same reason the save met
    EXPECT_TRUE(boxes[0].Text.endsWith(probe.errorString())) << boxes[0].Text.toStdString();
    // The failed save must not create the folder.
    EXPECT_FALSE(QFileInfo::exists(program.FilePath(QStringLiteral("missing folder"))));
    EXPECT_EQ(MemoText(), QStringLiteral("text"));
}

TEST_F(TextViewTest, OpenReadsEveryKindOfLineEnd)
{
    // Each convention must give the same four lines, including the empty one. The high byte shows
    // up in the view as the matching Unicode character.
    const std::pair<const char*, QByteArray> cases[] = {
        {"CR LF", "one\r\ntwo \xE4\r\n\r\nthree\r\n"},
        {"LF", "one\ntwo \xE4\n\nthree\n"},
        {"CR", "one\rtwo \xE4\r\rthree\r"},
    };
    for (const auto& [name, content] : cases) {
        StartWith({"before"});
        // Row 2 is set before opening and checked afterwards: opening a file must not move the
        // list's selection.
        form->ListBox->setCurrentRow(2);
        program.Write(QStringLiteral("in.txt"), content);
        chosenFile = program.FilePath(QStringLiteral("in.txt"));
        form->OeffnenMenuItemClick();
        EXPECT_EQ(fileDialogs.last(), QFileDialog::AcceptOpen);
        EXPECT_EQ(form->MemoLines(), TLines({"one", "two \xE4", "", "three"})) << name;
        EXPECT_EQ(MemoText(), QStringLiteral("one\ntwo \u00E4\n\nthree")) << name;
        EXPECT_EQ(form->ListBox->currentRow(), 2) << name;
        EXPECT_TRUE(form->SpeichernMenuItem->isEnabled());
        EXPECT_TRUE(boxes.isEmpty()) << name;
        // Each case starts a fresh window, so nothing from the previous case carries over.
        Stop();
    }
}

TEST_F(TextViewTest, OpenFailureKeepsTheView)
{
    StartWith({"kept"});
    // A missing file and a folder in its place are both unreadable. Each must give exactly one box
    // naming it, while the view keeps its text.
    for (const QString& name : {QStringLiteral("absent.txt"), QStringLiteral("a folder")}) {
        boxes.clear();
        if (name == QLatin1String("a folder"))
            QDir().mkpath(program.FilePath(name));
        chosenFile = program.FilePath(name);
        form->OeffnenMenuItemClick();
        ASSERT_EQ(boxes.size(), 1) << name.toStdString();
        EXPECT_TRUE(boxes[0].Text.contains(name));
        EXPECT_EQ(MemoText(), QStringLiteral("kept"));
    }
}

// --- printing

TEST_F(TextViewTest, PrintOffersTheSelectionOnlyWhenThereIsOne)
{
    StartWith(kBulletin);
    // pdfFile is empty, so both dialogs are cancelled; only the offered options matter here.
    form->DruckenMenuItemClick(); // cancelled
    Select(0, 4);
    form->DruckenMenuItemClick();
    ASSERT_EQ(printOptions.size(), 2);
    EXPECT_FALSE(printOptions[0].testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(printOptions[0].testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(printOptions[1].testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(printOptions[1].testFlag(QAbstractPrintDialog::PrintPageRange));
}

// Looks past the options passed to the dialog at the widgets the user would actually see, which
// differ depending on whether the options pane is open.
TEST_F(TextViewTest, WithoutASelectionThePrintDialogOffersNoRangeAtAll)
{
    StartWith(kBulletin);
    struct Offer
    {
        bool pages = false;
        bool selection = false;
    };
    QList<Offer> offers;
    // What the shown dialog lets the user choose, options pane open or not.
    SetModalHook([&offers](QDialog& dialog) {
        dialog.show();
        // gbPrintRange, printRange and printSelection are object names of widgets inside Qt's
        // print dialog. When one is absent, its choice counts as not offered.
        const QWidget* group = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"));
        const auto offered = [&dialog, group](const char* name) {
            const QWidget* choice = dialog.findChild<QWidget*>(QLatin1String(name));
            return group && choice && !group->isHidden() && choice->isVisibleTo(group) && choice->isEnabled();
        };
        offers.append({offered("printRange"), offered("printSelection")});
        dialog.hide();
        return int(QDialog::Rejected);
    });
    form->DruckenMenuItemClick();
    Select(0, 4);
    form->DruckenMenuItemClick();
    ASSERT_EQ(offers.size(), 2);
    EXPECT_FALSE(offers[0].pages);
    EXPECT_FALSE(offers[0].selection);
    EXPECT_TRUE(offers[1].selection);
}

TEST_F(TextViewTest, PrintsToPdfWithTheLaidOutPageCount)
{
    TLines lines;
    // 150 lines with tabs and one unbroken 300-character line, which must wrap, give several
    // pages.
    for (int i = 0; i < 150; ++i)
        lines.append("line " + QByteArray::number(i) + "\tafter a tab");
    lines.append(QByteArray(300, 'w'));
    StartWith(lines);
    pdfFile = program.FilePath(QStringLiteral("all.pdf"));
    form->DruckenMenuItemClick();
    EXPECT_TRUE(boxes.isEmpty());

    // The same layout, measured on a printer set up like the one printed on.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // HighResolution with zero margins has to match the printer the window sets up. Otherwise the
    // page size fed to LayoutPrintText below differs and so does the page count.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Built for the printer device so that the metrics use the printer's resolution rather than
    // the screen's.
    const QFont font(PrintFont(form->Memo->font(), form->Memo->logicalDpiY()), &printer);
    QStringList shown;
    for (const QByteArray& line : lines)
        shown.append(QString::fromLatin1(line));
    const int expected = int(LayoutPrintText(shown, FontPrintMetrics(QFontMetricsF(font, &printer)),
                                             printer.pageRect(QPrinter::DevicePixel).size())
                                 .size());
    // At least three pages, so the check covers page breaks coming from the layout.
    EXPECT_GE(expected, 3);
    EXPECT_EQ(PdfPageCount(pdfFile), expected);
}

TEST_F(TextViewTest, PrintsTheSelectionOrEverythingWithFormFeeds)
{
    // Each "\f" line starts a new page: two form feeds between three text lines give three pages.
    StartWith({"first", "\f", "second", "\f", "third"});
    pdfFile = program.FilePath(QStringLiteral("all.pdf"));
    form->DruckenMenuItemClick();
    EXPECT_EQ(PdfPageCount(pdfFile), 3);

    // Selected: "cond", the form feed line and "th": two pages.
    Select(ViewIndexOf(QStringLiteral("cond")), ViewIndexOf(QStringLiteral("ird")));
    printSelection = true;
    pdfFile = program.FilePath(QStringLiteral("selection.pdf"));
    form->DruckenMenuItemClick();
    EXPECT_EQ(PdfPageCount(pdfFile), 2);

    // Only "second": one page.
    Select(ViewIndexOf(QStringLiteral("second")), ViewIndexOf(QStringLiteral("second")) + 6);
    pdfFile = program.FilePath(QStringLiteral("one.pdf"));
    form->DruckenMenuItemClick();
    EXPECT_EQ(PdfPageCount(pdfFile), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TextViewTest, PrintsWhatWasShownWhenAskedAndHonoursAPageRange)
{
    StartWith({"first", "\f", "second", "\f", "third"});
    // While the print dialog is up, the view is replaced as if a new message arrived. The print
    // must still show the text from when it was asked for, giving three pages, not one.
    duringDialog = [this] { form->SetMemoLines({"new message"}); };
    pdfFile = program.FilePath(QStringLiteral("asked.pdf"));
    form->DruckenMenuItemClick();
    EXPECT_EQ(PdfPageCount(pdfFile), 3);

    chosenFile = program.FilePath(QStringLiteral("asked.txt"));
    // duringDialog is still set, so the save dialog also replaces the view. The file must hold the
    // two lines shown when Save was chosen.
    form->SetMemoLines({"shown", "when asked"});
    form->SpeichernMenuItemClick();
    EXPECT_EQ(program.Read(QStringLiteral("asked.txt")), QByteArray("shown\r\nwhen asked"));

    // Cleared so that the view keeps the form-feed text for the page-range print.
    duringDialog = nullptr;
    form->SetMemoLines({"first", "\f", "second", "\f", "third"});
    // Pages 2 and 3 of the three.
    pageRange = {2, 3};
    pdfFile = program.FilePath(QStringLiteral("range.pdf"));
    form->DruckenMenuItemClick();
    EXPECT_EQ(PdfPageCount(pdfFile), 2);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TextViewTest, PrintFailureIsReported)
{
    StartWith({"text"});
    // The missing folder makes PDF output fail. Exactly one critical box naming the file must
    // follow.
    pdfFile = program.FilePath(QStringLiteral("missing folder/out.pdf"));
    form->DruckenMenuItemClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("out.pdf")));
}

// --- help and web page

TEST_F(TextViewTest, HelpOpensTheLanguagePageOrTheIndex)
{
    Start();
    ASSERT_EQ(Localize->CurrentLanguageName(), QStringLiteral("English"));
    // The language page does not exist yet, so help falls back to index.html; once the page is
    // written, it is opened instead.
    form->PcNimboloHilfeClick();
    program.Write(QStringLiteral("local publish/html/English.html"), "<html></html>");
    form->PcNimboloHilfeClick();
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0],
              QUrl::fromLocalFile(program.FilePath(QStringLiteral("local publish/index.html"))));
    EXPECT_EQ(catcher.urls[1],
              QUrl::fromLocalFile(program.FilePath(QStringLiteral("local publish/html/English.html"))));
}

// A desktop without a web browser: the page opens in a help window of the
// program, and Help again brings the same window up.
TEST_F(TextViewTest, HelpWithoutABrowserOpensInTheProgram)
{
    Start();
    // With no browser, nothing reaches the catcher. The page is shown in a top-level QTextBrowser
    // named HelpWindow, which the window owns.
    SetDesktopHasBrowserForTests(false);
    program.Write(QStringLiteral("local publish/html/English.html"),
                  "<html><body><h1>Using PC Nimbolo</h1><a href=\"#end\">end</a></body></html>");
    form->PcNimboloHilfeClick();
    EXPECT_TRUE(catcher.urls.isEmpty());
    auto* help = form->findChild<QTextBrowser*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("Using PC Nimbolo")));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("PC Nimbolo - Help"));
    help->hide();
    // The hidden help window is shown again rather than a second one created.
    form->PcNimboloHilfeClick();
    EXPECT_EQ(form->findChildren<QTextBrowser*>(QStringLiteral("HelpWindow")).size(), 1);
    EXPECT_TRUE(help->isVisible());
}

TEST_F(TextViewTest, WebOpensOnlyWebAddresses)
{
    Start();
    form->WebMenuItemClick();
    ASSERT_EQ(catcher.urls.size(), 1);
    // The default translation is an https address and is passed on unchanged.
    EXPECT_EQ(catcher.urls[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(catcher.urls[0].toString(), Translate(QStringLiteral("WWW")));

    // A language file that names a program or a file instead.
    for (const char* target :
         {"/usr/bin/xterm", "file:///etc/passwd", "calc.exe", "javascript:alert(1)", ""}) {
        catcher.urls.clear();
        // Rewrites the WWW entry and rebuilds Localize so that the new file is read. The assertion
        // confirms the translation changed, so an empty catcher cannot come from a stale value.
        program.Write(QStringLiteral("English.trf"), QByteArray("WWW=") + target + "\r\n");
        delete Localize;
        Localize = new TLocalize(program.Path());
        ASSERT_EQ(Translate(QStringLiteral("WWW")), QLatin1String(target));
        form->WebMenuItemClick();
        EXPECT_TRUE(catcher.urls.isEmpty()) << target;
    }
}

// --- SHIP decoding

TEST(TextFiles, PositionsCountLineBreaksAsCrLf)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("ab\ncd\n\nef"));
    // Blocks are joined with CR LF and no break follows the last one.
    EXPECT_EQ(MemoWholeText(document), QByteArray("ab\r\ncd\r\n\r\nef"));
    // view: a0 b1 |2 c3 d4 |5 |6 e7 f8 9; whole: a0 b1 CR2 LF3 c4 d5 CR6 LF7 CR8 LF9 e10 f11 12
    const std::pair<int, int> toCrLf[] = {{0, 0}, {2, 2}, {3, 4}, {5, 6}, {6, 8}, {7, 10}, {9, 12}};
    for (const auto& [view, crLf] : toCrLf) {
        // Each line break before a view position adds one character, and the inverse takes it
        // away. For example, view 6 is the empty line, with two breaks before it, so it becomes 8.
        EXPECT_EQ(CrLfPosition(document, view), crLf) << view;
        EXPECT_EQ(ViewPosition(document, crLf), view) << crLf;
    }
    // A position on the LF of a line break is the end of its line.
    EXPECT_EQ(ViewPosition(document, 3), 2);
    EXPECT_EQ(ViewPosition(document, 9), 6);
}

TEST_F(TextViewTest, DecodingSelectsTheReportAndShowsItsLines)
{
    StartWith(kBulletin);
    // Anywhere in the report, also on its last line where the caret counts
    // four line breaks before it.
    for (const char* at : {"SHIP", "10072", "52015", "60012", "00115"}) {
        decodings.clear();
        // +1 puts the caret inside the group rather than on the boundary before it.
        PlaceCaret(ViewIndexOf(QLatin1String(at)) + 1);
        form->MemoDoppelKlick();
        // The selection covers the report's two lines from SHIP to "=", leaving out the BBXX line
        // above and the NNNN below.
        EXPECT_EQ(SelectedText(), QString::fromLatin1(kBulletin[3] + "\n" + kBulletin[4])) << at;
        ASSERT_EQ(decodings.size(), 1) << at;
        EXPECT_EQ(decodings[0].title, QStringLiteral("Synop (SHIP FM-13)"));
        const QStringList shown = decodings[0].base;
        ASSERT_EQ(shown.size(), 27) << at;
        EXPECT_TRUE(shown[0].endsWith(QStringLiteral(": SHIP")));
        // The degree sign arrives as a character, not as a byte.
        EXPECT_TRUE(shown[2].contains(QStringLiteral("N54.3\u00B0 E7.2\u00B0"))) << shown[2].toStdString();
    }
}

TEST_F(TextViewTest, EnterDecodesAtTheCaretAndOtherKeysDoNot)
{
    StartWith(kBulletin);
    PlaceCaret(ViewIndexOf(QStringLiteral("84562")));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(form->Memo, &letter);
    EXPECT_TRUE(decodings.isEmpty());
    // An unchanged length shows the letter neither inserted a character nor decoded anything.
    EXPECT_EQ(MemoText().size(), QString::fromLatin1(kBulletin.join('\n')).size());

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(form->Memo, &enter);
    ASSERT_EQ(decodings.size(), 1);
    EXPECT_EQ(decodings[0].title, QStringLiteral("Synop (SHIP FM-13)"));
    EXPECT_TRUE(SelectedText().startsWith(QStringLiteral("SHIP 15124")));
    EXPECT_TRUE(SelectedText().endsWith(QStringLiteral("00115 =")));
}

TEST_F(TextViewTest, DoubleClickOnAGroupDecodesItsReport)
{
    StartWith(kBulletin);
    // The window has to be shown and sized so that the view has a layout and cursorRect gives a
    // real point to click.
    form->resize(900, 500);
    form->show();
    QTextCursor at(form->Memo->document());
    at.setPosition(ViewIndexOf(QStringLiteral("20087")) + 2);
    const QPointF point = QRectF(form->Memo->cursorRect(at)).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, point, form->Memo->viewport()->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Memo->viewport(), &click);
    // The decoding runs only after events are processed, as the double click queues it.
    QCoreApplication::processEvents();
    ASSERT_EQ(decodings.size(), 1);
    EXPECT_TRUE(SelectedText().startsWith(QStringLiteral("SHIP 15124")));
    EXPECT_TRUE(SelectedText().endsWith(QStringLiteral("00115 =")));
}

TEST_F(TextViewTest, OutsideAnyReportOnlyTheSelectionCollapses)
{
    StartWith(kBulletin);
    const int heading = ViewIndexOf(QStringLiteral("EGRR"));
    const int trailer = ViewIndexOf(QStringLiteral("NNNN")) + 2;
    // A word of the heading, the very start, behind the report's "=".
    for (const auto& [from, to] :
         {std::pair{heading, heading + 4}, std::pair{0, 0}, std::pair{trailer, trailer}}) {
        Select(from, to);
        form->MemoDoppelKlick();
        EXPECT_FALSE(form->Memo->textCursor().hasSelection()) << from;
        EXPECT_EQ(form->Memo->textCursor().position(), from);
    }
    // Directly in front of "BBXX": the forward scan meets it before any "=".
    PlaceCaret(ViewIndexOf(QStringLiteral("BBXX")));
    form->MemoDoppelKlick();
    // An empty view.
    form->ClearMemo();
    form->MemoDoppelKlick();
    EXPECT_TRUE(decodings.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(MemoText(), QString());
}

TEST_F(TextViewTest, ReportWithoutDecodedLinesIsSelectedWithoutABox)
{
    // "333 =" is found as a report, but the decoder yields no lines for it: the report is
    // selected, with no dialog and no box.
    StartWith({"BBXX", "333 =", "end"});
    PlaceCaret(ViewIndexOf(QStringLiteral("333")) + 1);
    form->MemoDoppelKlick();
    EXPECT_EQ(SelectedText(), QStringLiteral("333 ="));
    EXPECT_TRUE(decodings.isEmpty());
}

TEST_F(TextViewTest, SaveAndPrintBecomeAvailableWithTheFirstText)
{
    Start();
    EXPECT_FALSE(form->SpeichernMenuItem->isEnabled());
    // The tool bar as a whole waits for the receiver: the buttons' own state counts.
    EXPECT_FALSE(form->DruckenToolButton->isEnabledTo(form->ToolBar));
    form->SetMemoLines({"x"});
    // Once text has been shown, Save and Print stay enabled even after the view is cleared.
    form->ClearMemo();
    EXPECT_TRUE(form->SpeichernMenuItem->isEnabled());
    EXPECT_TRUE(form->DruckenMenuItem->isEnabled());
    EXPECT_TRUE(form->SpeichernToolButton->isEnabledTo(form->ToolBar));
    EXPECT_TRUE(form->DruckenToolButton->isEnabledTo(form->ToolBar));
}

TEST_F(TextViewTest, FullDecodingShowsEveryGroupAndTheSwitchIsKept)
{
    StartWith(kBulletin);
    PlaceCaret(ViewIndexOf(QStringLiteral("20087")));
    // Clicking the switch happens after the snapshot, so the snapshot still shows the base view.
    // The switch's new state is stored in the SynopFullDecoding setting.
    duringDecoding = [](TSynopDialog& dialog) { dialog.FullSwitch->click(); };
    form->MemoDoppelKlick();
    ASSERT_EQ(decodings.size(), 1);
    EXPECT_FALSE(decodings[0].showsFull); // the decoder's lines first
    EXPECT_EQ(decodings[0].base.size(), 27);
    // Every line beside its group; the decoder's lines are among them.
    const QList<std::pair<QString, QString>>& full = decodings[0].full;
    EXPECT_TRUE(full.contains(std::pair{QStringLiteral("Dew point: 8.7 \u00B0C"), QStringLiteral("20087")}));
    EXPECT_TRUE(full.contains(std::pair{QStringLiteral("Sea temperature measured by: engine water intake"),
                                        QStringLiteral("00115")}));
    // A line taken from two groups lists both, joined by a space.
    EXPECT_TRUE(full.contains(std::pair{decodings[0].base[2], QStringLiteral("99543 10072")}));
    // Without land data the land check says it was skipped, with a mark.
    EXPECT_EQ(full.last().first, QStringLiteral("Land check skipped: no land data yet"));
    EXPECT_TRUE(decodings[0].marked.last());
    EXPECT_FALSE(decodings[0].marked.first());
    EXPECT_EQ(Setting("SynopFullDecoding"), QStringLiteral("1"));

    // The next decoding opens where the user left the switch.
    duringDecoding = {};
    form->MemoDoppelKlick();
    ASSERT_EQ(decodings.size(), 2);
    EXPECT_TRUE(decodings[1].showsFull);
}

TEST_F(TextViewTest, DecodingUsesTheRecordOfTheFiledBulletin)
{
    ObservationService service;
    observations = &service;
    // A fixed start time, so stored observations are dated from this clock and not the real time.
    clock.SetStartUtc(QDateTime(QDate(2026, 12, 15), QTime(16, 0), Qt::UTC));
    Start();
    // DBBH 3 degrees further north three hours later: 60 kn.
    for (const QByteArray& text : {QByteArray("BBXX\r\nDBBH 15124 99543 10072 41496 82312 10123=\r\nNNNN"),
                                   QByteArray("BBXX\r\nDBBH 15154 99573 10072 41496 82312 10123=\r\nNNNN")}) {
        // Each bulletin goes through CurrentMessage and StoreMessage, like a received message. A
        // count of 2 shows both reports were stored.
        WetterData->CurrentMessage = SplitLines(Bulletin("SMDL01", text));
        WetterData->StoreMessage();
    }
    ASSERT_EQ(service.Store().Count(), 2);
    form->SetMemoLines({"BBXX", "DBBH 15154 99573 10072 41496 82312 10123=", "NNNN"});
    PlaceCaret(ViewIndexOf(QStringLiteral("15154")));
    form->MemoDoppelKlick();
    ASSERT_EQ(decodings.size(), 1);
    const QList<std::pair<QString, QString>>& full = decodings[0].full;
    // Finds the speed mark, which comes from the earlier stored report of the same ship, and
    // checks that it is attached to the position groups.
    const auto mark = std::find_if(full.begin(), full.end(), [](const auto& line) {
        return line.first ==
               QStringLiteral("Doubtful: ship moved faster than 40 kn since its previous report");
    });
    ASSERT_NE(mark, full.end());
    EXPECT_EQ(mark->second, QStringLiteral("99573 10072"));
    // The offset into full indexes marked, since AnswerDialog keeps the two lists aligned.
    EXPECT_TRUE(decodings[0].marked[mark - full.begin()]);
}

TEST_F(TextViewTest, ExportOfTheObservations)
{
    ObservationService service;
    observations = &service;
    Start();
    ASSERT_TRUE(form->ExportObservationsMenuItem->isEnabled());
    EXPECT_EQ(form->ExportObservationsMenuItem->text(), QStringLiteral("E&xport ship observations..."));
    // With an empty store, export stops with one box before any file dialog.
    form->ExportObservationsMenuItem->trigger();
    ASSERT_EQ(boxes.size(), 1); // nothing to export yet
    EXPECT_EQ(boxes[0].Text, QStringLiteral("There are no ship observations to export yet."));
    EXPECT_TRUE(fileDialogs.isEmpty());

    WetterData->CurrentMessage =
        SplitLines(Bulletin("SMDL01", "BBXX\r\nDBBH 15124 99543 10072 41496 82312 10123=\r\nNNNN"));
    WetterData->StoreMessage();
    chosenFile = program.FilePath(QStringLiteral("ships.geojson"));
    form->ExportObservationsMenuItem->trigger();
    EXPECT_EQ(fileDialogs, QList<QFileDialog::AcceptMode>{QFileDialog::AcceptSave});
    // Four filters are offered. The file is read back as JSON, and the call sign of the stored
    // ship must be in its first feature.
    EXPECT_EQ(fileFilters.size(), 4);
    const QJsonDocument json = QJsonDocument::fromJson(program.Read(QStringLiteral("ships.geojson")));
    EXPECT_EQ(json["features"][0]["properties"]["call_sign"].toString(), QStringLiteral("DBBH"));
    // Still one box: a successful export adds none.
    EXPECT_EQ(boxes.size(), 1);

    // A folder that does not exist: told, with the name.
    chosenFile = program.FilePath(QStringLiteral("missing/ships.gpx"));
    form->ExportObservationsMenuItem->trigger();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].Icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes[1].Text.contains(QStringLiteral("ships.gpx")));
}

TEST_F(TextViewTest, GpxFileForChartPlottersFromTheMenu)
{
    ObservationService service;
    observations = &service;
    Start();
    EXPECT_FALSE(form->LiveGpxMenuItem->isChecked());
    chosenFile.clear(); // the folder dialog is cancelled: nothing changes
    // The action is checkable, so triggering toggles it. Cancelling the folder dialog must leave
    // it unchecked with no folder set.
    form->LiveGpxMenuItem->trigger();
    EXPECT_FALSE(form->LiveGpxMenuItem->isChecked());
    EXPECT_TRUE(service.LiveGpxFolder().isEmpty());

    TempFolder folder;
    chosenFile = QDir(folder.Path()).absolutePath();
    form->LiveGpxMenuItem->trigger();
    EXPECT_TRUE(form->LiveGpxMenuItem->isChecked());
    EXPECT_EQ(QDir(service.LiveGpxFolder()), QDir(folder.Path()));
    // The GPX file is written as soon as the folder is chosen, and the box names it. The folder is
    // also kept in the LiveGpxFolder setting.
    EXPECT_TRUE(folder.Exists(QStringLiteral("ship-observations.gpx")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("ship-observations.gpx")));
    EXPECT_EQ(Setting("LiveGpxFolder"), service.LiveGpxFolder());

    // A second trigger turns it off and clears both the service's folder and the setting.
    form->LiveGpxMenuItem->trigger(); // off again
    EXPECT_FALSE(form->LiveGpxMenuItem->isChecked());
    EXPECT_TRUE(service.LiveGpxFolder().isEmpty());
    EXPECT_TRUE(Setting("LiveGpxFolder").isEmpty());
}

#include "TextViewTest.moc"

// The view's event filter lives with the view: while the window is taken
// down the view still gets events (focus, hiding, a decoding queued by a
// double click), and none of them may reach into the window's part that is
// already gone. A build with the sanitizers reports any such access.
TEST_F(TextViewTest, TheViewsEventsWhileTheWindowIsTakenDownReachNothingGone)
{
    // The first half destroys the window while a double click's decoding is still queued; the
    // second half destroys it from inside the event loop.
    StartWith(kBulletin);
    form->resize(900, 500);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    form->Memo->setFocus();
    PlaceCaret(ViewIndexOf(QStringLiteral("84562")));

    // A double click queues the decoding; the window goes before it runs.
    QTest::mouseDClick(form->Memo->viewport(), Qt::LeftButton, Qt::NoModifier,
                       form->Memo->cursorRect().center());
    // QPointer becomes null when the view is destroyed, which shows the view went down with the
    // window.
    QPointer<QPlainTextEdit> view(form->Memo);
    Stop();
    EXPECT_TRUE(view.isNull());
    // The queued decoding now runs against no window. It must neither show a box nor touch freed
    // memory.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());

    // Taken down from its event loop as the program does at its end.
    StartWith(kBulletin);
    form->show();
    form->Memo->setFocus();
    // form is the timer's context, so the lambda is dropped if the window is already gone. The key
    // press and the teardown happen inside the event loop. MainForm is cleared at the same time,
    // so nothing can reach the deleted window through it.
    QTimer::singleShot(0, form.get(), [this] {
        QTest::keyClick(form->Memo, Qt::Key_Down);
        form.reset();
        MainForm = nullptr;
    });
    // Runs the event loop until the lambda has reset form, failing if that takes longer than the
    // macro's timeout.
    QTRY_VERIFY(form == nullptr);
    EXPECT_TRUE(boxes.isEmpty());
}
