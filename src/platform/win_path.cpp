#include "platform/win_path.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/cp1252.h"
#include "platform/env.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string CaselessKey(const std::string& nativeName) { return AnsiUpperCase(Utf8ToAnsi(nativeName)); }

// The entry of `dir` whose name equals `name` without regard to letter case,
// by reading the whole folder.
fs::path ScanCaseless(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
  const std::string wanted = CaselessKey(name);
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (CaselessKey(entry) == wanted) return dir / entry;
  }
  return {};
}

// Folders whose names are known without reading them again. A feed that
// writes thousands of new files into one folder looks each new name up
// without regard to case; reading the folder each time would cost the square
// of the number of files. So a folder is read once and its names are then
// kept current through inotify, which queues every entry created, removed or
// renamed in it (by this process or any other) before the call that made the
// change returns: the queue is read before every answer. Only local file
// systems are trusted this way (a network share does not report what other
// machines change); elsewhere, or without inotify, the folder is read at
// each look-up.
class FolderNames {
 public:
  fs::path Find(const fs::path& dir, const std::string& name) {
    const fs::path folder = dir.empty() ? fs::path(".") : dir;
    std::lock_guard lock(mutex_);
    if (fd_ == kUnopened && (fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) < 0) fd_ = kUnavailable;
    if (fd_ < 0) return ScanCaseless(dir, name);
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
    if (wd < 0) return ScanCaseless(dir, name);
    Drain();
    auto it = folders_.find(wd);
    if (it == folders_.end()) {
      if (folders_.size() >= kMostFolders || !OnLocalDisk(folder)) {
        ::inotify_rm_watch(fd_, wd);
        Drain();
        return ScanCaseless(dir, name);
      }
      // Watched first, read second: whatever changes while it is read is
      // in the queue, applied below.
      it = folders_.emplace(wd, Read(folder)).first;
      Drain();
      it = folders_.find(wd);
      if (it == folders_.end()) return ScanCaseless(dir, name);
    }
    const auto match = it->second.find(CaselessKey(name));
    return match == it->second.end() ? fs::path() : dir / match->second;
  }

 private:
  using Names = std::unordered_multimap<std::string, std::string>;  // caseless key -> name on disk
  static constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
  static constexpr std::size_t kMostFolders = 4096;

  static bool OnLocalDisk(const fs::path& folder) {
    struct statfs st;
    if (::statfs(folder.c_str(), &st) != 0) return false;
    switch (static_cast<unsigned long>(st.f_type)) {
      case EXT4_SUPER_MAGIC: case TMPFS_MAGIC: case XFS_SUPER_MAGIC: case BTRFS_SUPER_MAGIC:
      case F2FS_SUPER_MAGIC: case OVERLAYFS_SUPER_MAGIC:
        return true;
      default:
        return false;
    }
  }

  static Names Read(const fs::path& folder) {
    Names names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      Add(names, it->path().filename().string());
    return names;
  }

  static void Add(Names& names, const std::string& name) {
    const std::string key = CaselessKey(name);
    auto [first, last] = names.equal_range(key);
    for (; first != last; ++first)
      if (first->second == name) return;
    names.emplace(key, name);
  }

  static void Remove(Names& names, const std::string& name) {
    auto [first, last] = names.equal_range(CaselessKey(name));
    for (; first != last; ++first)
      if (first->second == name) {
        names.erase(first);
        return;
      }
  }

  // Applies the queued changes to the folders they concern.
  void Drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;  // EAGAIN: nothing more queued
      }
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {
          folders_.clear();  // changes were lost: every folder is read again
          continue;
        }
        const auto it = folders_.find(event->wd);
        if (it == folders_.end()) continue;
        if (event->mask & IN_IGNORED) {  // the folder is gone
          folders_.erase(it);
          continue;
        }
        if (event->len == 0) continue;
        const std::string name(event->name);
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) Add(it->second, name);
        if (event->mask & (IN_DELETE | IN_MOVED_FROM)) Remove(it->second, name);
      }
    }
  }

  static constexpr int kUnopened = -1, kUnavailable = -2;  // tried once, not again
  std::mutex mutex_;
  int fd_ = kUnopened;
  std::unordered_map<int, Names> folders_;  // by watch descriptor: one per folder, whatever its path
};

// The entry of `dir` whose name equals `name` without regard to letter case.
fs::path FindCaseless(const fs::path& dir, const std::string& name) {
  static FolderNames* folders = new FolderNames;  // lives to the process's end
  return folders->Find(dir, name);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

fs::path QuorlixPrefix() {
  if (const char* prefix = std::getenv("QUORLIX_PREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/root") / ".quorlix";
}

fs::path NativePath(std::string_view windowsPath) {
  std::string_view rest = windowsPath;
  fs::path base;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    base = QuorlixPrefix() / (std::string("drive_") + char(rest[0] | 0x20));
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '\\') {
    base = QuorlixPrefix() / "drive_c";
  } else if (!rest.empty() && rest[0] == '/') {
    base = "/";
  }

  std::vector<std::string> components;
  for (std::size_t i = 0; i < rest.size();) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    if (j == i) break;
    std::string component = AnsiToUtf8(rest.substr(i, j - i));
    i = j;
    if (component != ".") components.push_back(std::move(component));
  }

  // Most paths exist as written: one look-up of the whole path answers for
  // every component at once.
  fs::path whole = base;
  for (const std::string& component : components) whole /= component;
  if (Exists(whole)) {
    base = std::move(whole);
  } else {
    // Walk the components: an existing one is reused whatever its letter
    // case; from the first missing one on, the rest is taken as written.
    bool onDisk = true;
    for (const std::string& component : components) {
      fs::path next = base / component;
      if (onDisk && component != ".." && !Exists(next)) {
        fs::path match = FindCaseless(base, component);
        if (!match.empty()) next = match;
        else onDisk = false;
      }
      base = std::move(next);
    }
  }
  if (base.empty()) base = ".";
  if (!rest.empty() && IsSeparator(rest.back()) && base != "/") base += "/";
  return base;
}

std::string AnsiPath(const fs::path& native) { return Utf8ToAnsi(native.string()); }

bool FileExists(std::string_view path) {
  std::error_code ec;
  const auto st = fs::status(NativePath(path), ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(NativePath(path), ec);
}

bool CreateDir(std::string_view path) {
  std::error_code ec;
  return fs::create_directory(NativePath(path), ec);
}

bool ForceDirectories(std::string_view path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  fs::create_directories(native, ec);
  return fs::is_directory(native, ec);
}

bool DeleteFile(std::string_view path) {
  std::error_code ec;
  const fs::path native = NativePath(path);
  if (fs::is_directory(fs::symlink_status(native, ec))) return false;
  return fs::remove(native, ec);
}

std::string ExtractFileName(std::string_view path) {
  const auto pos = path.find_last_of("\\/:");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const auto pos = path.find_last_of("\\/:");
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string ExtractFileDir(std::string_view path) {
  std::string dir = ExtractFilePath(path);
  if (dir.size() > 1 && IsSeparator(dir.back()) && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  const auto sep = path.find_last_of("\\/:");
  const auto dot = path.find_last_of('.');
  const bool hasExt = dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep);
  return std::string(hasExt ? path.substr(0, dot) : path) + std::string(ext);
}

}  // namespace quorlix
