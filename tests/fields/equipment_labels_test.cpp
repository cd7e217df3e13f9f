#include "fields/equipment_labels.h"

#include <gtest/gtest.h>

#include <functional>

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

// The first entry in document order wins, whichever of its abbreviations
// matches. A value outside Windows-1252 reads as "?" but matches only itself.
TEST(EquipmentLabels, FirstMatchingEntryInDocumentOrder) {
  auto doc = Dictionary(Entry("GPS", "Navigation") + Entry("ABS", "Freinage ABS") +
                        "<LiensEquipements><AbbrEquip>RADIO</AbbrEquip><AbbrEquip>ABS</AbbrEquip>"
                        "<LibelleEquipement>Autre</LibelleEquipement></LiensEquipements>" +
                        "<LiensEquipements><AbbrEquip>ABS2</AbbrEquip><AbbrEquip>&#x141;</AbbrEquip>"
                        "<LibelleEquipement>Mixte</LibelleEquipement></LiensEquipements>" +
                        Entry("?", "Question"));
  EXPECT_EQ(EquipmentLabels(*doc, ";abs;radio;gps;"), "Freinage ABS, Autre, Navigation");
  EXPECT_EQ(EquipmentLabels(*doc, ";abs2;?;"), "Mixte, Question");
}

// The dictionary is read once per document state: every kind of edit in
// between shows in the next labels.
TEST(EquipmentLabels, FollowEditsOfTheDictionary) {
  auto doc = Dictionary(Entry("ABS", "Freinage ABS") + Entry("ESP", "Trajectoire"));
  auto record = doc->Select("/document/DataVOS/DataVO");
  auto entries = [&] { return doc->Select("/document/LiensEquipementsS/LiensEquipements"); };
  EXPECT_EQ(EquipmentLabels(*record, ";ABS;ESP;GPS;"), "Freinage ABS, Trajectoire, ");
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* labels;
  } steps[] = {
      {"label changed", [&] { entries()->SetValue("LibelleEquipement", "ABS Bosch"); }, "ABS Bosch, Trajectoire, "},
      {"abbreviation changed", [&] { entries()->SetValue("AbbrEquip", "GPS"); }, ", Trajectoire, ABS Bosch"},
      {"entry deleted", [&] { entries()->Delete(); }, ", Trajectoire, "},
      {"entry appended",
       [&] {
         auto entry = doc->Select("/document/LiensEquipementsS")->AppendChild("LiensEquipements", "");
         entry->AppendChild("AbbrEquip", "ABS");
         entry->AppendChild("LibelleEquipement", "Antiblocage");
       },
       "Antiblocage, Trajectoire, "},
      {"document reloaded", [&] { doc->LoadXML("<document><LiensEquipementsS>" + Entry("GPS", "Guidage") +
                                               "</LiensEquipementsS></document>"); record = doc; },
       ", , Guidage"},
  };
  for (const auto& step : steps) {
    step.edit();
    EXPECT_EQ(EquipmentLabels(*record, ";ABS;ESP;GPS;"), step.labels) << step.what;
  }
  // Another document with the same dictionary layout has its own labels.
  auto other = Dictionary(Entry("ESP", "Autre ESP"));
  EXPECT_EQ(EquipmentLabels(*other, ";ESP;"), "Autre ESP");
  EXPECT_EQ(EquipmentLabels(*record, ";GPS;"), "Guidage");
}

TEST(EquipmentLabels, EmptyDictionaryLeavesSeparatorsOnly) {
  auto doc = Dictionary("");
  EXPECT_EQ(EquipmentLabels(*doc, ";ABS;ESP;CLIM;"), ", , ");
}

}  // namespace
}  // namespace quorlix
