// Quorlix: publishes the dealer group's vehicle stock on one portal feed per run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/run_export.h"
#include "app/version.h"
#include "console/console_view.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#ifdef QUORLIX_HAS_WINDOW
#include "window/window_main.h"
#endif

namespace {

// The text is assembled in Windows-1252 and converted to UTF-8 only when written, so the accented
// help lines print correctly. Returns the success status 0.
int PrintHelp() {
  std::string text =
      "Usage: Quorlix FEED\n"
      "Publishes the vehicle stock on one portal feed: reads the feed's export data,\n"
      "builds the portal's file, brings the photos in line with the image server,\n"
      "and uploads the result. Settings come from Quorlix.ini beside the program.\n\n"
      "Feeds (any letter case):\n";
  // The feed names come from the same list the run uses, one per indented line.
  for (const std::string& name : quorlix::FeedListItems()) text += "  " + name + "\n";
  text +=
      "\nWith a display the main window opens; QUORLIX_UI=console keeps the run in the\n"
      "terminal. Exit status: 0 finished, 3 finished with a delivery error, 1 the run\n"
      "ended on an error, 2 usage or unknown feed.\n";
  std::fputs(quorlix::AnsiToUtf8(text).c_str(), stdout);
  return 0;
}

int PrintVersion() {
  for (const auto& [key, value] : quorlix::VersionBlock())
    std::fputs(quorlix::AnsiToUtf8(key + " : " + value + "\n").c_str(), stdout);
  return 0;
}

// QUORLIX_UI is lower-cased, so "CONSOLE" also keeps the terminal. Without it, a non-empty X11 or
// Wayland display variable asks for the window.
bool WantsWindow() {
  if (quorlix::LowerCase(quorlix::GetEnv("QUORLIX_UI")) == "console") return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  // Only a lone exact flag is handled here. Any other argument list, including the feed name, goes
  // on to the window or console run.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return PrintHelp();
  if (argc == 2 && std::string(argv[1]) == "--version") return PrintVersion();
#ifdef QUORLIX_HAS_WINDOW
  // Both a wish for a window and a reachable display are needed. Otherwise the run falls through
  // to the console.
  if (WantsWindow() && quorlix::DisplayReachable()) return quorlix::RunWindow(argc, argv);
#else
  (void)WantsWindow;
#endif
  return quorlix::RunConsole(argc, argv);
}
