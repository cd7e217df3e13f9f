#include "delivery/feed_upload.h"

#include <gtest/gtest.h>

#include "app/run_log.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using test::FtpServer;
using test::ReadFile;
using test::Sandbox;

const std::string kArchive = "C:\\WINDOWS\\TEMP\\Quorlix\\Client.zip";

class FeedUploadTest : public ::testing::Test {
 protected:
  Sandbox sandbox;
  test::RecordingView view;
  quorlix::Run run{view, sandbox.ExeDir(), {"Quorlix", "pvo"}};

  void SetUp() override {
    UseSettings("");
    run.state.FeedName = "PVO";
    WriteLog(run, "");
    Sandbox::WriteWin(kArchive, "archive bytes");
  }

  void UseSettings(const std::string& text) {
    sandbox.WriteSettings(text);
    run.settings = quorlix::Settings(sandbox.ExeDir() / "Quorlix.ini");
  }

  void Portal(const FtpServer& server, const std::string& repert, const std::string& password = "") {
    view.portal = {server.Address(), server.User(), password.empty() ? server.Password() : password, repert};
  }

  std::string Log() const { return Sandbox::ReadWin(LogFilePath(run)); }
};

TEST_F(FeedUploadTest, StoresTheFileUnderItsNameInThePortalDirectory) {
  FtpServer server;
  fs::create_directories(server.Home() / "drop");
  Portal(server, "drop");

  EXPECT_EQ(UploadFeed(run, kArchive, false), "Transfert FTP OK : ");

  EXPECT_EQ(ReadFile(server.Home() / "drop" / "Client.zip"), "archive bytes");
  EXPECT_EQ(server.Commands("CWD").size(), 1u);
  EXPECT_EQ(server.Commands("STOR"), std::vector<std::string>{"STOR Client.zip"});
  EXPECT_EQ(server.Commands().back(), "QUIT");
  EXPECT_FALSE(run.IdFTP2.Connected());
  EXPECT_EQ(view.label1, "Connexion PVO - on connection");
  EXPECT_EQ(view.label2, kArchive + " - on transfer");
  EXPECT_TRUE(view.MemoHas("Connected.")) << "the client's status texts reach the memo";
  EXPECT_FALSE(run.state.DeliveryFailed);

  // An empty portal directory is the login directory.
  FtpServer plain;
  Portal(plain, "");
  EXPECT_EQ(UploadFeed(run, kArchive, false), "Transfert FTP OK : ");
  EXPECT_EQ(ReadFile(plain.Home() / "Client.zip"), "archive bytes");
  EXPECT_TRUE(plain.Commands("CWD").empty());
}

TEST_F(FeedUploadTest, KeptConnectionServesTheNextUploadAsItIs) {
  FtpServer server;
  fs::create_directories(server.Home() / "drop");
  Portal(server, "drop");
  Sandbox::WriteWin("C:\\WINDOWS\\TEMP\\Quorlix\\second.csv", "second");

  EXPECT_EQ(UploadFeed(run, kArchive, true), "Transfert FTP OK : ");
  EXPECT_TRUE(run.IdFTP2.Connected());
  // Fields changed meanwhile do not move an open connection.
  view.portal.Repert = "elsewhere";
  view.portal.Server = "127.0.0.1:1";
  EXPECT_EQ(UploadFeed(run, "C:\\WINDOWS\\TEMP\\Quorlix\\second.csv", true), "Transfert FTP OK : ");

  EXPECT_EQ(ReadFile(server.Home() / "drop" / "second.csv"), "second");
  EXPECT_EQ(server.Commands("USER").size(), 1u);
  EXPECT_EQ(server.Commands("CWD").size(), 1u);
  EXPECT_EQ(server.Commands("STOR").size(), 2u);
  EXPECT_EQ(server.Commands("QUIT").size(), 0u);
}

TEST_F(FeedUploadTest, FailuresBecomeStatusTexts) {
  struct Case {
    std::string name;
    bool refuseLogin, refuseStor;
    std::string repert;
    std::string file;
    std::string status;
  };
  const std::string connection = "Transfert FTP : Erreur Connexion au serveur. ";
  const std::string transfer = "Transfert FTP : Erreur lors du transfert. ";
  const std::vector<Case> cases = {
      {"login refused", true, false, "", kArchive, connection},
      {"remote directory missing", false, false, "nope", kArchive, connection},
      {"unreachable", false, false, "", kArchive, connection},
      {"local file missing", false, false, "", "C:\\WINDOWS\\TEMP\\Quorlix\\missing.zip", transfer},
      {"write refused", false, true, "", kArchive, transfer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.state.DeliveryFailed = false;
    view.memo.clear();
    FtpServer::Options options;
    options.refuseLogin = c.refuseLogin;
    options.refuseStor = c.refuseStor;
    FtpServer server(options);
    Portal(server, c.repert);
    if (c.name == "unreachable") view.portal.Server = "127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());

    std::string status;
    EXPECT_NO_THROW(status = UploadFeed(run, c.file, true));
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(run.state.DeliveryFailed);
    EXPECT_FALSE(view.memo.back().empty()) << "the cause is shown";
    if (c.status == connection) {
      EXPECT_TRUE(server.Commands("STOR").empty());
    }
    // The next upload of the run never goes to a directory it did not reach.
    if (c.name == "remote directory missing") {
      EXPECT_EQ(UploadFeed(run, kArchive, true), connection);
      EXPECT_FALSE(fs::exists(server.Home() / "Client.zip"));
    }
    run.IdFTP2.Disconnect();
  }
}

TEST_F(FeedUploadTest, DebugLogsTheConnectionWithTheMaskedPassword) {
  FtpServer server;
  Portal(server, "");
  run.state.ClientSuffix = " - 0042";
  UploadFeed(run, kArchive, false);

  const std::string log = Log();
  const std::vector<std::string> lines = {"param serveur pour :PVO - 0042", "FTP  :" + server.Address(),
                                          "User :quorlix", "pwd  :******"};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    at = log.find(" - " + line + "\r\n", at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(log.find("secret"), std::string::npos);
  EXPECT_FALSE(view.MemoHas("secret"));

  // Only the value 1 (blanks around it are not part of a value) logs.
  for (const auto& [debug, logged] : std::vector<std::pair<std::string, bool>>{{"0", false}, {"yes", false}, {" 1 ", true}}) {
    SCOPED_TRACE(debug);
    UseSettings("[Options]\r\nDebug=" + debug + "\r\n");
    WriteLog(run, "");
    EXPECT_EQ(UploadFeed(run, kArchive, false), "Transfert FTP OK : ");
    EXPECT_EQ(Log().find("param serveur") != std::string::npos, logged);
  }
}

}  // namespace
}  // namespace quorlix
