/*
 * Looks up one key of one section by rereading and scanning the whole settings file on every call.
 * LoadText reads the file in binary and turns a UTF-8 file that starts with a byte order mark into
 * ANSI text. Read walks the text line by line, tracking whether the current section header
 * matches, and returns the trimmed value of the first matching key.
 */
#include "app/settings.h"

#include <cstdio>
#include <string_view>

#include "platform/cp1252.h"

namespace quorlix {
namespace {

// Only spaces and tabs are trimmed.
std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

bool LoadText(const std::filesystem::path& file, std::string& text) {
  std::error_code ec;
  // A folder or a missing path is refused before opening, and a file-system error counts as
  // missing.
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  // A file saved as UTF-8 with its byte order mark is read as UTF-8.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text = Utf8ToAnsi(std::string_view(text).substr(3));
  return true;
}

}  // namespace

bool Settings::Readable() const {
  std::string text;
  return LoadText(file_, text);
}

std::string Settings::Read(const std::string& section, const std::string& key,
                           const std::string& fallback) const {
  std::string text;
  if (file_.empty() || !LoadText(file_, text)) return fallback;
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Lines end with CR LF, LF or CR alone.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimBlanks(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    // A CR followed by LF is consumed as one line end, so CR LF produces no empty line.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // Without "]" the rest of the line is the section name: "[Options" names Options, and "[]"
      // names an empty section.
      const auto name = TrimBlanks(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      inSection = SameText(name, section);
      continue;
    }
    // Keys before the first section header are never matched.
    if (!inSection) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Only the first "=" splits the line, so a value may itself contain "=".
    if (SameText(TrimBlanks(line.substr(0, eq)), key)) return std::string(TrimBlanks(line.substr(eq + 1)));
  }
  return fallback;
}

}  // namespace quorlix
