/*
 * A dialog for the boat's network settings: Signal K, gpsd, NMEA over TCP or a serial port, a
 * manual position, and the areas that follow the boat. Its widgets are filled from the network's
 * current settings when it is built. Accept reads them back through Chosen, saves the result,
 * applies it to the network and closes. BoatNetworkStatusText gives a one-line summary of the
 * Signal K link and the own position.
 */
#include "boatnetview/BoatNetworkPage.h"

#include "platform/Clock.h"
#include "position/PositionHub.h"
#include "translation/Localize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString T(const char* key)
{
    return Translate(QLatin1String(key));
}

// The range keeps port 0 from being chosen; a stored value outside 1 to 65535 is clamped by the
// spin box and saved clamped.
QSpinBox* PortBox(quint16 port)
{
    auto* box = new QSpinBox;
    box->setRange(1, 65535);
    box->setValue(port);
    return box;
}

// Seconds below two minutes, minutes below two hours, hours above that, each rounded down: 119
// gives "119 s", 150 gives "2 min", 7199 gives "119 min", 7200 gives "2 h".
QString Age(qint64 seconds)
{
    if (seconds < 120)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 2 * 3600)
        return QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 h").arg(seconds / 3600);
}

} // namespace

TBoatNetworkPage::TBoatNetworkPage(signalk::BoatNetwork& network, QWidget* parent)
    : QDialog(parent), network_(network)
{
    setWindowTitle(T("BoatNet.Title"));
    const signalk::BoatNetworkSettings& s = network.Settings();
    auto* layout = new QVBoxLayout(this);

    // Builds one group box with its on switch, host and port. The new widgets are written through
    // the reference parameters into the members. The form is returned so the caller can add rows
    // of its own.
    auto group = [&](const char* title, QCheckBox*& on, bool checked, QLineEdit*& host, const QString& h,
                     QSpinBox*& port, quint16 p) {
        auto* box = new QGroupBox(T(title));
        auto* form = new QFormLayout(box);
        on = new QCheckBox(T("BoatNet.On"));
        on->setChecked(checked);
        host = new QLineEdit(h);
        port = PortBox(p);
        form->addRow(on);
        form->addRow(T("BoatNet.Host"), host);
        form->addRow(T("BoatNet.Port"), port);
        layout->addWidget(box);
        return form;
    };
    QFormLayout* sk = group("BoatNet.SignalK", signalKOn_, s.SignalKOn, signalKHost_, s.SignalKHost,
                            signalKPort_, s.SignalKPort);
    auto* approve = new QLabel(T("BoatNet.Approve"));
    approve->setWordWrap(true);
    sk->addRow(approve);
    group("BoatNet.Gpsd", gpsdOn_, s.GpsdOn, gpsdHost_, s.GpsdHost, gpsdPort_, s.GpsdPort);
    QFormLayout* nmea =
        group("BoatNet.Nmea", nmeaOn_, s.NmeaOn, nmeaHost_, s.NmeaHost, nmeaPort_, s.NmeaPort);
    // Over TCP from a multiplexer, or from a serial port: the rows of the
    // other way are greyed.
    nmeaOver_ = new QComboBox;
    nmeaOver_->addItem(T("BoatNet.NmeaTcp"));
    nmeaOver_->addItem(T("BoatNet.NmeaSerial"));
    // Index 0 is TCP and index 1 is serial; showOver and Chosen both rely on this order.
    nmeaOver_->setCurrentIndex(s.NmeaSerial ? 1 : 0);
    nmeaDevice_ = new QLineEdit(s.NmeaDevice);
    nmeaBaud_ = new QComboBox;
    for (const int baud : {4800, 9600, 19200, 38400, 57600, 115200})
        nmeaBaud_->addItem(QString::number(baud), baud);
    // A stored baud rate not in the list is added to it, so findData below always finds it and the
    // rate is kept when saved again.
    if (nmeaBaud_->findData(s.NmeaBaud) < 0)
        nmeaBaud_->addItem(QString::number(s.NmeaBaud), s.NmeaBaud);
    nmeaBaud_->setCurrentIndex(nmeaBaud_->findData(s.NmeaBaud));
    // Row 1 places the choice right after the on switch and above host and port.
    nmea->insertRow(1, T("BoatNet.NmeaOver"), nmeaOver_);
    nmea->addRow(T("BoatNet.Device"), nmeaDevice_);
    nmea->addRow(T("BoatNet.Baud"), nmeaBaud_);
    const auto showOver = [this] {
        const bool serial = nmeaOver_->currentIndex() == 1;
        nmeaHost_->setEnabled(!serial);
        nmeaPort_->setEnabled(!serial);
        nmeaDevice_->setEnabled(serial);
        nmeaBaud_->setEnabled(serial);
    };
    connect(nmeaOver_, &QComboBox::currentIndexChanged, this, showOver);
    // Called once by hand because the signal fires only on a change, and the greyed rows must
    // match the stored choice from the start.
    showOver();

    auto* manual = new QGroupBox(T("BoatNet.Manual"));
    auto* manualForm = new QFormLayout(manual);
    manualOn_ = new QCheckBox(T("BoatNet.On"));
    manualOn_->setChecked(s.ManualSet);
    latitude_ = new QDoubleSpinBox;
    latitude_->setRange(-90, 90);
    latitude_->setDecimals(4);
    latitude_->setValue(s.ManualLatitude);
    longitude_ = new QDoubleSpinBox;
    longitude_->setRange(-180, 180);
    longitude_->setDecimals(4);
    longitude_->setValue(s.ManualLongitude);
    manualForm->addRow(manualOn_);
    manualForm->addRow(T("BoatNet.Latitude"), latitude_);
    manualForm->addRow(T("BoatNet.Longitude"), longitude_);
    layout->addWidget(manual);

    auto* areas = new QGroupBox(T("BoatNet.Areas"));
    auto* areasForm = new QFormLayout(areas);
    follow_ = new QCheckBox(T("BoatNet.Follow"));
    follow_->setChecked(s.AreasFollow);
    within_ = new QDoubleSpinBox;
    // As with the ports, a stored distance outside 1 to 500 nm is clamped here, and with no
    // decimals it is rounded to whole miles.
    within_->setRange(1, 500);
    within_->setDecimals(0);
    within_->setValue(s.AreasWithinNm);
    areasForm->addRow(follow_);
    areasForm->addRow(T("BoatNet.Within"), within_);
    layout->addWidget(areas);

    // Names for the tests and for accessibility tools.
    const std::pair<QWidget*, const char*> named[] = {
        {signalKOn_, "signalKOn"}, {signalKHost_, "signalKHost"}, {signalKPort_, "signalKPort"},
        {gpsdOn_, "gpsdOn"},       {gpsdHost_, "gpsdHost"},       {gpsdPort_, "gpsdPort"},
        {nmeaOn_, "nmeaOn"},       {nmeaOver_, "nmeaOver"},       {nmeaHost_, "nmeaHost"},
        {nmeaPort_, "nmeaPort"},   {nmeaDevice_, "nmeaDevice"},   {nmeaBaud_, "nmeaBaud"},
        {manualOn_, "manualOn"},   {latitude_, "latitude"},       {longitude_, "longitude"},
        {follow_, "follow"},       {within_, "within"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QLatin1String(name));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK goes through Accept rather than straight to accept, so the settings are saved and applied
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TBoatNetworkPage::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

signalk::BoatNetworkSettings TBoatNetworkPage::Chosen() const
{
    // Starting from the current settings keeps every field this page does not show at its stored
    // value.
    signalk::BoatNetworkSettings s = network_.Settings();
    s.SignalKOn = signalKOn_->isChecked();
    s.SignalKHost = signalKHost_->text().trimmed();
    s.SignalKPort = quint16(signalKPort_->value());
    s.GpsdOn = gpsdOn_->isChecked();
    s.GpsdHost = gpsdHost_->text().trimmed();
    s.GpsdPort = quint16(gpsdPort_->value());
    s.NmeaOn = nmeaOn_->isChecked();
    s.NmeaHost = nmeaHost_->text().trimmed();
    s.NmeaPort = quint16(nmeaPort_->value());
    s.NmeaSerial = nmeaOver_->currentIndex() == 1;
    s.NmeaDevice = nmeaDevice_->text().trimmed();
    s.NmeaBaud = nmeaBaud_->currentData().toInt();
    // The comparison runs before the fields are overwritten. The entry time is renewed only when
    // the manual position or its switch changed, so pressing OK on an unchanged position keeps its
    // old age.
    const bool moved = s.ManualLatitude != latitude_->value() || s.ManualLongitude != longitude_->value() ||
                       s.ManualSet != manualOn_->isChecked();
    s.ManualSet = manualOn_->isChecked();
    s.ManualLatitude = latitude_->value();
    s.ManualLongitude = longitude_->value();
    if (moved)
        s.ManualEnteredUtc = TheClock().NowUtc();
    s.AreasFollow = follow_->isChecked();
    s.AreasWithinNm = within_->value();
    return s;
}

void TBoatNetworkPage::Accept()
{
    // Saved before being applied, so the stored settings already hold what the network is switched
    // to.
    const signalk::BoatNetworkSettings s = Chosen();
    s.Save();
    network_.Apply(s);
    accept();
}

QString BoatNetworkStatusText(const signalk::BoatNetwork& network)
{
    QStringList parts;
    // The link state appears only while Signal K is on; the position part is always there, as
    // "none" when no valid position exists.
    if (network.Settings().SignalKOn)
        parts.append(signalk::StateText(const_cast<signalk::BoatNetwork&>(network).Link().State()));
    const position::OwnPosition own = const_cast<signalk::BoatNetwork&>(network).Hub().Current();
    if (!own.Valid()) {
        parts.append(T("BoatNet.PosNone"));
    } else {
        const QString source = QString::fromLatin1(position::SourceName(own.From));
        const QString quality = QString::fromLatin1(position::QualityName(own.Position.Kind));
        // The stale and fresh texts both take the source, the quality and the age as their three
        // arguments.
        parts.append(
            (own.Stale ? T("BoatNet.PosStale") : T("BoatNet.Pos")).arg(source, quality, Age(own.AgeSeconds)));
    }
    // The parts are joined with a wide bar, so a page with Signal K off shows the position part
    // alone.
    return parts.join(QStringLiteral("  |  "));
}
