/*
 * Tests TFirmwareHardware, which builds a text about the receiver and then types it into Memo1 one
 * character per timer tick. The text gives the firmware version, the memory sizes and the battery,
 * taken from the simulated receiver `sim`, the fixture's globals and `store`. The static helpers
 * that turn raw figures into text are checked on their own. BuildInfoText is then checked with
 * new, old and absent receivers, followed by the typing, which starts over on each activation.
 * SetUp builds a fresh form for every test.
 */
#include "ToolsFixture.h"

#include "tools/FirmwHardw.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
class FirmwareHardwareTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        form = std::make_unique<TFirmwareHardware>(hooks);
    }
    void TearDown() override
    {
        // The form is built from the fixture's hooks, so it is destroyed before the fixture's own
        // teardown.
        form.reset();
        ToolsFixture::TearDown();
    }
    // Ticks the typing timer by hand until it stops itself; the count of ticks.
    int TypeAll()
    {
        int ticks = 0;
        // The cap of 10000 ticks ends the loop even if the timer never stops itself, so a fault
        // shows up as a wrong count instead of a hang.
        while (form->Timer1->isActive() && ticks < 10000) {
            form->Timer1Timer();
            ++ticks;
        }
        return ticks;
    }
    std::unique_ptr<TFirmwareHardware> form;
};
} // namespace

TEST_F(FirmwareHardwareTest, Figures)
{
    struct VersionCase
    {
        int byte;
        const char* text;
    };
    // The tens of the byte go before the point and its units after it: 23 → "2.3" and 100 →
    // "10.0". Zero gives a single space.
    for (const VersionCase& c : {VersionCase{23, "2.3"}, {5, "0.5"}, {100, "10.0"}, {22, "2.2"}, {0, " "}})
        EXPECT_EQ(TFirmwareHardware::VersionText(c.byte), QLatin1String(c.text)) << c.byte;

    struct SizeCase
    {
        int pages;
        const char* text;
    };
    // The cases agree with pages × 264 / 1024 rounded down. For example, 600 × 264 = 158400, and
    // 158400 / 1024 = 154.69, shown as 154.
    for (const SizeCase& c : {SizeCase{8192, "2112 kByte"},
                              {512, "132 kByte"},
                              {1056, "272 kByte"},
                              {600, "154 kByte"},
                              {0, "0 kByte"}})
        EXPECT_EQ(TFirmwareHardware::KiloBytesText(c.pages), QLatin1String(c.text)) << c.pages;

    struct BatteryCase
    {
        qint32 value;
        int figure;
    };
    // 136 is the last value that gives 0, and 137 the first that gives 1.
    for (const BatteryCase& c :
         {BatteryCase{136, 0}, {137, 1}, {160, 1}, {1000, 7}, {1368, 10}, {65535, 479}})
        EXPECT_EQ(TFirmwareHardware::BatteryFigure(c.value), c.figure) << c.value;
}

TEST_F(FirmwareHardwareTest, TextForCurrentFirmware)
{
    sim.SetFirmwareVersion(23);
    // Battery kind 1 adds the NiMH line and kind 2 the Li-Ion line. Kind 0 adds no kind line, so
    // the text then ends with the battery value.
    sim.SetBatteryType(1, 160);
    DetectedFirmwareVersion = 23;
    MaxMemoryPages = 8192;
    MemoryPagesInUse = 8192;
    EXPECT_EQ(TFirmwareHardware::BuildInfoText(), QStringLiteral("* PC Nimbolo *\n"
                                                                 "- Nimbolo firmware: 2.3\n"
                                                                 "- Memory capacity: 2112 kByte\n"
                                                                 "- Memory in use: 2112 kByte\n"
                                                                 "- Battery value: 1\n"
                                                                 "- NiMH Battery"));
    sim.SetBatteryType(2, 1000);
    EXPECT_TRUE(
        TFirmwareHardware::BuildInfoText().endsWith(QStringLiteral("- Battery value: 7\n- Li-Ion Battery")));
    // Building the text also keeps the receiver's battery answer in store.
    EXPECT_EQ(store->BatteryKind, 2);
    EXPECT_EQ(store->BatteryValue, 1000);
    sim.SetBatteryType(0, 65535);
    EXPECT_TRUE(
        TFirmwareHardware::BuildInfoText().endsWith(QStringLiteral("2112 kByte\n- Battery value: 479")));
}

