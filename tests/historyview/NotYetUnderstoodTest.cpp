// The History window's "Not yet understood" page on a real history file.
#include "historyview/NotYetUnderstood.h"
#include "history/History.h"
#include "historyview/HistoryForm.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"

#include <QFile>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Fixture: a temporary program folder holding the English translation and a THistory opened on
// history.sqlite in a second temporary folder; each test adds bulletins through Add and then reads
// them back through the page.
class NotYetUnderstoodPage : public ProgramFixture
{
protected:
    // The translation file is copied into the program folder before the global Localize is built
    // on that folder; the history is opened last, and a failed ASSERT here ends SetUp so the test
    // body does not run.
    void SetUp() override
    {
        QFile english(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/English.trf"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        program.Write(QStringLiteral("English.trf"), english.readAll());
        Localize = new TLocalize(program.Path());
        history = std::make_unique<THistory>();
        ASSERT_TRUE(history->Open(data.FilePath(QStringLiteral("history.sqlite"))));
    }

    // Tear-down runs in the reverse order of SetUp: the history first, then the global Localize,
    // then the remaining program globals.
    void TearDown() override
    {
        history.reset();
        delete Localize;
        ResetProgramGlobals();
    }

    // Builds a raw bulletin with CRLF line ends: ZCZC, the heading, a title, a date line from day
    // (15 gives "15.10.2026, 0800 UTC:"), the "Vorhersage fuer Donnerstag:" line, the body and
    // NNNN. It is received at 08:10 UTC that day, and any Add result other than Failed is
    // accepted.
    void Add(const QByteArray& heading, const QByteArray& body, int day)
    {
        IncomingBulletin b;
        b.Raw = "ZCZC 1\r\n" + heading + "\r\n\r\nSeewetterbericht fuer Nord- und Ostsee\r\n" +
                QByteArray::number(day) + ".10.2026, 0800 UTC:\r\n\r\nVorhersage fuer Donnerstag:\r\n" +
                body + "\r\nNNNN\r\n";
        b.HeadingLine = heading;
        b.Type = 4;
        b.ReceivedUtc = QDateTime(QDate(2026, 10, day), QTime(8, 10), Qt::UTC);
        ASSERT_NE(history->Add(b), AddResult::Failed);
    }

    TempFolder program;
    TempFolder data;
    std::unique_ptr<THistory> history;
};
} // namespace

// The misspelled clause "Nordteil auffrischemd 7" stands in both bulletins, so it counts 2 and is
// expected first, with its place given as heading, area and day in capitals. "Kreuzsee 3 Meter"
// stands only in the second bulletin. Column 2 of the list shows the count.
TEST_F(NotYetUnderstoodPage, ListsTheUnreadClausesWithCountAndLastPlace)
{
    Add("FQEN50 EDZW 150800",
        "Deutsche Bucht:\r\nWind: West 6, Nordteil auffrischemd 7.\r\nSeegang: 2 Meter.", 15);
    Add("FQEN50 EDZW 160800",
        "Deutsche Bucht:\r\nWind: West 6, Nordteil auffrischemd 7.\r\nSeegang: 2 Meter.\r\n"
        "Fischer:\r\nWind: Nordwest 5.\r\nSeegang: Kreuzsee 3 Meter.",
        16);
    // Flush comes before the page is built, since the page reads the history by its file path and
    // not through this object.
    history->Flush();
    TNotYetUnderstood page(history->FilePath());
    ASSERT_TRUE(page.Reload());
    ASSERT_EQ(page.Clauses().size(), 2);
    EXPECT_EQ(page.Clauses()[0].De, "Nordteil auffrischemd 7");
    EXPECT_EQ(page.Clauses()[0].Count, 2);
    EXPECT_EQ(page.Clauses()[0].Where, "FQEN50 DEUTSCHE BUCHT DONNERSTAG");
    EXPECT_EQ(page.Clauses()[1].De, "Kreuzsee 3 Meter");
    EXPECT_EQ(page.ClauseList->topLevelItemCount(), 2);
    EXPECT_EQ(page.ClauseList->topLevelItem(0)->text(2), "2");
}

// The page must be a child of THistoryForm and sit in its tab widget under the English title. When
// every clause is understood, Clauses is empty and the first list row holds the message in column
// 0.
TEST_F(NotYetUnderstoodPage, IsATabOfTheHistoryWindowAndSaysWhenAllIsUnderstood)
{
    Add("FQEN50 EDZW 150800", "Deutsche Bucht:\r\nWind: West 6.\r\nSeegang: 2 Meter.", 15);
    history->Flush();
    THistoryForm form(*history);
    auto* page = form.findChild<TNotYetUnderstood*>();
    ASSERT_NE(page, nullptr);
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(page)), "Not yet understood");
    ASSERT_TRUE(page->Reload());
    EXPECT_TRUE(page->Clauses().isEmpty());
    EXPECT_EQ(page->ClauseList->topLevelItem(0)->text(0),
              "Every clause of the forecasts in the history is understood.");
}
