/*
 * Connects a boat network to the main window. A status bar label shows BoatNetworkStatusText; it
 * is refreshed when the network reports StatusChanged and every ten seconds. The options menu
 * gains an item that opens the settings page. StartBoatNetwork creates the network, applies the
 * stored settings, hands it the observations and then wires it in.
 */
#include "boatnetview/WireBoatNetwork.h"

#include "boatnetview/BoatNetworkPage.h"
#include "mainwindow/MainForm.h"
#include "signalk/BoatNetwork.h"
#include "translation/Localize.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

void WireBoatNetwork(TMainForm& form, signalk::BoatNetwork& network)
{
    auto* status = new QLabel(&form);
    status->setObjectName(QStringLiteral("BoatNetworkStatus"));
    // The label is parented to the form, and the lambda holds the network by reference, so the
    // network must stay alive as long as the label can refresh.
    const auto refresh = [status, &network] { status->setText(BoatNetworkStatusText(network)); };
    QObject::connect(&network, &signalk::BoatNetwork::StatusChanged, status, refresh);
    // The age of the position moves on by itself.
    auto* ageClock = new QTimer(status);
    QObject::connect(ageClock, &QTimer::timeout, status, refresh);
    // A 10 000 ms interval means a fix age shown in minutes lags by at most ten seconds.
    ageClock->start(10'000);
    refresh();
    form.statusBar()->addPermanentWidget(status);

    // If the form has no options menu, there is no way to open the settings page, but the status
    // label is still added.
    if (form.OptionenMenuItem) {
        QAction* open = form.OptionenMenuItem->addAction(Translate(QStringLiteral("BoatNet.Menu")));
        open->setObjectName(QStringLiteral("BoatNetworkMenuItem"));
        QObject::connect(open, &QAction::triggered, &form, [&form, &network] {
            // A new modal page is built on the stack for each trigger, so it always starts from
            // the network's current state.
            TBoatNetworkPage page(network, &form);
            page.exec();
        });
    }
}

std::unique_ptr<signalk::BoatNetwork> StartBoatNetwork(TMainForm& form, warnings::WarningBoard& board,
                                                       position::PositionHub& hub,
                                                       ObservationService* observations)
{
    auto network = std::make_unique<signalk::BoatNetwork>(board, hub);
    // The stored settings are applied before the observations are set and before wiring, so the
    // first refresh already shows the configured link.
    network->Apply(signalk::BoatNetworkSettings::Load());
    network->SetObservations(observations);
    WireBoatNetwork(form, *network);
    return network;
}
