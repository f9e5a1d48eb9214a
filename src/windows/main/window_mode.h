#pragma once
// The program with its windows: the toolkit's start-up, the main window and
// the event loop until the window closes. `main` calls it for no or one
// argument, after it has dispatched the batch mode, so that the batch mode
// never starts the toolkit. Returns the process exit status.
int run_window_mode(int argc, char** argv);
