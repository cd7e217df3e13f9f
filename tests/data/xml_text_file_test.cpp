#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/error.h"
#include "data/xml_cursor.h"
#include "platform/win_path.h"
#include "support/error_of.h"
#include "support/sandbox.h"

namespace quorlix {
namespace {

using test::ErrorOf;
using test::Sandbox;

std::string Records(int count) {
  std::string records;
  for (int i = 0; i < count; ++i)
    records += "<annonce><ref>" + std::to_string(i) + "</ref><texte>Coupé 5€ &amp; &lt;plus&gt;</texte><photo/></annonce>";
  return records;
}

// Every text is written as a document cursor writes it after LoadXML.
TEST(XmlTextFile, WritesWhatLoadXmlAndSaveWrite) {
  const std::vector<std::string> texts = {
      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?><listepa>" + Records(3000) + "</listepa>",
      "<r><a>1</a><b/></r>",
      "<?xml version=\"1.0\" standalone=\"yes\"?>\n<r>\n  <a x=\"1&amp;&lt;&quot;\t\">t&amp;&gt;&#13;</a>\n  <b/>\n</r>\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><r><c>&#x151; é</c></r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><c>&#x151; € é</c></r>",
      "<?xml version=\"1.0\"?><!--c--><?pi x?><r a=\"1\"><!--in--><a/>text<b>y</b></r><!--after-->",
      "<p:r xmlns:p=\"urn:x\" xmlns=\"urn:d\"><p:a>1</p:a><b p:k=\"v\"/></p:r>",
      "<r> <!--c--> <a/> t <b/> </r>",
      // Datasets written tag by tag around records written whole.
      "<document><DataVOS EOF=\"0\" RecordName=\"DataVO\">" + Records(500) +
          "</DataVOS><Vide RecordName=\"x\"></Vide><Version>1 &amp; 2</Version><LiensImagesS/></document>",
      "<document>\n <DataVOS>\n  <DataVO><a>1</a></DataVO>\n  <!--c-->\n </DataVOS>\n <T> <!--c--> </T>\n</document>",
      "<p:r xmlns:p=\"urn:x\"><p:set p:k=\"1\"><p:rec><p:a>1</p:a></p:rec></p:set><s xmlns=\"urn:s\"><t/></s></p:r>",
      // Below the root no element: the document's road.
      "<r>text</r>",
      "<r/>",
      "<r> </r>",
      "<!DOCTYPE r [<!ENTITY e \"v\">]><r><a>&e;</a></r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r \xE9 CDATA #IMPLIED>"
      "<!ENTITY \xE9t \"v\">]><r \xE9=\"1\"><a>&\xE9t;</a><?p\xEF x?></r>",
  };
  Sandbox box;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 120));
    auto cursor = NewXMLCursor();
    cursor->LoadXML(text);
    cursor->Save("C:\\out\\cursor.xml");
    XMLTextFile file(text);
    file.Save("C:\\out\\streamed\\one.xml");
    file.Save("C:\\out\\streamed\\two.xml");
    const std::string expected = Sandbox::ReadWin("C:\\out\\cursor.xml");
    EXPECT_EQ(Sandbox::ReadWin("C:\\out\\streamed\\one.xml"), expected);
    EXPECT_EQ(Sandbox::ReadWin("C:\\out\\streamed\\two.xml"), expected);
  }
}

TEST(XmlTextFile, FailsAsLoadXmlAndSaveFail) {
  Sandbox box;
  const auto cursorError = [](const std::string& text) {
    return ErrorOf([&] { NewXMLCursor()->LoadXML(text); });
  };
  for (const std::string text : {"<r><a></r>", "", "<r><a>1</a>", "<r><a>1</a></r><r/>", "<r><a>\x01</a></r>"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorOf([&] { XMLTextFile file(text); }), cursorError(text));
  }
  // Save's errors, and no file left behind by a failed one.
  XMLTextFile file("<r><a>1</a></r>");
  EXPECT_EQ(ErrorOf([&] { file.Save("x.xml"); }), "TXMLCursor.Save FileName: \"x.xml\"\r\nCannot Create Blank Directory");
  std::filesystem::create_directories(NativePath("C:\\out\\x.xml"));
  EXPECT_EQ(ErrorOf([&] { file.Save("C:\\out\\x.xml"); }), "TXMLCursor.Save FileName: \"C:\\out\\x.xml\"\r\nIs a directory");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(NativePath("C:\\out")), {}), 1);
  XMLTextFile unwritable("<?xml version=\"1.0\" encoding=\"NO-SUCH-CODE\"?><r><a/></r>");
  EXPECT_EQ(ErrorOf([&] { unwritable.Save("C:\\out\\y.xml"); }),
            "TXMLCursor.Save FileName: \"C:\\out\\y.xml\"\r\nUnsupported encoding \"NO-SUCH-CODE\"");
  EXPECT_FALSE(std::filesystem::exists(NativePath("C:\\out\\y.xml")));
  // A name the declared encoding lacks a character of, in a dataset or in a
  // record, an element's or an attribute's.
  for (const std::string text : {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><Pr\x88s><a/></Pr\x88s></r>",
                                 "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><s><a \x88=\"1\"/></s></r>"}) {
    SCOPED_TRACE(text);
    auto cursor = NewXMLCursor();
    cursor->LoadXML(text);
    const std::string expected = ErrorOf([&] { cursor->Save("C:\\out\\z.xml"); });
    EXPECT_NE(expected.find("holds a character it lacks"), std::string::npos) << expected;
    XMLTextFile named(text);
    EXPECT_EQ(ErrorOf([&] { named.Save("C:\\out\\z.xml"); }), expected);
    EXPECT_FALSE(std::filesystem::exists(NativePath("C:\\out\\z.xml")));
  }
}

}  // namespace
}  // namespace quorlix
