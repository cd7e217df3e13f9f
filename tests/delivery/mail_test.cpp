#include "delivery/mail.h"

#include <gtest/gtest.h>

#include "app/run_log.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"
#include "support/ftp_server.h"
#include "support/received_mail.h"
#include "support/recording_view.h"
#include "support/sandbox.h"
#include "support/smtp_server.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using test::Sandbox;
using test::SmtpServer;
using Parsed = test::ReceivedMail;

const std::string kTarsel = "C:\\WINDOWS\\TEMP\\Tarsel";

class MailTest : public ::testing::Test {
 protected:
  Sandbox sandbox;
  test::RecordingView view;
  quorlix::Run run{view, sandbox.ExeDir(), {"Quorlix", "neowebcar"}};

  void SetUp() override {
    run.state.FeedName = "NEOWEBCAR";
    WriteLog(run, "");
  }

  // Settings for a server on this port, with further lines.
  void Settings(int port, const std::string& more) {
    sandbox.WriteSettings("[StrInfoLog]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) +
                          "\r\nUsername=feeds@op.test\r\nPassword=s3cret\r\nFrom=Exports <feeds@op.test>\r\n" + more);
  }

  // The message files written so far.
  std::vector<std::string> MessageFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(NativePath(kTarsel), ec)) files.push_back(e.path().string());
    return files;
  }

  std::string Log() const { return Sandbox::ReadWin(LogFilePath(run)); }
};

TEST_F(MailTest, RecipientsFollowTheSettings) {
  struct Case {
    std::string settings;
    std::vector<std::string> envelope;
    std::string to, cc;
    std::vector<std::string> memo;
  };
  const std::string bcc = "j.morvan@brindle-occasions.fr";
  const std::vector<Case> cases = {
      {"SendTO=flux@neo.test, Second <second@neo.test>\r\nSendCC=copy@op.test\r\n",
       {"flux@neo.test", "second@neo.test", "copy@op.test", bcc},
       "flux@neo.test, Second <second@neo.test>",
       "copy@op.test",
       {"Fin de traitement : ", "mail envoyé à : flux@neo.test, Second <second@neo.test>"}},
      {"SendTO=flux@neo.test\r\nSendCC=\r\n", {"flux@neo.test", bcc}, "flux@neo.test", "",
       {"Fin de traitement : ", "mail envoyé à : flux@neo.test"}},
      {"SendTO=\r\nSendCC=copy@op.test\r\n[MAIL]\r\nTO=me@op.test\r\n", {"me@op.test", bcc}, "me@op.test", "",
       {"Fin de traitement : "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    SmtpServer server;
    Settings(server.Port(), c.settings);
    for (const std::string& f : MessageFiles()) fs::remove(f);
    view.AddMemoLine("an earlier line of the run");

    SendMail(run, "http://www.example.test/neo.csv", "");

    EXPECT_EQ(view.memo, c.memo);
    EXPECT_FALSE(run.state.DeliveryFailed);
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mailFrom, "feeds@op.test");
    EXPECT_EQ(messages[0].rcptTo, c.envelope);
    const auto files = MessageFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::ReadFile(files[0]), messages[0].data) << "the message file holds the bytes sent";
    const Parsed p = test::ParseMail(messages[0].data);
    EXPECT_EQ(p.to, c.to);
    EXPECT_EQ(p.cc, c.cc);
    EXPECT_FALSE(p.hasBcc) << "the blind copy must not show in the message";
    EXPECT_EQ(messages[0].data.find(bcc), std::string::npos);
  }
}

TEST_F(MailTest, SubjectAndBodyAreTheNotification) {
  SmtpServer server;
  Settings(server.Port(), "");
  // The link may carry characters that need care in HTML and in the charset.
  SendMail(run, "http://www.example.test/neo.csv?a=1&b=é", "12 VO - 3 photos");
  SendMail(run, "http://x.test/f.csv", "");
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 2u);

  const Parsed first = test::ParseMail(messages[0].data);
  EXPECT_EQ(first.subject, "NeoWebCar : fichier pour mise à jour - 12 VO - 3 photos");
  EXPECT_EQ(first.body,
            "<body>Bonjour,<br><br>ci-joint le lien vers le fichier de la <a href=\"http://www.example.test/neo.csv?a=1&b="
            "\xE9\">liste des v\xE9hicules au format CSV</a>, <br><br>Merci d'avance<br><br>Sinc\xE8res Salutations</body>\r\n")
      << "the one HTML line, ended as every line on the wire";
  EXPECT_EQ(first.contentType.find("text/html; charset=iso-8859-15"), 0u) << first.contentType;
  EXPECT_FALSE(first.date.empty());
  EXPECT_NE(first.messageId.find("@op.test"), std::string::npos) << first.messageId;
  // Headers are 7-bit: the accented subject is encoded by the mail library.
  for (char c : messages[0].data) ASSERT_EQ(c & 0x80, 0) << messages[0].data;

  EXPECT_EQ(test::ParseMail(messages[1].data).subject, "NeoWebCar : fichier pour mise à jour");
  EXPECT_NE(test::ParseMail(messages[1].data).messageId, first.messageId);
}

