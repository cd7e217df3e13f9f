// The mail server failing when NeoWebCar tells the portal about its file:
// the file is on the web folder, the summary reports the upload as done, one
// "ERROR: " line follows it, the console ends with 3 and the message that was
// meant to go out is kept in its message file.
#include <optional>

#include "net_run.h"
#include "support/smtp_server.h"

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

enum class MailFault { Down, Silent, RefusedLogin, DroppedAfterData };

struct MailRow {
  const char* row;
  MailFault fault;
  std::string cause;  // what the "ERROR: " line names
};

void PrintTo(const MailRow& row, std::ostream* out) { *out << row.row; }

class MailFaults : public NetFaultRun, public ::testing::WithParamInterface<MailRow> {};

TEST_P(MailFaults, AreLoggedAfterTheSummaryAndEndWithStatus3) {
  const MailRow& row = GetParam();
  const NetFeed feed = NeoWebCar();

  SmtpServer::Options options;
  options.requireAuth = options.refuseAuth = row.fault == MailFault::RefusedLogin;
  options.dropAfterData = row.fault == MailFault::DroppedAfterData;
  SmtpServer smtp(options);
  std::optional<SilentListener> silent;
  int port = smtp.Port();
  if (row.fault == MailFault::Down) port = ClosedLoopbackPort();
  if (row.fault == MailFault::Silent) port = silent.emplace().Port();
  FtpServer images, web;
  fs::create_directories(web.Home() / feed.dropFolder);
  Settings(feed, images.SettingsLines(), web.SettingsLines(), "",
           "[StrInfoLog]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\n");

  const Outcome run = Console(feed);

  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_LT(run.elapsed.count(), 45) << "within the 30 s connection time-out";
  ASSERT_GE(run.log.size(), 2u);
  EXPECT_EQ(run.log[run.log.size() - 2], feed.Summary(kUploadOk));
  EXPECT_EQ(run.log.back().rfind("ERROR: ", 0), 0u) << run.log.back();
  EXPECT_NE(run.log.back().find(row.cause), std::string::npos) << run.log.back();
  EXPECT_TRUE(run.MemoHas("ERROR: ")) << "the operator sees it too";

  // The file the mail links to is on the web folder and still in the work folder.
  const std::string local = Sandbox::ReadWin(feed.localFile);
  EXPECT_FALSE(local.empty());
  EXPECT_TRUE(ReadFile(web.Home() / feed.dropFolder / ExtractFileName(feed.localFile)) == local);
  // The message is kept; whatever the server recorded before dropping the
  // line is that same message, not a part of it.
  const auto kept = FilesBelow(NativePath("C:\\WINDOWS\\TEMP\\Tarsel"));
  ASSERT_EQ(kept.size(), 1u);
  for (const SmtpServer::Message& received : smtp.Messages()) EXPECT_EQ(received.data, kept.begin()->second);
  if (row.fault != MailFault::DroppedAfterData) {
    EXPECT_TRUE(smtp.Messages().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MailFaults,
                         ::testing::Values(MailRow{"ServerDown", MailFault::Down, "127.0.0.1"},
                                           MailRow{"HostNeverAnswers", MailFault::Silent, "127.0.0.1"},
                                           MailRow{"LoginRefused", MailFault::RefusedLogin, "535"},
                                           MailRow{"DroppedAfterData", MailFault::DroppedAfterData, "127.0.0.1"}),
                         [](const ::testing::TestParamInfo<MailRow>& info) { return std::string(info.param.row); });

}  // namespace
}  // namespace quorlix::test
