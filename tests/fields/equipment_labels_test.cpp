#include "fields/equipment_labels.h"

#include <gtest/gtest.h>

namespace quorlix {
namespace {

XMLCursorPtr Dictionary(const std::string& entries) {
  auto doc = NewXMLCursor();
  doc->LoadXML("<document><DataVOS><DataVO><idVO>1</idVO></DataVO></DataVOS><LiensEquipementsS>" + entries +
               "</LiensEquipementsS></document>");
  return doc;
}

std::string Entry(const std::string& abbr, const std::string& label) {
  return "<LiensEquipements><AbbrEquip>" + abbr + "</AbbrEquip><LibelleEquipement>" + label +
         "</LibelleEquipement></LiensEquipements>";
}

TEST(EquipmentLabels, ListsBecomeLabels) {
  auto doc = Dictionary(Entry("ABS", "Freinage ABS") + Entry("ESP", "Contrôle de trajectoire") +
                        Entry("L'AV", "Lève-vitres \"électriques\""));
  // The callers pass their record cursor.
  auto record = doc->Select("/document/DataVOS/DataVO");
  const struct {
    const char* list;
    const char* labels;
  } cases[] = {
      {"", ""},
      {";ABS;ESP;", "Freinage ABS, Contrôle de trajectoire"},
      {";abs;Esp;", "Freinage ABS, Contrôle de trajectoire"},
      // Without the leading ";", the first abbreviation is never enclosed.
      {"ABS;ESP;", "ABS, Contrôle de trajectoire"},
      // A last abbreviation that no ";" closes stays as written.
      {";ABS;ESP", "Freinage ABS, ESP"},
      // Missing from the dictionary: an empty item.
      {";ABS;GPS;ESP;", "Freinage ABS, , Contrôle de trajectoire"},
      {";ABS;ABS;", "Freinage ABS, Freinage ABS"},
      // An apostrophe is part of the abbreviation, not of the expression.
      {";l'av;ABS;", "Lève-vitres \"électriques\", Freinage ABS"},
      {";O'BRIEN' or '1'='1;", ""},
      {";;", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EquipmentLabels(*record, c.list), c.labels) << c.list;
}

TEST(EquipmentLabels, EmptyDictionaryLeavesSeparatorsOnly) {
  auto doc = Dictionary("");
  EXPECT_EQ(EquipmentLabels(*doc, ";ABS;ESP;CLIM;"), ", , ");
}

}  // namespace
}  // namespace quorlix
