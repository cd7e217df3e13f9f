// A text field of more than 10 MB passes the XML library's default size
// limit: the cursor still reads such a document, but only one without a DTD,
// since lifting the limit also lifts the guard against entity expansion.
#include <gtest/gtest.h>

#include <string>

#include "app/error.h"
#include "data/xml_cursor.h"

namespace quorlix {
namespace {

std::string HugeText() {
  std::string text;
  while (text.size() < (11u << 20)) text += "Révisé, garantie 12 mois. ";
  return text;
}

TEST(HugeText, LoadsAndKeepsEveryByte) {
  const std::string text = HugeText();
  const XMLCursorPtr doc = NewXMLCursor();
  doc->LoadXML("<document><DataVOS><DataVO><idVO>1</idVO><MsgAnnonce>" + text +
               "</MsgAnnonce></DataVO></DataVOS></document>");
  const XMLCursorPtr vo = doc->Select("/document/DataVOS/DataVO");
  ASSERT_EQ(vo->Count(), 1);
  EXPECT_EQ(vo->GetValue("MsgAnnonce"), text);
  // The document's text reads back the same way, as the rewriting feeds do.
  const XMLCursorPtr again = NewXMLCursor();
  again->LoadXML(doc->XMLText());
  EXPECT_EQ(again->Select("/document/DataVOS/DataVO")->GetValue("MsgAnnonce").size(), text.size());
}

TEST(HugeText, WithADtdIsRefusedWithTheParsersMessage) {
  std::string bomb = "<!DOCTYPE document [<!ENTITY a \"aaaaaaaaaa\">";
  for (char e = 'b'; e <= 'k'; ++e) {
    bomb += "<!ENTITY ";
    bomb += e;
    bomb += " \"";
    for (int i = 0; i < 10; ++i) bomb += std::string("&") + char(e - 1) + ";";
    bomb += "\">";
  }
  bomb += "]>";
  const XMLCursorPtr doc = NewXMLCursor();
  try {
    doc->LoadXML(bomb + "<document><t>" + HugeText() + "</t><u x=\"&k;\"/></document>");
    FAIL() << "loaded";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace quorlix
