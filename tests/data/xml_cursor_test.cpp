#include "data/xml_cursor.h"

#include <cstddef>
#include <functional>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORLIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLIX_ASAN 1
#endif
#endif
#ifdef QUORLIX_ASAN
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/error.h"
#include "platform/win_path.h"
#include "support/error_of.h"
#include "support/sandbox.h"

namespace quorlix {
namespace {

using test::ErrorOf;
using test::Sandbox;

// A small export: three vehicles, one photo link, blank lines and
// indentation that the load drops.
const std::string kExport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<document>\n"
    "  <DataVOS EOF=\"0\" RecordName=\"DataVO\">\n"
    "    <DataVO><idVO>1</idVO><telephone>01</telephone><NomPhoto3/></DataVO>\n"
    "    <DataVO><idVO>2</idVO><telephone>02</telephone></DataVO>\n"
    "    <DataVO><idVO>3</idVO><telephone>03</telephone></DataVO>\n"
    "  </DataVOS>\n"
    "  <LiensImagesS><LiensImages><idVO>2</idVO><NomImage>AAA/BB/x</NomImage></LiensImages></LiensImagesS>\n"
    "</document>\n";

XMLCursorPtr Loaded(const std::string& xml = kExport) {
  auto c = NewXMLCursor();
  c->LoadXML(xml);
  return c;
}

TEST(XmlCursor, NewCursorIsEmptyAndHarmless) {
  Sandbox box;
  auto c = NewXMLCursor();
  EXPECT_TRUE(c->Eof());
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(c->GetValue("."), "");
  EXPECT_EQ(c->XMLText(), "");
  c->SetValue("a", "b");
  c->Delete();
  c->Next();
  EXPECT_TRUE(c->Select("/document")->Eof());
  c->Save("C:\\nowhere\\x.xml");  // no document: nothing happens
  EXPECT_FALSE(std::filesystem::exists(NativePath("C:\\nowhere")));
}

TEST(XmlCursor, LoadStandsOnTheRootElement) {
  Sandbox box;
  Sandbox::WriteWin("c:\\projects\\morvane\\data\\Quorlix\\ExpDatasTEST.xml", kExport);
  auto c = NewXMLCursor();
  c->Load("c:\\projects\\morvane\\data\\quorlix\\ExpDatasTEST.xml");
  EXPECT_FALSE(c->Eof());
  EXPECT_EQ(c->Count(), 1);
  EXPECT_EQ(c->GetValue("."), "1012023032AAA/BB/x");
  // Absolute and relative expressions both work from the root.
  EXPECT_EQ(c->Select("/document/DataVOS/DataVO")->Count(), 3);
  EXPECT_EQ(c->Select("DataVOS/DataVO")->Count(), 3);
}

TEST(XmlCursor, SelectionThatMatchesNothingIsAtItsEnd) {
  auto c = Loaded("<document><LiensImagesS/></document>");
  auto none = c->Select("/document/DataVOS/DataVO");
  EXPECT_TRUE(none->Eof());
  EXPECT_EQ(none->Count(), 0);
  none->Next();
  EXPECT_TRUE(none->Eof());
  // Selecting from a cursor at its end gives an empty cursor, not an error.
  EXPECT_TRUE(none->Select("idVO")->Eof());
  EXPECT_EQ(none->Select("idVO")->Count(), 0);
}

TEST(XmlCursor, MissingAndEmptyElementsReadEmpty) {
  auto rec = Loaded()->Select("/document/DataVOS/DataVO");
  EXPECT_EQ(rec->GetValue("NomPhoto3"), "");  // present, empty
  EXPECT_EQ(rec->GetValue("NomPhoto4"), "");  // missing
  EXPECT_EQ(rec->GetValue("telephone"), "01");
  EXPECT_EQ(rec->GetValue("../../LiensImagesS/LiensImages[idVO=2]/NomImage"), "AAA/BB/x");
  EXPECT_EQ(rec->GetValue("@RecordName"), "");
  EXPECT_EQ(rec->Select("..")->GetValue("@RecordName"), "DataVO");
}

TEST(XmlCursor, WalkVisitsEveryRecordAndNextPastTheEndKeepsTheLast) {
  auto rec = Loaded()->Select("/document/DataVOS/DataVO");
  std::string seen;
  for (; !rec->Eof(); rec->Next()) seen += rec->GetValue("idVO");
  EXPECT_EQ(seen, "123");
  // Reading after the end reads the last record; writing does nothing.
  EXPECT_EQ(rec->GetValue("idVO"), "3");
  rec->SetValue("idVO", "9");
  rec->SetValue("extra", "9");
  rec->Delete();
  rec->Last();
  EXPECT_EQ(rec->GetValue("idVO"), "3");
  EXPECT_EQ(rec->GetValue("extra"), "");
  EXPECT_EQ(rec->Count(), 3);
}

TEST(XmlCursor, DeleteThenNextVisitsEveryRecordOfAFixedSelection) {
  auto doc = Loaded();
  auto rec = doc->Select("/document/DataVOS/DataVO");
  std::string seen;
  while (!rec->Eof()) {
    seen += rec->GetValue("idVO");
    if (rec->GetValue("idVO") != "3") rec->Delete();
    EXPECT_EQ(rec->Count(), 3);
    rec->Next();
  }
  EXPECT_EQ(seen, "123");
  auto left = doc->Select("/document/DataVOS/DataVO");
  ASSERT_EQ(left->Count(), 1);
  EXPECT_EQ(left->GetValue("idVO"), "3");
  // A removed node is gone from the document, not from the old selection.
  rec->First();
  EXPECT_EQ(rec->GetValue("idVO"), "1");
  EXPECT_EQ(doc->XMLText().find("<idVO>1</idVO>"), std::string::npos);
}

TEST(XmlCursor, StarSelectionIsTheLiveChildList) {
  auto doc = Loaded();
  auto fields = doc->Select("/document/DataVOS/DataVO")->Select("*");
  ASSERT_EQ(fields->Count(), 3);
  fields->Delete();  // idVO
  EXPECT_EQ(fields->Count(), 2);
  EXPECT_EQ(fields->GetValue("."), "01");  // now on the former second child
  fields->Last();
  fields->Delete();  // the last one: the cursor stands on the new last
  EXPECT_EQ(fields->Count(), 1);
  EXPECT_FALSE(fields->Eof());
  EXPECT_EQ(fields->GetValue("."), "01");
  fields->Delete();
  EXPECT_EQ(fields->Count(), 0);
  EXPECT_TRUE(fields->Eof());
  EXPECT_EQ(fields->GetValue("."), "");
  // The list follows insertions made through another cursor.
  auto rec = doc->Select("/document/DataVOS/DataVO[1]");
  auto again = rec->Select("*");
  rec->SetValue("telephone", "05");
  rec->AppendChild("email", "a@b");
  EXPECT_EQ(again->Count(), 2);
  again->First();
  again->Next();
  EXPECT_EQ(again->GetValue("."), "a@b");
}

TEST(XmlCursor, StarSelectionKeepsTextAndOtherNodes) {
  auto c = Loaded("<r><a>x</a>text<!--c--><b/></r>");
  auto children = c->Select("*");
  EXPECT_EQ(children->Count(), 4);
  EXPECT_EQ(c->Select("node()")->Count(), 4);
  EXPECT_EQ(c->Select("r/*")->Count(), 0);
}

TEST(XmlCursor, MoveToRangeAndEmptySelection) {
  auto rec = Loaded()->Select("/document/DataVOS/DataVO");
  EXPECT_EQ(ErrorOf([&] { rec->MoveTo(5); }), "TXMLCursor.MoveTo - Index out of range: 5/3");
  EXPECT_TRUE(rec->Eof());
  EXPECT_EQ(ErrorOf([&] { rec->MoveTo(-1); }), "TXMLCursor.MoveTo - Index out of range: -1/3");
  rec->MoveTo(2);
  EXPECT_EQ(rec->GetValue("idVO"), "3");
  rec->First();
  EXPECT_EQ(rec->GetValue("idVO"), "1");
  auto none = rec->Select("nothing");
  none->MoveTo(0);
  none->MoveTo(7);
  EXPECT_TRUE(none->Eof());
}

TEST(XmlCursor, SetValueCreatesThenRewrites) {
  auto doc = Loaded();
  auto rec = doc->Select("/document/DataVOS/DataVO[2]");
  rec->SetValue("email", "x@y.fr");
  rec->SetValue("email", "z@y.fr");
  rec->SetValue("telephone", "");
  rec->SetValue("@type", "VO");
  rec->SetValue("@type", "VD");
  EXPECT_EQ(rec->XMLText(), "<DataVO type=\"VD\"><idVO>2</idVO><telephone/><email>z@y.fr</email></DataVO>");
  rec->SetValue("telephone", "04 < 05 & \"06\"");
  EXPECT_EQ(rec->GetValue("telephone"), "04 < 05 & \"06\"");
  EXPECT_NE(rec->XMLText().find("<telephone>04 &lt; 05 &amp; \"06\"</telephone>"), std::string::npos);
  // What yields nothing and is no element name cannot be created.
  EXPECT_NE(ErrorOf([&] { rec->SetValue("a/b", "1"); }).find("a/b"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { rec->SetValue("a[", "1"); }).find("XPath error"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { rec->SetAttribute("1x", "1"); }).find("1x"), std::string::npos);
}

TEST(XmlCursor, InvalidExpressionsRaiseTheEnginesError) {
  auto c = Loaded();
  for (const char* bad : {"/document/DataVO[", "p:x", "count(DataVOS)", "'"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([&] { c->Select(bad); }).rfind("XPath error : ", 0), 0u);
    EXPECT_EQ(ErrorOf([&] { c->GetValue(bad); }).rfind("XPath error : ", 0), 0u);
  }
  EXPECT_EQ(ErrorOf([&] { c->Select("/document/DataVO["); }),
            "XPath error : Invalid expression\r\n/document/DataVO[\r\n                 ^");
}

TEST(XmlCursor, PlainNamesFollowXPathNameRules) {
  // Unprefixed names match elements without a namespace only; prefixes
  // declared on the root element are bound for expressions.
  auto c = Loaded("<r xmlns:p=\"urn:p\"><p:a>1</p:a><a>2</a><x xmlns=\"urn:d\"><a>3</a></x></r>");
  EXPECT_EQ(c->GetValue("a"), "2");
  EXPECT_EQ(c->GetValue("p:a"), "1");
  EXPECT_EQ(c->Select("x")->GetValue("a"), "");
  EXPECT_EQ(c->Select("x")->Select("a")->Count(), 0);
  EXPECT_EQ(c->Select("a")->Count(), 1);
}

TEST(XmlCursor, AppendChildBuildsLiveListsAndNewDocuments) {
  auto fresh = NewXMLCursor();
  auto root = fresh->AppendChild("listepa", "");
  EXPECT_EQ(root->Count(), 1);
  auto ad = root->AppendChild("annonce", "");
  auto a = ad->AppendChild("complement", "x");
  a->SetAttribute("type", "1");
  auto b = ad->AppendChild("complement", "");
  EXPECT_EQ(b->Count(), 2);
  EXPECT_FALSE(b->Eof());
  EXPECT_EQ(root->XMLText(), "<listepa><annonce><complement type=\"1\">x</complement><complement/></annonce></listepa>\n");
  auto none = root->Select("nothing");
  EXPECT_EQ(ErrorOf([&] { none->AppendChild("a", ""); }), "TXMLCursor.AppendChild - EOF");
}

// Frozen children are written byte for byte as the elements were, in every
// encoding a document may be saved in, with values that need escaping or
// that the encoding cannot hold. Where the library would write an attribute
// differently in a node of its own (outside ASCII, no encoding named), the
// children stay elements.
TEST(XmlCursor, FrozenChildrenAreWrittenAsTheElementsWere) {
  Sandbox box;
  const std::string values[] = {"", "plain", "a<b>&c\"d'e", "line\r\nfeed\ttab", "5€ é ŒœŸ", "]]> &amp;"};
  for (const std::string decl : {"", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                 "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                                 "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>"}) {
    for (const std::string attribute : {"<\"&\t\r\n", "é"}) {
      SCOPED_TRACE(decl + " / " + attribute);
      const bool freezes = attribute != "é" || decl.find("encoding") != std::string::npos;
      std::string written[2], texts[2];
      for (int frozen = 0; frozen < 2; ++frozen) {
        auto doc = Loaded(decl + "<document><DataVO><idVO>1</idVO><complements>kept &amp; <c>x</c></complements>"
                                 "<after/></DataVO></document>");
        auto complements = doc->Select("//complements");
        auto standing = complements->Select("c");
        int type = 0;
        for (const std::string& value : values)
          complements->AppendChild("complement", value)->SetAttribute("type", std::to_string(++type) + attribute);
        if (frozen) {
          complements->FreezeChildren();
          EXPECT_EQ(complements->Select("c")->Count(), freezes ? 0 : 1);
          // A cursor that stood on a child still reads it.
          EXPECT_EQ(standing->GetValue("."), "x");
        }
        // Later edits around the block keep their places.
        complements->AppendChild("complement", "late")->SetAttribute("type", "L");
        doc->Select("//DataVO")->SetValue("after", "set");
        doc->Save("C:\\out\\f.xml");
        written[frozen] = Sandbox::ReadWin("C:\\out\\f.xml");
        texts[frozen] = doc->XMLText();
      }
      EXPECT_EQ(written[1], written[0]);
      EXPECT_EQ(texts[1], texts[0]);
    }
  }
}

// The elements kept out of the freeze stay readable and editable in their
// places; the runs between them are written as they were.
TEST(XmlCursor, FreezingKeepsTheNamedElements) {
  Sandbox box;
  std::string written[2];
  for (int frozen = 0; frozen < 2; ++frozen) {
    auto doc = Loaded("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document><DataVO><idVO>7</idVO>"
                      "<a>x &amp; y</a>free text<p1/><b t=\"1\"><i>\xE9</i></b><p2>old</p2><c/></DataVO></document>");
    auto record = doc->Select("//DataVO");
    if (frozen) {
      record->FreezeChildren([](const std::string& name) { return name == "idVO" || name.rfind("p", 0) == 0; });
      EXPECT_EQ(record->GetValue("a"), "");
      EXPECT_EQ(record->GetValue("idVO"), "7");
      EXPECT_EQ(record->GetValue("p2"), "old");
    }
    record->SetValue("p1", "€ new");
    record->SetValue("p2", "");
    record->SetValue("p3", "added");
    doc->Save("C:\\out\\k.xml");
    written[frozen] = Sandbox::ReadWin("C:\\out\\k.xml");
  }
  EXPECT_EQ(written[1], written[0]);
  EXPECT_NE(written[0].find("<p1>&#8364; new</p1>"), std::string::npos) << written[0];
}

TEST(XmlCursor, XmlTextOfDocumentAndRecord) {
  auto doc = Loaded();
  const std::string text = doc->XMLText();
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<document><DataVOS EOF=\"0\" RecordName=\"DataVO\"><DataVO>", 0), 0u);
  EXPECT_EQ(text.find("\n  "), std::string::npos);
  auto rec = doc->Select("/document/DataVOS/DataVO");
  EXPECT_EQ(rec->XMLText(), "<DataVO><idVO>1</idVO><telephone>01</telephone><NomPhoto3/></DataVO>");
  // Blanks between elements go; a field holding only a blank keeps it.
  EXPECT_EQ(Loaded("<a>\n <b> </b>\n <c>x <d/> </c>\n</a>")->XMLText(), "<a><b> </b><c>x <d/></c></a>\n");
  // Without a declaration, none is written.
  EXPECT_EQ(Loaded("<a><b/></a>")->XMLText(), "<a><b/></a>\n");
  // The text goes back through LoadXML unchanged.
  auto copy = NewXMLCursor();
  copy->LoadXML(text);
  EXPECT_EQ(copy->XMLText(), text);
}

TEST(XmlCursor, TextsCrossAsWindows1252) {
  // "é" and "€" are single bytes here; the document holds them as UTF-8,
  // and a character outside Windows-1252 reads as "?".
  auto c = Loaded("<a><b>Coupé 5€</b><c>&#x151;</c></a>");
  EXPECT_EQ(c->GetValue("b"), "Coup\xE9 5\x80");
  EXPECT_EQ(c->GetValue("c"), "?");
  c->SetValue("d", "Réservé");
  EXPECT_EQ(c->GetValue("d"), "Réservé");
  EXPECT_EQ(c->Select("b[.='Coupé 5€']")->Count(), 1);
}

TEST(XmlCursor, LongTextsCrossAsWindows1252WhereverTheyAreCut) {
  // The library hands its output over in pieces of a few kilobytes: every
  // byte of a two-, three- and four-byte character meets a cut somewhere.
  Sandbox box;
  std::string utf8, ansi;
  for (int i = 0; i < 3000; ++i) {
    utf8 += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC5\xB5";  // a é € emoji ŵ
    ansi += "a\xE9\x80??";
  }
  for (const std::string lead : {"", "b", "bb", "bbb"}) {
    SCOPED_TRACE(lead.size());
    Sandbox::WriteWin("C:\\in\\long.xml", "<?xml version=\"1.0\"?><r><t>" + lead + utf8 + "</t></r>");
    auto c = NewXMLCursor();
    c->Load("C:\\in\\long.xml");
    EXPECT_EQ(c->XMLText(), "<?xml version=\"1.0\"?>\n<r><t>" + lead + ansi + "</t></r>\n");
    EXPECT_EQ(c->Select("t")->XMLText(), "<t>" + lead + ansi + "</t>");
  }
}

TEST(XmlCursor, LoadXmlReadsWindows1252AndSaveWritesTheDeclaredEncoding) {
  Sandbox box;
  auto c = NewXMLCursor();
  c->LoadXML("<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?><annonces><p>5€ é</p></annonces>");
  EXPECT_EQ(c->GetValue("p"), "5€ é");
  c->Save("C:\\out\\deep\\er\\latin9.xml");
  // € is A4 in ISO-8859-15, é stays E9.
  EXPECT_EQ(Sandbox::ReadWin("C:\\out\\deep\\er\\latin9.xml"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<annonces><p>5\xA4 \xE9</p></annonces>\n");

  c->LoadXML("<?xml version=\"1.0\"?><document><p>5€ é</p></document>");
  c->Save("C:\\out\\utf8.xml");
  EXPECT_EQ(Sandbox::ReadWin("C:\\out\\utf8.xml"),
            "<?xml version=\"1.0\"?>\n<document><p>5\xE2\x82\xAC \xC3\xA9</p></document>\n");
  // A file loaded in its declared encoding is saved in it again.
  Sandbox::WriteWin("C:\\in\\l1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
  c->Load("C:\\in\\l1.xml");
  EXPECT_EQ(c->GetValue("."), "é");
  c->Save("C:\\in\\l1.xml");
  EXPECT_EQ(Sandbox::ReadWin("C:\\in\\l1.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>\n");
  // A processing instruction named like the declaration declares nothing.
  c->LoadXML("<?xml-note encoding=\"UTF-16\"?><a>€</a>");
  c->Save("C:\\out\\pi.xml");
  EXPECT_EQ(Sandbox::ReadWin("C:\\out\\pi.xml"), "<?xml-note encoding=\"UTF-16\"?>\n<a>\xE2\x82\xAC</a>\n");
}

TEST(XmlCursor, SaveFailures) {
  Sandbox box;
  auto c = Loaded("<a/>");
  EXPECT_EQ(ErrorOf([&] { c->Save("x.xml"); }), "TXMLCursor.Save FileName: \"x.xml\"\r\nCannot Create Blank Directory");
  Sandbox::WriteWin("C:\\file", "");
  EXPECT_EQ(ErrorOf([&] { c->Save("C:\\file\\x.xml"); }).rfind("TXMLCursor.Save FileName: \"C:\\file\\x.xml\"\r\n", 0),
            0u);
  // A folder in the way of the file: the error names the cause, nothing is left behind.
  std::filesystem::create_directories(NativePath("C:\\out\\x.xml"));
  EXPECT_EQ(ErrorOf([&] { c->Save("C:\\out\\x.xml"); }),
            "TXMLCursor.Save FileName: \"C:\\out\\x.xml\"\r\nIs a directory");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(NativePath("C:\\out")), {}), 1);
  // An encoding the declaration names but nothing can write.
  c->LoadXML("<?xml version=\"1.0\" encoding=\"NO-SUCH-CODE\"?><a/>");
  EXPECT_EQ(ErrorOf([&] { c->Save("C:\\out\\y.xml"); }),
            "TXMLCursor.Save FileName: \"C:\\out\\y.xml\"\r\nUnsupported encoding \"NO-SUCH-CODE\"");
  EXPECT_FALSE(std::filesystem::exists(NativePath("C:\\out\\y.xml")));
  // A name with a character the encoding lacks would be written as a
  // character reference, which is no name: the file would not be XML. A
  // frozen record keeps such a name an element, so it is refused all the
  // same; a name the encoding can write is written.
  c->LoadXML("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><DataVO><Pr\x88s p=\"1\"/><b/></DataVO></r>");
  c->Select("DataVO")->FreezeChildren();
  EXPECT_EQ(ErrorOf([&] { c->Save("C:\\out\\n.xml"); }),
            "TXMLCursor.Save FileName: \"C:\\out\\n.xml\"\r\nThe document cannot be written in the encoding "
            "\"ISO-8859-15\": the name \"Pr\x88s\" holds a character it lacks");
  EXPECT_FALSE(std::filesystem::exists(NativePath("C:\\out\\n.xml")));
  c->LoadXML("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><Pr\xE9s \xE9=\"\x88\"/></r>");
  c->Save("C:\\out\\n.xml");
  EXPECT_EQ(Sandbox::ReadWin("C:\\out\\n.xml"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<r><Pr\xE9s \xE9=\"&#710;\"/></r>\n");
}

TEST(XmlCursor, LoadErrors) {
  Sandbox box;
  auto c = NewXMLCursor();
  EXPECT_EQ(ErrorOf([&] { c->Load("c:\\data\\missing.xml"); }),
            "TXMLCursor.Load FileName[c:\\data\\missing.xml] does not exists\r\n"
            "failed to load external entity \"c:\\data\\missing.xml\"");
  std::filesystem::create_directories(NativePath("c:\\data\\folder.xml"));
  EXPECT_EQ(ErrorOf([&] { c->Load("c:\\data\\folder.xml"); }),
            "TXMLCursor.Load FileName[c:\\data\\folder.xml] does not exists\r\n"
            "Cannot read \"c:\\data\\folder.xml\": Is a directory");
  Sandbox::WriteWin("c:\\data\\broken.xml", "<document>\n<DataVOS>\n<DataVO></DataVOS>\n</document>\n");
  EXPECT_EQ(ErrorOf([&] { c->Load("c:\\data\\broken.xml"); }),
            "TXMLCursor.Load FileName: \"c:\\data\\broken.xml\"\r\n"
            "Error 76 on line 3, char 19 in \"c:\\data\\broken.xml\"\r\n"
            "<DataVO></DataVOS>\r\n"
            "Opening and ending tag mismatch: DataVO line 3 and DataVOS");
  EXPECT_EQ(ErrorOf([&] { c->LoadXML("<a>\n<b>é</a>"); }),
            "Error 76 on line 2, char 9 in \"\"\r\n<b>é</a>\r\nOpening and ending tag mismatch: b line 2 and a");
  // A one-line document of any size shows the part of its line around the error.
  const std::string fields(5000, 'x');
  const std::string shown = ErrorOf([&] { c->LoadXML("<a>" + fields + "<b></a>" + fields + "</a>"); });
  EXPECT_EQ(shown, "Error 76 on line 1, char 5011 in \"\"\r\n..." + fields.substr(0, 73) + "<b></a>" + fields.substr(0, 80) +
                       "...\r\nOpening and ending tag mismatch: b line 1 and a");
  EXPECT_EQ(ErrorOf([&] { c->LoadXML(""); }), "Error 4 on line 1, char 1 in \"\"\r\n\r\nDocument is empty");
}

TEST(XmlCursor, SelectionsKeepTheirDocumentAlive) {
  XMLCursorPtr rec;
  {
    auto doc = Loaded();
    rec = doc->Select("/document/DataVOS/DataVO");
    doc->LoadXML("<other/>");  // the old document lives on through rec
  }
  rec->Next();
  EXPECT_EQ(rec->GetValue("idVO"), "2");
  EXPECT_EQ(rec->Select("/document/LiensImagesS/LiensImages")->GetValue("idVO"), "2");
}

// --- Removed nodes are freed once no cursor can reach them ------------------

// Bytes the process has allocated and not freed.
std::size_t HeapInUse() {
#ifdef QUORLIX_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

constexpr std::size_t kBig = 1 << 20;

// Four records; record 2 carries a text of kBig bytes, so that whether its
// memory is held shows in the heap.
XMLCursorPtr LoadedWithBigRecord() {
  std::string xml = "<document><DataVOS>";
  for (int id = 1; id <= 4; ++id)
    xml += "<DataVO><idVO>" + std::to_string(id) + "</idVO><texte>" + std::string(id == 2 ? kBig : 10, 'x') +
           "</texte></DataVO>";
  return Loaded(xml + "</DataVOS></document>");
}

// Deletes every record through a fixed selection, which it then lets go.
void DeleteEveryRecord(IXMLCursor& doc) {
  auto walker = doc.Select("/document/DataVOS/DataVO");
  for (; !walker->Eof(); walker->Next()) walker->Delete();
  // The walker still reaches what it removed.
  walker->MoveTo(1);
  EXPECT_EQ(walker->GetValue("idVO"), "2");
}

TEST(XmlCursorRemoved, FreedWhenTheLastCursorThatReachesThemGoes) {
  auto doc = LoadedWithBigRecord();
  const std::size_t loaded = HeapInUse();
  DeleteEveryRecord(*doc);
  EXPECT_LT(HeapInUse() + kBig / 2, loaded) << "the document still holds the removed records";
  EXPECT_EQ(doc->Select("/document/DataVOS/DataVO")->Count(), 0);
  EXPECT_EQ(doc->XMLText(), "<document><DataVOS/></document>\n");
}

// Cursors that stand in a removed record, each made its own way: they keep
// reading it after the walker has gone, and its memory goes with them.
TEST(XmlCursorRemoved, CursorsStandingInARemovedRecordKeepIt) {
  const std::vector<std::pair<const char*, std::function<XMLCursorPtr(IXMLCursor& doc)>>> keepers = {
      {"fixed selection of the record",
       [](IXMLCursor& doc) { return doc.Select("/document/DataVOS/DataVO[2]"); }},
      {"fixed selection of a field", [](IXMLCursor& doc) { return doc.Select("//DataVO[2]/texte/.."); }},
      {"live child list", [](IXMLCursor& doc) { return doc.Select("/document/DataVOS/DataVO[2]")->Select("*"); }},
      {"live list of an appended child",
       [](IXMLCursor& doc) { return doc.Select("/document/DataVOS/DataVO[2]")->AppendChild("extra", "e"); }},
  };
  for (const auto& [name, make] : keepers) {
    SCOPED_TRACE(name);
    auto doc = LoadedWithBigRecord();
    auto keeper = make(*doc);
    const std::size_t loaded = HeapInUse();
    DeleteEveryRecord(*doc);
    EXPECT_GT(HeapInUse() + kBig / 2, loaded) << "freed under a cursor";
    keeper->First();
    EXPECT_EQ(keeper->Select("/document/DataVOS/DataVO")->Count(), 0);
    EXPECT_EQ(keeper->GetValue("../idVO") + keeper->GetValue("idVO"), "2");
    keeper.reset();
    EXPECT_LT(HeapInUse() + kBig / 2, loaded) << "kept after the last cursor went";
  }
}

TEST(XmlCursorRemoved, ARemovedRecordReachedAfterItsRemovalIsKept) {
  auto doc = LoadedWithBigRecord();
  auto walker = doc->Select("/document/DataVOS/DataVO[2]");
  walker->Delete();
  // Selected from the removed record once it was out of the document.
  auto field = walker->Select("texte");
  const std::size_t removed = HeapInUse();
  walker.reset();
  EXPECT_EQ(field->GetValue(".").size(), kBig);
  EXPECT_GT(HeapInUse() + kBig / 2, removed);
  field.reset();
  EXPECT_LT(HeapInUse() + kBig / 2, removed);
}

// Forty records, each with a block of 500 small elements: far more memory
// as elements than as their text.
XMLCursorPtr LoadedWithBlocks() {
  std::string block;
  for (int n = 0; n < 500; ++n) block += "<e t=\"" + std::to_string(n) + "\">v</e>";
  std::string xml = "<document><DataVOS>";
  for (int id = 1; id <= 40; ++id)
    xml += "<DataVO><idVO>" + std::to_string(id) + "</idVO><b>" + block + "</b></DataVO>";
  return Loaded(xml + "</DataVOS></document>");
}

// Returns the record selection, at its end.
XMLCursorPtr FreezeEveryBlock(IXMLCursor& doc) {
  auto records = doc.Select("/document/DataVOS/DataVO");
  for (; !records->Eof(); records->Next()) records->Select("b")->FreezeChildren();
  return records;
}

TEST(XmlCursorRemoved, FrozenChildrenGoAtOnceUnlessACursorMayComeToThem) {
  auto doc = LoadedWithBlocks();
  const std::string before = doc->XMLText();
  const std::size_t loaded = HeapInUse();
  // The long record selection above the blocks does not keep them.
  const auto records = FreezeEveryBlock(*doc);
  EXPECT_LT(HeapInUse() * 2, loaded) << "the frozen elements are still held";
  EXPECT_EQ(doc->XMLText(), before);

  // A long selection of the elements themselves keeps them until it goes.
  doc = LoadedWithBlocks();
  auto elements = doc->Select("//b/e");
  ASSERT_EQ(elements->Count(), 20000);
  FreezeEveryBlock(*doc);
  elements->Last();
  EXPECT_EQ(elements->GetValue("@t"), "499");
  EXPECT_EQ(doc->Select("//b/e")->Count(), 0);
  EXPECT_EQ(doc->XMLText(), before);
  const std::size_t held = HeapInUse();
  elements.reset();
  EXPECT_LT(HeapInUse() * 2, held) << "the frozen elements outlive the last cursor that reached them";
}

TEST(XmlCursorRemoved, ALiveListFreesWhatItRemovesAtOnce) {
  auto doc = LoadedWithBigRecord();
  auto fields = doc->Select("/document/DataVOS/DataVO[2]")->Select("*");
  fields->Next();
  const std::size_t loaded = HeapInUse();
  fields->Delete();  // the big text
  EXPECT_LT(HeapInUse() + kBig / 2, loaded);
  EXPECT_EQ(fields->Count(), 1);
  EXPECT_EQ(fields->GetValue("."), "2");
  // A value rewritten while another cursor stands on its old text node.
  auto text = doc->Select("//DataVO[3]/texte/text()");
  doc->Select("/document/DataVOS/DataVO[3]")->SetValue("texte", "");
  EXPECT_EQ(text->GetValue("."), std::string(10, 'x'));
}

}  // namespace
}  // namespace quorlix
