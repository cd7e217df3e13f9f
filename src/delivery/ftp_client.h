// An FTP client over one libcurl easy handle that keeps its control
// connection for the whole run: passive mode, binary transfers, login as
// part of connecting, the commands the system describes and no more.
// Its status texts (connecting, connected, disconnecting, ...) go to the
// status handler, which the run points at the memo (`IdFTP1Status`,
// `IdFTP2Status`).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/error.h"
#include "platform/date_time.h"

namespace quorlix {

// A failed FTP step: its message names the server and the cause.
class FtpError : public Error {
 public:
  using Error::Error;
};

class FtpClient {
 public:
  using StatusHandler = std::function<void(const std::string&)>;

  explicit FtpClient(StatusHandler onStatus = {});
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  void SetStatusHandler(StatusHandler onStatus);
  bool Connected() const;
  // Connects to host (optionally "host:port", 21 otherwise) and logs in.
  void Connect(const std::string& host, const std::string& user, const std::string& password);
  // CWD to a remote directory.
  void ChangeDir(const std::string& dir);
  // MDTM of a file of the current directory, in local time; 0 when the
  // server answers anything but 213. Throws when the exchange fails.
  TDateTime FileDate(const std::string& name);
  // RETR into a local file that must not exist yet (never overwritten).
  void Get(const std::string& remoteName, const std::filesystem::path& localFile);
  // STOR, replacing a remote file of that name.
  void Put(const std::filesystem::path& localFile, const std::string& remoteName);
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorlix
