// The console front end, run as the scheduler runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/sandbox.h"
#include "support/shell.h"

namespace quorlix {
namespace {

struct Outcome {
  int status = -1;
  std::string out;  // standard output, then standard error
};

Outcome RunQuorlix(const std::string& arguments, const std::string& environment = "") {
  // Tests run in parallel: each run keeps its standard error in a file of its own.
  char errFile[] = "/tmp/quorlix-console-test-XXXXXX";
  const int fd = ::mkstemp(errFile);
  if (fd >= 0) ::close(fd);
  const std::string cmd = "env QUORLIX_UI=console " + environment + " " QUORLIX_BINARY_DIR "/Quorlix " +
                          arguments + " 2>" + errFile;
  Outcome o;
  o.status = test::Shell(cmd, o.out);
  o.out += test::ReadFile(errFile);
  ::unlink(errFile);
  return o;
}

TEST(Console, UsageAndUnknownFeedEndWithStatus2) {
  test::Sandbox box;
  const Outcome none = RunQuorlix("");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.out.find("Syntax : Quorlix \"option\""), std::string::npos);
  EXPECT_EQ(RunQuorlix("paruvendu pvo").status, 2);
  EXPECT_EQ(RunQuorlix("paruvendux").status, 2);
}

TEST(Console, HelpListsTheFeedsAndVersionTheBlock) {
  const Outcome help = RunQuorlix("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* feed : {"ParuVendu", "AnnoncesJaunes", "LArgus", "PVO", "Rad1", "VPN"})
    EXPECT_NE(help.out.find(std::string("  ") + feed + "\n"), std::string::npos) << feed;
  const Outcome version = RunQuorlix("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("FileVersion : 1.15.7.30\n"), std::string::npos);
  EXPECT_NE(version.out.find("ProductVersion : 1.0.0.0\n"), std::string::npos);
}

TEST(Console, UnwritableLogEndsWithStatus1AndNamesTheFile) {
  test::Sandbox box;
  const Outcome o = RunQuorlix("pvo", "Windir='C:\\NoWindows'");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("C:\\NoWindows\\TEMP\\Felgrave"), std::string::npos) << o.out;
}

}  // namespace
}  // namespace quorlix
