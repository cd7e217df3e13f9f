/*
 * Checks how Windows-style paths land on the native file system inside a sandbox. A drive letter
 * becomes a drive_<letter> folder under the sandbox prefix, and a rooted path with no drive goes
 * to drive C. Native absolute and relative paths keep their form, with backslashes turned into
 * slashes. Look-ups match existing folders and files whatever their letter case, and must reflect
 * disk changes made between calls. The file also checks that environment names are found
 * regardless of case and that path splitting follows Windows rules.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/env.h"
#include "platform/win_path.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

TEST(NativePath, MapsDrivesRootsAndNativePaths) {
  test::Sandbox box;
  const fs::path p = box.Prefix();
  struct Case {
    const char* windows;
    fs::path native;
  } cases[] = {
      {"c:\\projects\\morvane\\images\\AAA\\BB\\x.jpg", p / "drive_c/projects/morvane/images/AAA/BB/x.jpg"},
      {"D:\\Export\\f.csv", p / "drive_d/Export/f.csv"},
      {"\\Temp\\AS24", p / "drive_c/Temp/AS24"},
      {"/srv/photos/AAA/x.jpg", "/srv/photos/AAA/x.jpg"},
      {"/srv/photos\\AAA\\x.jpg", "/srv/photos/AAA/x.jpg"},
      {"work\\out.txt", "work/out.txt"},
  };
  // Backslashes inside a native absolute path are turned into separators too, as the fifth case
  // shows.
  for (const auto& c : cases) EXPECT_EQ(NativePath(c.windows), c.native) << c.windows;
}

TEST(NativePath, ReusesExistingFoldersWhateverTheirLetterCase) {
  test::Sandbox box;
  ASSERT_TRUE(ForceDirectories("C:\\WINDOWS\\TEMP\\Quorlix"));
  // The lower-case request resolves onto the upper-case folders already made, so no second tree
  // appears beside them.
  EXPECT_EQ(NativePath("c:\\windows\\Temp\\quorlix\\new.zip"),
            box.Prefix() / "drive_c/WINDOWS/TEMP/Quorlix/new.zip");
  EXPECT_TRUE(DirectoryExists("C:\\Windows\\temp\\QUORLIX"));
  // A missing component keeps the case given, and so does everything below it.
  ASSERT_TRUE(ForceDirectories("C:\\windows\\temp\\Photos\\AbC"));
  // WINDOWS and TEMP already exist and are reused under their own case, while Photos and AbC are
  // new and take the case written.
  EXPECT_TRUE(fs::is_directory(box.Prefix() / "drive_c/WINDOWS/TEMP/Photos/AbC"));
}

// Folder names are remembered between look-ups; whatever changes on disk in
// between, by the program or behind its back, must show in the next answer.
TEST(NativePath, FollowsFolderChangesBetweenLookUps) {
  test::Sandbox box;
  ASSERT_TRUE(ForceDirectories("C:\\Out"));
  const fs::path out = box.Prefix() / "drive_c/Out";
  // Each look-up spells the name in lower case, so the file name returned shows which on-disk
  // spelling, if any, was matched.
  const auto resolve = [] { return NativePath("c:\\out\\report.txt").filename().string(); };
  EXPECT_EQ(resolve(), "report.txt");  // nothing there yet: as written
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } steps[] = {
      {"created", [&] { std::ofstream(out / "Report.TXT"); }, "Report.TXT"},
      {"renamed", [&] { fs::rename(out / "Report.TXT", out / "REPORT.txt"); }, "REPORT.txt"},
      {"renamed away", [&] { fs::rename(out / "REPORT.txt", out / "other.txt"); }, "report.txt"},
      {"moved in from elsewhere", [&] { std::ofstream(box.Prefix() / "REPORT.TXT"); fs::rename(box.Prefix() / "REPORT.TXT", out / "REPORT.TXT"); }, "REPORT.TXT"},
      {"removed", [&] { fs::remove(out / "REPORT.TXT"); }, "report.txt"},
      {"folder replaced", [&] { fs::remove_all(out); fs::create_directories(out); std::ofstream(out / "rePort.txt"); }, "rePort.txt"},
  };
  // Each change goes straight through std::filesystem, never through the program, so each answer
  // must come from what is on disk now.
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(resolve(), step.expected) << step.what;
  }
  // Many new names in one folder, each looked up before it is written.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "C:\\Out\\Copy" + std::to_string(i) + ".jpg";
    // The file is created at the native path just resolved. The look-up with different case must
    // then find it, so the folder's known names must pick up each new file, 300 times over.
    std::ofstream(NativePath(name));
    ASSERT_TRUE(fs::exists(out / ("Copy" + std::to_string(i) + ".jpg")));
    ASSERT_EQ(NativePath("c:\\OUT\\COPY" + std::to_string(i) + ".JPG"), out / ("Copy" + std::to_string(i) + ".jpg"));
  }
}

TEST(NativePath, DefaultTempFolderExistsAtStart) {
  // With Windir unset, WinDir falls back to C:\WINDOWS and TempDir appends TEMP to it.
  test::Sandbox box;  // "Windir" unset: C:\WINDOWS\TEMP is made
  EXPECT_EQ(WinDir(), "C:\\WINDOWS");
  EXPECT_EQ(TempDir(), "C:\\WINDOWS\\TEMP");
  EXPECT_TRUE(fs::is_directory(box.Prefix() / "drive_c/WINDOWS/TEMP"));
}

TEST(Environment, LooksNamesUpWithoutRegardToCase) {
  test::Sandbox box;
  ::setenv("WINDIR", "D:\\Win", 1);
  // TempDir follows whatever WinDir reads, so a changed WINDIR moves the temporary folder with it.
  EXPECT_EQ(WinDir(), "D:\\Win");
  EXPECT_EQ(TempDir(), "D:\\Win\\TEMP");
  ::unsetenv("WINDIR");
  ::setenv("windir", "E:\\W", 1);
  EXPECT_EQ(GetEnv("Windir"), "E:\\W");
  ::unsetenv("windir");
  // "Path" finds the usual upper-case PATH.
  EXPECT_FALSE(GetEnv("Path").empty());  // PATH
}

TEST(PathParts, SplitLikeWindows) {
  EXPECT_EQ(ExtractFileName("C:\\WINDOWS\\TEMP\\Quorlix\\x.zip"), "x.zip");
  EXPECT_EQ(ExtractFileName("AAA/BB/x.jpg"), "x.jpg");
  EXPECT_EQ(ExtractFilePath("C:\\TEMP\\x.zip"), "C:\\TEMP\\");
  // ExtractFilePath keeps the trailing backslash and ExtractFileDir drops it, except at a drive
  // root where "C:\" stays whole, as the next line shows.
  EXPECT_EQ(ExtractFileDir("C:\\TEMP\\x.zip"), "C:\\TEMP");
  EXPECT_EQ(ExtractFileDir("C:\\x.zip"), "C:\\");
  EXPECT_EQ(ChangeFileExt("/opt/quorlix/Quorlix", ".ini"), "/opt/quorlix/Quorlix.ini");
  // Only the last component's extension is replaced: the dot in "a.b" is left alone, and a name
  // with no extension gets one appended.
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\Quorlix.exe", ".ini"), "C:\\a.b\\Quorlix.ini");
}

}  // namespace
}  // namespace quorlix
