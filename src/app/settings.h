// The settings file, read as the Windows profile reader reads it: section and
// key names without regard to case, values trimmed of blanks, the first of two
// equal keys wins, lines beginning with ";" are comments. The file is read at
// each call (values are read when needed) and never written.
#pragma once

#include <filesystem>
#include <string>

namespace quorlix {

class Settings {
 public:
  Settings() = default;
  explicit Settings(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& File() const { return file_; }
  // True when the file exists and can be read.
  bool Readable() const;
  // The value of the key, the default when the file, section or key is
  // missing; a key present with an empty value is empty.
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback) const;

 private:
  std::filesystem::path file_;
};

// A flag is on when its value differs from "0" ("", "00" and "no" are on).
inline bool IsFlagOn(const std::string& value) { return value != "0"; }

}  // namespace quorlix
