/*
 * Reads and writes the boat network settings as texts in the settings store, and wires the Signal
 * K link, the gpsd and NMEA line sources, the area follower and the warning board together. Apply
 * compares new settings with the ones applied last and rebuilds only the parts whose options
 * differ. The board's changes and the observation service's new reports flow into the link through
 * BoardChanged and ShipsChanged. The hub's changes, the link's state and the sources' connections
 * all surface as StatusChanged, and a 15-second timer ticks the hub.
 */
#include "signalk/BoatNetwork.h"

#include "observations/ObservationService.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "position/NearbyAreas.h"
#include "position/PositionHub.h"
#include "signalk/Credentials.h"
#include "signalk/LineSource.h"
#include "warnings/WarningBoard.h"

namespace signalk {

namespace {

// The boat network's settings, each declared here once. They keep the
// texts they always had: switches "1"/"0", numbers in decimal, the time
// the position was entered in ISO form, UTC.
using Text = StoredSetting<QString>;
const Text kSignalKOn{kSettingsKey, "SignalKOn"};
const Text kSignalKHost{kSettingsKey, "SignalKHost"};
const Text kSignalKPort{kSettingsKey, "SignalKPort"};
const Text kGpsdOn{kSettingsKey, "GpsdOn"};
const Text kGpsdHost{kSettingsKey, "GpsdHost"};
const Text kGpsdPort{kSettingsKey, "GpsdPort"};
const Text kNmeaOn{kSettingsKey, "NmeaOn"};
const Text kNmeaHost{kSettingsKey, "NmeaHost"};
const Text kNmeaPort{kSettingsKey, "NmeaPort"};
const Text kNmeaSerial{kSettingsKey, "NmeaSerial"};
const Text kNmeaDevice{kSettingsKey, "NmeaDevice"};
const Text kNmeaBaud{kSettingsKey, "NmeaBaud"};
const Text kAreasFollow{kSettingsKey, "AreasFollowPosition"};
const Text kAreasWithinNm{kSettingsKey, "AreasWithinNm"};
const Text kManualLatitude{kSettingsKey, "ManualLatitude"};
const Text kManualLongitude{kSettingsKey, "ManualLongitude"};
const Text kManualEnteredUtc{kSettingsKey, "ManualEnteredUtc"};
// The notices sent to the server, kept across a restart of the link.
const Text kSignalKNotices{kSettingsKey, "SignalKNotices"};

// An empty text gives the fallback; any other text is returned as stored.
QString Read(const Text& setting, const QString& fallback)
{
    const QString v = setting.Read();
    return v.isEmpty() ? fallback : v;
}

// Only "1" is true; any other non-empty text, such as "true" or "yes", reads as false rather than
// as the fallback.
bool ReadBool(const Text& setting, bool fallback)
{
    const QString v = setting.Read();
    return v.isEmpty() ? fallback : v == QLatin1String("1");
}

// Text that is not an unsigned number, "0", or anything above 65535 gives the fallback: "70000"
// parses but is rejected, while "2947" becomes 2947.
quint16 ReadPort(const Text& setting, quint16 fallback)
{
    bool ok = false;
    const uint port = setting.Read().toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : fallback;
}

double ReadDouble(const Text& setting, double fallback)
{
    bool ok = false;
    const double v = setting.Read().toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

// Starts from the struct's defaults and replaces a field only by a stored text that reads back as
// valid, so one damaged setting costs just that field.
BoatNetworkSettings BoatNetworkSettings::Load()
{
    BoatNetworkSettings s;
    s.SignalKOn = ReadBool(kSignalKOn, s.SignalKOn);
    s.SignalKHost = Read(kSignalKHost, s.SignalKHost);
    s.SignalKPort = ReadPort(kSignalKPort, s.SignalKPort);
    s.GpsdOn = ReadBool(kGpsdOn, s.GpsdOn);
    s.GpsdHost = Read(kGpsdHost, s.GpsdHost);
    s.GpsdPort = ReadPort(kGpsdPort, s.GpsdPort);
    s.NmeaOn = ReadBool(kNmeaOn, s.NmeaOn);
    s.NmeaHost = Read(kNmeaHost, s.NmeaHost);
    s.NmeaPort = ReadPort(kNmeaPort, s.NmeaPort);
    s.NmeaSerial = ReadBool(kNmeaSerial, s.NmeaSerial);
    s.NmeaDevice = Read(kNmeaDevice, s.NmeaDevice);
    // The baud is read as a double, so "4800.0" still counts; values outside 300..921600 keep the
    // default, and a fractional one is truncated by the cast.
    const double baud = ReadDouble(kNmeaBaud, s.NmeaBaud);
    s.NmeaBaud = baud >= 300 && baud <= 921600 ? qint32(baud) : s.NmeaBaud;
    s.AreasFollow = ReadBool(kAreasFollow, s.AreasFollow);
    // The distance must be above 0 and at most 1000 nautical miles, else the default stays.
    const double nm = ReadDouble(kAreasWithinNm, s.AreasWithinNm);
    s.AreasWithinNm = nm > 0 && nm <= 1000 ? nm : s.AreasWithinNm;
    // A fallback of 1000, outside any latitude or longitude, makes a missing or unreadable
    // coordinate fail ValidLatLon, so the manual position stays unset.
    const double lat = ReadDouble(kManualLatitude, 1000), lon = ReadDouble(kManualLongitude, 1000);
    if (position::ValidLatLon(lat, lon)) {
        s.ManualSet = true;
        s.ManualLatitude = lat;
        s.ManualLongitude = lon;
        // A missing or unreadable time gives an invalid QDateTime while the position itself still
        // counts as set.
        s.ManualEnteredUtc = QDateTime::fromString(kManualEnteredUtc.Read(), Qt::ISODate);
    }
    return s;
}

// Writes every field in the form Load reads back.
void BoatNetworkSettings::Save() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    kSignalKOn.Write(flag(SignalKOn));
    kSignalKHost.Write(SignalKHost);
    kSignalKPort.Write(QString::number(SignalKPort));
    kGpsdOn.Write(flag(GpsdOn));
    kGpsdHost.Write(GpsdHost);
    kGpsdPort.Write(QString::number(GpsdPort));
    kNmeaOn.Write(flag(NmeaOn));
    kNmeaHost.Write(NmeaHost);
    kNmeaPort.Write(QString::number(NmeaPort));
    kNmeaSerial.Write(flag(NmeaSerial));
    kNmeaDevice.Write(NmeaDevice);
    kNmeaBaud.Write(QString::number(NmeaBaud));
    kAreasFollow.Write(flag(AreasFollow));
    kAreasWithinNm.Write(QString::number(AreasWithinNm));
    if (ManualSet) {
        // Six decimals are about a tenth of a metre of latitude.
        kManualLatitude.Write(QString::number(ManualLatitude, 'f', 6));
        kManualLongitude.Write(QString::number(ManualLongitude, 'f', 6));
        kManualEnteredUtc.Write(ManualEnteredUtc.toUTC().toString(Qt::ISODate));
    } else {
        // With the keys removed, Load finds no coordinates and leaves ManualSet false.
        kManualLatitude.Remove();
        kManualLongitude.Remove();
        kManualEnteredUtc.Remove();
    }
}

// The credentials are made once here and passed to every link Apply builds, so a rebuilt link
// works with the same credentials object.
BoatNetwork::BoatNetwork(warnings::WarningBoard& board, position::PositionHub& hub, QObject* parent)
    : QObject(parent), board_(board), hub_(hub),
      credentials_(std::make_unique<StoredCredentials>(DefaultTokenFile()))
{
    // The follower reports the set of area ids near the position, and the board takes it as its
    // own areas.
    follower_ = std::make_unique<position::AreaFollower>(
        hub_, [this](const QSet<QByteArray>& ids) { board_.SetMyAreas(ids); });
    connect(&board_, &warnings::WarningBoard::Changed, this, &BoatNetwork::BoardChanged);
    connect(&hub_, &position::PositionHub::Changed, this, &BoatNetwork::StatusChanged);
    // Staleness moves with the clock.
    connect(&tick_, &QTimer::timeout, &hub_, &position::PositionHub::Tick);
    // Every 15 s the hub's Tick runs, so staleness advances even when no sentences arrive.
    tick_.start(15'000);
}

BoatNetwork::~BoatNetwork() = default;

// The first call rebuilds everything because applied_ is false; later calls must compare with
// settings_ before it is overwritten below.
void BoatNetwork::Apply(const BoatNetworkSettings& s)
{
    const bool linkChanged = !applied_ || s.SignalKOn != settings_.SignalKOn ||
                             s.SignalKHost != settings_.SignalKHost || s.SignalKPort != settings_.SignalKPort;
    const bool gpsdChanged = !applied_ || s.GpsdOn != settings_.GpsdOn || s.GpsdHost != settings_.GpsdHost ||
                             s.GpsdPort != settings_.GpsdPort;
    const bool nmeaChanged = !applied_ || s.NmeaOn != settings_.NmeaOn || s.NmeaHost != settings_.NmeaHost ||
                             s.NmeaPort != settings_.NmeaPort || s.NmeaSerial != settings_.NmeaSerial ||
                             s.NmeaDevice != settings_.NmeaDevice || s.NmeaBaud != settings_.NmeaBaud;
    settings_ = s;
    applied_ = true;

    if (linkChanged) {
        // A rebuilt link starts from the notices already sent: taken from the old link before it
        // is destroyed, or on the first build read back from the store that the NoticesChanged
        // handler below keeps current.
        QHash<QByteArray, Notice> kept;
        if (link_) {
            kept = link_->Sent();
            link_.reset();
        } else {
            kept = NoticesKept(kSignalKNotices.Read().toUtf8());
        }
        LinkOptions options;
        options.Host = s.SignalKHost;
        options.Port = s.SignalKPort;
        link_ = std::make_unique<SignalKLink>(*credentials_, options);
        link_->RestoreNotices(kept);
        link_->SetPositionHub(&hub_);
        connect(link_.get(), &SignalKLink::StateChanged, this, &BoatNetwork::StatusChanged);
        connect(link_.get(), &SignalKLink::AcknowledgedRemotely, &board_,
                &warnings::WarningBoard::Acknowledge);
        connect(link_.get(), &SignalKLink::NoticesChanged, this,
                [this] { kSignalKNotices.Write(QString::fromUtf8(NoticesToKeep(link_->Sent()))); });
        // Feeds the new link the board's notices and the ship reports at once, before it starts,
        // rather than waiting for the next change.
        BoardChanged();
        ShipsChanged();
        // The link is built even when Signal K is off, so Link() has an object to return after the
        // first Apply; it is only left unstarted.
        if (s.SignalKOn)
            link_->Start();
    }
    // The old source is dropped first, so a changed source never runs beside its replacement; a
    // new one is made only when on, and started at once.
    const auto source = [this](std::unique_ptr<LineSource>& slot, bool on, auto make) {
        slot.reset();
        if (!on)
            return;
        slot = make();
        connect(slot.get(), &LineSource::ConnectedChanged, this, &BoatNetwork::StatusChanged);
        slot->Start();
    };
    if (gpsdChanged)
        source(gpsd_, s.GpsdOn, [&] {
            return std::make_unique<LineSource>(LineSource::Kind::Gpsd, s.GpsdHost, s.GpsdPort, hub_);
        });
    if (nmeaChanged)
        source(nmea_, s.NmeaOn, [&] {
            // A serial source uses only device and baud, yet a change in the TCP host or port
            // still rebuilds it, since nmeaChanged compares them too.
            return s.NmeaSerial
                       ? std::make_unique<LineSource>(s.NmeaDevice, s.NmeaBaud, hub_)
                       : std::make_unique<LineSource>(LineSource::Kind::Nmea, s.NmeaHost, s.NmeaPort, hub_);
        });

    // The manual position and area following are applied on every call, changed or not.
    if (s.ManualSet)
        hub_.SetManual(s.ManualLatitude, s.ManualLongitude, s.ManualEnteredUtc);
    else
        hub_.ClearManual();
    follower_->SetDistanceNm(s.AreasWithinNm);
    follower_->SetEnabled(s.AreasFollow);
    emit StatusChanged();
}

// Disconnects from the previous service so its reports stop arriving here, then pushes the new
// service's reports; a null service just stops further updates.
void BoatNetwork::SetObservations(ObservationService* observations)
{
    if (observations_)
        observations_->disconnect(this);
    observations_ = observations;
    if (observations_)
        connect(observations_, &ObservationService::ObservationsAdded, this, &BoatNetwork::ShipsChanged);
    ShipsChanged();
}

// Sends only records newer than ShipMaxAgeS seconds before now, e.g. with 3600 the last hour's
// reports; nothing happens until both a link and a service exist.
void BoatNetwork::ShipsChanged()
{
    if (link_ && observations_)
        link_->SetShipReports(
            observations_->Store().Records(TheClock().NowUtc().addSecs(-link_->Options().ShipMaxAgeS)));
}

// The full notice list is built from the board's current view and handed over each time, not just
// what changed.
void BoatNetwork::BoardChanged()
{
    if (link_)
        link_->SetNotices(NoticesFor(ViewOf(board_)));
}

} // namespace signalk
