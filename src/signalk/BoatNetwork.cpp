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

const QString kKey = QString::fromLatin1(kSettingsKey);

QString Read(const char* name, const QString& fallback)
{
    QString value;
    return ReadRegKeySZ(RegRoot::CurrentUser, kKey, QLatin1String(name), value) ? value : fallback;
}

void Write(const char* name, const QString& value)
{
    WriteRegKeySZ(RegRoot::CurrentUser, kKey, QLatin1String(name), value);
}

bool ReadBool(const char* name, bool fallback)
{
    const QString v = Read(name, QString());
    return v.isEmpty() ? fallback : v == QLatin1String("1");
}

quint16 ReadPort(const char* name, quint16 fallback)
{
    bool ok = false;
    const uint port = Read(name, QString()).toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : fallback;
}

double ReadDouble(const char* name, double fallback)
{
    bool ok = false;
    const double v = Read(name, QString()).toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

BoatNetworkSettings BoatNetworkSettings::Load()
{
    BoatNetworkSettings s;
    s.SignalKOn = ReadBool("SignalKOn", s.SignalKOn);
    s.SignalKHost = Read("SignalKHost", s.SignalKHost);
    s.SignalKPort = ReadPort("SignalKPort", s.SignalKPort);
    s.GpsdOn = ReadBool("GpsdOn", s.GpsdOn);
    s.GpsdHost = Read("GpsdHost", s.GpsdHost);
    s.GpsdPort = ReadPort("GpsdPort", s.GpsdPort);
    s.NmeaOn = ReadBool("NmeaOn", s.NmeaOn);
    s.NmeaHost = Read("NmeaHost", s.NmeaHost);
    s.NmeaPort = ReadPort("NmeaPort", s.NmeaPort);
    s.NmeaSerial = ReadBool("NmeaSerial", s.NmeaSerial);
    s.NmeaDevice = Read("NmeaDevice", s.NmeaDevice);
    const double baud = ReadDouble("NmeaBaud", s.NmeaBaud);
    s.NmeaBaud = baud >= 300 && baud <= 921600 ? qint32(baud) : s.NmeaBaud;
    s.AreasFollow = ReadBool("AreasFollowPosition", s.AreasFollow);
    const double nm = ReadDouble("AreasWithinNm", s.AreasWithinNm);
    s.AreasWithinNm = nm > 0 && nm <= 1000 ? nm : s.AreasWithinNm;
    const double lat = ReadDouble("ManualLatitude", 1000), lon = ReadDouble("ManualLongitude", 1000);
    if (position::ValidLatLon(lat, lon)) {
        s.ManualSet = true;
        s.ManualLatitude = lat;
        s.ManualLongitude = lon;
        s.ManualEnteredUtc = QDateTime::fromString(Read("ManualEnteredUtc", QString()), Qt::ISODate);
    }
    return s;
}

void BoatNetworkSettings::Save() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    Write("SignalKOn", flag(SignalKOn));
    Write("SignalKHost", SignalKHost);
    Write("SignalKPort", QString::number(SignalKPort));
    Write("GpsdOn", flag(GpsdOn));
    Write("GpsdHost", GpsdHost);
    Write("GpsdPort", QString::number(GpsdPort));
    Write("NmeaOn", flag(NmeaOn));
    Write("NmeaHost", NmeaHost);
    Write("NmeaPort", QString::number(NmeaPort));
    Write("NmeaSerial", flag(NmeaSerial));
    Write("NmeaDevice", NmeaDevice);
    Write("NmeaBaud", QString::number(NmeaBaud));
    Write("AreasFollowPosition", flag(AreasFollow));
    Write("AreasWithinNm", QString::number(AreasWithinNm));
    if (ManualSet) {
        Write("ManualLatitude", QString::number(ManualLatitude, 'f', 6));
        Write("ManualLongitude", QString::number(ManualLongitude, 'f', 6));
        Write("ManualEnteredUtc", ManualEnteredUtc.toUTC().toString(Qt::ISODate));
    } else {
        DeleteRegValue(RegRoot::CurrentUser, kKey, QStringLiteral("ManualLatitude"));
        DeleteRegValue(RegRoot::CurrentUser, kKey, QStringLiteral("ManualLongitude"));
        DeleteRegValue(RegRoot::CurrentUser, kKey, QStringLiteral("ManualEnteredUtc"));
    }
}

BoatNetwork::BoatNetwork(warnings::WarningBoard& board, position::PositionHub& hub, QObject* parent)
    : QObject(parent), board_(board), hub_(hub),
      credentials_(std::make_unique<StoredCredentials>(DefaultTokenFile()))
{
    follower_ = std::make_unique<position::AreaFollower>(
        hub_, [this](const QSet<QByteArray>& ids) { board_.SetMyAreas(ids); });
    connect(&board_, &warnings::WarningBoard::Changed, this, &BoatNetwork::BoardChanged);
    connect(&hub_, &position::PositionHub::Changed, this, &BoatNetwork::StatusChanged);
    // Staleness moves with the clock.
    connect(&tick_, &QTimer::timeout, &hub_, &position::PositionHub::Tick);
    tick_.start(15'000);
}

BoatNetwork::~BoatNetwork() = default;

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
        QHash<QByteArray, Notice> kept;
        if (link_) {
            kept = link_->Sent();
            link_.reset();
        } else {
            kept = NoticesKept(Read("SignalKNotices", QString()).toUtf8());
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
                [this] { Write("SignalKNotices", QString::fromUtf8(NoticesToKeep(link_->Sent()))); });
        BoardChanged();
        ShipsChanged();
        if (s.SignalKOn)
            link_->Start();
    }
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
            return s.NmeaSerial
                       ? std::make_unique<LineSource>(s.NmeaDevice, s.NmeaBaud, hub_)
                       : std::make_unique<LineSource>(LineSource::Kind::Nmea, s.NmeaHost, s.NmeaPort, hub_);
        });

    if (s.ManualSet)
        hub_.SetManual(s.ManualLatitude, s.ManualLongitude, s.ManualEnteredUtc);
    else
        hub_.ClearManual();
    follower_->SetDistanceNm(s.AreasWithinNm);
    follower_->SetEnabled(s.AreasFollow);
    emit StatusChanged();
}

void BoatNetwork::SetObservations(ObservationService* observations)
{
    if (observations_)
        observations_->disconnect(this);
    observations_ = observations;
    if (observations_)
        connect(observations_, &ObservationService::ObservationsAdded, this, &BoatNetwork::ShipsChanged);
    ShipsChanged();
}

void BoatNetwork::ShipsChanged()
{
    if (link_ && observations_)
        link_->SetShipReports(
            observations_->Store().Records(TheClock().NowUtc().addSecs(-link_->Options().ShipMaxAgeS)));
}

void BoatNetwork::BoardChanged()
{
    if (link_)
        link_->SetNotices(NoticesFor(ViewOf(board_)));
}

} // namespace signalk
