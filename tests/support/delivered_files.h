// Reading delivered files back as a portal would: the entries of a zip
// archive (libzip), an XML file parsed by libxml2 in the encoding its
// declaration names, and a delimited text file read by Python's csv module.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct _xmlDoc;

namespace quorlix::test {

// Entry name -> bytes; empty when the archive cannot be opened (the test
// then fails on what it expected to find).
std::map<std::string, std::string> ZipEntries(const std::filesystem::path& archive);

using CsvRows = std::vector<std::vector<std::string>>;

// The rows of a text file as Python's csv module reads it in Windows-1252,
// `dialect` being the reader's keyword arguments ("delimiter=';',
// strict=True"); no rows when the file is empty. A file the reader refuses
// fails the test.
CsvRows ReadCsv(const std::filesystem::path& file, const std::string& dialect);

class DeliveredXml {
 public:
  // Parses the bytes honouring their declaration; Ok() tells whether they
  // were well-formed.
  explicit DeliveredXml(const std::string& bytes);
  ~DeliveredXml();
  DeliveredXml(const DeliveredXml&) = delete;
  DeliveredXml& operator=(const DeliveredXml&) = delete;

  bool Ok() const { return doc_ != nullptr; }
  // The encoding the parser read the file in ("ISO-8859-15").
  std::string Encoding() const;
  // The text of every node the XPath expression yields, in document order,
  // converted to Windows-1252 (characters outside it become "?").
  std::vector<std::string> Texts(const std::string& xpath) const;
  // The first of them, empty when there is none.
  std::string Text(const std::string& xpath) const;
  int Count(const std::string& xpath) const;
  // The names of the child elements of the first node the expression yields.
  std::vector<std::string> ChildNames(const std::string& xpath) const;

 private:
  _xmlDoc* doc_ = nullptr;
};

}  // namespace quorlix::test
