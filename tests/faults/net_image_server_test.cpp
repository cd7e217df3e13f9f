// The image server failing while the feeds bring their photos into line:
// the failures are absorbed, the feed is delivered and the console would end
// with 0, within the time-outs; the photo store gains no truncated photo (nor
// a left-over part file) and the image server no half photo.
#include <chrono>
#include <optional>

#include "net_run.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace quorlix::test {
namespace {

enum class ImageFault { Down, Silent, RefusedLogin, MissingRoot, RetrCut, RetrStall, StorCut, Full };

struct ImageRow {
  const char* row;
  ImageFault fault;
  NetFeed feed;
  bool testConfig;                  // "TestFTPSardane=1": the server is asked, local-only photos uploaded
  std::string photo;                // the photo (with its thumbnail) the row is about
  bool inStore;                     // where it is before the run: the local store...
  bool onServer;                    // ...and the image server
  std::vector<std::string> logged;  // lines the log must hold (besides the summary)
};

void PrintTo(const ImageRow& row, std::ostream* out) { *out << row.row; }

// A photo's bytes: large enough that half of it is a real part.
std::string PhotoBytes(const std::string& name) {
  std::string bytes;
  while (bytes.size() < 8192) bytes += "photo " + name + " ";
  return bytes;
}

class ImageServerFaults : public NetFaultRun, public ::testing::WithParamInterface<ImageRow> {};

TEST_P(ImageServerFaults, AreAbsorbedAndLeaveNoHalfPhoto) {
  const ImageRow& row = GetParam();
  const NetFeed& feed = row.feed;

  FtpServer::Options options;
  options.refuseLogin = row.fault == ImageFault::RefusedLogin;
  options.refuseStor = row.fault == ImageFault::Full;
  options.storCut = row.fault == ImageFault::StorCut ? 4096 : 0;
  options.retr = row.fault == ImageFault::RetrCut ? "cut" : row.fault == ImageFault::RetrStall ? "stall" : "";
  FtpServer images(options), portal;
  std::optional<SilentListener> silent;
  std::string imageLines = images.SettingsLines();
  if (row.fault == ImageFault::Down) imageLines = ServerLines("127.0.0.1:" + std::to_string(ClosedLoopbackPort()));
  if (row.fault == ImageFault::Silent) imageLines = ServerLines(silent.emplace().Address());
  const fs::path root = images.Home() / "www/sardane";
  // The photo's folder exists on the server (uploads do not create folders).
  if (row.fault != ImageFault::MissingRoot) fs::create_directories((root / row.photo).parent_path());
  fs::create_directories(portal.Home() / feed.dropFolder);
  fs::create_directories(portal.Home() / "c300");

  const std::string thumbnail = row.photo + "m";
  for (const std::string& name : {row.photo, thumbnail}) {
    if (row.inStore) Sandbox::WriteWin(kStoreRoot + "\\" + name + ".jpg", PhotoBytes(name));
    if (row.onServer) WriteFile(root / (name + ".jpg"), PhotoBytes(name));
  }
  const auto storeBefore = FilesBelow(NativePath(kStoreRoot));
  Settings(feed, imageLines, portal.SettingsLines(), row.testConfig ? "TestFTPSardane=1\r\n" : "",
           feed.section == "SITAUTOPRO" ? AccountSections(portal.SettingsLines()) : "");

  // A stalled download is abandoned after the idle time-out, shortened here
  // so that the row does not wait a minute.
  const Outcome run = Export(feed, [&](quorlix::Run& r) {
    if (row.fault == ImageFault::RetrStall) r.IdFTP1.SetTimeouts({30s, 2s});
  });

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_LT(run.elapsed.count(), 45) << "one connection attempt, not one per photo";
  ASSERT_FALSE(run.log.empty());
  EXPECT_EQ(run.log.back(), feed.Summary(kUploadOk));
  // The log file keeps only the summary; the memo has every line.
  for (const std::string& line : row.logged) EXPECT_TRUE(run.MemoHas(" - " + line)) << line;
  EXPECT_TRUE(FileExists(feed.localFile));
  // The store holds what it held: no photo half restored, no part file.
  EXPECT_EQ(FilesBelow(NativePath(kStoreRoot)), storeBefore);
  // Transfers were tried where the server let them; it holds only whole photos.
  const bool uploads = row.fault == ImageFault::StorCut || row.fault == ImageFault::Full;
  const bool restores = row.fault == ImageFault::RetrCut || row.fault == ImageFault::RetrStall;
  EXPECT_EQ(images.Commands("STOR").empty(), !uploads);
  EXPECT_EQ(images.Commands("RETR " + ExtractFileName(row.photo) + ".jpg").empty(), !restores);
  for (const auto& [name, bytes] : FilesBelow(images.Home()))
    EXPECT_TRUE(bytes == PhotoBytes(fs::path(name).replace_extension().string().substr(12)))
        << name << ": " << bytes.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImageServerFaults,
    ::testing::Values(
        // Down or refusing: every photo counts as present, nothing is fetched.
        ImageRow{"ServerDown", ImageFault::Down, TopAnnonces(), false, "TPA/11/TPA11-1", false, false,
                 {"Restore 1 : TPA11-1.jpg"}},
        ImageRow{"HostNeverAnswers", ImageFault::Silent, ParuVendu(), false, "PVT/01/p1", false, false,
                 {"Restore 3 : p1.jpg"}},
        // In the test configuration a photo the server cannot confirm is uploaded, and that fails too.
        ImageRow{"LoginRefused", ImageFault::RefusedLogin, SitAutoPro(), true, "SAP/01/101-1", true, false,
                 {"Update 1 : 101-1.jpg", "Update 2 : 101-1m.jpg"}},
        ImageRow{"RemoteFolderMissing", ImageFault::MissingRoot, TopAnnonces(), false, "TPA/11/TPA11-1", false,
                 false, {"Restore 1 : TPA11-1.jpg"}},
        // Restores whose download breaks off: nothing half written in the store.
        ImageRow{"RestoreCutOff", ImageFault::RetrCut, ParuVendu(), false, "PVT/01/p1", false, true,
                 {"Restore 3 : p1.jpg", "Restore 4 : p1m.jpg"}},
        ImageRow{"RestoreStalled", ImageFault::RetrStall, TopAnnonces(), false, "TPA/11/TPA11-1", false, true,
                 {"Restore 1 : TPA11-1.jpg", "Restore 2 : TPA11-1m.jpg"}},
        // Uploads whose data connection drops or which the server refuses.
        ImageRow{"UploadCutOff", ImageFault::StorCut, ParuVendu(), true, "PVT/01/p1", true, false,
                 {"Update 1 : p1.jpg", "Update 2 : p1m.jpg"}},
        ImageRow{"ServerFull", ImageFault::Full, SitAutoPro(), true, "SAP/01/101-1", true, false,
                 {"Update 1 : 101-1.jpg", "Update 2 : 101-1m.jpg"}}),
    [](const ::testing::TestParamInfo<ImageRow>& info) { return std::string(info.param.row); });

}  // namespace
}  // namespace quorlix::test
