// What the fuzz targets share: a failed property aborts with what differed
// (libFuzzer keeps the input), and a private temporary folder for the files
// a target writes.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorlix::fuzz {

// A text as C escapes, so that a report shows control and 8-bit bytes.
inline std::string Shown(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* what, std::string_view got = {}, std::string_view expected = {}) {
  std::fprintf(stderr, "PROPERTY FAILED: %s\n  got:      \"%s\"\n  expected: \"%s\"\n", what,
               Shown(got).c_str(), Shown(expected).c_str());
  std::abort();
}

inline void Expect(bool ok, const char* what) {
  if (!ok) Fail(what);
}

inline void ExpectEqual(std::string_view got, std::string_view expected, const char* what) {
  if (got != expected) Fail(what, got, expected);
}

// A fresh folder below the system's temporary folder, removed at exit.
inline const std::filesystem::path& TempFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorlix-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TempFolder(), ec);
    });
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

}  // namespace quorlix::fuzz
