// The History window on a real history file: searching as the user types,
// filters, a result opened, paging, export, delete, and the history off.
#include "historyview/HistoryForm.h"
#include "history/History.h"
#include "historyview/HistoryResults.h"
#include "historyview/HistorySearch.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/Clock.h"
#include "support/GlobalState.h"
#include "support/RecordingNotifier.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Builds a time in UTC so that received times do not depend on the machine's time zone.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Builds a framed WODL45 bulletin with its heading on the second line; day 19, hour 12 gives
// 19*10000 + 12*100 = 191200, and day 1, hour 0 gives 10000, padded to "010000".
QByteArray Wodl(int day, int hour, const QByteArray& text)
{
    return "ZCZC 100\r\nWODL45 EDZW " + QByteArray::number(day * 10000 + hour * 100).rightJustified(6, '0') +
           "\r\n\r\n" + text;
}

// A fixture around a real history file in a temporary folder, with message boxes and modal dialogs
// answered by hooks so that no test blocks waiting for a user.
class HistoryWindow : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // The virtual clock starts after every received time the tests add, so no bulletin lies in
        // the future.
        clock.SetStartUtc(Utc(2026, 10, 20, 12, 0));
        SetClock(&clock);
        // The English language file is copied into the program folder before TLocalize is built on
        // that folder.
        program.Write(QStringLiteral("English.trf"), ReadRuntime(QStringLiteral("English.trf")));
        Localize = new TLocalize(program.Path());
        // Every message box is recorded in boxes and answered with boxAnswer, so a test can set
        // the answer first and read the request afterwards.
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.append(request);
            return boxAnswer;
        });
        SetModalHook([this](QDialog& dialog) { return AnswerDialog(dialog); });
        history = std::make_unique<THistory>();
        ASSERT_TRUE(history->Open(data.FilePath(QStringLiteral("history.sqlite"))));
    }

    void TearDown() override
    {
        // The form was built on *history, so it is destroyed first; Localize is deleted before the
        // program globals are reset.
        form.reset();
        history.reset();
        delete Localize;
        ResetProgramGlobals();
    }

    static QByteArray ReadRuntime(const QString& name)
    {
        // Gives an empty array when the runtime file can't be opened.
        QFile file(RuntimeFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The heading is taken from the second line, with the trimming removing the CR, which matches
    // what Wodl builds; type 16 is what these tests give WODL45 bulletins.
    void Add(const QByteArray& raw, const QDateTime& received, int type = 16)
    {
        IncomingBulletin b;
        b.Raw = raw;
        b.HeadingLine = raw.split('\n').value(1).trimmed();
        b.Type = type;
        b.ReceivedUtc = received;
        // A repeat being recorded is accepted too; only Failed stops the test.
        ASSERT_NE(history->Add(b), AddResult::Failed);
    }

    THistoryForm& Open()
    {
        // Flushes the added bulletins so that the window's first search sees them.
        history->Flush();
        form = std::make_unique<THistoryForm>(*history);
        form->ShowAndRaise();
        Settle();
        return *form;
    }

    // Lets the search thread answer and the answers arrive.
    void Settle()
    {
        // Repeated, because answers arriving in one round can start more search work that the next
        // round waits for.
        for (int i = 0; i < 3; ++i) {
            if (form->Search())
                form->Search()->WaitForIdle();
            QCoreApplication::processEvents();
        }
    }

    // What typing does once the pause is over.
    void Type(const QString& text)
    {
        // Setting the text starts the pause timer; the test stops the timer and runs the search
        // itself instead of waiting out the pause.
        form->SearchEdit->setText(text);
        EXPECT_TRUE(form->SearchTimer->isActive());
        form->SearchTimer->stop();
        form->RunSearch();
        Settle();
    }

    QStringList Headings() const
    {
        QStringList headings;
        for (int row = 0; row < form->Model()->rowCount(); ++row)
            headings.append(form->Model()->Row(row)->Entry.Heading);
        return headings;
    }

    void Open(int row)
    {
        // Selecting a row is what opens that result in the text view.
        form->Results->selectRow(row);
        Settle();
    }

    int AnswerDialog(QDialog& dialog)
    {
        // A file dialog is cancelled when no file is chosen; otherwise the chosen path is selected
        // and the dialog accepted.
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            if (chosenFile.isEmpty())
                return QDialog::Rejected;
            files->selectFile(chosenFile);
            return QDialog::Accepted;
        }
        // Print dialogs are redirected to a PDF file so that printing writes something the test
        // can read.
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdfFile);
            return QDialog::Accepted;
        }
        // Any other dialog goes to the test's own answer, if one is set, and is otherwise
        // rejected.
        if (dialogAnswer)
            return dialogAnswer(dialog);
        return QDialog::Rejected;
    }

    TempFolder program;
    TempFolder data;
    VirtualClock clock;
    RecordingNotifier notifier;
    std::unique_ptr<THistory> history;
    std::unique_ptr<THistoryForm> form;
    QList<MessageBoxRequest> boxes;
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;
    QString chosenFile;
    QString pdfFile;
    std::function<int(QDialog&)> dialogAnswer;
};
} // namespace

