// The portal drop box failing in each way a scheduled run meets: the run
// still finishes, its summary line starts with the upload's error status,
// the console ends with status 3, the feed's own file stays in the work
// folder for the next run, and no complete file is claimed on the portal.
#include <algorithm>
#include <memory>
#include <optional>

#include "net_run.h"
#include "support/smtp_server.h"

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

enum class PortalFault { Down, Silent, RefusedLogin, MissingFolder, StorCut, Full };

struct PortalRow {
  const char* row;
  PortalFault fault;
  NetFeed feed;
  std::string status;  // the upload's status text at the head of the summary
};

void PrintTo(const PortalRow& row, std::ostream* out) { *out << row.row; }

class PortalFaults : public NetFaultRun, public ::testing::WithParamInterface<PortalRow> {};

TEST_P(PortalFaults, FinishWithTheErrorStatusAndKeepTheFeedFile) {
  const PortalRow& row = GetParam();
  const NetFeed& feed = row.feed;

  FtpServer::Options options;
  options.refuseLogin = row.fault == PortalFault::RefusedLogin;
  options.refuseStor = row.fault == PortalFault::Full;
  options.storCut = row.fault == PortalFault::StorCut ? 64 : 0;
  FtpServer images, portal(options);
  std::optional<SilentListener> silent;
  std::string portalLines = portal.SettingsLines();
  if (row.fault == PortalFault::Down) portalLines = ServerLines("127.0.0.1:" + std::to_string(ClosedLoopbackPort()));
  if (row.fault == PortalFault::Silent) portalLines = ServerLines(silent.emplace().Address());
  const fs::path dropFolder = portal.Home() / feed.dropFolder;
  if (row.fault != PortalFault::MissingFolder) fs::create_directories(dropFolder);
  // The mail feed mails only what reached its web folder: a server for it anyway.
  SmtpServer smtp;
  Settings(feed, images.SettingsLines(), portalLines, "",
           "[StrInfoLog]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(smtp.Port()) + "\r\n");

  // Yesterday's delivery, which a refusal before any data must not cost.
  const std::string remoteName = ExtractFileName(feed.localFile);
  if (row.fault == PortalFault::Full) WriteFile(dropFolder / remoteName, "yesterday");

  const Outcome run = Console(feed);

  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_LT(run.elapsed.count(), 45) << "within the 30 s connection time-out";
  EXPECT_NE(std::find(run.log.begin(), run.log.end(), feed.Summary(row.status)), run.log.end())
      << ::testing::PrintToString(run.log);
  // The file is there for the next run, whole.
  const std::string local = Sandbox::ReadWin(feed.localFile);
  EXPECT_GT(local.size(), 64u) << feed.localFile;

  const std::vector<std::string> stors = portal.Commands("STOR");
  if (row.status == kConnectionError) {
    EXPECT_TRUE(stors.empty());
  } else {
    EXPECT_EQ(stors, std::vector<std::string>{"STOR " + remoteName});
  }
  // No part of the file is left for the portal to take for the whole: the
  // part a dropped transfer left is removed (a refusal before any data
  // leaves an earlier file alone).
  if (row.fault == PortalFault::Full) {
    EXPECT_EQ(ReadFile(dropFolder / remoteName), "yesterday");
  } else {
    EXPECT_FALSE(fs::exists(dropFolder / remoteName)) << ReadFile(dropFolder / remoteName).size() << " bytes";
  }
  EXPECT_EQ(portal.Commands("DELE"), row.fault == PortalFault::StorCut
                                         ? std::vector<std::string>{"DELE " + remoteName}
                                         : std::vector<std::string>{});
  // The portal is told nothing about a file that did not arrive.
  EXPECT_TRUE(smtp.Messages().empty());
}

// Per dealer account: the first account's drop box is full, the next
// accounts are still delivered, and the one summary line says which failed.
TEST_F(NetFaultRun, OneFullAccountDropBoxLeavesTheOtherAccountsDelivered) {
  const NetFeed feed = SitAutoPro();
  FtpServer::Options options;
  options.refuseStorAt = 1;
  FtpServer images, portal(options);
  fs::create_directories(portal.Home() / "c300");
  Settings(feed, images.SettingsLines(), "", "", AccountSections(portal.SettingsLines()));

  const Outcome run = Console(feed);

  EXPECT_EQ(run.status, 3) << run.err;
  std::string summary = feed.summaryTail;
  summary.replace(summary.find('%'), 1, kTransferError);
  for (std::size_t at; (at = summary.find('%')) != std::string::npos;) summary.replace(at, 1, kUploadOk);
  ASSERT_FALSE(run.log.empty());
  EXPECT_EQ(run.log.back(), summary);
  EXPECT_EQ(portal.Commands("STOR"), (std::vector<std::string>{"STOR C100.zip", "STOR C200.zip", "STOR C300.zip"}));
  EXPECT_FALSE(fs::exists(portal.Home() / "C100.zip"));
  EXPECT_TRUE(ReadFile(portal.Home() / "C200.zip") == Sandbox::ReadWin(kWork + "C200.zip"));
  EXPECT_TRUE(ReadFile(portal.Home() / "c300/C300.zip") == Sandbox::ReadWin(kWork + "C300.zip"));
  EXPECT_FALSE(Sandbox::ReadWin(feed.localFile).empty()) << "C100's archive stays for the next run";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortalFaults,
    ::testing::Values(PortalRow{"ServerDown", PortalFault::Down, ParuVendu(), kConnectionError},
                      PortalRow{"HostNeverAnswers", PortalFault::Silent, Pvo(), kConnectionError},
                      PortalRow{"LoginRefused", PortalFault::RefusedLogin, TopAnnonces(), kConnectionError},
                      PortalRow{"RemoteFolderMissing", PortalFault::MissingFolder, NeoWebCar(), kConnectionError},
                      PortalRow{"ConnectionDroppedDuringStor", PortalFault::StorCut, Pvo(), kTransferError},
                      PortalRow{"DropBoxFull", PortalFault::Full, TopAnnonces(), kTransferError}),
    [](const ::testing::TestParamInfo<PortalRow>& info) { return std::string(info.param.row); });

}  // namespace
}  // namespace quorlix::test
