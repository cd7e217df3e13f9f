/*
 * Tests photo synchronisation against a loopback FTP server. With the default configuration, a
 * photo or thumbnail missing from the local store is downloaded and logged as a restore. With the
 * test configuration, store photos are uploaded instead; both modes number their log lines and
 * count updated files. Further tests cover directory changes, a cut download, an unreachable
 * server with its retry wait, photo names that would leave the store or the server root, the
 * connection label and the pure name helpers. The fixture's Local and LogLines are defined here
 * too.
 */
#include "photos/image_server.h"

#include <chrono>

#include "app/run_log.h"
#include "photos/photo_fixture.h"
#include "photos/photo_names.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace quorlix::test {

// Joins the store folder and the photo name with a backslash and maps that Windows path to a
// native path.
fs::path PhotoRunTest::Local(const std::string& photoName) const {
  return NativePath(run.state.PathImages + "\\" + photoName);
}

std::vector<std::string> PhotoRunTest::LogLines() const {
  // Same parsing as the frame test: CRLF-terminated lines only, with the time stamp before the
  // first " - " dropped.
  std::vector<std::string> lines;
  const std::string text = ReadFile(NativePath(LogFilePath(run)));
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    const std::size_t dash = line.find(" - ");
    lines.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
  }
  return lines;
}

namespace {

using Lines = std::vector<std::string>;

// Every file below a folder, as relative paths (a left-over temporary file shows).
Lines FilesBelow(const fs::path& dir) {
  // An iteration error ends the walk without failing, so a missing folder gives an empty list;
  // sorting makes the result independent of directory order.
  Lines files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), dir).string());
  std::sort(files.begin(), files.end());
  return files;
}

class ImageServerTest : public PhotoRunTest {};

TEST_F(ImageServerTest, DefaultConfigurationRestoresWhatTheStoreLacks) {
  StartServer();
  fs::create_directories(Remote("AAA/BB"));
  WriteFile(Remote("AAA/BB/x.jpg"), "photo");
  WriteFile(Remote("AAA/BB/xm.jpg"), "thumb");
  // NbPhotos feeds the "Image 7" label, while NbPhotosMaj counts restored files and numbers the
  // log lines.
  run.state.NbPhotos = 7;
  SyncPhoto(run, "AAA/BB/x.jpg");

  EXPECT_EQ(LogLines(), (Lines{"Restore 1 : x.jpg", "Restore 2 : xm.jpg"}));
  EXPECT_EQ(ReadFile(Local("AAA/BB/x.jpg")), "photo");
  EXPECT_EQ(ReadFile(Local("AAA/BB/xm.jpg")), "thumb");
  EXPECT_EQ(run.state.NbPhotosMaj, 2);
  // Both labels end with the last file handled, the thumbnail.
  EXPECT_EQ(view.label1, "Image 7 : c:\\projects\\morvane\\images\\AAA\\BB\\xm.jpg");
  EXPECT_EQ(view.label2, "Restore 2 : c:\\projects\\morvane\\images\\AAA\\BB\\xm.jpg - on restore");
  EXPECT_TRUE(view.MemoHas("Connected."));
}

TEST_F(ImageServerTest, DefaultConfigurationNeverUploadsAndLogsNoProblem) {
  StartServer();
  fs::create_directories(Remote("AAA/BB"));
  Sandbox::WriteWin(std::string(kStore) + "\\AAA\\BB\\x.jpg", "photo");
  Sandbox::WriteWin(std::string(kStore) + "\\AAA\\BB\\xm.jpg", "thumb");
  SyncPhoto(run, "AAA/BB/x.jpg");
  SyncPhoto(run, "AAA/BB/y.jpg");  // on neither side: counts as on the server

  // x.jpg and its thumbnail are in the store, so only y's pair, present on neither side, is logged
  // and counted.
  EXPECT_EQ(LogLines(), (Lines{"Restore 1 : y.jpg", "Restore 2 : ym.jpg"}));
  EXPECT_TRUE(server->Commands("STOR").empty());
  EXPECT_EQ(server->Commands("MDTM").size(), 4u);  // still asked, twice per photo
  EXPECT_EQ(FilesBelow(Local("AAA/BB")), (Lines{"x.jpg", "xm.jpg"}));
  EXPECT_EQ(run.state.NbPhotosMaj, 2);
}

