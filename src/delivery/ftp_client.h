// An FTP client over one libcurl easy handle that keeps its control
// connection for the whole run: passive mode, binary transfers, login as
// part of connecting, the commands the system describes and no more.
// Its status texts (connecting, connected, disconnecting, ...) go to the
// status handler, which the run points at the memo (`IdFTP1Status`,
// `IdFTP2Status`). Names and paths are Windows-1252 texts; they travel as
// UTF-8.
#pragma once

#include <chrono>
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
  // Called about every 50 ms while a call waits for the network, so the
  // front end can serve its messages.
  using IdleHandler = std::function<void()>;

  struct Timeouts {
    std::chrono::milliseconds connect{30000};  // to open the connection
    std::chrono::milliseconds idle{60000};     // a reply or transfer that moves nothing
  };

  explicit FtpClient(StatusHandler onStatus = {});
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  void SetStatusHandler(StatusHandler onStatus);
  void SetIdleHandler(IdleHandler onIdle);
  void SetTimeouts(Timeouts timeouts);

  // True from a successful Connect until Disconnect or until the control
  // connection is lost.
  bool Connected() const;
  // Connects to host ("host:port", 21 otherwise) and logs in; an open
  // connection is closed first.
  void Connect(const std::string& host, const std::string& user, const std::string& password);
  // CWD to a remote directory; a relative one is taken from the current.
  void ChangeDir(const std::string& dir);
  // MDTM of a file of the current directory, in local time; 0 when the
  // server answers anything but 213. Throws when the exchange fails or the
  // time stamp is malformed.
  TDateTime FileDate(const std::string& name);
  // RETR of a file of the current directory into a local file that must
  // not exist yet. The data lands in a temporary file of the same folder,
  // renamed on success and removed on failure: the local file is never
  // overwritten and never left truncated.
  void Get(const std::string& remoteName, const std::filesystem::path& localFile);
  // STOR into the current directory, replacing a remote file of that name.
  // When the transfer fails after data went out, the part the server kept
  // is deleted (DELE), so that no half file stands under the real name.
  void Put(const std::filesystem::path& localFile, const std::string& remoteName);
  // QUIT and close; nothing happens when not connected.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorlix
