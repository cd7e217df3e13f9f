// Running a generated shell script and waiting for it, as the desktop's
// "open" action of a batch file did: /bin/sh runs it in a process group of
// its own, the caller's idle handler is served every 50 ms meanwhile, and
// a script that outlives its time limit is ended with its whole group.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quorlix {

struct ScriptResult {
  bool Started = false;   // false: Error says why
  bool TimedOut = false;  // ended by the time limit
  int ExitStatus = -1;    // the shell's exit status when it ended by itself
  std::string Error;      // what went wrong, for the operator (UTF-8)
};

// Runs `/bin/sh script args...`, its standard output sent to standard error
// (the console's standard output is the memo) and its standard input empty.
ScriptResult RunScript(const std::filesystem::path& script, const std::vector<std::string>& args,
                       std::chrono::milliseconds timeLimit, const std::function<void()>& idle = {});

// One argument quoted for /bin/sh: the shell hands exactly this text to the
// program, whatever blanks, quotes, "$", ";" or parentheses it holds.
std::string ShellQuote(const std::string& arg);

}  // namespace quorlix
