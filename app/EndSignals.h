#pragma once

// Ends the application on SIGTERM and SIGHUP, as a logout sends them, and on SIGINT (Ctrl+C in
// the terminal it was started from), the way closing its window does: every event loop returns,
// the finder window goes, and with it what it added to reach cameras. Call once, after the
// application object is made.
void QuitOnEndSignals();
