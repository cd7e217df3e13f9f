// The program entry with a display: the main window runs the feed named on
// the command line, or waits for the operator to choose one.
#pragma once

namespace quorlix {

// Creates the application and the main window, starts the run and serves
// the window until it closes; returns the application's exit status.
int RunWindow(int argc, char** argv);

}  // namespace quorlix
