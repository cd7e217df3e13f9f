#include <gtest/gtest.h>

#include <filesystem>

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
  for (const auto& c : cases) EXPECT_EQ(NativePath(c.windows), c.native) << c.windows;
}

TEST(NativePath, ReusesExistingFoldersWhateverTheirLetterCase) {
  test::Sandbox box;
  ASSERT_TRUE(ForceDirectories("C:\\WINDOWS\\TEMP\\Quorlix"));
  EXPECT_EQ(NativePath("c:\\windows\\Temp\\quorlix\\new.zip"),
            box.Prefix() / "drive_c/WINDOWS/TEMP/Quorlix/new.zip");
  EXPECT_TRUE(DirectoryExists("C:\\Windows\\temp\\QUORLIX"));
  // A missing component keeps the case given, and so does everything below it.
  ASSERT_TRUE(ForceDirectories("C:\\windows\\temp\\Photos\\AbC"));
  EXPECT_TRUE(fs::is_directory(box.Prefix() / "drive_c/WINDOWS/TEMP/Photos/AbC"));
}

TEST(NativePath, DefaultTempFolderExistsAtStart) {
  test::Sandbox box;  // "Windir" unset: C:\WINDOWS\TEMP is made
  EXPECT_EQ(WinDir(), "C:\\WINDOWS");
  EXPECT_EQ(TempDir(), "C:\\WINDOWS\\TEMP");
  EXPECT_TRUE(fs::is_directory(box.Prefix() / "drive_c/WINDOWS/TEMP"));
}

TEST(Environment, LooksNamesUpWithoutRegardToCase) {
  test::Sandbox box;
  ::setenv("WINDIR", "D:\\Win", 1);
  EXPECT_EQ(WinDir(), "D:\\Win");
  EXPECT_EQ(TempDir(), "D:\\Win\\TEMP");
  ::unsetenv("WINDIR");
  ::setenv("windir", "E:\\W", 1);
  EXPECT_EQ(GetEnv("Windir"), "E:\\W");
  ::unsetenv("windir");
  EXPECT_FALSE(GetEnv("Path").empty());  // PATH
}

TEST(PathParts, SplitLikeWindows) {
  EXPECT_EQ(ExtractFileName("C:\\WINDOWS\\TEMP\\Quorlix\\x.zip"), "x.zip");
  EXPECT_EQ(ExtractFileName("AAA/BB/x.jpg"), "x.jpg");
  EXPECT_EQ(ExtractFilePath("C:\\TEMP\\x.zip"), "C:\\TEMP\\");
  EXPECT_EQ(ExtractFileDir("C:\\TEMP\\x.zip"), "C:\\TEMP");
  EXPECT_EQ(ExtractFileDir("C:\\x.zip"), "C:\\");
  EXPECT_EQ(ChangeFileExt("/opt/quorlix/Quorlix", ".ini"), "/opt/quorlix/Quorlix.ini");
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\Quorlix.exe", ".ini"), "C:\\a.b\\Quorlix.ini");
}

}  // namespace
}  // namespace quorlix
