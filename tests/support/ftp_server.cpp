/*
 * Runs a throwaway FTP server for tests as a Python child process, plus two helpers for
 * connections that fail. The constructor makes a temporary root, starts the script with its home
 * folder, command log, credentials and chosen faults, then waits for the child to print its port
 * on a pipe. Stop ends the child and deletes the root; it runs from the destructor or when
 * start-up fails. Commands reads the log the script writes, so tests can check what the program
 * sent. ClosedLoopbackPort gives a port that nothing serves, and SilentListener one that listens
 * but never answers.
 */
#include "support/ftp_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

// Reads the child's first line ("PORT <n>") within the time limit.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
  // Reads one byte at a time so nothing past the newline is consumed. Each wait is bounded by what
  // remains of the limit. A timeout, a closed pipe or a read error all give an empty line, which
  // the constructor treats as a failed start.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char c;
    if (::read(fd, &c, 1) != 1) return {};
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace

FtpServer::FtpServer() : FtpServer(Options{}) {}

FtpServer::FtpServer(const Options& options) : options_(options) {
  // mkdtemp rewrites the XXXXXX in place, hence the writable string.
  std::string tmpl = (fs::temp_directory_path() / "quorlix-ftp-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  fs::create_directories(Home());

  std::vector<std::string> args = {"/usr/bin/python3", std::string(QUORLIX_TEST_SOURCE_DIR) + "/support/ftp_server.py",
                                    "--home", Home().string(), "--log", (root_ / "commands.log").string(),
                                    "--user", options_.user, "--password", options_.password};
  // Each fault becomes a flag only when set, so false, zero and empty mean a normal server.
  if (options_.refuseLogin) args.push_back("--refuse-login");
  if (options_.refuseStor) args.push_back("--refuse-stor");
  if (options_.refuseStorAt > 0) args.insert(args.end(), {"--refuse-stor-at", std::to_string(options_.refuseStorAt)});
  if (!options_.mdtmReply.empty()) args.insert(args.end(), {"--mdtm-reply", options_.mdtmReply});
  if (!options_.retr.empty()) args.insert(args.end(), {"--retr", options_.retr});
  if (options_.storCut > 0) args.insert(args.end(), {"--stor-cut", std::to_string(options_.storCut)});

  int out[2];
  // O_CLOEXEC keeps both ends from leaking into other children. In this child, dup2 gives standard
  // output a copy without the flag, so the script can still write its port there.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string errLog = (root_ / "server.err").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    // The script's standard error goes to server.err, which the start-up error names.
    const int err = ::open(errLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    // argv points into args, which stays alive in the child until execv replaces the process. If
    // execv fails, the child leaves with status 127.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent closed its write end just before, so a child that exits without printing a port
  // gives end of file instead of waiting out the 15 seconds.
  const std::string line = ReadLine(out[0], std::chrono::seconds(15));
  ::close(out[0]);
  // pid_ below zero means fork failed, and the line must begin with "PORT ". Stop also removes the
  // root made above.
  if (pid_ < 0 || line.rfind("PORT ", 0) != 0) {
    Stop();
    throw std::runtime_error("the test FTP server did not start (see " + errLog + ")");
  }
  // "PORT 2121" gives 2121.
  port_ = std::stoi(line.substr(5));
}

FtpServer::~FtpServer() { Stop(); }

void FtpServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // SIGTERM comes first, then up to 100 polls 20 ms apart, about two seconds, before SIGKILL.
    // waitpid reaps the child either way.
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  std::error_code ec;
  // Errors are ignored, and clearing root_ afterwards makes a second call, such as the destructor
  // after an explicit Stop, remove nothing.
  if (!root_.empty()) fs::remove_all(root_, ec);
  root_.clear();
}

std::string FtpServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string FtpServer::SettingsLines() const {
  // Lines end in CRLF, ready to paste into a settings file.
  return "ServeurFTP=" + Address() + "\r\nUser=" + options_.user + "\r\nPassWord=" + options_.password + "\r\n";
}

std::vector<std::string> FtpServer::Commands() const {
  std::vector<std::string> commands;
  std::ifstream in(root_ / "commands.log");
  for (std::string line; std::getline(in, line);) commands.push_back(line);
  return commands;
}

std::vector<std::string> FtpServer::Commands(const std::string& verb) const {
  std::vector<std::string> matching;
  for (const std::string& c : Commands())
    if (c == verb || c.rfind(verb + " ", 0) == 0) matching.push_back(c);
  return matching;
}

// Empties the log, so the next Commands shows only what was sent after this call.
void FtpServer::ClearCommands() const { std::ofstream(root_ / "commands.log", std::ios::trunc); }

int ClosedLoopbackPort() {
  // Binding to port 0 lets the kernel pick a free port. The socket is closed at once, so
  // connecting there is refused unless something else takes the port in between.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

SilentListener::SilentListener() {
  // SOCK_CLOEXEC keeps the socket out of forked children.
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The socket listens but never accepts. Connections wait in the backlog of 16 and no byte is
  // ever sent, so a client expecting a reply waits until it gives up.
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("the silent listener could not listen");
  port_ = ntohs(addr.sin_port);
}

SilentListener::~SilentListener() {
  if (socket_ >= 0) ::close(socket_);
}

std::string SilentListener::Address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace quorlix::test
