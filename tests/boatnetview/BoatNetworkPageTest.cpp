// The boat network's settings page: shows the settings, and OK keeps and
// applies what the user chose.
#include "boatnetview/BoatNetworkPage.h"

#include "position/PositionHub.h"
#include "signalk/BoatNetwork.h"
#include "support/TestFolders.h"
#include "warnings/WarningBoard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {
// Looks up a page widget by its object name; a missing one is reported as a non-fatal failure
// naming it, and null comes back to the caller.
template <typename Widget> Widget* Field(const QWidget& page, const char* name)
{
    auto* widget = page.findChild<Widget*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Every test gets fresh temporary settings, a warning board and a position hub; network_ is
// declared after both because its initialiser takes them, and members are built in declaration
// order.
class BoatNetworkPageTest : public testing::Test
{
protected:
    TempSettings settings_;
    warnings::WarningBoard board_;
    position::PositionHub hub_;
    signalk::BoatNetwork network_{board_, hub_};
};
} // namespace

// A serial NMEA setting puts the link combo on index 1 and greys the host and port; switching to
// index 0 enables the host, greys the baud list and clears NmeaSerial in Chosen().
TEST_F(BoatNetworkPageTest, ShowsTheSettingsAndGreysTheOtherWayOfNmea)
{
    signalk::BoatNetworkSettings s;
    s.NmeaSerial = true;
    s.NmeaDevice = QStringLiteral("/dev/ttyACM1");
    s.NmeaBaud = 1200; // not one of the usual speeds: kept all the same
    s.AreasWithinNm = 80;
    network_.Apply(s);
    TBoatNetworkPage page(network_);

    EXPECT_EQ(Field<QComboBox>(page, "nmeaOver")->currentIndex(), 1);
    EXPECT_EQ(Field<QLineEdit>(page, "nmeaDevice")->text(), QStringLiteral("/dev/ttyACM1"));
    // The baud list is read by item data, so 1200 must exist as an entry even though it is no
    // usual speed.
    EXPECT_EQ(Field<QComboBox>(page, "nmeaBaud")->currentData().toInt(), 1200);
    EXPECT_EQ(Field<QDoubleSpinBox>(page, "within")->value(), 80);
    EXPECT_FALSE(Field<QLineEdit>(page, "nmeaHost")->isEnabled());
    EXPECT_FALSE(Field<QSpinBox>(page, "nmeaPort")->isEnabled());
    EXPECT_TRUE(Field<QLineEdit>(page, "nmeaDevice")->isEnabled());
    EXPECT_EQ(page.Chosen(), network_.Settings()); // shown and not touched: nothing changes

    Field<QComboBox>(page, "nmeaOver")->setCurrentIndex(0);
    EXPECT_TRUE(Field<QLineEdit>(page, "nmeaHost")->isEnabled());
    EXPECT_FALSE(Field<QComboBox>(page, "nmeaBaud")->isEnabled());
    EXPECT_FALSE(page.Chosen().NmeaSerial);
}

TEST_F(BoatNetworkPageTest, OkKeepsAndAppliesWhatWasChosen)
{
    // Load on the fresh temporary settings gives the defaults the next three checks expect: port
    // 3000, host localhost, Signal K off.
    network_.Apply(signalk::BoatNetworkSettings::Load()); // the defaults
    TBoatNetworkPage page(network_);
    EXPECT_EQ(Field<QSpinBox>(page, "signalKPort")->value(), 3000);
    EXPECT_EQ(Field<QLineEdit>(page, "signalKHost")->text(), QStringLiteral("localhost"));
    EXPECT_FALSE(Field<QCheckBox>(page, "signalKOn")->isChecked());

    Field<QCheckBox>(page, "nmeaOn")->setChecked(true);
    Field<QComboBox>(page, "nmeaOver")->setCurrentIndex(1);
    // The spaces around the device are typed on purpose: the kept value is expected trimmed.
    Field<QLineEdit>(page, "nmeaDevice")->setText(QStringLiteral("  /dev/ttyUSB3 "));
    auto* baud = Field<QComboBox>(page, "nmeaBaud");
    // findData picks the entry whose data is 38400, not the one whose text reads so.
    baud->setCurrentIndex(baud->findData(38400));
    Field<QLineEdit>(page, "gpsdHost")->setText(QStringLiteral("pi.local"));
    Field<QCheckBox>(page, "follow")->setChecked(true);
    Field<QDoubleSpinBox>(page, "within")->setValue(25);
    Field<QCheckBox>(page, "manualOn")->setChecked(true);
    Field<QDoubleSpinBox>(page, "latitude")->setValue(54.5);
    Field<QDoubleSpinBox>(page, "longitude")->setValue(-3.25);
    // Clicking OK is what stores the choice, applies it to network_ and sets the result to
    // Accepted, as the checks below read back.
    page.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    EXPECT_EQ(page.result(), QDialog::Accepted);
    // Reading back through Load shows the choice reached the settings store and not only the page.
    const signalk::BoatNetworkSettings kept = signalk::BoatNetworkSettings::Load();
    EXPECT_TRUE(kept.NmeaOn);
    EXPECT_TRUE(kept.NmeaSerial);
    EXPECT_EQ(kept.NmeaDevice, QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(kept.NmeaBaud, 38400);
    EXPECT_EQ(kept.GpsdHost, QStringLiteral("pi.local"));
    // Only the gpsd host was typed; its switch was never touched, so GpsdOn stays off.
    EXPECT_FALSE(kept.GpsdOn);
    EXPECT_TRUE(kept.AreasFollow);
    EXPECT_EQ(kept.AreasWithinNm, 25);
    EXPECT_TRUE(kept.ManualSet);
    EXPECT_DOUBLE_EQ(kept.ManualLongitude, -3.25);
    // The latitude 54.5 is checked through the hub below, the longitude -3.25 through the kept
    // settings above.
    EXPECT_EQ(network_.Settings().NmeaDevice, QStringLiteral("/dev/ttyUSB3"));
    // The hand-entered position is the one the program has now.
    EXPECT_EQ(hub_.Current().From, position::Source::Manual);
    EXPECT_DOUBLE_EQ(hub_.Current().Position.LatitudeDeg, 54.5);
}
