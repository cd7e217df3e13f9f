// The built Quorlix run as a scheduler runs it: a copy of the executable in
// the sandbox's executable folder (beside its Quorlix.ini), the console
// front end, the sandbox's prefix, one feed name.
#pragma once

#include <string>

#include "support/sandbox.h"

namespace quorlix::test {

struct ConsoleRun {
  int status = -1;     // the exit status; -1 when the process did not exit
  std::string out;     // standard output (the memo)
  std::string err;     // standard error (the message of an uncaught error)
};

// Runs the executable with the feed name; `environment` holds extra
// NAME=value words for env(1).
ConsoleRun RunConsole(const Sandbox& box, const std::string& feed, const std::string& environment = "");

}  // namespace quorlix::test
