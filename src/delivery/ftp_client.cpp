// Placeholder until the libcurl client lands: every exchange fails.
#include "delivery/ftp_client.h"

namespace quorlix {

struct FtpClient::Impl {
  StatusHandler onStatus;
};

FtpClient::FtpClient(StatusHandler onStatus) : impl_(std::make_unique<Impl>()) {
  impl_->onStatus = std::move(onStatus);
}
FtpClient::~FtpClient() = default;
void FtpClient::SetStatusHandler(StatusHandler onStatus) { impl_->onStatus = std::move(onStatus); }
bool FtpClient::Connected() const { return false; }
void FtpClient::Connect(const std::string& host, const std::string&, const std::string&) {
  throw FtpError("FTP client not available: " + host);
}
void FtpClient::ChangeDir(const std::string&) { throw FtpError("Not connected."); }
TDateTime FtpClient::FileDate(const std::string&) { throw FtpError("Not connected."); }
void FtpClient::Get(const std::string&, const std::filesystem::path&) { throw FtpError("Not connected."); }
void FtpClient::Put(const std::filesystem::path&, const std::string&) { throw FtpError("Not connected."); }
void FtpClient::Disconnect() {}

}  // namespace quorlix
