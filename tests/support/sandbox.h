// A private Windows prefix for one test: QUORLIX_PREFIX points at a fresh
// temporary folder, "Windir" and "TEMP" are unset (so C:\WINDOWS\TEMP is used
// and created), and the folder is removed afterwards. Also the folder that
// stands for the executable's, where Quorlix.ini is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace quorlix::test {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // The prefix folder of the Windows drives.
  std::filesystem::path Prefix() const { return root_ / "prefix"; }
  // Stands for the executable's folder.
  std::filesystem::path ExeDir() const { return root_ / "bin"; }
  // Writes Quorlix.ini beside the "executable" (text as given, Windows-1252).
  void WriteSettings(const std::string& text) const;
  // Copies the overlays the program ships (deploy/) beside the "executable".
  void PlaceOverlays() const;
  // The bytes of a file given as a Windows path text; empty when missing.
  static std::string ReadWin(const std::string& windowsPath);
  // Writes bytes to a file given as a Windows path text (folders created).
  static void WriteWin(const std::string& windowsPath, const std::string& bytes);

 private:
  std::filesystem::path root_;
};

// Reads a whole native file; empty when it is missing.
std::string ReadFile(const std::filesystem::path& file);
// A file of the feeds' fixtures, named below tests/feeds/fixtures/.
std::string FeedFixture(const std::string& path);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
// Sets a file's access and modification time to a moment of the system clock
// (seconds since 1970, UTC); false when the file system refuses.
bool SetFileTime(const std::filesystem::path& file, std::int64_t unixSeconds);

}  // namespace quorlix::test
