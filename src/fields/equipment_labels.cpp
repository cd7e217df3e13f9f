#include "fields/equipment_labels.h"

#include "data/xpath_value.h"
#include "fields/text_rewrite.h"
#include "platform/cp1252.h"

namespace quorlix {

std::string EquipmentLabels(IXMLCursor& cursor, const std::string& list) {
  if (list.empty()) return {};
  std::string result = list;
  std::string token;
  for (const char c : list) {
    if (c != ';') {
      token += c;
      continue;
    }
    if (!token.empty()) {
      // The abbreviation is a literal whatever quotes it holds.
      auto entry = cursor.Select("/document/LiensEquipementsS/LiensEquipements[AbbrEquip=" +
                                 XPathLiteral(AnsiUpperCase(token)) + "]");
      const std::string label = entry->Eof() ? std::string() : entry->GetValue("LibelleEquipement");
      result = ReplaceText(result, ";" + token + ";", ";" + label + ";");
    }
    token.clear();
  }
  if (!result.empty() && result.front() == ';') result.erase(0, 1);
  if (!result.empty() && result.back() == ';') result.pop_back();
  return ReplaceStr(result, ";", ", ");
}

}  // namespace quorlix
