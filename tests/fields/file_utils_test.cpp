#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/error.h"
#include "fields/file_utils.h"
#include "platform/win_path.h"
#include "support/error_of.h"
#include "support/sandbox.h"

namespace quorlix {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ErrorOf;
using test::Sandbox;
using test::WriteFile;

// The names in a folder, hidden ones included (a left-over temporary file
// would show here).
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DeleteTree, EmptiesTheTreeKeepsFoldersAndNeverFollowsLinks) {
  Sandbox sandbox;
  Sandbox::WriteWin("C:\\Work\\a.csv", "a");
  Sandbox::WriteWin("C:\\Work\\Sub\\Deeper\\b.jpg", "b");
  Sandbox::WriteWin("C:\\Keep\\precious.jpg", "keep");
  const fs::path work = NativePath("C:\\Work");
  fs::permissions(work / "a.csv", fs::perms::owner_read);
  fs::permissions(work / "Sub" / "Deeper" / "b.jpg", fs::perms::owner_read);
  fs::create_directory_symlink(NativePath("C:\\Keep"), work / "linked-folder");
  fs::create_symlink(NativePath("C:\\Keep\\precious.jpg"), work / "Sub" / "linked-file");

  EXPECT_TRUE(DeleteTree("c:\\work"));

  EXPECT_EQ(Listing(work), std::vector<std::string>{"Sub"});
  EXPECT_EQ(Listing(work / "Sub"), std::vector<std::string>{"Deeper"});
  EXPECT_TRUE(Listing(work / "Sub" / "Deeper").empty());
  EXPECT_EQ(Sandbox::ReadWin("C:\\Keep\\precious.jpg"), "keep");
  EXPECT_TRUE(DeleteTree("C:\\Missing"));
}

TEST(CopyFileStream, CopiesEveryByteOverTheDestination) {
  Sandbox sandbox;
  const std::string bytes("\xFF\xD8\0binary\r\n\x92", 12);
  Sandbox::WriteWin("C:\\Photos\\a.jpg", bytes);
  Sandbox::WriteWin("C:\\Out\\b.jpg", std::string(100000, 'x'));
  CopyFileStream("C:\\Photos\\A.JPG", "C:\\Out\\b.jpg");
  EXPECT_EQ(Sandbox::ReadWin("C:\\Out\\b.jpg"), bytes);
  EXPECT_EQ(Listing(NativePath("C:\\Out")), std::vector<std::string>{"b.jpg"});
}

TEST(CopyFileStream, RaisesNamingTheFileThatFailed) {
  Sandbox sandbox;
  Sandbox::WriteWin("C:\\Photos\\a.jpg", "a");
  EXPECT_EQ(ErrorOf([] { CopyFileStream("C:\\Photos\\none.jpg", "C:\\Photos\\b.jpg"); }),
            "Cannot open file \"C:\\Photos\\none.jpg\". No such file or directory");
  EXPECT_EQ(ErrorOf([] { CopyFileStream("C:\\Photos\\a.jpg", "C:\\NoFolder\\b.jpg"); }),
            "Cannot create file \"C:\\NoFolder\\b.jpg\". No such file or directory");
  EXPECT_FALSE(fs::exists(NativePath("C:\\Photos\\b.jpg")));
}

TEST(SaveTextFile, WritesTheBytesAndLeavesAReadOnlyFileAlone) {
  Sandbox sandbox;
  fs::create_directories(NativePath("C:\\W"));
  SaveTextFile("C:\\W\\goMagick.bat", "convert a b\r\n");
  EXPECT_EQ(Sandbox::ReadWin("C:\\W\\goMagick.bat"), "convert a b\r\n");
  SaveTextFile("C:\\W\\goMagick.bat", "");
  EXPECT_EQ(Sandbox::ReadWin("C:\\W\\goMagick.bat"), "");

  Sandbox::WriteWin("C:\\W\\locked.txt", "old");
  fs::permissions(NativePath("C:\\W\\locked.txt"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(ErrorOf([] { SaveTextFile("C:\\W\\locked.txt", "new"); }),
            "Cannot create file \"C:\\W\\locked.txt\". Permission denied");
  EXPECT_EQ(Sandbox::ReadWin("C:\\W\\locked.txt"), "old");
  EXPECT_EQ(Listing(NativePath("C:\\W")), (std::vector<std::string>{"goMagick.bat", "locked.txt"}));
}

TEST(FileSizeOf, SizeOfTheFirstMatchOrMinusOne) {
  Sandbox sandbox;
  Sandbox::WriteWin("C:\\P\\AAA\\BB\\x.jpg", "12345");
  Sandbox::WriteWin("C:\\P\\empty.jpg", "");
  EXPECT_EQ(FileSizeOf("C:\\P\\AAA\\BB\\x.jpg"), 5);
  EXPECT_EQ(FileSizeOf("c:\\p\\aaa\\bb\\X.JPG"), 5);
  EXPECT_EQ(FileSizeOf("C:\\P\\AAA\\BB\\*.JPG"), 5);
  EXPECT_EQ(FileSizeOf("C:\\P\\AAA\\BB\\?.jpg"), 5);
  EXPECT_EQ(FileSizeOf("C:\\P\\empty.jpg"), 0);
  EXPECT_EQ(FileSizeOf("C:\\P\\missing.jpg"), -1);
  EXPECT_EQ(FileSizeOf("C:\\P\\AAA\\BB\\*.png"), -1);
  EXPECT_EQ(FileSizeOf("C:\\Nowhere\\*.jpg"), -1);
  EXPECT_EQ(FileSizeOf("C:\\P\\"), -1);
}

TEST(WriteAnsiStringToFile, CreatesTheFoldersAndReplacesTheFile) {
  Sandbox sandbox;
  WriteAnsiStringToFile("old line;\r\n", "C:\\WINDOWS\\Temp\\AS24\\deep\\123.csv");
  WriteAnsiStringToFile("Réservé;\r\n", "C:\\WINDOWS\\TEMP\\as24\\Deep\\123.csv");
  EXPECT_EQ(Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\AS24\\deep\\123.csv"), "Réservé;\r\n");
  EXPECT_EQ(Listing(NativePath("C:\\WINDOWS\\TEMP\\AS24\\deep")), std::vector<std::string>{"123.csv"});
}

TEST(WriteAnsiStringToFile, RaisesWhenTheFolderCannotBeMade) {
  Sandbox sandbox;
  Sandbox::WriteWin("C:\\Blocked", "a file where the folder should be");
  EXPECT_EQ(ErrorOf([] { WriteAnsiStringToFile("x", "C:\\Blocked\\Quorlix\\feed.csv"); }),
            "Cannot create file \"C:\\Blocked\\Quorlix\\feed.csv\". Not a directory");
}

TEST(WriteAnsiStringToFile, AFailedWriteKeepsTheLastGoodFile) {
  Sandbox sandbox;
  WriteAnsiStringToFile("last good run\r\n", "C:\\Temp\\PVO\\Client.txt");
  // The file size limit makes the write fail part-way, as a full disk would.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string message =
      ErrorOf([] { WriteAnsiStringToFile(std::string(100000, 'v'), "C:\\Temp\\PVO\\Client.txt"); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "Cannot write file \"C:\\Temp\\PVO\\Client.txt\". File too large");
  EXPECT_EQ(Sandbox::ReadWin("C:\\Temp\\PVO\\Client.txt"), "last good run\r\n");
  EXPECT_EQ(Listing(NativePath("C:\\Temp\\PVO")), std::vector<std::string>{"Client.txt"});
}

}  // namespace
}  // namespace quorlix