TEST_F(HistoryWindow, FindsAsTheUserTypesAndOpensTheBestCopy)
{
    // The first two bulletins are copies of one heading, and the second carries the '|' and '~'
    // that count as garbled.
    Add(Wodl(19, 12,
             "GERMAN BIGHT:\r\nNW 7, B\xF6"
             "en 8.\r\n"),
        Utc(2026, 10, 19, 12, 5));
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nNW 7, B|en ~.\r\n"), Utc(2026, 10, 19, 13, 5)); // garbled
    Add(Wodl(18, 6, "WESTERN BALTIC:\r\nno warning.\r\n"), Utc(2026, 10, 18, 6, 5));
    Add(Wodl(20, 9, "GERMAN BIGHT:\r\nW 6, Boeen 7.\r\n"), Utc(2026, 10, 20, 9, 5));
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("History"));
    // The two copies share one row, and rows come newest first.
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 200900", "WODL45 EDZW 191200", "WODL45 EDZW 180600"}));

    // The folded query matches the umlaut in the received bytes and the written-out "Boeen" in the
    // newest bulletin, but not the garbled copy's text.
    Type(QStringLiteral("böen"));
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 200900", "WODL45 EDZW 191200"}));
    EXPECT_EQ(form->StatusLabel->text(), QStringLiteral("Bulletins found: 2"));
    const QModelIndex text = form->Model()->index(1, THistoryResultsModel::ColText);
    // The snippet markup wraps the match in its original spelling in bold tags.
    EXPECT_EQ(text.data(kSnippetMarkupRole).toString(), QStringLiteral("GERMAN BIGHT: NW 7, <b>Böen</b> 8."));

    // The opened result shows the copy without garbled characters first.
    Open(1);
    EXPECT_TRUE(form->TextView->toPlainText().contains(QStringLiteral("NW 7, Böen 8.")));
    EXPECT_TRUE(form->CopyCombo->isVisibleTo(form.get()));
    ASSERT_EQ(form->CopyCombo->count(), 2);
    // The copy list names each copy's garbled count, here the '|' and the '~'.
    EXPECT_EQ(form->CopyCombo->itemText(1), QStringLiteral("Copy 2 of 2 (2 garbled characters)"));
    form->ShowCopy(1);
    EXPECT_TRUE(form->TextView->toPlainText().contains(QStringLiteral("B|en ~.")));

    // A stray quote or operator is text, never an error.
    for (const char* odd : {"NEAR(", "\"GERMAN"}) {
        // Each text is a broken operator or an open quote; the search runs and reports a count
        // instead of raising a message box.
        Type(QString::fromUtf8(odd));
        EXPECT_TRUE(form->StatusLabel->text().startsWith(QStringLiteral("Bulletins found: "))) << odd;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(HistoryWindow, FiltersAsTheControlsSetThem)
{
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nN 7.\r\n"), Utc(2026, 10, 19, 12, 5));
    // Type 4 goes with these FQEN50 headings.
    Add("ZCZC 1\r\nFQEN50 EDZW 191100\r\n\r\nDeutsche Bucht: N 5.\r\n", Utc(2026, 10, 19, 11, 5), 4);
    Add("ZCZC 2\r\nFQEN50 EDZW 171100\r\n\r\nSkagerrak: N 5.\r\n", Utc(2026, 10, 17, 11, 5), 4);
    Open();
    form->TypeCombo->setCurrentIndex(4); // FQEN50
    form->RunSearch();
    Settle();
    EXPECT_EQ(Headings(), (QStringList{"FQEN50 EDZW 191100", "FQEN50 EDZW 171100"}));
    form->FromCheck->setChecked(true);
    form->FromDate->setDate(QDate(2026, 10, 18));
    form->ToCheck->setChecked(true);
    // With To set to a day, bulletins received during that day stay in, while From drops the one
    // received before it.
    form->ToDate->setDate(QDate(2026, 10, 19)); // the whole day
    form->RunSearch();
    Settle();
    EXPECT_EQ(Headings(), (QStringList{"FQEN50 EDZW 191100"}));
    form->TypeCombo->setCurrentIndex(0);
    // With the type back at index 0, the warnings box keeps only warning types, leaving the WODL45
    // bulletin.
    form->WarningsCheck->setChecked(true);
    form->RunSearch();
    Settle();
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 191200"}));

    // One area choice with the name shown, the spellings searched for (one English, one German)
    // and an empty third part.
    form->SetAreaChoices({{QStringLiteral("German Bight"),
                           {QStringLiteral("GERMAN BIGHT"), QStringLiteral("DEUTSCHE BUCHT")},
                           {}}});
    // The area combo only shows once there are choices.
    EXPECT_TRUE(form->AreaCombo->isVisibleTo(form.get()));
    form->WarningsCheck->setChecked(false);
    form->AreaCombo->setCurrentIndex(1);
    form->RunSearch();
    Settle();
    // Either spelling matches, so the English warning and the German forecast both come back, and
    // the Skagerrak one does not.
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 191200", "FQEN50 EDZW 191100"}));
}

TEST_F(HistoryWindow, ResultsLoadAsTheUserScrolls)
{
    // 450 bulletins, 24 a day, each with its own heading; i = 449 gives day 19, hour 17.
    for (int i = 0; i < 450; ++i)
        Add(Wodl(1 + i / 24, i % 24, "GERMAN BIGHT:\r\nnumber " + QByteArray::number(i) + ".\r\n"),
            Utc(2026, 10, 1 + i / 24, i % 24, 5));
    Open();
    // Only the first 200 rows are loaded, while the status reports the full count.
    EXPECT_EQ(form->Model()->rowCount(), 200); // the first page
    EXPECT_EQ(form->StatusLabel->text(), QStringLiteral("Bulletins found: 450"));
    // Two scrolls to the bottom fetch the second page of 200 and then the last 50.
    form->Results->scrollToBottom();
    Settle();
    form->Results->scrollToBottom();
    Settle();
    EXPECT_EQ(form->Model()->rowCount(), 450);
    EXPECT_FALSE(form->Model()->canFetchMore({}));
    QList<qint64> ids;
    for (int row = 0; row < 450; ++row)
        ids.append(form->Model()->Row(row)->Entry.Id);
    // Ids read backwards are ascending, so the rows run from the highest id down.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
}

TEST_F(HistoryWindow, ExportsTheSelectionOrAllFound)
{
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nN 7.\r\n"), Utc(2026, 10, 19, 12, 5));
    Add(Wodl(18, 12, "GERMAN BIGHT:\r\nN 6.\r\n"), Utc(2026, 10, 18, 12, 5));
    Add(Wodl(17, 12, "WESTERN BALTIC:\r\nN 5.\r\n"), Utc(2026, 10, 17, 12, 5));
    Open();
    // The phrase finds the two German Bight bulletins, newest first, so row 1 is the 181200 one.
    Type(QStringLiteral("\"german bight\""));
    form->Results->selectRow(1);
    // The path is chosen without an extension; the JSON export adds ".json".
    chosenFile = data.FilePath(QStringLiteral("selection"));
    // Passing true exports only the selected rows.
    form->ExportClick(true);
    Settle();
    const QJsonArray selection = QJsonDocument::fromJson(data.Read(QStringLiteral("selection.json"))).array();
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(selection[0].toObject().value(QStringLiteral("heading")).toString(),
              QStringLiteral("WODL45 EDZW 181200"));

    // Passing false exports every result found, whatever is selected.
    form->ExportTo(data.FilePath(QStringLiteral("all.csv")), false);
    Settle();
    const QList<QByteArray> rows = data.Read(QStringLiteral("all.csv")).split('\n');
    EXPECT_TRUE(rows[0].startsWith("id,heading,"));
    EXPECT_TRUE(rows[1].contains(",WODL45 EDZW 191200,"));
    // Each of the two bulletins carries its heading once in the heading column and once in its
    // text, giving 2 * 2.
    EXPECT_EQ(data.Read(QStringLiteral("all.csv")).count("WODL45 EDZW"), 2 * 2); // heading column and text
    EXPECT_TRUE(form->StatusLabel->text().startsWith(QStringLiteral("Bulletins exported: 2")));

    // A file in a folder that does not exist fails to write and gives one critical message box.
    form->ExportTo(data.FilePath(QStringLiteral("no/such/folder/x.json")), false);
    Settle();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Icon, QMessageBox::Critical);
}

