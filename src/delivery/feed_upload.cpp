#include "delivery/feed_upload.h"

#include <exception>

#include "app/run_log.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

// The cause of a failed step, for the memo (the log keeps the status text).
std::string Cause() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::string UploadFeed(Run& run, const std::string& localPath, bool keepOpen) {
  std::string status;
  const ConnectionFields portal = run.view.PortalFields();
  if (run.settings.Read("Options", "Debug", "1") == "1") {
    WriteLog(run, "param serveur pour :" + run.state.FeedName + run.state.ClientSuffix);
    WriteLog(run, "FTP  :" + portal.Server);
    WriteLog(run, "User :" + portal.User);
    // The log lies in a shared TEMP folder: the password is never written.
    WriteLog(run, "pwd  :" + std::string(portal.Password.size(), '*'));
  }

  FtpClient& ftp = run.IdFTP2;
  if (!ftp.Connected()) {
    try {
      run.view.SetLabel1("Connexion " + run.state.FeedName + " - on connection");
      ftp.Connect(portal.Server, portal.User, portal.Password);
      if (!portal.Repert.empty()) ftp.ChangeDir(portal.Repert);
    } catch (...) {
      status = kUploadConnectionError;
      run.view.AddMemoLine(Cause());
      // A connection left in the login directory must not serve the next
      // upload of the run: that one connects afresh.
      ftp.Disconnect();
    }
  }

  if (status.empty()) {
    try {
      run.view.SetLabel2(localPath + " - on transfer");
      ftp.Put(NativePath(localPath), ExtractFileName(localPath));
      status = kUploadOk;
    } catch (...) {
      status = kUploadTransferError;
      run.view.AddMemoLine(Cause());
    }
  }

  if (!keepOpen) ftp.Disconnect();
  if (status != kUploadOk) run.state.DeliveryFailed = true;
  return status;
}

}  // namespace quorlix
