/*
 * Builds the per-test temporary tree with its prefix and executable folders, points the process
 * environment at it, and removes the tree afterwards. It also reads and writes files byte for
 * byte, by native path or by Windows path text.
 */
#include "support/sandbox.h"

#include <sys/time.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace quorlix::test {

Sandbox::Sandbox() {
  std::string tmpl = (fs::temp_directory_path() / "quorlix-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the template is held in a mutable string.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  fs::create_directories(Prefix());
  fs::create_directories(ExeDir());
  ::setenv("QUORLIX_PREFIX", Prefix().c_str(), 1);
  // Every casing is unset so that no value inherited from the host environment reaches the run.
  for (const char* name : {"Windir", "WINDIR", "windir", "TEMP"}) ::unsetenv(name);
  InitProcessFormats();
  EnsureDefaultTempDir();
}

Sandbox::~Sandbox() {
  std::error_code ec;
  // The error-code overload keeps a removal failure from throwing out of the destructor.
  fs::remove_all(root_, ec);
}

void Sandbox::WriteSettings(const std::string& text) const { WriteFile(ExeDir() / "Quorlix.ini", text); }

void Sandbox::PlaceOverlays() const {
  // Resolved from the test source folder, so the overlays come from the source tree's deploy
  // folder.
  for (const auto& e : fs::directory_iterator(fs::path(QUORLIX_TEST_SOURCE_DIR) / ".." / "deploy"))
    fs::copy_file(e.path(), ExeDir() / e.path().filename(), fs::copy_options::overwrite_existing);
}

std::string Sandbox::ReadWin(const std::string& windowsPath) { return ReadFile(NativePath(windowsPath)); }

void Sandbox::WriteWin(const std::string& windowsPath, const std::string& bytes) {
  const fs::path native = NativePath(windowsPath);
  fs::create_directories(native.parent_path());
  WriteFile(native, bytes);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file leaves the stream failed, the iterator range is then empty, and the result is
  // an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FeedFixture(const std::string& path) {
  return ReadFile(std::filesystem::path(QUORLIX_TEST_SOURCE_DIR) / "feeds" / "fixtures" / path);
}

bool SetFileTime(const fs::path& file, std::int64_t unixSeconds) {
  // Access time and modification time both get the same whole second, with zero microseconds.
  const timeval times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
  return ::utimes(file.c_str(), times) == 0;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  // Truncation replaces any earlier content, so the file holds exactly these bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace quorlix::test