TEST_F(HistoryWindow, SavesTheCopyAsReceivedAndPrintsIt)
{
    const QByteArray raw = Wodl(19, 12,
                                "GERMAN BIGHT:\r\nNW 7, B\xF6"
                                "en 8.\r\n");
    Add(raw, Utc(2026, 10, 19, 12, 5));
    Open();
    Open(0);
    // The file is chosen as ".dat", but the save writes ".txt" with the bytes exactly as received.
    chosenFile = data.FilePath(QStringLiteral("saved.dat"));
    form->SaveClick();
    EXPECT_EQ(data.Read(QStringLiteral("saved.txt")), raw);

    pdfFile = data.FilePath(QStringLiteral("printed.pdf"));
    form->PrintClick();
    EXPECT_TRUE(data.Read(QStringLiteral("printed.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(HistoryWindow, DeletesOlderBulletinsOnlyWhenConfirmed)
{
    Add(Wodl(2, 12, "GERMAN BIGHT:\r\nold.\r\n"), Utc(2026, 10, 2, 12, 5));
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nnew.\r\n"), Utc(2026, 10, 19, 12, 5));
    Open();
    // The delete dialog's date is set to a day between the two bulletins, so only the older one
    // qualifies.
    dialogAnswer = [](QDialog& dialog) {
        dialog.findChild<QDateEdit*>(QStringLiteral("DeleteDate"))->setDate(QDate(2026, 10, 10));
        return int(QDialog::Accepted);
    };
    // Answering No to the confirmation leaves both bulletins in place.
    boxAnswer = QMessageBox::No;
    form->DeleteOlderClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].Text.contains(QStringLiteral("2026-10-10")));
    EXPECT_EQ(boxes[0].DefaultButton, QMessageBox::No);
    EXPECT_EQ(boxes[0].Parent, form.get()); // over the History window
    Settle();
    EXPECT_EQ(form->Model()->rowCount(), 2);

    boxAnswer = QMessageBox::Yes;
    form->DeleteOlderClick();
    // The confirmation text gives the number of bulletins before anything is deleted.
    EXPECT_TRUE(boxes.back().Text.contains(QStringLiteral("the 1 bulletins"))); // said first: how many
    EXPECT_FALSE(form->DeleteButton->isEnabled()); // while it runs in the background
    // The delete runs in the background, so the test waits for the history to be ready before
    // checking the result.
    history->WaitUntilReady();
    Settle();
    EXPECT_TRUE(form->DeleteButton->isEnabled());
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 191200"}));
    EXPECT_EQ(boxes.back().Text, QStringLiteral("Bulletins deleted: 1"));
}

TEST_F(HistoryWindow, WithTheHistoryOffItSaysWhyAndStaysQuiet)
{
    // A history on its own, with logging silenced, opened on a path under a file, so that Open
    // fails.
    history = std::make_unique<THistory>();
    history->Log = [](const QString&) {};
    data.Write(QStringLiteral("not-a-folder"), "a file where a folder should be");
    EXPECT_FALSE(history->Open(data.FilePath(QStringLiteral("not-a-folder/history.sqlite"))));
    form = std::make_unique<THistoryForm>(*history);
    form->ShowAndRaise();
    QCoreApplication::processEvents();
    // The window shows the history's own reason and disables search and delete, with no message
    // box and no notification.
    EXPECT_TRUE(form->OffLabel->isVisibleTo(form.get()));
    EXPECT_EQ(form->OffLabel->text(), history->OffReason());
    EXPECT_FALSE(form->SearchEdit->isEnabled());
    EXPECT_FALSE(form->DeleteButton->isEnabled());
    EXPECT_EQ(form->Model()->rowCount(), 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(HistoryWindow, AHistoryCheckedInTheBackgroundComesOnInTheOpenWindow)
{
    // The bulletin goes into the fixture's history file; a second history is then opened on the
    // same file in the background.
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nN 7.\r\n"), Utc(2026, 10, 19, 12, 5));
    history = std::make_unique<THistory>();
    history->OpenInBackground(data.FilePath(QStringLiteral("history.sqlite")));
    form = std::make_unique<THistoryForm>(*history);
    form->ShowAndRaise();
    // While the check is still running the window shows as off and has no search yet.
    EXPECT_TRUE(form->OffLabel->isVisibleTo(form.get()));
    EXPECT_FALSE(form->SearchEdit->isEnabled());
    EXPECT_EQ(form->Search(), nullptr);
    history->WaitUntilReady();
    Settle();
    // Once the history is ready the window comes on, and a search finds the bulletin added before.
    form->RunSearch();
    Settle();
    EXPECT_FALSE(form->OffLabel->isVisibleTo(form.get()));
    EXPECT_TRUE(form->SearchEdit->isEnabled());
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 191200"}));
}

TEST_F(HistoryWindow, AQueryWithoutAWordFindsNothingAndSaysWhy)
{
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nN 7.\r\n"), Utc(2026, 10, 19, 12, 5));
    Open();
    // Each query has characters but no letter or digit, so no rows are shown and the status
    // explains why, instead of listing everything.
    for (const QString& typed : {QStringLiteral("*"), QStringLiteral("\""), QStringLiteral("- ; *")}) {
        Type(typed);
        EXPECT_EQ(form->Model()->rowCount(), 0) << typed.toStdString();
        EXPECT_EQ(form->StatusLabel->text(),
                  QStringLiteral("Nothing to look for: the search holds no word (letters or digits)."));
    }
    QStringList many;
    // 70 distinct words with 6 left out means a cap of 64 words.
    for (int i = 0; i < 70; ++i)
        many.append(QStringLiteral("w%1").arg(i));
    Type(many.join(u' '));
    EXPECT_TRUE(form->StatusLabel->text().contains(QStringLiteral("6 words left out")))
        << form->StatusLabel->text().toStdString();
}

TEST_F(HistoryWindow, FitsA1280PixelScreenInEveryLanguage)
{
    Open();
    // Each language file is copied into the program folder, loaded, and applied to the open window
    // before its width is measured.
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        const QString file = QString::fromLatin1(language) + QStringLiteral(".trf");
        program.Write(file, ReadRuntime(file));
        Localize->SetLanguage(file);
        Localize->LoadLanguage();
        form->Retranslate();
        form->resize(1280, 800);
        QCoreApplication::processEvents();
        // Both the smallest size the layout needs and the actual width must fit in 1280 pixels.
        EXPECT_LE(form->minimumSizeHint().width(), 1280) << language;
        EXPECT_LE(form->width(), 1280) << language;
        // Nothing cut off: every control as wide as its text wants.
        for (QWidget* w : std::initializer_list<QWidget*>{form->WarningsCheck, form->DeleteButton,
                                                          form->ExportButton, form->FromCheck, form->ToCheck})
            EXPECT_GE(w->width(), w->sizeHint().width()) << language << " " << w->metaObject()->className();
    }
}

TEST_F(HistoryWindow, NewBulletinsAppearWhileTheWindowIsOpen)
{
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nN 7.\r\n"), Utc(2026, 10, 19, 12, 5));
    Open();
    // Flushing a new bulletin while the window is open starts the pause timer for a new search;
    // the test runs the search without waiting.
    Add(Wodl(20, 9, "GERMAN BIGHT:\r\nN 8.\r\n"), Utc(2026, 10, 20, 9, 5));
    history->Flush();
    EXPECT_TRUE(form->SearchTimer->isActive());
    form->RunSearch();
    Settle();
    EXPECT_EQ(Headings(), (QStringList{"WODL45 EDZW 200900", "WODL45 EDZW 191200"}));
}

// The main window's way in: a menu item with its shortcut and a tool button,
// both only where the program has a history.
class MainWindowHistoryCommand : public MainWindowFixture
{
};

TEST_F(MainWindowHistoryCommand, MenuItemAndToolButtonOpenTheHistory)
{
    int opened = 0;
    MainFormOptions options;
    options.ProgramFolder = program.Path();
    // A poll interval of one day keeps polling for the receiver from running during the test.
    options.PollIntervalMs = 24 * 3600 * 1000;
    // Opening the history is counted through this callback, so the menu item and the tool button
    // each add one.
    options.ShowHistory = [&opened] { ++opened; };
    store = std::make_unique<TWetterData>();
    form = std::make_unique<TMainForm>(*store, options);
    MainForm = form.get();
    ASSERT_TRUE(form->HistoryMenuItem->isVisible());
    EXPECT_EQ(form->HistoryMenuItem->text(), QStringLiteral("&History..."));
    EXPECT_EQ(form->HistoryMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    ASSERT_NE(form->HistoryToolButton, nullptr);
    EXPECT_FALSE(form->HistoryToolButton->toolTip().isEmpty());
    Tick(); // the tool bar is there after the first look for the receiver
    form->HistoryMenuItem->trigger();
    form->HistoryToolButton->click();
    EXPECT_EQ(opened, 2);
    Stop();

    // Restarting without a ShowHistory callback hides the menu item and creates no tool button.
    Start(); // a program without a history
    EXPECT_FALSE(form->HistoryMenuItem->isVisible());
    EXPECT_EQ(form->HistoryToolButton, nullptr);
}

TEST_F(HistoryWindow, TheResultsTooltipShowsTheBulletinTextAsItIs)
{
    // The bulletin text itself contains tags, which must be shown as text.
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nNW 7, <b>gusts</b> 8.\r\n"), Utc(2026, 10, 19, 12, 5));
    Open();
    Type(QStringLiteral("gusts"));
    const QString tip =
        form->Model()->index(0, THistoryResultsModel::ColText).data(Qt::ToolTipRole).toString();
    ASSERT_TRUE(tip.contains(QStringLiteral("gusts")));
    QTextDocument shown;
    // Rendering the tooltip as HTML must still show the tags literally, so the text was escaped
    // rather than read as markup.
    shown.setHtml(tip);
    EXPECT_TRUE(shown.toPlainText().contains(QStringLiteral("<b>gusts</b>"))) << tip.toStdString();
}

TEST_F(HistoryWindow, TheTimelineAndTheAreaFilterNamePlacesInTheInterfaceLanguage)
{
    Add(Wodl(19, 12, "GERMAN BIGHT:\r\nN 7.\r\n"), Utc(2026, 10, 19, 12, 5));
    Open();
    // Tab 1 is the timeline, whose row headers name the areas.
    form->Tabs->setCurrentIndex(1);
    Settle();
    auto rows = [this] {
        QStringList names;
        for (int r = 0; r < form->TimelineTable->rowCount(); ++r)
            names.append(form->TimelineTable->verticalHeaderItem(r)->text());
        return names;
    };
    ASSERT_TRUE(rows().contains(QStringLiteral("German Bight")));
    EXPECT_GE(form->AreaCombo->findText(QStringLiteral("German Bight")), 0);

    program.Write(QStringLiteral("Deutsch.trf"), ReadRuntime(QStringLiteral("Deutsch.trf")));
    Localize->SetLanguage(QStringLiteral("Deutsch.trf"));
    Localize->LoadLanguage();
    // Retranslating renames both the timeline rows and the area choices into the new language.
    form->Retranslate();
    EXPECT_TRUE(rows().contains(QStringLiteral("Deutsche Bucht"))) << rows().join(u',').toStdString();
    EXPECT_FALSE(rows().contains(QStringLiteral("German Bight")));
    EXPECT_GE(form->AreaCombo->findText(QStringLiteral("Deutsche Bucht")), 0);
    EXPECT_TRUE(rows().contains(QStringLiteral("Ostfriesische K\u00fcste")))
        << rows().join(u',').toStdString();
    // A place the language has no name of keeps the gazetteer's.
    EXPECT_GE(form->AreaCombo->findText(QStringLiteral("Skagerrak")), 0);
}
