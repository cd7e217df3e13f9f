/*
 * Runs a shell script as a child process in its own process group and polls until it ends, calling
 * the optional idle callback about every 50 ms. Once the time limit passes, the whole group gets
 * SIGTERM, then two seconds of grace, then SIGKILL. ScriptResult records whether the child
 * started, whether it timed out, its exit status and an error text. ShellQuote prepares single
 * arguments for a shell command line.
 */
#include "platform/run_script.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace quorlix {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the child, true when it ended (status filled in).
bool Reap(pid_t pid, int& status) {
  while (true) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    // r is 0 while the child runs. Any other error is taken to mean the child is gone, and status
    // is not filled in.
    return r < 0;  // ECHILD: nothing left to wait for
  }
}

}  // namespace

ScriptResult RunScript(const std::filesystem::path& script, const std::vector<std::string>& args,
                       std::chrono::milliseconds timeLimit, const std::function<void()>& idle) {
  ScriptResult result;
  // Only read access is checked, since the script is passed to /bin/sh rather than executed
  // directly.
  if (::access(script.c_str(), R_OK) != 0) {
    result.Error = "Cannot run " + script.string() + ": " + std::strerror(errno);
    return result;
  }
  std::vector<std::string> argvText = {"/bin/sh", script.string()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argvText, which must stay alive and unchanged until posix_spawn has returned.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);  // its own group, ended as a whole
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  // Ignored signal dispositions survive exec, so these three are reset to their defaults in the
  // child.
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int err = ::posix_spawn(&pid, "/bin/sh", &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    result.Error = "Cannot run " + script.string() + ": " + std::strerror(err);
    return result;
  }
  result.Started = true;

  const auto deadline = Clock::now() + timeLimit;
  int status = 0;
  while (!Reap(pid, status)) {
    if (Clock::now() >= deadline) {
      result.TimedOut = true;
      ::kill(-pid, SIGTERM);
      const auto grace = Clock::now() + std::chrono::seconds(2);
      while (!Reap(pid, status) && Clock::now() < grace) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::kill(-pid, SIGKILL);  // whatever is left of the group
      ::waitpid(pid, &status, 0);
      result.Error = "The script " + script.string() + " did not end within " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count()) +
                     " seconds and was stopped.";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (idle) idle();
  }
  // ExitStatus is set only on a normal exit; a child ended by a signal leaves it unchanged.
  if (WIFEXITED(status)) result.ExitStatus = WEXITSTATUS(status);
  return result;
}

std::string ShellQuote(const std::string& arg) {
  static const char* const safe =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+=:,./%@";
  // An empty argument is quoted to '' so it stays one argument. Each embedded quote becomes '\'',
  // so it's gives 'it'\''s'.
  if (!arg.empty() && arg.find_first_not_of(safe) == std::string::npos) return arg;
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace quorlix
