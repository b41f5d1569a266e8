#pragma once

#include "signalk/BoatNetwork.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// The settings page of the boat's network. OK saves and applies.
class TBoatNetworkPage : public QDialog
{
    Q_OBJECT

public:
    explicit TBoatNetworkPage(signalk::BoatNetwork& network, QWidget* parent = nullptr);

    // What the page shows now, as settings.
    signalk::BoatNetworkSettings Chosen() const;

private:
    void Accept();

    signalk::BoatNetwork& network_;
    QCheckBox* signalKOn_;
    QLineEdit* signalKHost_;
    QSpinBox* signalKPort_;
    QCheckBox* gpsdOn_;
    QLineEdit* gpsdHost_;
    QSpinBox* gpsdPort_;
    QCheckBox* nmeaOn_;
    QLineEdit* nmeaHost_;
    QSpinBox* nmeaPort_;
    QComboBox* nmeaOver_; // TCP or a serial port
    QLineEdit* nmeaDevice_;
    QComboBox* nmeaBaud_;
    QCheckBox* manualOn_;
    QDoubleSpinBox* latitude_;
    QDoubleSpinBox* longitude_;
    QCheckBox* follow_;
    QDoubleSpinBox* within_;
};

// The status bar's part: the link's state and the own position.
QString BoatNetworkStatusText(const signalk::BoatNetwork& network);
