#include "delivery/ftp_client.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <algorithm>
#include <cmath>

#include "support/ftp_server.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace quorlix {
namespace {

using test::FtpServer;
using test::ReadFile;
using test::SetFileTime;
using test::WriteFile;

// A client that records its status texts, and a local folder for downloads.
class FtpClientTest : public ::testing::Test {
 protected:
  FtpClientTest() : client([this](const std::string& s) { status.push_back(s); }) {
    local = sandbox.Root() / "local";
    fs::create_directories(local);
  }

  void Connect(FtpServer& server) { client.Connect(server.Address(), server.User(), server.Password()); }

  // Files of the local folder (a left-over temporary file shows here).
  std::vector<std::string> LocalFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(local)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::Sandbox sandbox;
  std::vector<std::string> status;
  FtpClient client;
  fs::path local;
};

TEST_F(FtpClientTest, OneConnectionCarriesEveryCommandAndNothingMore) {
  FtpServer server;
  fs::create_directories(server.Home() / "www" / "AAA");
  WriteFile(server.Home() / "www" / "AAA" / "x.jpg", "photo bytes");
  WriteFile(local / "up.jpg", "uploaded bytes");

  Connect(server);
  EXPECT_TRUE(client.Connected());
  EXPECT_EQ(status, (std::vector<std::string>{"Connecting to 127.0.0.1.", "Connected."}));
  client.ChangeDir("/www");
  client.ChangeDir("AAA");  // relative to the current directory
  EXPECT_NE(client.FileDate("x.jpg"), 0);
  EXPECT_EQ(client.FileDate("missing.jpg"), 0);
  client.Get("x.jpg", local / "x.jpg");
  client.Put(local / "up.jpg", "up.jpg");
  client.Disconnect();

  EXPECT_EQ(ReadFile(local / "x.jpg"), "photo bytes");
  EXPECT_EQ(ReadFile(server.Home() / "www" / "AAA" / "up.jpg"), "uploaded bytes");
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(status.back(), "Disconnected.");
  const std::vector<std::string> expected = {
      "USER quorlix", "PASS secret",    "PWD",           "CWD /www", "CWD /www/AAA", "MDTM x.jpg", "MDTM missing.jpg",
      "PASV",         "TYPE I",         "RETR x.jpg",    "PASV",     "STOR up.jpg",  "QUIT"};
  EXPECT_EQ(server.Commands(), expected);
}

TEST_F(FtpClientTest, FileDateIsTheUtcStampInLocalTime) {
  FtpServer server;
  WriteFile(server.Home() / "x.jpg", "x");
  const std::int64_t stamp = 1765535472;  // 2025-12-12 10:31:12 UTC
  ASSERT_TRUE(SetFileTime(server.Home() / "x.jpg", stamp));
  Connect(server);
  EXPECT_NEAR(client.FileDate("x.jpg"), FromUnixTime(stamp), 1e-9);
}

TEST_F(FtpClientTest, MdtmRepliesAreReadOrRefused) {
  const std::int64_t stamp = 1765535472;  // 20251212103112 UTC
  struct Case {
    std::string reply;
    bool throws;
    double expected;
  };
  const Case cases[] = {
      {"213 20251212103112", false, FromUnixTime(stamp)},
      {"213 20251212103112.250", false, FromUnixTime(stamp) + 0.25 / 86400},
      {"550 x.jpg: No such file or directory.", false, 0},
      {"500 Command not understood.", false, 0},
      {"213 2025121210311", true, 0},
      {"213 20251312103112", true, 0},  // month 13
      {"213 20251212103112.", true, 0},
      {"213 yesterday", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    FtpServer::Options options;
    options.mdtmReply = c.reply;
    FtpServer server(options);
    Connect(server);
    if (c.throws) {
      EXPECT_THROW(client.FileDate("x.jpg"), FtpError);
    } else {
      EXPECT_NEAR(client.FileDate("x.jpg"), c.expected, 1e-9);
    }
  }
}

TEST_F(FtpClientTest, DownloadNeverOverwritesALocalFile) {
  FtpServer server;
  WriteFile(server.Home() / "x.jpg", "remote");
  WriteFile(local / "x.jpg", "local");
  Connect(server);
  EXPECT_THROW(client.Get("x.jpg", local / "x.jpg"), FtpError);
  EXPECT_EQ(ReadFile(local / "x.jpg"), "local");
  EXPECT_TRUE(server.Commands("RETR").empty());
  EXPECT_EQ(LocalFiles(), std::vector<std::string>{"x.jpg"});
}

TEST_F(FtpClientTest, AFailedDownloadLeavesNoFileBehind) {
  const std::string photo(200000, 'p');
  for (const std::string mode : {"", "cut", "stall"}) {
    SCOPED_TRACE("RETR mode '" + mode + "'");
    FtpServer::Options options;
    options.retr = mode;
    FtpServer server(options);
    WriteFile(server.Home() / "x.jpg", photo);
    client.SetTimeouts({5000ms, 1000ms});
    Connect(server);
    // A missing remote file with the plain server, a cut or stalled transfer otherwise.
    EXPECT_THROW(client.Get(mode.empty() ? "missing.jpg" : "x.jpg", local / "x.jpg"), FtpError);
    EXPECT_TRUE(LocalFiles().empty());
  }
}

TEST_F(FtpClientTest, TheConnectionOutlivesAMissingFileButNotAStalledTransfer) {
  FtpServer server;
  Connect(server);
  EXPECT_THROW(client.Get("missing.jpg", local / "x.jpg"), FtpError);
  EXPECT_TRUE(client.Connected());
  EXPECT_EQ(server.Commands("USER").size(), 1u);

  FtpServer::Options options;
  options.retr = "stall";
  FtpServer stalling(options);
  WriteFile(stalling.Home() / "x.jpg", std::string(100000, 'x'));
  client.SetTimeouts({5000ms, 1000ms});
  int idleCalls = 0;  // the front end is served while the transfer waits
  client.SetIdleHandler([&] { ++idleCalls; });
  Connect(stalling);
  EXPECT_THROW(client.Get("x.jpg", local / "x.jpg"), FtpError);
  EXPECT_FALSE(client.Connected());
  EXPECT_GE(idleCalls, 10);
  EXPECT_THROW(client.FileDate("x.jpg"), FtpError);  // "Not connected."
}

TEST_F(FtpClientTest, UploadReplacesTheRemoteFile) {
  FtpServer server;
  WriteFile(server.Home() / "x.jpg", "an older and longer photo");
  WriteFile(local / "x.jpg", "new");
  Connect(server);
  client.Put(local / "x.jpg", "x.jpg");
  EXPECT_EQ(ReadFile(server.Home() / "x.jpg"), "new");
  EXPECT_TRUE(server.Commands("APPE").empty());
}

TEST_F(FtpClientTest, UploadFailuresThrow) {
  FtpServer::Options options;
  options.refuseStor = true;
  FtpServer server(options);
  WriteFile(local / "x.jpg", "x");
  Connect(server);
  EXPECT_THROW(client.Put(local / "x.jpg", "x.jpg"), FtpError);  // 552 disk full
  EXPECT_TRUE(client.Connected());
  server.ClearCommands();
  EXPECT_THROW(client.Put(local / "missing.jpg", "x.jpg"), FtpError);
  EXPECT_THROW(client.Put(local, "x.jpg"), FtpError);  // a folder
  EXPECT_TRUE(server.Commands().empty());
}

TEST_F(FtpClientTest, ConnectionFailuresThrowAndLeaveTheClientDisconnected) {
  FtpServer::Options options;
  options.refuseLogin = true;
  FtpServer refusing(options);
  EXPECT_THROW(Connect(refusing), FtpError);
  EXPECT_FALSE(client.Connected());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Connect("127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()), "u", "p"), FtpError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(client.Connected());

  for (const std::string host : {"", "127.0.0.1:", "127.0.0.1:port", "a host", "host/path"}) {
    SCOPED_TRACE(host);
    EXPECT_THROW(client.Connect(host, "u", "p"), FtpError);
  }
  EXPECT_THROW(client.ChangeDir("/www"), FtpError);  // "Not connected."
}

TEST_F(FtpClientTest, FailedChangeOfDirectoryKeepsTheCurrentOne) {
  FtpServer server;
  fs::create_directories(server.Home() / "www");
  WriteFile(server.Home() / "www" / "x.jpg", "x");
  Connect(server);
  client.ChangeDir("/www");
  EXPECT_THROW(client.ChangeDir("/missing"), FtpError);
  EXPECT_TRUE(client.Connected());
  EXPECT_NE(client.FileDate("x.jpg"), 0);
}

TEST_F(FtpClientTest, NamesCannotSmuggleCommands) {
  FtpServer server;
  Connect(server);
  server.ClearCommands();
  EXPECT_THROW(client.FileDate("x.jpg\r\nDELE y.jpg"), FtpError);
  EXPECT_THROW(client.ChangeDir("/www\r\nDELE y.jpg"), FtpError);
  EXPECT_THROW(client.Get("x.jpg\nDELE y.jpg", local / "x.jpg"), FtpError);
  EXPECT_THROW(client.Get("", local / "x.jpg"), FtpError);
  EXPECT_TRUE(server.Commands().empty());
}

TEST_F(FtpClientTest, NamesTravelAsUtf8) {
  FtpServer server;
  WriteFile(server.Home() / "r\xC3\xA9sum\xC3\xA9 1.jpg", "accents");
  Connect(server);
  client.Get("r\xE9sum\xE9 1.jpg", local / "x.jpg");  // Windows-1252 "résumé 1.jpg"
  EXPECT_EQ(ReadFile(local / "x.jpg"), "accents");
}

}  // namespace
}  // namespace quorlix
