#pragma once

#include <QIcon>

// A warning triangle; red with a white mark while an alarm stands, for the
// tool button and the tray.
QIcon WarningsIcon(bool alarming = false);
