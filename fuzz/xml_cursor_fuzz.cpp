// The XML cursor on any bytes as a document text. Whatever LoadXML accepts,
// its XMLText loads again and gives the same text, Save writes it and Load
// reads the same document back, the walks the feeds make (every node, its
// text and its markup) stay inside the document, and frozen records are
// written byte for byte as they were.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "app/error.h"
#include "data/xml_cursor.h"
#include "fuzz_support.h"
#include "platform/cp1252.h"

using namespace quorlix;

namespace {

// No declared encoding, or one the feeds' files use.
bool FeedEncoding(const std::string& xml) {
  const std::size_t end = xml.find("?>");
  if (xml.rfind("<?xml", 0) != 0 || end == std::string::npos) return true;
  const std::string declaration = AnsiUpperCase(xml.substr(0, end));
  const std::size_t at = declaration.find("ENCODING");
  if (at == std::string::npos) return true;
  for (const char* name : {"UTF-8", "UTF-16", "ISO-8859-1", "ISO-8859-15", "WINDOWS-1252", "US-ASCII"})
    for (const char* quote : {"\"", "'"})
      if (declaration.find(std::string(quote) + name + quote, at) != std::string::npos) return true;
  return false;
}

std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  XMLCursorPtr document = NewXMLCursor();
  try {
    document->LoadXML(xml);
  } catch (const Error&) {
    return 0;  // not well-formed: a clear error is all that is asked
  }
  const std::string text = document->XMLText();

  XMLCursorPtr again = NewXMLCursor();
  try {
    again->LoadXML(text);
  } catch (const Error& e) {
    fuzz::Fail("the XML text of a loaded document loads again", e.what(), text);
  }
  fuzz::ExpectEqual(again->XMLText(), text, "LoadXML(XMLText()) gives the same text");

  const std::string file = (fuzz::TempFolder() / "saved.xml").string();
  bool saved = true;
  try {
    document->Save(file);
  } catch (const Error&) {
    saved = false;  // a declared encoding the library cannot write
  }
  // Read back in the encodings the feeds write; the library writes more
  // than it reads (UTF-32, EBCDIC, names iconv alone understands).
  const std::string savedBytes = saved ? FileBytes(file) : std::string();
  if (saved) saved = FeedEncoding(xml);
  if (saved) {
    XMLCursorPtr read = NewXMLCursor();
    try {
      read->Load(file);
    } catch (const Error& e) {
      fuzz::Fail("a saved document loads", e.what(), text);
    }
    fuzz::ExpectEqual(read->XMLText(), text, "Load(Save()) gives the same text");
  }

  // The walks of the feeds: every node, its value and its markup.
  XMLCursorPtr nodes = document->Select("//node()");
  int visited = 0;
  for (; !nodes->Eof() && visited < 200; nodes->Next(), ++visited) {
    nodes->GetValue(".");
    nodes->XMLText();
    XMLCursorPtr children = nodes->Select("*");
    while (!children->Eof()) children->Next();
  }
  fuzz::Expect(visited == 200 || visited == nodes->Count(), "a walk visits every node once");

  // Every record frozen, its elements with a name of odd length kept, as
  // the feeds freeze theirs: the same text and the same file.
  XMLCursorPtr frozen = NewXMLCursor();
  frozen->LoadXML(xml);
  const XMLCursorPtr records = frozen->Select("/*/*");
  for (; !records->Eof(); records->Next())
    records->FreezeChildren([](const std::string& name) { return name.size() % 2 == 1; });
  fuzz::ExpectEqual(frozen->XMLText(), text, "frozen records give the same text");
  if (!savedBytes.empty()) {
    const std::string frozenFile = (fuzz::TempFolder() / "frozen.xml").string();
    frozen->Save(frozenFile);
    fuzz::ExpectEqual(FileBytes(frozenFile), savedBytes, "frozen records are saved byte for byte");
  }
  return 0;
}
