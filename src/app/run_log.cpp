#include "app/run_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/error.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

void WriteFile(const std::string& path, const char* mode, const std::string& bytes) {
  std::FILE* f = std::fopen(NativePath(path).c_str(), mode);
  bool ok = f != nullptr;
  if (ok && !bytes.empty()) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int err = errno;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) throw Error("Cannot write the file \"" + path + "\": " + std::strerror(err ? err : errno));
}

}  // namespace

std::string LogFilePath(const Run& run) {
  return WinDir() + "\\TEMP\\Felgrave" + run.state.FeedName + ".log";
}

void WriteLog(Run& run, const std::string& message) {
  const std::string path = LogFilePath(run);
  if (message.empty()) {
    WriteFile(path, "wb", "");
    run.view.AddMemoLine("-> ");
    return;
  }
  const std::string line = FormatDateTime("ddddd tt", Now()) + " - " + message;
  WriteFile(path, "ab", line + "\r\n");
  run.view.AddMemoLine("-> " + line);
}

void AppendLine(const std::string& path, const std::string& line) { WriteFile(path, "ab", line + "\r\n"); }

}  // namespace quorlix