TEST_F(MailTest, LogsInUnlessAuthTypeIsNone) {
  struct Case {
    std::string settings;
    bool loggedIn;
  };
  for (const Case& c : std::vector<Case>{{"", true}, {"[MAIL]\r\nAuthType=login\r\n", true},
                                         {"[MAIL]\r\nAuthType=none\r\n", false}}) {
    SCOPED_TRACE(c.settings);
    SmtpServer server;
    Settings(server.Port(), c.settings);
    SendMail(run, "http://x.test/f.csv", "");
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(!messages[0].authMechanism.empty(), c.loggedIn);
    if (c.loggedIn) {
      EXPECT_EQ(messages[0].authLogin, "feeds@op.test");
      EXPECT_EQ(messages[0].authPassword, "s3cret");
    }
  }
  EXPECT_FALSE(run.state.DeliveryFailed);
  EXPECT_EQ(Log().find("s3cret"), std::string::npos);
  EXPECT_FALSE(view.MemoHas("s3cret"));
}

TEST_F(MailTest, SendingFailuresAreLoggedOnceAndTheRunGoesOn) {
  struct Case {
    std::string name;
    SmtpServer::Options options;
    std::string settings;
    std::string cause;  // what the log line must tell
  };
  const std::vector<Case> cases = {
      {"unreachable", {}, "", "127.0.0.1"},
      {"login refused", {.refuseAuth = true}, "", "535"},
      {"login required", {.requireAuth = true}, "[MAIL]\r\nAuthType=none\r\n", "530"},
      {"connection dropped", {.dropAfterData = true}, "", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.state.DeliveryFailed = false;
    WriteLog(run, "");
    WriteLog(run, "the summary line");
    for (const std::string& f : MessageFiles()) fs::remove(f);
    {
      SmtpServer server(c.options);
      Settings(c.name == "unreachable" ? test::ClosedLoopbackPort() : server.Port(), c.settings);
      EXPECT_NO_THROW(SendMail(run, "http://x.test/f.csv", "1 VO"));
    }
    const std::string log = Log();
    const auto summary = log.find("the summary line");
    const auto error = log.find(" - ERROR: ");
    ASSERT_NE(error, std::string::npos) << log;
    EXPECT_LT(summary, error);
    EXPECT_EQ(log.find("ERROR: ", error + 10), std::string::npos) << "one line";
    EXPECT_NE(log.find(c.cause, error), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_TRUE(run.state.DeliveryFailed);
    EXPECT_EQ(MessageFiles().size(), 1u) << "the message file is written before sending";
    EXPECT_TRUE(view.MemoHas("ERROR: "));
    EXPECT_EQ(view.memo.front(), "Fin de traitement : ");
  }
}

TEST_F(MailTest, PortThatIsNotANumberEndsTheRun) {
  SmtpServer server;
  sandbox.WriteSettings("[StrInfoLog]\r\nHost=127.0.0.1\r\nPort=25a\r\n");
  try {
    SendMail(run, "http://x.test/f.csv", "");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'25a' is not a valid integer value");
  }
  EXPECT_TRUE(server.Messages().empty());
  EXPECT_TRUE(MessageFiles().empty());
  EXPECT_FALSE(run.state.DeliveryFailed);
}

TEST_F(MailTest, HostMayCarryItsPortAndTheThirdArgumentEndsTheMemo) {
  SmtpServer server;
  sandbox.WriteSettings("[StrInfoLog]\r\nHost=127.0.0.1:" + std::to_string(server.Port()) +
                        "\r\nPort=1\r\nSendTO=flux@neo.test\r\n[MAIL]\r\nAuthType=none\r\n");
  quorlix::Run withArgs{view, sandbox.ExeDir(), {"Quorlix", "neowebcar", "x", "fin"}};
  withArgs.state.FeedName = "NEOWEBCAR";
  SendMail(withArgs, "http://x.test/f.csv", "");
  EXPECT_EQ(server.Messages().size(), 1u);
  EXPECT_EQ(view.memo, (std::vector<std::string>{"Fin de traitement : fin", "mail envoyé à : flux@neo.test"}));
}

}  // namespace
}  // namespace quorlix
