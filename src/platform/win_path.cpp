#include "platform/win_path.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/cp1252.h"
#include "platform/env.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

bool Exists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to letter case.
fs::path FindCaseless(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
  const std::string wanted = AnsiUpperCase(Utf8ToAnsi(name));
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (AnsiUpperCase(Utf8ToAnsi(entry)) == wanted) return dir / entry;
  }
  return {};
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

  // Walk the components: an existing one is reused whatever its letter case;
  // from the first missing one on, the rest is taken as written.
  bool onDisk = true;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    if (j == i) break;
    const std::string component = AnsiToUtf8(rest.substr(i, j - i));
    i = j;
    if (component == ".") continue;
    fs::path next = base / component;
    if (onDisk && component != ".." && !Exists(next)) {
      fs::path match = FindCaseless(base, component);
      if (!match.empty()) next = match;
      else onDisk = false;
    }
    base = std::move(next);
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
