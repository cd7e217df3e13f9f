// The settings reader on any bytes as Quorlix.ini. Properties: a value
// never carries a line break nor blanks at either end; a found value does not
// depend on the default nor on the letter case of the section and key; the
// same file saved as UTF-8 with a byte order mark reads the same.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "fuzz_support.h"
#include "platform/cp1252.h"

using namespace quorlix;

namespace {

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Section and key names the text itself names (the first ones), and a few
// the program reads.
void NamesIn(const std::string& text, std::vector<std::string>& sections, std::vector<std::string>& keys) {
  sections = {"Options", "PVO", ""};
  keys = {"PathImages", "ServeurFTP", ""};
  std::size_t pos = 0;
  while (pos < text.size() && sections.size() + keys.size() < 12) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() > 1 && line[0] == '[') {
      sections.push_back(line.substr(1, line.find(']') - 1));
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      keys.push_back(line.substr(0, eq));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto plainFile = fuzz::TempFolder() / "plain.ini";
  const auto bomFile = fuzz::TempFolder() / "bom.ini";
  Write(plainFile, text);
  // A file already marked is left as it is: its bytes are UTF-8 already.
  const bool marked = text.rfind("\xEF\xBB\xBF", 0) == 0;
  if (!marked) Write(bomFile, "\xEF\xBB\xBF" + AnsiToUtf8(text));
  const Settings plain(plainFile), bom(bomFile);
  fuzz::Expect(plain.Readable(), "a written file is readable");

  std::vector<std::string> sections, keys;
  NamesIn(text, sections, keys);
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      const std::string a = plain.Read(section, key, "\x01" "a");
      const std::string b = plain.Read(section, key, "\x01" "b");
      if (a != b) {
        // Missing: each read yields its own default.
        fuzz::ExpectEqual(a, "\x01" "a", "a missing key yields the default");
        fuzz::ExpectEqual(b, "\x01" "b", "a missing key yields the default");
      } else {
        fuzz::Expect(a.find_first_of("\r\n") == std::string::npos, "a value holds no line break");
        fuzz::Expect(a.empty() || (a.front() != ' ' && a.front() != '\t' && a.back() != ' ' && a.back() != '\t'),
                     "a value is trimmed of blanks");
      }
      fuzz::ExpectEqual(plain.Read(AnsiUpperCase(section), AnsiLowerCase(key), "\x01" "a"), a,
                        "names match without regard to letter case");
      if (!marked) fuzz::ExpectEqual(bom.Read(section, key, "\x01" "a"), a, "UTF-8 with a mark reads the same");
    }
  }
  return 0;
}
