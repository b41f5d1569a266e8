// The briefing window as the program wires it: the File menu's item opens
// it, a bulletin it uses refreshes the open page, Save as PDF writes A4.
#include "briefing/BriefingWindow.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "support/GlobalState.h"
#include "support/RecordingNotifier.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTextBrowser>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace briefing;

namespace {
QDateTime Utc(int hour, int minute)
{
    return QDateTime(QDate(2026, 10, 15), QTime(hour, minute), QTimeZone::utc());
}

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(NIMBOLO_SOURCE_DIR "/tests/data/forecasts/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BriefingWindow : public ProgramFixture
{
protected:
    void SetUp() override
    {
        QFile language(RuntimeFile(QStringLiteral("English.trf")));
        ASSERT_TRUE(language.open(QIODevice::ReadOnly));
        program.Write(QStringLiteral("English.trf"), language.readAll());
        Localize = new TLocalize(program.Path());
        clock.SetStartUtc(Utc(9, 30));
        SetClock(&clock);
        WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), QStringLiteral("WarningAreas"),
                      QStringLiteral("GERMAN BIGHT,WESTERN BALTIC"));
    }
    void TearDown() override
    {
        DeleteRegValue(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey),
                       QStringLiteral("WarningAreas"));
        delete Localize;
        Localize = nullptr;
    }

    // The store's hook after filing, as the store calls it.
    static void File(const FiledMessageListener& listener, const QByteArray& text, int type,
                     const QDateTime& received)
    {
        TLines lines;
        for (QByteArray line : text.split('\n'))
            lines.append(line.replace('\r', ""));
        listener(FiledMessage{lines, type, FilingSource::NewMessage, received});
        QCoreApplication::processEvents();
    }

    TempFolder program;
    VirtualClock clock;
    RecordingNotifier notifier;
};
} // namespace

TEST_F(BriefingWindow, OpensFromTheMenuAndFollowsTheBulletins)
{
    BriefingWiring wiring{QString()};
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Quit"));
    wiring.AddToFileMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 4);
    QAction* item = menu.actions()[1];
    EXPECT_EQ(item->objectName(), "BriefingMenuItem") << "before the first separator";
    EXPECT_EQ(item->text(), Translate(QStringLiteral("Briefing.MenuItem")));

    const FiledMessageListener listener = wiring.Listener();
    File(listener, Fixture("wodl45_150900.txt"), 16, Utc(9, 5));
    EXPECT_EQ(wiring.Form(), nullptr) << "made on first use";
    item->trigger();
    TBriefingForm* form = wiring.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "My waters: briefing");
    QString page = form->Page->toPlainText();
    EXPECT_TRUE(page.contains("German Bight: gale warning, since 15.10. 09:00 UTC")) << qPrintable(page);
    EXPECT_TRUE(page.contains("no FQEN50 received")) << qPrintable(page);
    // no history: what the receiver missed before this run is not known
    EXPECT_TRUE(page.contains("broadcasts missed: not known")) << qPrintable(page);

    // a forecast filed while the window is open: the page follows
    clock.Advance(10 * 60'000);
    File(listener, Fixture("fqen50_150800.txt"), 4, Utc(9, 40));
    page = form->Page->toPlainText();
    EXPECT_TRUE(page.contains("German Bight, Thursday: Wind: Southwest 5 to 6")) << qPrintable(page);
    EXPECT_FALSE(page.contains("no FQEN50 received")) << qPrintable(page);
    EXPECT_TRUE(page.contains("0 h 35 min ago")) << "its age on the program's clock";

    // a ship report near the areas' middle is no use without an own position
    EXPECT_EQ(form->Current().Find("ships")->Note, "not known");

    // Save as PDF
    const QString pdf = program.FilePath(QStringLiteral("briefing.pdf"));
    ASSERT_TRUE(form->SavePdf(pdf));
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
    EXPECT_FALSE(form->SavePdf(program.FilePath(QStringLiteral("no/such/folder/briefing.pdf"))));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].startsWith("The file could not be written:"))
        << qPrintable(notifier.messages[0]);

    // hours of silence: the ages on the open page move on (the window asks
    // every minute, and whenever the own position's source changes)
    clock.Advance(2 * 3600'000);
    wiring.Update();
    QCoreApplication::processEvents();
    page = form->Page->toPlainText();
    EXPECT_TRUE(page.contains("received 15.10. 09:05 UTC (2 h 35 min ago)")) << qPrintable(page);
    EXPECT_TRUE(page.contains("Time: 15.10.2026 11:40 UTC")) << qPrintable(page);
    form->close();
}
