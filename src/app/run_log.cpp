#include "app/run_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "app/error.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

// Writes the pieces one after the other, so that a long line is never
// joined into one more copy of itself.
void WriteFile(const std::filesystem::path& native, const std::string& path, const char* mode,
               std::initializer_list<std::string_view> pieces) {
  std::FILE* f = std::fopen(native.c_str(), mode);
  bool ok = f != nullptr;
  for (const std::string_view piece : pieces)
    if (ok && !piece.empty()) ok = std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
  const int err = errno;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) throw Error("Cannot write the file \"" + path + "\": " + std::strerror(err ? err : errno));
}

}  // namespace

std::string LogFilePath(const Run& run) {
  return WinDir() + "\\TEMP\\Felgrave" + run.state.FeedName + ".log";
}

void WriteLog(Run& run, std::string_view message, std::string_view more) {
  const std::string path = LogFilePath(run);
  if (message.empty() && more.empty()) {
    WriteFile(NativePath(path), path, "wb", {});
    run.view.AddMemoLine("-> ");
    return;
  }
  // The memo line is made once; the file takes it without its "-> ".
  const std::string stamp = FormatDateTime("ddddd tt", Now()) + " - ";
  std::string memo;
  memo.reserve(3 + stamp.size() + message.size() + more.size());
  memo.append("-> ").append(stamp).append(message).append(more);
  WriteFile(NativePath(path), path, "ab", {std::string_view(memo).substr(3), "\r\n"});
  run.view.AddMemoLine(memo);
}

void AppendLine(const std::filesystem::path& native, const std::string& path, const std::string& line) {
  WriteFile(native, path, "ab", {line, "\r\n"});
}

}  // namespace quorlix
