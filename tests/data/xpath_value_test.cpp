#include "data/xpath_value.h"

#include <gtest/gtest.h>

#include "data/xml_cursor.h"

namespace quorlix {
namespace {

TEST(XPathValue, LiteralKeepsPlainValuesAsTheyWere) {
  const struct {
    const char* value;
    const char* literal;
  } cases[] = {
      {"ABS", "'ABS'"},
      {"", "''"},
      {"Réservé \"VO\"", "'Réservé \"VO\"'"},
      {"L'ABS", "\"L'ABS\""},
      {"'\"", "concat(\"'\", '\"')"},
      {"a'b\"c''", "concat('a', \"'\", 'b\"c', \"'\", \"'\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(XPathLiteral(c.value), c.literal) << c.value;
}

TEST(XPathValue, LiteralMatchesExactlyTheValueInAnExpression) {
  auto doc = NewXMLCursor();
  doc->LoadXML(
      "<document><LiensEquipementsS>"
      "<LiensEquipements><AbbrEquip>L'ABS</AbbrEquip></LiensEquipements>"
      "<LiensEquipements><AbbrEquip>A\"B'C</AbbrEquip></LiensEquipements>"
      "<LiensEquipements><AbbrEquip>X' or '1'='1</AbbrEquip></LiensEquipements>"
      "<LiensEquipements><AbbrEquip>ESP</AbbrEquip></LiensEquipements>"
      "</LiensEquipementsS></document>");
  for (const char* value : {"L'ABS", "A\"B'C", "X' or '1'='1", "ESP"}) {
    auto hit = doc->Select("/document/LiensEquipementsS/LiensEquipements[AbbrEquip=" + XPathLiteral(value) + "]");
    ASSERT_EQ(hit->Count(), 1) << value;
    EXPECT_EQ(hit->GetValue("AbbrEquip"), value);
  }
}

TEST(XPathValue, PlainNumbers) {
  for (const char* yes : {"0", "12", "-3", "4.5", ".5", "5.", "007"}) EXPECT_TRUE(IsPlainNumber(yes)) << yes;
  for (const char* no : {"", "-", ".", "+5", " 5", "5 ", "12 or 1=1", "1e3", "1.2.3", "0x1F", "NaN", "--1", "1]"})
    EXPECT_FALSE(IsPlainNumber(no)) << no;
  // Every accepted form is a valid predicate.
  auto doc = NewXMLCursor();
  doc->LoadXML("<d><r><idVO>12</idVO></r></d>");
  for (const char* id : {"12", "-3", "4.5", ".5", "5.", "012"})
    EXPECT_NO_THROW(doc->Select(std::string("/d/r[idVO=") + id + "]")) << id;
  EXPECT_EQ(doc->Select("/d/r[idVO=012]")->Count(), 1);
}

}  // namespace
}  // namespace quorlix
