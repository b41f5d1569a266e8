#pragma once

#include "signalk/SignalKLink.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace position {
class PositionHub;
class AreaFollower;
} // namespace position
namespace warnings {
class WarningBoard;
}

class ObservationService;

namespace signalk {

class Credentials;
class LineSource;

// What the user chose on the boat network page; kept in the settings store.
struct BoatNetworkSettings
{
    bool SignalKOn = false;
    QString SignalKHost = QStringLiteral("localhost");
    quint16 SignalKPort = 3000;
    bool GpsdOn = false;
    QString GpsdHost = QStringLiteral("localhost");
    quint16 GpsdPort = 2947;
    bool NmeaOn = false;
    QString NmeaHost = QStringLiteral("localhost");
    quint16 NmeaPort = 10110;
    // NMEA from a serial port instead of over TCP: the device and its speed
    // (4800 baud is NMEA 0183's own, 38400 its high-speed variant's).
    bool NmeaSerial = false;
    QString NmeaDevice = QStringLiteral("/dev/ttyUSB0");
    qint32 NmeaBaud = 4800;
    bool AreasFollow = false;
    double AreasWithinNm = 50;
    // The hand-entered position; invalid when none.
    bool ManualSet = false;
    double ManualLatitude = 0, ManualLongitude = 0;
    QDateTime ManualEnteredUtc;

    static BoatNetworkSettings Load();
    void Save() const;
    bool operator==(const BoatNetworkSettings&) const = default;
};

// The boat's network put together: the Signal K link fed by the warnings
// board (and acknowledging on it), the position sources into the hub, "my
// areas" following the position. The composition root makes one and calls
// Apply with the settings; nothing here shows a window.
class BoatNetwork : public QObject
{
    Q_OBJECT

public:
    BoatNetwork(warnings::WarningBoard& board, position::PositionHub& hub, QObject* parent = nullptr);
    ~BoatNetwork() override;

    void Apply(const BoatNetworkSettings& settings);
    const BoatNetworkSettings& Settings() const { return settings_; }
    // The ship reports to show on the network as weather stations.
    void SetObservations(ObservationService* observations);
    SignalKLink& Link() { return *link_; }
    position::PositionHub& Hub() { return hub_; }

signals:
    // The link's state or the sources changed: the status bar redraws.
    void StatusChanged();

private:
    void BoardChanged();
    void ShipsChanged();

    warnings::WarningBoard& board_;
    position::PositionHub& hub_;
    ObservationService* observations_ = nullptr;
    std::unique_ptr<Credentials> credentials_;
    std::unique_ptr<SignalKLink> link_;
    std::unique_ptr<LineSource> gpsd_, nmea_;
    std::unique_ptr<position::AreaFollower> follower_;
    QTimer tick_;
    BoatNetworkSettings settings_;
    bool applied_ = false;
};

} // namespace signalk
