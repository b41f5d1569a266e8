/*
 * Tests TMemoryConfig, whose slider picks the receiver's memory size in pages, between 512 and
 * MaxMemoryPages. The labels Min, Max and Ist show these sizes as kByte text. Each showing sets
 * the slider from MemoryPagesInUse, clamped into that range. The step sizes in the cases agree
 * with a tenth of the range, rounded down. Only the OK button accepts, and Cancel is the default
 * button.
 */
#include "ToolsFixture.h"

#include "tools/MemConf.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {
class MemoryConfigTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        dialog = std::make_unique<TMemoryConfig>();
    }
    void TearDown() override
    {
        dialog.reset();
        ToolsFixture::TearDown();
    }
    // Sends the key straight to the widget, with no need for focus or a visible window.
    void Press(QWidget* target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
    std::unique_ptr<TMemoryConfig> dialog;
};
} // namespace

TEST_F(MemoryConfigTest, SliderStartsAtTheSizeInUse)
{
    struct Case
    {
        int capacity;
        int inUse;
        int position;
        const char* min;
        const char* max;
        const char* ist;
        int step;
    };
    // Steps: (8192 − 512) / 10 = 768, and (1056 − 512) / 10 = 54.4, rounded down to 54. An in-use
    // count above the capacity puts the slider at its maximum, and one below 512 puts it at 512.
    // Ist follows the slider, not the raw count.
    const Case cases[] = {
        {8192, 512, 512, "132 kByte", "2112 kByte", "132 kByte", 768},
        {8192, 600, 600, "132 kByte", "2112 kByte", "154 kByte", 768},
        {8192, 1056, 1056, "132 kByte", "2112 kByte", "272 kByte", 768},
        {8192, 9000, 8192, "132 kByte", "2112 kByte", "2112 kByte", 768}, // above capacity
        {1056, 100, 512, "132 kByte", "272 kByte", "132 kByte", 54},      // below the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inUse);
        MaxMemoryPages = c.capacity;
        MemoryPagesInUse = c.inUse;
        dialog->show();
        EXPECT_EQ(dialog->TrackBar1->minimum(), 512);
        EXPECT_EQ(dialog->TrackBar1->maximum(), c.capacity);
        EXPECT_EQ(dialog->TrackBar1->value(), c.position);
        EXPECT_EQ(dialog->Min->text(), QLatin1String(c.min));
        EXPECT_EQ(dialog->Max->text(), QLatin1String(c.max));
        EXPECT_EQ(dialog->Ist->text(), QLatin1String(c.ist));
        EXPECT_EQ(dialog->TrackBar1->pageStep(), c.step);
        EXPECT_EQ(dialog->TrackBar1->singleStep(), c.step);
        EXPECT_EQ(dialog->TrackBar1->tickInterval(), c.step);
        // Hides the dialog so that the next show() reads the new globals.
        dialog->hide();
    }
}

TEST_F(MemoryConfigTest, MovingTheSliderShowsTheNewSize)
{
    MaxMemoryPages = 8192;
    MemoryPagesInUse = 512;
    dialog->show();
    dialog->TrackBar1->setValue(600);
    EXPECT_EQ(dialog->Ist->text(), QStringLiteral("154 kByte"));
    Press(dialog->TrackBar1, Qt::Key_PageUp);
    // PageUp adds one step: 600 + 768 = 1368 pages, shown as 352 kByte.
    EXPECT_EQ(dialog->TrackBar1->value(), 1368);
    EXPECT_EQ(dialog->Ist->text(), QStringLiteral("352 kByte"));
    Press(dialog->TrackBar1, Qt::Key_End);
    EXPECT_EQ(dialog->Ist->text(), QStringLiteral("2112 kByte"));
    dialog->hide();
}

TEST_F(MemoryConfigTest, EnterOnTheSliderCancelsAndEscapeDoesNothing)
{
    MaxMemoryPages = 8192;
    MemoryPagesInUse = 512;
    dialog->open();
    dialog->TrackBar1->setFocus();
    Press(dialog->TrackBar1, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Escape sent to the slider leaves the dialog open. Enter reaches the default Cancel button
    // and rejects.
    Press(dialog->TrackBar1, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(MemoryConfigTest, OnlyTheOkButtonEndsWithOk)
{
    MaxMemoryPages = 8192;
    MemoryPagesInUse = 512;
    QTimer::singleShot(0, dialog.get(), [this] {
        dialog->TrackBar1->setValue(2048);
        dialog->OkButton->click();
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(dialog->TrackBar1->value(), 2048);

    QTimer::singleShot(0, dialog.get(), [this] { dialog->CancelButton->click(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_EQ(dialog->TrackBar1->value(), 512); // every showing starts from the size in use

    // Closing the window counts as a rejection, just like Cancel.
    QTimer::singleShot(0, dialog.get(), [this] { dialog->close(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
}

TEST_F(MemoryConfigTest, CaptionsFollowTheLanguage)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Receiver memory"));
    EXPECT_EQ(dialog->MemExplanation->text(),
              QStringLiteral("Changing the memory size erases all messages in the receiver."));
    EXPECT_EQ(dialog->OkButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog->CancelButton->isDefault());
    EXPECT_EQ(dialog->size(), QSize(274, 228));
    EXPECT_EQ(dialog->TrackBar1->tickPosition(), QSlider::TicksBelow);

    // After German is loaded, UpdateCaptions must take the button and group captions from
    // Localize.
    Localize->SetLanguage(QStringLiteral("Deutsch.trf"));
    Localize->LoadLanguage();
    dialog->UpdateCaptions();
    EXPECT_EQ(dialog->CancelButton->text(), Translate(QStringLiteral("CANCEL")));
    EXPECT_NE(dialog->CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->Speicher->title(), Translate(QStringLiteral("MemoryConfig.Speicher")));
}