TEST_F(FirmwareHardwareTest, OldFirmwareIsNotAskedForItsBattery)
{
    // With firmware 19, no 'k' is ever written to the receiver. The battery figures become 1 and
    // 160, replacing both the receiver's 2 and 1000 and the store's 2 and 5000. In this case no
    // "Memory in use" line appears.
    sim.SetFirmwareVersion(19);
    sim.SetBatteryType(2, 1000);
    DetectedFirmwareVersion = 19;
    MaxMemoryPages = 512;
    MemoryPagesInUse = 512;
    store->BatteryKind = 2;
    store->BatteryValue = 5000;
    sim.ClearWritten();
    EXPECT_EQ(TFirmwareHardware::BuildInfoText(), QStringLiteral("* PC Nimbolo *\n"
                                                                 "- Nimbolo firmware: 1.9\n"
                                                                 "- Memory capacity: 132 kByte\n"
                                                                 "- Battery value: 1\n"
                                                                 "- NiMH Battery"));
    EXPECT_FALSE(sim.Written().contains('k'));
    EXPECT_EQ(store->BatteryKind, 1);
    EXPECT_EQ(store->BatteryValue, 160);
}

TEST_F(FirmwareHardwareTest, WithoutReceiverTheLastKnownValuesStay)
{
    // With no receiver present, the firmware figure shows as blank. The memory and battery lines
    // come from the globals and store as they were last set.
    sim.SetPresent(false);
    DetectedFirmwareVersion = 22;
    MaxMemoryPages = 1056;
    MemoryPagesInUse = 600;
    store->BatteryKind = 2;
    store->BatteryValue = 1000;
    EXPECT_EQ(TFirmwareHardware::BuildInfoText(), QStringLiteral("* PC Nimbolo *\n"
                                                                 "- Nimbolo firmware:  \n"
                                                                 "- Memory capacity: 272 kByte\n"
                                                                 "- Memory in use: 154 kByte\n"
                                                                 "- Battery value: 7\n"
                                                                 "- Li-Ion Battery"));
}

TEST_F(FirmwareHardwareTest, TypesOneCharacterPerTickAndRestartsOnEveryActivation)
{
    sim.SetFirmwareVersion(22);
    DetectedFirmwareVersion = 22;
    MaxMemoryPages = 8192;
    MemoryPagesInUse = 512;
    form->show();
    form->FormActivate();
    // Typing runs on a 3 ms timer. InfoPos counts from 1, so it points at the first character
    // before any tick.
    EXPECT_EQ(form->Timer1->interval(), 3);
    ASSERT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(InfoPos, 1);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    for (int i = 0; i < 5; ++i)
        form->Timer1Timer();
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("* PC "));

    // Back to the window: a fresh text from fresh answers, typed from the start.
    sim.SetFirmwareVersion(23);
    form->FormActivate();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    // One tick per character, plus one final tick that finds nothing left.
    EXPECT_EQ(TypeAll(), InfoText.size() + 1); // the last tick only stops the timer
    EXPECT_EQ(form->Memo1->toPlainText(), InfoText);
    EXPECT_TRUE(InfoText.contains(QStringLiteral("firmware: 2.3\n")));
    // The six lines of the text make six blocks in the document.
    EXPECT_EQ(form->Memo1->document()->blockCount(), 6);

    // Closing hides the window; nothing else.
    form->CloseButton->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FirmwareHardwareTest, ActivationEventStartsTheTyping)
{
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(InfoText.isEmpty());
    EXPECT_FALSE(form->isModal());
}

TEST_F(FirmwareHardwareTest, TypeCharKeepsAtMost500Lines)
{
    // Each "\r\n" starts a new line and the "\r" itself is not kept. 600 lines would make 601
    // blocks, but the count is held at 500.
    for (int i = 0; i < 600; ++i) {
        form->TypeChar(QChar(u'x'));
        form->TypeChar(QChar(u'\r'));
        form->TypeChar(QChar(u'\n'));
    }
    EXPECT_EQ(form->Memo1->document()->blockCount(), 500);
    EXPECT_FALSE(form->Memo1->toPlainText().contains(QChar(u'\r')));
}

TEST_F(FirmwareHardwareTest, CaptionsAndLook)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Firmware and hardware"));
    EXPECT_EQ(form->CloseButton->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->size(), QSize(265, 181));
    EXPECT_TRUE(form->Memo1->font().fixedPitch());
    // The form's IsWindowsNT must answer as the platform function does.
    EXPECT_EQ(TFirmwareHardware::IsWindowsNT(), IsWindowsNT());
}