TEST_F(ImageServerTest, TestConfigurationUploadsPhotoAndThumbnail) {
  StartServer();
  fs::create_directories(Remote("AAA/BB"));
  run.state.TestFTPSardane = true;
  Sandbox::WriteWin(std::string(kStore) + "\\AAA\\BB\\x.jpg", "photo");
  Sandbox::WriteWin(std::string(kStore) + "\\AAA\\BB\\xm.jpg", "thumb");
  SyncPhoto(run, "AAA/BB/x.jpg");

  EXPECT_EQ(LogLines(), (Lines{"Update 1 : x.jpg", "Update 2 : xm.jpg"}));
  EXPECT_EQ(ReadFile(Remote("AAA/BB/x.jpg")), "photo");
  EXPECT_EQ(ReadFile(Remote("AAA/BB/xm.jpg")), "thumb");
  EXPECT_EQ(view.label2, "c:\\projects\\morvane\\images\\AAA\\BB\\xm.jpg - on transfer");
  // Uploads name only the file, since the session already stands in the photo's folder.
  EXPECT_EQ(server->Commands("STOR"), (Lines{"STOR x.jpg", "STOR xm.jpg"}));
}

TEST_F(ImageServerTest, TestConfigurationReportsAPhotoOnNeitherSide) {
  StartServer();
  run.state.TestFTPSardane = true;
  SyncPhoto(run, "AAA/BB/x.jpg");
  // The photo line carries the full name, the thumbnail line only the file name.
  EXPECT_EQ(LogLines(), (Lines{"Pb Existence : AAA/BB/x.jpg", "Pb Existence : xm.jpg"}));
  EXPECT_EQ(run.state.NbPhotosMaj, 0);
}

TEST_F(ImageServerTest, PhotosOfOneDirectoryCostOneChangeOfDirectory) {
  StartServer();
  fs::create_directories(Remote("AAA/BB"));
  fs::create_directories(Remote("AAA/CC"));
  for (const char* name : {"AAA/BB/x.jpg", "AAA/BB/y.jpg", "AAA/CC/z.jpg"}) {
    Sandbox::WriteWin(std::string(kStore) + "\\" + name, "p");
    SyncPhoto(run, name);
  }
  // A CWD is sent only when the photo's folder differs from the last one: once to the root after
  // login, then once per folder. The session is logged in a single time.
  EXPECT_EQ(server->Commands("CWD"), (Lines{"CWD /www/sardane", "CWD /www/sardane/AAA/BB", "CWD /www/sardane/AAA/CC"}));
  EXPECT_EQ(server->Commands("USER").size(), 1u);
  // The remembered directory keeps a trailing slash.
  EXPECT_EQ(run.state.CurrentRemoteDir, "/www/sardane/AAA/CC/");
}

TEST_F(ImageServerTest, ACutDownloadLeavesNoPhotoInTheStore) {
  FtpServer::Options options;
  // "cut" makes the test server break the download partway, so the partial file must not remain.
  options.retr = "cut";
  StartServer(options);
  fs::create_directories(Remote("AAA/BB"));
  WriteFile(Remote("AAA/BB/x.jpg"), std::string(100000, 'p'));
  SyncPhoto(run, "AAA/BB/x.jpg");
  EXPECT_EQ(LogLines(), (Lines{"Restore 1 : x.jpg", "Restore 2 : xm.jpg"}));
  EXPECT_TRUE(FilesBelow(Local("AAA")).empty());
  EXPECT_TRUE(fs::is_directory(Local("AAA/BB")));  // the folders are made first
}

TEST_F(ImageServerTest, AnUnreachableServerCostsOneAttemptAndTheRunGoesOn) {
  // A closed loopback port refuses at once, so a connection attempt fails fast.
  view.imageServer = {"127.0.0.1:" + std::to_string(ClosedLoopbackPort()), "u", "p", "www/sardane"};
  for (int i = 0; i < 50; ++i) Sandbox::WriteWin(std::string(kStore) + "\\AAA\\BB\\" + std::to_string(i) + ".jpg", "p");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) SyncPhoto(run, "AAA/BB/" + std::to_string(i) + ".jpg");
  // Fifty photos within five seconds shows the failed server is not tried again for each photo.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // Every photo counts as present; only the missing thumbnails are "restored".
  const Lines lines = LogLines();
  EXPECT_EQ(lines.size(), 50u);
  // The photos are in the store; each thumbnail is missing and counts as present on the server.
  EXPECT_EQ(lines.front(), "Restore 1 : 0m.jpg");
  int attempts = 0;
  // Counts memo lines that start with "Connecting to".
  for (const std::string& line : view.memo) attempts += line.rfind("Connecting to", 0) == 0;
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(run.IdFTP1.Connected());
}

