/*
 * Keeps the program's version strings as a key/value table built once, and lists them into the
 * memo as "key : value" lines.
 */
#include "app/version.h"

namespace quorlix {

const std::vector<std::pair<std::string, std::string>>& VersionBlock() {
  // A function-local static is built on the first call, and every caller then gets the same table
  // by reference.
  static const std::vector<std::pair<std::string, std::string>> block = {
      {"FileDescription", ""}, {"CompanyName", ""},      {"FileVersion", "1.15.7.30"},
      {"InternalName", ""},    {"LegalCopyRight", ""},   {"OriginalFileName", ""},
      {"ProductName", ""},     {"ProductVersion", "1.0.0.0"}};
  return block;
}

void Button2Click(Run& run) {
  run.view.ClearMemo();
  for (const auto& [key, value] : VersionBlock()) run.view.AddMemoLine(key + " : " + value);
}

}  // namespace quorlix
