#include "data/id_index.h"

#include <libxml/parser.h>
#include <libxml/xpathInternals.h>

#include <cmath>

#include "data/xpath_value.h"

namespace quorlix {

namespace {
const std::vector<int> kNone;
}

double XPathNumber(std::string_view text) {
  // The XPath engine's own conversion, so that the index and the predicate
  // agree on every text (blanks, signs, leading zeros). The engine's NaN
  // exists only once the library is initialised.
  xmlInitParser();
  const std::string s(text);
  return xmlXPathStringEvalNumber(reinterpret_cast<const xmlChar*>(s.c_str()));
}

IdIndex IdIndex::Of(IXMLCursor& records, const std::string& field) {
  IdIndex index;
  int position = 0;
  for (records.First(); !records.Eof(); records.Next()) index.Add(records.GetValue(field), position++);
  return index;
}

void IdIndex::Add(std::string_view fieldText, int position) {
  const double key = XPathNumber(fieldText);
  if (std::isnan(key)) return;
  positions_[key + 0.0].push_back(position);  // -0 and 0 are one number
}

const std::vector<int>& IdIndex::Find(std::string_view id) const {
  if (!IsPlainNumber(id)) return kNone;
  const auto it = positions_.find(XPathNumber(id) + 0.0);
  return it == positions_.end() ? kNone : it->second;
}

}  // namespace quorlix
