/*
 * Reads back what the program delivered, using tools independent of it: Python's csv module run
 * through a shell for delimited text, libzip for archives, and libxml2 with XPath for XML. XML
 * text goes through Utf8ToAnsi, so tests compare it in the Windows-1252 form the program works in.
 * ForEachNode is where every XPath expression is evaluated. Texts, Count and ChildNames differ
 * only in what they do with each node it yields.
 */
#include "support/delivered_files.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <zip.h>

#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "support/shell.h"

namespace quorlix::test {

namespace {

// Cuts at every separator, so n separators give n+1 parts and empty fields survive. For example,
// "a;;b" on ";" gives a, empty, b, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

CsvRows ReadCsv(const std::filesystem::path& file, const std::string& dialect) {
  // Rows and fields come back joined by the ASCII record and unit separators.
  const std::string script =
      "import csv, sys\n"
      "csv.field_size_limit(sys.maxsize)\n"
      "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
      "    rows = list(csv.reader(f, " + dialect + "))\n"
      "sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(r) for r in rows).encode('cp1252'))\n";
  std::string out;
  // The field size limit is raised so long fields are not refused, and newline='' leaves line ends
  // inside quoted fields to the reader. The dialect text is pasted into the Python code as it
  // stands.
  EXPECT_EQ(Shell("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(file.string()), out), 0)
      << "the csv reader refused " << file;
  CsvRows rows;
  // Checked first because Split on an empty text would yield one row holding one empty field.
  if (out.empty()) return rows;
  for (const std::string& row : Split(out, '\x1e')) rows.push_back(Split(row, '\x1f'));
  return rows;
}

std::map<std::string, std::string> ZipEntries(const std::filesystem::path& archive) {
  std::map<std::string, std::string> entries;
  int error = 0;
  // ZIP_CHECKCONS asks libzip to check the archive's consistency on opening, so a damaged archive
  // gives an empty map.
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    // The buffer is sized from the entry's stat. If the entry cannot be opened, it stays as that
    // many zero bytes.
    std::string bytes(st.size, '\0');
    if (zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0)) {
      zip_fread(f, bytes.data(), bytes.size());
      zip_fclose(f);
    }
    entries[st.name] = bytes;
  }
  // The archive was opened read-only, so it is discarded rather than closed with a write.
  zip_discard(za);
  return entries;
}

namespace {

// Nodes of an expression, handed to `each` one by one.
template <typename F>
void ForEachNode(xmlDocPtr doc, const std::string& xpath, F each) {
  // A null document, meaning bytes that were not well-formed, yields no nodes: Texts is empty and
  // Count is 0.
  if (!doc) return;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx);
  if (result && result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) each(result->nodesetval->nodeTab[i]);
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
}

}  // namespace

DeliveredXml::DeliveredXml(const std::string& bytes)
    : doc_(xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR)) {}

DeliveredXml::~DeliveredXml() { xmlFreeDoc(doc_); }

std::string DeliveredXml::Encoding() const {
  return doc_ && doc_->encoding ? reinterpret_cast<const char*>(doc_->encoding) : "";
}

std::vector<std::string> DeliveredXml::Texts(const std::string& xpath) const {
  std::vector<std::string> texts;
  ForEachNode(doc_, xpath, [&](xmlNodePtr node) {
    xmlChar* content = xmlNodeGetContent(node);
    // libxml2 returns node content as UTF-8 whatever the file's encoding, hence the conversion. An
    // element's content includes the text of all its descendants.
    texts.push_back(Utf8ToAnsi(content ? reinterpret_cast<const char*>(content) : ""));
    xmlFree(content);
  });
  return texts;
}

std::string DeliveredXml::Text(const std::string& xpath) const {
  const auto texts = Texts(xpath);
  return texts.empty() ? "" : texts.front();
}

int DeliveredXml::Count(const std::string& xpath) const {
  int n = 0;
  ForEachNode(doc_, xpath, [&](xmlNodePtr) { ++n; });
  return n;
}

std::vector<std::string> DeliveredXml::ChildNames(const std::string& xpath) const {
  std::vector<std::string> names;
  bool first = true;
  ForEachNode(doc_, xpath, [&](xmlNodePtr node) {
    // Only the first node counts. The flag skips later ones, since ForEachNode cannot stop early.
    if (!first) return;
    first = false;
    // Text, comment and other non-element children are left out.
    for (xmlNodePtr c = node->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) names.push_back(reinterpret_cast<const char*>(c->name));
  });
  return names;
}

}  // namespace quorlix::test
