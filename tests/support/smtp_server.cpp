/*
 * Starts the Python SMTP server as a child process with its standard output piped back, waits for
 * the port line it prints, and stops it with SIGTERM on destruction. The server writes each
 * accepted message as numbered files in a temporary record folder; Messages reads them back in
 * sequence, and the destructor deletes the folder.
 */
#include "support/smtp_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "support/sandbox.h"

extern char** environ;

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

// Splits on newlines and drops any text after the last one, so an unterminated final line is not
// returned: "a\nb" gives {"a"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (std::size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
    lines.push_back(text.substr(pos, end - pos));
  return lines;
}

// Reads the "PORT <n>" line the server prints once it listens.
int ReadPort(int fd, int pid) {
  std::string out;
  // One 20-second deadline covers the whole wait, and each poll gets only the time that is left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (out.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // End of file or a read error means the child closed its output before printing a full line.
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  // Anything other than a leading "PORT " is a failed start; the child is killed and reaped so
  // that no process outlives the exception.
  if (out.rfind("PORT ", 0) != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("the SMTP test server did not start: " + out);
  }
  // atoi stops at the newline, so "PORT 2525\n" gives 2525.
  return std::atoi(out.c_str() + 5);
}

}  // namespace

SmtpServer::SmtpServer(Options options) {
  std::string tmpl = (fs::temp_directory_path() / "quorlix-smtp-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  records_ = tmpl;

  std::vector<std::string> args = {"/usr/bin/python3", std::string(QUORLIX_TEST_SOURCE_DIR) + "/support/smtp_server.py",
                                   records_.string()};
  if (options.requireAuth) args.push_back("--require-auth");
  if (options.refuseAuth) args.push_back("--refuse-auth");
  if (options.dropAfterData) args.push_back("--drop-after-data");
  std::vector<char*> argv;
  // argv points into the strings of args, which must stay alive until the spawn has been made.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // The child keeps only standard output as its write end, and the parent closes its own write end
  // after the spawn, so the read sees end of file once the child exits.
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start /usr/bin/python3");
  }
  pid_ = pid;
  // The destructor does not run when a constructor throws, so a failed start releases the read end
  // and the record folder here before rethrowing.
  try {
    port_ = ReadPort(out[0], pid_);
  } catch (...) {
    ::close(out[0]);
    fs::remove_all(records_);
    throw;
  }
  ::close(out[0]);
}

SmtpServer::~SmtpServer() {
  // Signals only a process id that was set.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  fs::remove_all(records_, ec);
}

std::vector<SmtpServer::Message> SmtpServer::Messages() const {
  std::vector<Message> messages;
  // Records are numbered from 1, and the first missing number ends the list.
  for (int n = 1;; ++n) {
    const fs::path base = records_ / std::to_string(n);
    // The sender file is written last: its presence marks a whole record.
    if (!fs::exists(base.string() + ".from")) break;
    Message m;
    m.mailFrom = ReadFile(base.string() + ".from");
    m.rcptTo = Lines(ReadFile(base.string() + ".rcpt"));
    m.data = ReadFile(base.string() + ".data");
    const auto auth = Lines(ReadFile(base.string() + ".auth"));
    // An auth file that is missing, or whose line count is not three, leaves the auth fields
    // empty.
    if (auth.size() == 3) {
      m.authMechanism = auth[0];
      m.authLogin = auth[1];
      m.authPassword = auth[2];
    }
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace quorlix::test
