#pragma once

// SIGTERM, SIGINT and SIGHUP (the end of the desktop session, kill, Ctrl+C)
// end the program the way closing its window does: the event loops stop and
// the start code's shut-down writes the settings and the archive.
void QuitOnTerminationSignals();
