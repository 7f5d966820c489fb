// SIGINT and SIGTERM as a close of the program: the back-ends turn them into the window's close, so the game ends
// through its normal exit and saves its progress.
#pragma once

// Takes over the two signals once (never under tests, whose runner must stay stoppable); a signal the shell
// ignores (a job started in the background) stays ignored. A second signal ends the program at once.
void DeviceWatchQuitSignals(void);
// Whether a signal came and was not taken yet.
bool DeviceQuitSignalPending(void);
// True once per signal that came.
bool DeviceTakeQuitSignal(void);
