// The program entry with a display: the main window runs the feed named on
// the command line, or waits for the operator to choose one.
#pragma once

namespace quorlix {

// True when the window can open: Qt is told to use a platform other than X11
// (offscreen, vnc, ...), or the X display named by DISPLAY accepts a
// connection. A display that is set but unreachable (a scheduler that
// inherited a stale DISPLAY) is reported on standard error and answers
// false, so that the run goes to the console instead of aborting in Qt.
bool DisplayReachable();

// Creates the application and the main window, starts the run and serves
// the window until it closes; returns the exit status of the console front
// end for the same run (0 finished, 3 delivery error, 1 error, 2 no run).
int RunWindow(int argc, char** argv);

}  // namespace quorlix
