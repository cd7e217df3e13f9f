/*
 * Locates the running program through /proc/self/exe, falling back to the bare name Quorlix when
 * that fails.
 */
#include "platform/executable.h"

#include <system_error>

namespace quorlix {

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::canonical("/proc/self/exe", ec);
  return ec ? std::filesystem::path("Quorlix") : p;
}

std::filesystem::path ExecutableDir() { return ExecutablePath().parent_path(); }

}  // namespace quorlix
