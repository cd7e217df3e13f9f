#include "fields/equipment_labels.h"

#include <cstdint>
#include <unordered_map>

#include "data/xpath_value.h"
#include "fields/text_rewrite.h"
#include "platform/cp1252.h"

namespace quorlix {
namespace {

constexpr char kEntries[] = "/document/LiensEquipementsS/LiensEquipements";

// The dictionary of one document state: each AbbrEquip value with the
// LibelleEquipement of the first entry, in document order, that carries it.
// Looking every abbreviation up with its own selection made the dictionary
// the bulk of a long export; the dictionary is now read once per document
// state (any edit of the document reads it again). A value holding "?" is
// left out: it may stand for a character that Windows-1252 lacks, so only
// the library can compare it.
struct Dictionary {
  std::uint64_t version = 0;
  std::unordered_map<std::string, std::string> labels;
};

const Dictionary& DictionaryOf(IXMLCursor& cursor) {
  thread_local Dictionary dictionary;
  const std::uint64_t version = cursor.DocumentVersion();
  if (version != 0 && version == dictionary.version) return dictionary;
  dictionary.labels.clear();
  // The predicate keeps the library from streaming a plain path over the
  // whole document; an entry without AbbrEquip has nothing to give anyway.
  auto entries = cursor.Select(std::string(kEntries) + "[AbbrEquip]");
  for (; !entries->Eof(); entries->Next()) {
    std::string label;
    bool labelRead = false;
    for (auto abbreviations = entries->Select("AbbrEquip"); !abbreviations->Eof(); abbreviations->Next()) {
      std::string value = abbreviations->GetValue(".");
      if (value.find('?') != std::string::npos || dictionary.labels.count(value)) continue;
      if (!labelRead) label = entries->GetValue("LibelleEquipement"), labelRead = true;
      dictionary.labels.emplace(std::move(value), label);
    }
  }
  dictionary.version = cursor.DocumentVersion();
  return dictionary;
}

std::string LabelOf(IXMLCursor& cursor, const std::string& abbreviation) {
  if (abbreviation.find('?') != std::string::npos) {
    // The abbreviation is a literal whatever quotes it holds.
    auto entry = cursor.Select(std::string(kEntries) + "[AbbrEquip=" + XPathLiteral(abbreviation) + "]");
    return entry->Eof() ? std::string() : entry->GetValue("LibelleEquipement");
  }
  const Dictionary& dictionary = DictionaryOf(cursor);
  const auto it = dictionary.labels.find(abbreviation);
  return it == dictionary.labels.end() ? std::string() : it->second;
}

}  // namespace

std::string EquipmentLabels(IXMLCursor& cursor, const std::string& list) {
  if (list.empty()) return {};
  std::string result = list;
  std::string token;
  for (const char c : list) {
    if (c != ';') {
      token += c;
      continue;
    }
    if (!token.empty())
      result = ReplaceText(result, ";" + token + ";", ";" + LabelOf(cursor, AnsiUpperCase(token)) + ";");
    token.clear();
  }
  if (!result.empty() && result.front() == ';') result.erase(0, 1);
  if (!result.empty() && result.back() == ';') result.pop_back();
  return ReplaceStr(result, ";", ", ");
}

}  // namespace quorlix
