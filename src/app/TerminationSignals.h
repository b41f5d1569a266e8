#pragma once

// SIGTERM, SIGINT and SIGHUP (the end of the desktop session, kill, Ctrl+C)
// end the program the way closing its window does: the event loops stop and
// the start code's shut-down writes the settings and the archive. A second
// such signal ends the program at once, as if it had no handler.
void QuitOnTerminationSignals();

// True once such a signal arrived. A signal handled while the windows are
// still being made (no event loop runs yet to leave) is seen here by the start
// code, which then does not enter its loop at all.
bool TerminationRequested();
