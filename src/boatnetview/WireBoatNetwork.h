#pragma once

#include <memory>

class ObservationService;
class TMainForm;

namespace position {
class PositionHub;
}
namespace signalk {
class BoatNetwork;
}
namespace warnings {
class WarningBoard;
}

// Puts the boat network into the main window: its settings page in the
// options menu and its state in the status bar (kept up to date). The
// network must outlive the window's use of it.
void WireBoatNetwork(TMainForm& form, signalk::BoatNetwork& network);

// The whole boat network for the composition root: made from the board, the
// own position's hub and the ship observations (may be null), started with
// the stored settings, and wired into the main window. Destroy it before the
// board and the hub.
std::unique_ptr<signalk::BoatNetwork> StartBoatNetwork(TMainForm& form, warnings::WarningBoard& board,
                                                       position::PositionHub& hub,
                                                       ObservationService* observations);
