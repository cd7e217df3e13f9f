// Records found by a numeric id field, as the predicate [idVO=<id>] finds
// them, without evaluating an expression over the whole dataset for every
// lookup: a run that joins tens of thousands of photo links to their
// vehicles stays linear in the document.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/xml_cursor.h"

namespace quorlix {

// The number XPath reads from a text (number()): blanks around, a sign,
// digits with a decimal point; NaN for anything else.
double XPathNumber(std::string_view text);

class IdIndex {
 public:
  // The positions of a selection's records by the number their `field`
  // holds; walks the selection once, from its first record.
  static IdIndex Of(IXMLCursor& records, const std::string& field);

  // Adds the record at `position` under the number its field text holds; a
  // text that is not a number is never found, as in the predicate.
  void Add(std::string_view fieldText, int position);
  // The positions of the records whose field equals the id, in the order
  // they were added (document order). An id that is not a plain number
  // (IsPlainNumber) matches no record.
  const std::vector<int>& Find(std::string_view id) const;

 private:
  std::unordered_map<double, std::vector<int>> positions_;
};

}  // namespace quorlix
