#include "data/id_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorlix {
namespace {

// Records whose ids are written the ways an export may write them; each
// carries its name so that a lookup can be compared with the engine's own
// selection.
const std::string kRecords =
    "<?xml version=\"1.0\"?><document><S>"
    "<R><n>a</n><id>12</id></R>"
    "<R><n>b</n><id> 13 </id></R>"
    "<R><n>c</n><id>012</id></R>"
    "<R><n>d</n><id>12.0</id></R>"
    "<R><n>e</n><id>abc</id></R>"
    "<R><n>f</n><id/></R>"
    "<R><n>g</n><id>-0</id></R>"
    "<R><n>h</n><id>0.5</id></R>"
    "<R><n>i</n></R>"
    "</S></document>";

std::vector<std::string> Names(IXMLCursor& records, const std::vector<int>& positions) {
  std::vector<std::string> names;
  for (int p : positions) {
    records.MoveTo(p);
    names.push_back(records.GetValue("n"));
  }
  return names;
}

TEST(IdIndex, FindsWhatTheNumericPredicateSelectsInDocumentOrder) {
  auto doc = NewXMLCursor();
  doc->LoadXML(kRecords);
  auto records = doc->Select("/document/S/R");
  const IdIndex index = IdIndex::Of(*records, "id");
  for (const char* id : {"12", "13", "012", "0", "-0", ".5", "0.50", "7", "-12"}) {
    std::vector<std::string> expected;
    for (auto sel = doc->Select(std::string("/document/S/R[id=") + id + "]"); !sel->Eof(); sel->Next())
      expected.push_back(sel->GetValue("n"));
    EXPECT_EQ(Names(*records, index.Find(id)), expected) << id;
  }
  EXPECT_EQ(Names(*records, index.Find("12")), (std::vector<std::string>{"a", "c", "d"}));
}

TEST(IdIndex, AnIdThatIsNotAPlainNumberMatchesNoRecord) {
  auto doc = NewXMLCursor();
  doc->LoadXML(kRecords);
  auto records = doc->Select("/document/S/R");
  const IdIndex index = IdIndex::Of(*records, "id");
  for (const char* id : {"", " 12", "12 or 1=1", "abc", "1e1", "+12", "0x0C", "12]"})
    EXPECT_TRUE(index.Find(id).empty()) << id;
}

TEST(IdIndex, ReadsNumbersAsXPathDoes) {
  EXPECT_EQ(XPathNumber(" 42\n"), 42);
  EXPECT_EQ(XPathNumber("-3.25"), -3.25);
  EXPECT_TRUE(std::isnan(XPathNumber("")));
  EXPECT_TRUE(std::isnan(XPathNumber("4 2")));
  EXPECT_TRUE(std::isnan(XPathNumber("12,5")));
}

}  // namespace
}  // namespace quorlix
