/*
 * Reads environment variables with case-insensitive, Windows-style names and derives the Windows
 * and temporary folders from them, falling back to fixed defaults.
 */
#include "platform/env.h"

#include <cstring>

#include "platform/cp1252.h"
#include "platform/win_path.h"

extern char** environ;

namespace quorlix {

std::optional<std::string> FindEnv(const std::string& name) {
  if (const char* exact = std::getenv(name.c_str())) return Utf8ToAnsi(exact);
  // Without an exact match, the first entry in environ order whose name matches under SameText
  // wins. Values are converted from UTF-8 at each call.
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq && SameText(std::string_view(*e, eq - *e), name)) return Utf8ToAnsi(eq + 1);
  }
  return std::nullopt;
}

std::string GetEnv(const std::string& name) { return FindEnv(name).value_or(""); }

std::string WinDir() { return FindEnv("Windir").value_or("C:\\WINDOWS"); }

std::string TempDir() {
  if (auto temp = FindEnv("TEMP")) return *temp;
  return WinDir() + "\\TEMP";
}

void EnsureDefaultTempDir() {
  if (!FindEnv("Windir")) ForceDirectories(WinDir() + "\\TEMP");
}

}  // namespace quorlix
