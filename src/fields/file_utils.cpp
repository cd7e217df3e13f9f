/*
 * Writes, copies, sizes and clears files named by Windows path texts. SaveTextFile, CopyFileStream
 * and WriteAnsiStringToFile all use ReplacingFile in the same order: construct it, Write the
 * bytes, then Commit. Leaving before Commit, by an exception or otherwise, keeps the target as it
 * was and removes the temporary file. FileSizeOf matches wildcard names with Matches and measures
 * them with SizeOf; DeleteTree walks the tree through EmptyDirectory. Neither raises: both pass
 * over errors.
 */
#include "fields/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/error.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

std::string Cause(int error) { return std::strerror(error); }

// The message reads: Cannot open file "a.txt". followed by the strerror text of the code.
[[noreturn]] void Fail(const char* what, std::string_view path, int error) {
  throw Error(std::string(what) + " \"" + std::string(path) + "\". " + Cause(error));
}

// A file written beside its target and renamed over it once complete; until
// then the target keeps its old content, and an unfinished file is removed.
class ReplacingFile {
 public:
  // A new file gets 0666 less the umask, so umask 022 gives 0644; an existing file keeps its
  // permission bits. mkstemp creates the hidden temporary file in the target's own folder with
  // mode 0600, hence the fchmod.
  explicit ReplacingFile(std::string_view path) : path_(path), target_(NativePath(path)) {
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) Fail("Cannot create file", path_, EISDIR);
      // A read-only file stays as it is, as the read-only mark asks.
      if ((st.st_mode & 0222) == 0) Fail("Cannot create file", path_, EACCES);
      mode = st.st_mode & 07777;
    }
    std::string temp = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) Fail("Cannot create file", path_, errno);
    temp_ = temp;
    ::fchmod(fd_, mode);
  }
  // After Commit, fd_ is -1 and temp_ is empty, so this does nothing; otherwise the unfinished
  // file is closed and unlinked.
  ~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void Write(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as EIO, so the loop cannot spin without progress.
      if (n <= 0) Fail("Cannot write file", path_, n < 0 ? errno : EIO);
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  int Descriptor() const { return fd_; }

  void Commit() {
    // fd_ is cleared before close, so the destructor never closes it twice. temp_ is cleared only
    // after rename, so a failing close or rename still gets the temporary file removed.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("Cannot write file", path_, errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("Cannot create file", path_, errno);
    temp_.clear();
  }

 private:
  // The umask can only be read by setting it, so the old mask is put back at once.
  static mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }

  std::string path_;  // as the program names it, for the messages
  fs::path target_;
  std::string temp_;
  int fd_ = -1;
};

void EmptyDirectory(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // Entries are gathered before any removal, so deletions never disturb the listing; an error ends
  // the listing quietly.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  for (const auto& entry : entries) {
    // symlink_status does not follow links, so a link to a directory is removed like a file, not
    // emptied.
    const fs::file_status status = entry.symlink_status(ec);
    if (ec) continue;
    if (fs::is_directory(status)) EmptyDirectory(entry.path());
    else fs::remove(entry.path(), ec);
  }
}

// Windows wildcards of a file name: "*" any run of characters, "?" one;
// letter case ignored.
bool Matches(std::string_view pattern, std::string_view name) {
  // starP and starN remember the last "*" and where its run ends; on a mismatch the "*" takes one
  // more character. Example: for "*.jpg" against "a.JPG", "." fails on "a", the star absorbs "a",
  // and ".JPG" then matches.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AnsiUpperChar(pattern[p]) == AnsiUpperChar(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::int64_t SizeOf(const fs::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

}  // namespace

bool DeleteTree(std::string_view directory) {
  EmptyDirectory(NativePath(directory));
  return true;
}

void CopyFileStream(std::string_view source, std::string_view destination) {
  const int in = ::open(NativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail("Cannot open file", source, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{in};
  struct stat st;
  // open succeeds on a directory, so fstat rejects it before the destination is touched.
  if (::fstat(in, &st) == 0 && S_ISDIR(st.st_mode)) Fail("Cannot open file", source, EISDIR);

  ReplacingFile out(destination);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read file", source, errno);
    if (n == 0) break;
    out.Write(buffer, static_cast<std::size_t>(n));
  }
  out.Commit();
}

void SaveTextFile(std::string_view path, std::string_view text) {
  ReplacingFile out(path);
  out.Write(text.data(), text.size());
  out.Commit();
}

std::int64_t FileSizeOf(std::string_view name) {
  const std::string pattern = ExtractFileName(name);
  if (pattern.empty()) return -1;
  if (pattern.find_first_of("*?") == std::string::npos) return SizeOf(NativePath(name));

  const std::string folder = ExtractFilePath(name);
  const fs::path dir = folder.empty() ? fs::path(".") : NativePath(folder);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (Matches(pattern, Utf8ToAnsi(it->path().filename().string()))) return SizeOf(it->path());
  return -1;
}

void WriteAnsiStringToFile(std::string_view bytes, std::string_view name) {
  if (const std::string folder = ExtractFileDir(name); !folder.empty()) {
    std::error_code ec;
    const fs::path native = NativePath(folder);
    fs::create_directories(native, ec);
    // Success means the folder is a directory afterwards, so a folder that already exists passes.
    if (!fs::is_directory(native))
      throw Error("Cannot create file \"" + std::string(name) + "\". " +
                  (ec ? ec.message() : Cause(ENOTDIR)));
  }
  SaveTextFile(name, bytes);
}

}  // namespace quorlix
