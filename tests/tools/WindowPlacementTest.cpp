#include "ToolsFixture.h"

#include "tools/About.h"
#include "tools/Empfang.h"
#include "tools/FirmwHardw.h"
#include "tools/MemConf.h"
#include "tools/SelLang.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
class WindowPlacementTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        sim.SetPresent(false);
        // The main window away from the screen's centre, so that a window
        // centred on the screen would not pass for one centred on it.
        owner.setGeometry(10, 10, 560, 420);
        owner.show();
        hooks.Owner = &owner;
    }

    static int Distance(const QRect& a, const QRect& b)
    {
        return (a.center() - b.center()).manhattanLength();
    }

    QWidget owner;
};
} // namespace

TEST_F(WindowPlacementTest, EveryToolWindowOpensCentredOnTheMainWindow)
{
    TMemoryConfig memory(hooks);
    TTickerForm ticker(hooks);
    TFormLangSel languages(hooks);
    TFirmwareHardware firmware(hooks);
    TAboutForm about(hooks);
    about.TimerTimer(); // the start phase is over
    for (QDialog* window : std::initializer_list<QDialog*>{&memory, &ticker, &languages, &firmware, &about}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        EXPECT_LE(Distance(window->frameGeometry(), owner.frameGeometry()), 2);
        window->hide();
    }
    // Modal showing as the menus do it, after the main window has moved.
    owner.move(200, 150);
    QPoint centre;
    QTimer::singleShot(0, &languages, [&] {
        centre = languages.frameGeometry().center();
        languages.reject();
    });
    languages.exec();
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(WindowPlacementTest, TheStartWindowIsCentredOnTheScreenWhileTheMainWindowIsHidden)
{
    owner.hide();
    TAboutForm about(hooks); // shows itself
    ASSERT_TRUE(about.isVisible());
    const QRect screen = about.screen()->availableGeometry();
    EXPECT_LE(Distance(about.frameGeometry(), screen), 2);
}
