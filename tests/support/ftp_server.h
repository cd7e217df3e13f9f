// A real FTP server on loopback for one test: tests/support/ftp_server.py
// (pyftpdlib, run by /usr/bin/python3) on a free port, with one user whose
// home folder is a fresh temporary folder, recording every command it
// receives. Started by the constructor (which waits until it accepts
// connections), stopped and cleaned up by the destructor.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorlix::test {

class FtpServer {
 public:
  struct Options {
    std::string user = "quorlix";
    std::string password = "secret";
    bool refuseLogin = false;  // 530 for every login
    bool refuseStor = false;   // 552 (disk full) for every STOR
    int refuseStorAt = 0;      // 552 (disk full) for the STOR of this number (from 1) only
    std::string mdtmReply;     // a fixed reply line to every MDTM
    std::string retr;          // "cut" (half a file, then 426) or "stall" (half, then silence)
    int storCut = 0;           // every STOR keeps this many bytes, then the data connection drops (426)
  };

  FtpServer();
  explicit FtpServer(const Options& options);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:<port>", as a "ServeurFTP" value.
  std::string Address() const;
  // The settings lines that send a feed or the image server here: ServeurFTP,
  // User and PassWord, each ended by CR LF.
  std::string SettingsLines() const;
  const std::string& User() const { return options_.user; }
  const std::string& Password() const { return options_.password; }
  // The user's home folder: "/" on the server.
  std::filesystem::path Home() const { return root_ / "home"; }

  // The commands received so far, one per entry ("CWD /www", "MDTM x.jpg").
  std::vector<std::string> Commands() const;
  // Only the commands with this verb ("CWD").
  std::vector<std::string> Commands(const std::string& verb) const;
  void ClearCommands() const;

 private:
  void Stop();

  Options options_;
  std::filesystem::path root_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A loopback port where nothing listens (bound, then released).
int ClosedLoopbackPort();

// A host that never answers: a loopback port whose connections the system
// completes (the listen backlog) but nobody accepts, greets or closes.
// Closed by the destructor.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:<port>", as a "ServeurFTP" or "Host" value.
  std::string Address() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace quorlix::test
