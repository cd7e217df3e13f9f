#include <gtest/gtest.h>

#include <regex>

#include "app/error.h"
#include "app/run.h"
#include "app/run_log.h"
#include "platform/win_path.h"
#include "support/error_of.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace quorlix {
namespace {

const char* kLog = "C:\\WINDOWS\\TEMP\\FelgravePARUVENDU.log";

class RunLog : public ::testing::Test {
 protected:
  RunLog() : run(view, box.ExeDir(), {"Quorlix", "paruvendu"}) { run.state.FeedName = "PARUVENDU"; }
  test::Sandbox box;
  test::RecordingView view;
  quorlix::Run run;
};

TEST_F(RunLog, WritesTimeStampedLinesToTheFeedLogAndTheMemo) {
  EXPECT_EQ(LogFilePath(run), kLog);
  WriteLog(run, "Après premier Select DataVO");
  const std::string file = test::Sandbox::ReadWin(kLog);
  // The accented message is written byte for byte in Windows-1252.
  EXPECT_TRUE(std::regex_match(file, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d - Apr\xE8s premier Select DataVO\r\n)")))
      << file;
  ASSERT_EQ(view.memo.size(), 1u);
  EXPECT_EQ(view.memo[0], "-> " + file.substr(0, file.size() - 2));
}

TEST_F(RunLog, EmptyTextEmptiesTheFile) {
  WriteLog(run, "one");
  WriteLog(run, "two");
  WriteLog(run, "");
  EXPECT_TRUE(std::filesystem::exists(box.Prefix() / "drive_c/WINDOWS/TEMP/FelgravePARUVENDU.log"));
  EXPECT_EQ(test::Sandbox::ReadWin(kLog), "");
  EXPECT_EQ(view.memo.back(), "-> ");
}

TEST_F(RunLog, NameIsComputedAtEachCall) {
  run.state.FeedName.clear();
  WriteLog(run, "Fichier INI non trouvé : x");
  run.state.FeedName = "PVO";
  WriteLog(run, "y");
  EXPECT_NE(test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Felgrave.log").find("x\r\n"), std::string::npos);
  EXPECT_NE(test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\FelgravePVO.log").find("y\r\n"), std::string::npos);
}

TEST_F(RunLog, UnwritableLogRaisesNamingTheFile) {
  ::setenv("Windir", "C:\\NoSuchWindows", 1);
  try {
    WriteLog(run, "x");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("C:\\NoSuchWindows\\TEMP\\FelgravePARUVENDU.log"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
  ::unsetenv("Windir");
}

TEST_F(RunLog, AppendLineAddsPlainLines) {
  const std::string path = "C:\\WINDOWS\\TEMP\\a.csv";
  AppendLine(NativePath(path), path, "\"x\";\"é\"");
  AppendLine(NativePath(path), path, "2");
  EXPECT_EQ(test::Sandbox::ReadWin(path), "\"x\";\"\xE9\"\r\n2\r\n");
  EXPECT_TRUE(view.memo.empty());
  // The error names the Windows path.
  const std::string folder = "C:\\WINDOWS\\TEMP\\a.csv\\b.csv";
  EXPECT_EQ(test::ErrorOf([&] { AppendLine(NativePath(folder), folder, "3"); }),
            "Cannot write the file \"" + folder + "\": Not a directory");
}

}  // namespace
}  // namespace quorlix