TEST_F(ImageServerTest, TheServerIsTriedAgainOnceTheWaitHasPassed) {
  view.imageServer = {"127.0.0.1:" + std::to_string(ClosedLoopbackPort()), "u", "p", "www/sardane"};
  // While the server cannot be reached, a photo counts as present; the failure is counted and the
  // next attempt set at least 50 s ahead.
  EXPECT_TRUE(RemotePhotoExists(run, "AAA/BB/x.jpg"));
  EXPECT_EQ(run.state.ImageServerFailures, 1);
  EXPECT_GE(run.state.ImageServerRetryAt - std::chrono::steady_clock::now(), std::chrono::seconds(50));

  StartServer();
  WriteFile(Remote("x.jpg"), "p");
  // Moving the retry time to now makes the next check connect. A successful connection resets the
  // failure count, and in the test configuration an absent photo then reports false.
  run.state.ImageServerRetryAt = std::chrono::steady_clock::now();  // the wait is over
  run.state.TestFTPSardane = true;
  EXPECT_FALSE(RemotePhotoExists(run, "AAA/BB/x.jpg"));  // connected, not there
  EXPECT_TRUE(run.IdFTP1.Connected());
  EXPECT_EQ(run.state.ImageServerFailures, 0);
}

TEST_F(ImageServerTest, PhotoNamesNeverLeaveTheStore) {
  StartServer();
  // A file just outside the store and one on the server just outside its root.
  Sandbox::WriteWin("c:\\projects\\morvane\\x.jpg", "outside");
  // Each name below would reach one of these files, or another place outside a root, if taken as
  // given.
  WriteFile(server->Home() / "www" / "x.jpg", "outside");
  for (const bool test : {false, true}) {
    for (const std::string name : {"../x.jpg", "AAA/../../x.jpg", "/etc/x.jpg", "\\x.jpg", "c:\\x.jpg", ""}) {
      SCOPED_TRACE(name + (test ? " (test configuration)" : ""));
      run.state.TestFTPSardane = test;
      // Emptying the log and the command record for each name makes LogLines().at(0) and
      // Commands() refer to this name only.
      Sandbox::WriteWin(LogFilePath(run), "");
      server->ClearCommands();
      SyncPhoto(run, name);
      EXPECT_EQ(LogLines().at(0), "Pb Existence : " + name);
      EXPECT_FALSE(RemotePhotoExists(run, name));
      RestorePhoto(run, name);
      UploadPhoto(run, std::string(kStore) + "\\..\\x.jpg", std::string(kStore) + "\\" + name);
      // No FTP command at all is sent for any of these names, in either configuration, whether
      // checking, restoring or uploading.
      EXPECT_TRUE(server->Commands().empty());
    }
  }
  EXPECT_EQ(run.state.NbPhotosMaj, 0);
}

TEST_F(ImageServerTest, ConnectionMarksTheFirstLabel) {
  StartServer();
  view.label1 = "Image 1 : x";
  RemotePhotoExists(run, "AAA/BB/x.jpg");
  // While connecting, RemotePhotoExists appends " - on connection" and the photo name to the first
  // label; RestorePhoto appends the marker without the name.
  EXPECT_EQ(view.label1, "Image 1 : x - on connection AAA/BB/x.jpg");
  run.IdFTP1.Disconnect();
  view.label1 = "";
  RestorePhoto(run, "AAA/BB/x.jpg");
  EXPECT_EQ(view.label1, " - on connection");
}

TEST(PhotoNames, DerivedNames) {
  // Every ".jpg" in any letter case becomes "m.jpg", so a doubled extension gets two.
  EXPECT_EQ(ThumbnailName("AAA/BB/x.jpg"), "AAA/BB/xm.jpg");
  EXPECT_EQ(ThumbnailName("AAA/BB/X.JPG"), "AAA/BB/Xm.jpg");
  EXPECT_EQ(ThumbnailName("AAA/BB/a.jpg.Jpg"), "AAA/BB/am.jpgm.jpg");
  // The remote file name is cut to 200 characters.
  EXPECT_EQ(PhotoRemoteFileName("AAA/BB/" + std::string(300, 'x')).size(), 200u);
  EXPECT_EQ(PhotoRemoteFileName("AAA/BB"), "");
}

TEST(PhotoNames, StripImageHost) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://www.example.com/AAA/BB/x.jpg", "AAA/BB/x.jpg"},
      {"HTTP://WWW.example.com/AAA/BB/x.jpg", "AAA/BB/x.jpg"},
      {"hTTp://wWw.example.com/AAA/BB/x.jpg", "AAA/BB/x.jpg"},
      {"AAA/BB/x.jpg", "AAA/BB/x.jpg"},
      {"https://www.example.com/AAA/BB/x.jpg", "https://www.example.com/AAA/BB/x.jpg"},
      {"http://images.example.com/AAA/BB/x.jpg", "http://images.example.com/AAA/BB/x.jpg"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(StripImageHost(name), expected) << name;
}

}  // namespace
}  // namespace quorlix::test
