#include "data/xml_cursor.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "app/error.h"
#include "platform/cp1252.h"
#include "platform/memory.h"
#include "platform/win_path.h"

namespace quorlix {

// One loaded document, shared by every cursor on it. Nodes a cursor removes
// are unlinked at once but freed only when no cursor can reach them: a fixed
// selection keeps its removed nodes (MoveTo goes back to them), and a cursor
// may stand on a node that another one removes. The document knows its
// cursors; each removal asks them whether they may reach a removed node, and
// the removed nodes are freed once the last cursor that may has gone.
// Document versions come from one counter: no two document states share one.
std::uint64_t NextDocumentVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

struct XmlDocument {
  explicit XmlDocument(xmlDocPtr d) : doc(d), xpath(xmlXPathNewContext(d)) {
    if (!xpath) {
      xmlFreeDoc(doc);
      throw Error("Out of memory creating the XPath context");
    }
    xmlXPathContextSetCache(xpath, 1, -1, 0);
  }
  ~XmlDocument() {
    // Removed nodes first: their names and texts may live in the
    // document's dictionary.
    FreeRemoved();
    xmlXPathFreeContext(xpath);
    xmlFreeDoc(doc);
  }
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Unlinks a node with its subtree; the caller calls Removed() once its
  // own cursor stands where it will stay.
  void Detach(xmlNodePtr n) {
    xmlUnlinkNode(n);
    removed.push_back(n);
    ++stamp;
    Changed();
  }
  void Attach(xmlNodePtr parent, xmlNodePtr child) {
    xmlAddChild(parent, child);
    ++stamp;
    Changed();
  }
  // Links a new node in before `next` (at the end for none), never merged
  // into a text beside it as the library's own insertions would.
  void Insert(xmlNodePtr parent, xmlNodePtr next, xmlNodePtr n) {
    n->parent = parent;
    n->next = next;
    n->prev = next ? next->prev : parent->last;
    (n->prev ? n->prev->next : parent->children) = n;
    (next ? next->prev : parent->last) = n;
    ++stamp;
    Changed();
  }
  // Every edit calls this, child lists or not.
  void Changed() { version = NextDocumentVersion(); }

  // After one or more Detach: counts the cursors that may now reach a
  // removed node, and frees the removed nodes when there are none.
  void Removed() {
    for (TXMLCursor* c : cursors) Check(c);
    if (holders == 0) FreeRemoved();
  }
  // Whether a cursor may stand on, or move to, a node below `top`.
  bool Reachable(xmlNodePtr top) const {
    return std::any_of(cursors.begin(), cursors.end(), [&](TXMLCursor* c) { return c->MayReachBelow(top); });
  }
  void Join(TXMLCursor* c) {
    cursors.push_back(c);
    if (!removed.empty()) Check(c);
  }
  void Leave(TXMLCursor* c) {
    // The cursor that goes is most often the one that came last.
    const auto at = std::find(cursors.rbegin(), cursors.rend(), c);
    *at = cursors.back();
    cursors.pop_back();
    if (c->holdsRemoved_) {
      c->holdsRemoved_ = false;
      if (--holders == 0) FreeRemoved();
    }
  }

  xmlDocPtr doc;
  xmlXPathContextPtr xpath;
  // Changes whenever a child list of the document changes, so that the live
  // selections know when their counted length and neighbours are stale.
  std::uint64_t stamp = 1;
  std::uint64_t version = NextDocumentVersion();

 private:
  void Check(TXMLCursor* c) {
    if (!c->holdsRemoved_ && c->MayReachRemoved()) {
      c->holdsRemoved_ = true;
      ++holders;
    }
  }
  void FreeRemoved() {
    for (xmlNodePtr n : removed) xmlFreeNode(n);
    removed.clear();
    removed.shrink_to_fit();
  }

  std::vector<xmlNodePtr> removed;   // unlinked subtrees, not yet freed
  std::vector<TXMLCursor*> cursors;  // every cursor on the document
  int holders = 0;                   // cursors that may reach a removed node
};

namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

// Collects the first error libxml2 reports while it is in scope, instead of
// letting the library print it.
class ErrorCapture {
 public:
  ErrorCapture() : savedHandler_(xmlStructuredError), savedContext_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(this, &ErrorCapture::Handle);
  }
  ~ErrorCapture() { xmlSetStructuredErrorFunc(savedContext_, savedHandler_); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  bool failed = false;
  int code = 0;
  int line = 0;
  int column = 0;
  int position = -1;
  std::string message;

 private:
  static void Handle(void* self, xmlErrorPtr e) {
    auto* c = static_cast<ErrorCapture*>(self);
    if (c->failed || e == nullptr || e->level == XML_ERR_WARNING) return;
    c->failed = true;
    c->code = e->code;
    c->line = e->line;
    c->column = e->int2;
    c->position = e->domain == XML_FROM_XPATH ? e->int1 : -1;
    c->message = e->message ? e->message : "unknown error";
    while (!c->message.empty() && (c->message.back() == '\n' || c->message.back() == '\r'))
      c->message.pop_back();
  }

  xmlStructuredErrorFunc savedHandler_;
  void* savedContext_;
};

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// The offending line of a parse error. A rewritten document is one line of
// many megabytes: a long line is cut to the part around the error column.
std::string SourceLine(std::string_view source, int line, int column) {
  std::size_t start = 0;
  for (int i = 1; i < line && start != std::string_view::npos; ++i) {
    start = source.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (line < 1 || start == std::string_view::npos || start > source.size()) return {};
  std::size_t end = source.find('\n', start);
  if (end == std::string_view::npos) end = source.size();
  std::string_view bytes = source.substr(start, end - start);
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  const std::string text = Utf8ToAnsi(bytes);  // one byte per character, as columns count
  constexpr std::size_t kAround = 80;
  if (text.size() <= 2 * kAround) return text;
  const std::size_t at = column > 0 ? std::size_t(column - 1) : 0;
  const std::size_t from = at > kAround ? at - kAround : 0;
  const std::size_t to = std::min(text.size(), from + 2 * kAround);
  return (from > 0 ? "..." : "") + text.substr(from, to - from) + (to < text.size() ? "..." : "");
}

// Whitespace-only text between elements is not kept: a blank text node with
// an element beside it goes. (The parser leaves out most of them already.)
void DropBlankText(xmlNodePtr parent, std::vector<xmlNodePtr>& blanks) {
  bool hasElement = false;
  const std::size_t first = blanks.size();
  for (xmlNodePtr c = parent->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) {
      hasElement = true;
      if (c->children) DropBlankText(c, blanks);
    } else if (c->type == XML_TEXT_NODE && xmlIsBlankNode(c)) {
      blanks.push_back(c);
    }
  }
  if (hasElement)
    for (std::size_t i = first; i < blanks.size(); ++i) {
      xmlUnlinkNode(blanks[i]);
      xmlFreeNode(blanks[i]);
    }
  blanks.resize(first);
}

// Lifting the size limits also lifts the library's guard against entity
// expansion bombs, so a document read that way may not have a DTD: its
// internal subset stops the parser.
void RefuseDtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  ctxt->wellFormed = 0;
  xmlStopParser(ctxt);
}

xmlDocPtr ReadWithoutSizeLimits(std::string_view bytes, const std::string& baseUrl, int options) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return nullptr;
  ctxt->sax->internalSubset = RefuseDtd;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), int(bytes.size()), baseUrl.empty() ? nullptr : baseUrl.c_str(),
                                    nullptr, options | XML_PARSE_HUGE);
  if (doc && !ctxt->wellFormed) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
  return doc;
}

// A parsed document made ready for the cursors.
std::shared_ptr<XmlDocument> Prepared(xmlDocPtr doc) {
  auto result = std::make_shared<XmlDocument>(doc);
  if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
    std::vector<xmlNodePtr> blanks;
    DropBlankText(root, blanks);
    // Prefixes declared on the root element can be used in expressions.
    for (xmlNsPtr ns = root->nsDef; ns; ns = ns->next)
      if (ns->prefix) xmlXPathRegisterNs(result->xpath, ns->prefix, ns->href);
  }
  // Numbers the elements in document order, so that sorting a large
  // selection costs one comparison per pair instead of a walk.
  xmlXPathOrderDocElems(doc);
  return result;
}

// Parses UTF-8 (or, from a file, the bytes in their declared encoding).
// A parse error raises the message "Error <code> on line <l>, char <c> in
// "<url>"" + CR LF + the offending line + CR LF + the reason.
std::shared_ptr<XmlDocument> Parse(std::string_view bytes, const std::string& url, const std::string& baseUrl,
                                   int extraOptions) {
  xmlInitParser();
  xmlDocPtr doc = nullptr;
  ErrorCapture errors;
  doc = xmlReadMemory(bytes.data(), int(bytes.size()), baseUrl.empty() ? nullptr : baseUrl.c_str(), nullptr,
                      kParseOptions | extraOptions);
  if (!doc || errors.failed) {
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
    // A document may pass the library's size limits (a text of more than
    // 10 MB) and still be sound: it is read again without them. The first
    // error stands when that fails too.
    ErrorCapture again;
    doc = ReadWithoutSizeLimits(bytes, baseUrl, kParseOptions | extraOptions);
    if (doc && again.failed) {
      xmlFreeDoc(doc);
      doc = nullptr;
    }
  }
  if (!doc) {
    if (!errors.failed) {
      // The library reports nothing for an empty buffer.
      errors.code = XML_ERR_DOCUMENT_EMPTY;
      errors.line = errors.column = 1;
      errors.message = "Document is empty";
    }
    throw Error("Error " + std::to_string(errors.code) + " on line " + std::to_string(errors.line) + ", char " +
                std::to_string(errors.column) + " in \"" + url + "\"\r\n" + SourceLine(bytes, errors.line, errors.column) +
                "\r\n" + Utf8ToAnsi(errors.message));
  }
  return Prepared(doc);
}

// A file parsed as the parser reads it, so that a large file is never held
// whole beside its document; null when the parser refuses it, for the
// whole-file road to retry and to report.
std::shared_ptr<XmlDocument> ParseFile(const std::filesystem::path& native) {
  xmlInitParser();
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  xmlDocPtr doc = nullptr;
  ErrorCapture errors;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) doc = xmlReadFd(fd, native.c_str(), nullptr, kParseOptions);
  ::close(fd);
  if (doc && errors.failed) {
    xmlFreeDoc(std::exchange(doc, nullptr));
  }
  return doc ? Prepared(doc) : nullptr;
}


// The encoding named by the declaration at the start of a text; empty when
// there is no declaration or it names none.
std::string DeclaredEncoding(std::string_view text) {
  // "<?xml-stylesheet ...?>" and the like are processing instructions.
  if (text.size() < 6 || text.substr(0, 5) != "<?xml") return {};
  if (std::string_view(" \t\r\n").find(text[5]) == std::string_view::npos) return {};
  const std::size_t end = text.find("?>");
  if (end == std::string_view::npos) return {};
  const std::string_view decl = text.substr(5, end - 5);
  std::size_t p = decl.find("encoding");
  if (p == std::string_view::npos) return {};
  p += 8;
  while (p < decl.size() && std::isspace(static_cast<unsigned char>(decl[p]))) ++p;
  if (p >= decl.size() || decl[p] != '=') return {};
  ++p;
  while (p < decl.size() && std::isspace(static_cast<unsigned char>(decl[p]))) ++p;
  if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return {};
  const char quote = decl[p++];
  const std::size_t close = decl.find(quote, p);
  if (close == std::string_view::npos) return {};
  return std::string(decl.substr(p, close - p));
}

std::string XPathErrorText(const ErrorCapture& e, const std::string& xpath) {
  std::string text = "XPath error : " + Utf8ToAnsi(e.message) + "\r\n" + xpath;
  if (e.position >= 0) text += "\r\n" + std::string(std::size_t(e.position), ' ') + "^";
  return text;
}

// An expression that is one plain element name: its value is the first
// child element of that name, which a walk of the children finds without
// compiling anything. Names outside ASCII take the general road.
bool IsPlainName(std::string_view s) {
  if (s.empty()) return false;
  const auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!isStart(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) {
    return isStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
}

bool IsNamed(xmlNodePtr n, const std::string& name) {
  return n->type == XML_ELEMENT_NODE && n->ns == nullptr && std::strcmp(C(n->name), name.c_str()) == 0;
}

// Evaluates an expression from a context node; the result must be a node
// set. Raises the engine's error for an invalid expression.
xmlXPathObjectPtr Evaluate(XmlDocument& d, xmlNodePtr context, const std::string& xpath) {
  const std::string utf8 = AnsiToUtf8(xpath);
  d.xpath->node = context;
  ErrorCapture errors;
  xmlXPathObjectPtr result = xmlXPathEvalExpression(X(utf8), d.xpath);
  if (!result || errors.failed) {
    if (result) xmlXPathFreeObject(result);
    if (!errors.failed) errors.message = "Invalid expression";
    throw Error(XPathErrorText(errors, xpath));
  }
  if (result->type != XPATH_NODESET) {
    xmlXPathFreeObject(result);
    throw Error("XPath error : the expression does not yield nodes\r\n" + xpath);
  }
  return result;
}

std::vector<xmlNodePtr> SelectNodes(XmlDocument& d, xmlNodePtr context, const std::string& xpath) {
  std::vector<xmlNodePtr> nodes;
  if (IsPlainName(xpath)) {
    for (xmlNodePtr c = context->children; c; c = c->next)
      if (IsNamed(c, xpath)) nodes.push_back(c);
    return nodes;
  }
  xmlXPathObjectPtr result = Evaluate(d, context, xpath);
  if (xmlNodeSetPtr set = result->nodesetval) {
    for (int i = 0; i < set->nodeNr; ++i) {
      if (set->nodeTab[i]->type == XML_NAMESPACE_DECL) {
        // Namespace nodes are copies that die with the result.
        xmlXPathFreeObject(result);
        throw Error("XPath error : namespace nodes cannot be selected\r\n" + xpath);
      }
      nodes.push_back(set->nodeTab[i]);
    }
  }
  xmlXPathFreeObject(result);
  return nodes;
}

std::string ContentOf(xmlNodePtr n) {
  if (n->type == XML_NAMESPACE_DECL) return Utf8ToAnsi(C(reinterpret_cast<xmlNsPtr>(n)->href));
  // The usual field: one text child.
  if ((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->children &&
      n->children == n->last && n->children->type == XML_TEXT_NODE)
    return n->children->content ? Utf8ToAnsi(C(n->children->content)) : std::string();
  xmlChar* content = xmlNodeGetContent(n);
  std::string text = content ? Utf8ToAnsi(C(content)) : std::string();
  xmlFree(content);
  return text;
}

// The first node an expression yields, or null.
xmlNodePtr FirstNode(XmlDocument& d, xmlNodePtr context, const std::string& xpath) {
  if (IsPlainName(xpath)) {
    for (xmlNodePtr c = context->children; c; c = c->next)
      if (IsNamed(c, xpath)) return c;
    return nullptr;
  }
  const std::vector<xmlNodePtr> nodes = SelectNodes(d, context, xpath);
  return nodes.empty() ? nullptr : nodes.front();
}

void RequireName(const std::string& name) {
  if (name.empty() || xmlValidateName(X(AnsiToUtf8(name)), 0) != 0)
    throw Error("The name \"" + name + "\" is not a valid XML name");
}

void RequireElement(xmlNodePtr n, const char* what) {
  if (n->type != XML_ELEMENT_NODE)
    throw Error(std::string("Cannot ") + what + " on a node that is not an element");
}

// Makes the node's content one text node holding the value (no node for an
// empty value).
void ReplaceContent(XmlDocument& d, xmlNodePtr n, const std::string& value) {
  const std::string utf8 = AnsiToUtf8(value);
  if (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) {
    xmlNodeSetContent(n, X(utf8));  // text, comment, processing instruction
    d.Changed();
    return;
  }
  xmlNodePtr only = n->children;
  if (only && only == n->last && only->type == XML_TEXT_NODE && !utf8.empty()) {
    xmlNodeSetContent(only, X(utf8));
    d.Changed();
    return;
  }
  if (n->children) {
    while (n->children) d.Detach(n->children);
    d.Removed();
  }
  if (!utf8.empty()) d.Attach(n, xmlNewDocText(d.doc, X(utf8)));
}

// Where a serialisation goes, piece by piece. A piece that cannot be taken
// stops the library, and its cause is raised once the library has stopped.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(std::string_view piece) = 0;

  static int Callback(void* context, const char* buffer, int len) {
    auto* sink = static_cast<Sink*>(context);
    // Nothing may be thrown through the library.
    try {
      sink->Write(std::string_view(buffer, std::size_t(len)));
      return len;
    } catch (const std::exception& e) {
      sink->failure_ = e.what();
      return -1;
    }
  }
  const std::optional<std::string>& Failure() const { return failure_; }

 private:
  std::optional<std::string> failure_;
};

// Writes what `write` puts into a save context of the encoding.
template <class Write>
void SerialiseWith(Sink& sink, const char* encoding, bool declaration, Write write) {
  ErrorCapture errors;
  xmlSaveCtxtPtr save = xmlSaveToIO(&Sink::Callback, nullptr, &sink, encoding,
                                    (declaration ? 0 : XML_SAVE_NO_DECL) | XML_SAVE_AS_XML);
  if (!save) throw Error(std::string("Unsupported encoding \"") + encoding + "\"");
  const long written = write(save);
  const int closed = xmlSaveClose(save);
  if (sink.Failure()) throw Error(*sink.Failure());
  if (written < 0 || closed < 0 || errors.failed)
    throw Error(std::string("The document cannot be written in the encoding \"") + encoding + "\"" +
                (errors.failed ? ": " + Utf8ToAnsi(errors.message) : std::string()));
}

// Serialises a node, or the whole document (with the library's own
// declaration only when asked), without indentation.
void Serialise(Sink& sink, xmlDocPtr doc, xmlNodePtr node, const char* encoding, bool declaration = false) {
  SerialiseWith(sink, encoding, declaration,
                [&](xmlSaveCtxtPtr save) { return node ? xmlSaveTree(save, node) : xmlSaveDoc(save, doc); });
}

// Calls `visit` on `first` and every node below it (and on its following
// siblings and theirs, when asked), attributes included, without recursion.
// Returns the first node for which `visit` holds, or null.
template <class Visit>
xmlNodePtr FindInTree(xmlNodePtr first, bool withSiblings, Visit visit) {
  const xmlNodePtr scope = first ? first->parent : nullptr;
  for (xmlNodePtr n = first; n;) {
    if (visit(n)) return n;
    if (n->type == XML_ELEMENT_NODE)
      for (xmlAttrPtr a = n->properties; a; a = a->next)
        if (visit(reinterpret_cast<xmlNodePtr>(a))) return reinterpret_cast<xmlNodePtr>(a);
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n->parent != scope && !n->next) n = n->parent;
    if (n->parent == scope && !withSiblings) return nullptr;
    n = n->next;
  }
  return nullptr;
}

bool IsAscii(const xmlChar* text) {
  for (; text && *text; ++text)
    if (*text >= 0x80) return false;
  return true;
}

// Whether the name the library writes for a node (an element's or an
// attribute's with its prefix, a processing instruction's, an entity
// reference's) is plain ASCII.
bool AsciiName(xmlNodePtr n) {
  switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      return IsAscii(n->name) && (!n->ns || IsAscii(n->ns->prefix));
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE:
      return IsAscii(n->name);
    default:
      return true;
  }
}

// The names an encoding can write. The library writes a character its
// encoding lacks as a character reference, which is no longer a name: the
// file would not be XML.
class NameCheck {
 public:
  explicit NameCheck(const char* encoding) : encoding_(encoding) {
    const std::string upper = AnsiUpperCase(encoding);
    if (upper.rfind("UTF-", 0) == 0 || upper.rfind("UCS", 0) == 0) return;  // every character
    iconv_ = ::iconv_open(encoding, "UTF-8");
  }
  ~NameCheck() {
    if (Active()) ::iconv_close(iconv_);
  }
  NameCheck(const NameCheck&) = delete;
  NameCheck& operator=(const NameCheck&) = delete;

  // The first node below `top` whose name the encoding cannot write, or
  // null.
  xmlNodePtr Unwritable(xmlNodePtr top, bool withSiblings) {
    if (!Active()) return nullptr;
    return FindInTree(top, withSiblings, [&](xmlNodePtr n) { return !Writable(n); });
  }
  // Whether the encoding writes the element's name and its attributes'.
  bool WritesNamesOf(xmlNodePtr element) {
    if (!Active()) return true;
    if (!Writable(element)) return false;
    for (xmlAttrPtr a = element->properties; a; a = a->next)
      if (!Writable(reinterpret_cast<xmlNodePtr>(a))) return false;
    return true;
  }
  // Raises when a name in the document cannot be written.
  void Require(xmlDocPtr doc) {
    if (xmlNodePtr n = Unwritable(doc->children, true))
      throw Error("The document cannot be written in the encoding \"" + encoding_ + "\": the name \"" +
                  Utf8ToAnsi(C(n->name)) + "\" holds a character it lacks");
  }

 private:
  bool Active() const { return iconv_ != reinterpret_cast<iconv_t>(-1); }
  bool Writable(xmlNodePtr n) {
    if (AsciiName(n)) return true;
    const bool prefixed = (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns;
    return Writable(n->name) && (!prefixed || Writable(n->ns->prefix));
  }
  bool Writable(const xmlChar* name) {
    if (!name || IsAscii(name)) return true;
    std::string in(C(name));
    std::string out(in.size() * 4 + 8, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    ::iconv(iconv_, nullptr, nullptr, nullptr, nullptr);
    return ::iconv(iconv_, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
  }

  std::string encoding_;
  iconv_t iconv_ = reinterpret_cast<iconv_t>(-1);
};

class StringSink final : public Sink {
 public:
  void Write(std::string_view piece) override { text.append(piece); }
  std::string text;
};

// What a node serialises to, on its own, in the encoding.
std::string Serialised(xmlDocPtr doc, xmlNodePtr node, const char* encoding) {
  StringSink sink;
  Serialise(sink, doc, node, encoding);
  return std::move(sink.text);
}

// Counts the bytes, so that the text can be made in a buffer of its size.
class CountingSink final : public Sink {
 public:
  void Write(std::string_view piece) override { size += piece.size(); }
  std::size_t size = 0;
};

// UTF-8 pieces into one Windows-1252 text, as Utf8ToAnsi converts the whole:
// a character cut between two pieces waits for the rest of its bytes.
class AnsiSink final : public Sink {
 public:
  explicit AnsiSink(std::string& out) : out_(out) {}
  void Write(std::string_view piece) override {
    pending_.append(piece);
    const std::size_t whole = WholeCharacters(pending_);
    out_.append(Utf8ToAnsi(std::string_view(pending_).substr(0, whole)));
    pending_.erase(0, whole);
  }
  void Finish() {
    out_.append(Utf8ToAnsi(pending_));
    pending_.clear();
  }

 private:
  // The length up to the start of a last character whose bytes are not all
  // there yet (a lead byte never continues a character, so the conversion
  // starts afresh on it whatever comes before).
  static std::size_t WholeCharacters(std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t i = n; i > 0 && n - i < 3; --i) {
      const unsigned char b = static_cast<unsigned char>(bytes[i - 1]);
      if (b < 0x80) break;
      if (b >= 0xC2 && b <= 0xF4) {
        const std::size_t extra = b <= 0xDF ? 1 : b <= 0xEF ? 2 : 3;
        return i - 1 + extra >= n ? i - 1 : n;
      }
    }
    return n;
  }

  std::string& out_;
  std::string pending_;
};

// A node's or the document's XML as Windows-1252, made in a text of its
// own size: the whole UTF-8 text is never held beside it.
std::string SerialiseAnsi(xmlDocPtr doc, xmlNodePtr node, std::string_view lead) {
  CountingSink count;
  Serialise(count, doc, node, "UTF-8");
  std::string text;
  text.reserve(lead.size() + count.size);
  text.append(lead);
  AnsiSink sink(text);
  Serialise(sink, doc, node, "UTF-8");
  sink.Finish();
  return text;
}

// The declaration of a document saved without an encoding.
std::string Declaration(xmlDocPtr doc) {
  std::string decl = "<?xml version=\"";
  decl += doc->version ? C(doc->version) : "1.0";
  decl += "\"";
  if (doc->standalone == 1) decl += " standalone=\"yes\"";
  if (doc->standalone == 0) decl += " standalone=\"no\"";
  return decl + "?>\n";
}

bool HasDeclaration(xmlDocPtr doc) { return doc->standalone != -1; }

// Reads a regular file whole; raises with the cause otherwise.
void ReadWholeFile(const std::filesystem::path& native, const std::string& fileName, std::string& bytes) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error("failed to load external entity \"" + fileName + "\"");
  struct stat st {};
  int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err == 0) {
    bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : EIO;  // the file shrank while it was read
        break;
      }
      done += std::size_t(n);
    }
  }
  ::close(fd);
  if (err != 0) throw Error("Cannot read \"" + fileName + "\": " + std::strerror(err));
}

// The folder of a file to save, created with its parents when missing.
void PrepareFolder(const std::string& fileName) {
  const std::string dir = ExtractFileDir(fileName);
  if (dir.empty()) throw Error("Cannot Create Blank Directory");
  if (!ForceDirectories(dir)) throw Error("Cannot create the directory \"" + dir + "\"");
}

// Writes a file through a temporary one in the same folder, renamed over the
// target only when complete, so a failed save never leaves a cut file.
class FileSink final : public Sink {
 public:
  explicit FileSink(const std::filesystem::path& target) : target_(target) {
    static unsigned counter = 0;
    temp_ = target.string() + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) throw Error(std::strerror(errno));
  }
  ~FileSink() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Write(std::string_view piece) override {
    while (!piece.empty()) {
      const ssize_t n = ::write(fd_, piece.data(), piece.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw Error(std::strerror(errno));
      }
      piece.remove_prefix(std::size_t(n));
    }
  }
  // Closes the file and puts it in place.
  void Commit() {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) throw Error(std::strerror(errno));
    committed_ = true;
  }

 private:
  std::filesystem::path target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

namespace {

// In the document's tree, not in a removed subtree.
bool Attached(xmlNodePtr n) {
  while (n->parent) n = n->parent;
  return n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE;
}

// A fixed selection longer than this counts as reaching removed nodes
// without a look at each of its nodes, so that a removal costs the same
// whatever the selections: such a selection usually is the record list
// being pruned, which keeps its removed records anyway.
constexpr std::size_t kNodesLookedAt = 16;

}  // namespace

TXMLCursor::TXMLCursor() = default;

TXMLCursor::~TXMLCursor() {
  if (doc_) doc_->Leave(this);
}

bool TXMLCursor::MayReachRemoved() const {
  if (node_ && !Attached(node_)) return true;
  switch (kind_) {
    case Kind::None:
      return false;
    case Kind::Live:
      return !Attached(parent_);
    case Kind::Fixed:
      break;
  }
  if (fixed_.size() > kNodesLookedAt) return true;
  return !std::all_of(fixed_.begin(), fixed_.end(), Attached);
}

bool TXMLCursor::MayReachBelow(xmlNodePtr top) const {
  // Nodes are never moved: a node is below `top` while its parent is `top`
  // or below it.
  const auto within = [top](xmlNodePtr n) {
    for (; n; n = n->parent)
      if (n == top) return true;
    return false;
  };
  const auto below = [&](xmlNodePtr n) { return within(n->parent); };
  if (node_ && below(node_)) return true;
  switch (kind_) {
    case Kind::None:
      return false;
    case Kind::Live:
      return within(parent_);
    case Kind::Fixed:
      break;
  }
  if (fixed_.size() <= kNodesLookedAt) return std::any_of(fixed_.begin(), fixed_.end(), below);
  if (!fixedParentsGathered_) {
    fixedParentsGathered_ = true;
    for (xmlNodePtr n : fixed_) {
      if (!n->parent || std::find(fixedParents_.begin(), fixedParents_.end(), n->parent) != fixedParents_.end())
        continue;
      if (fixedParents_.size() == kNodesLookedAt) {
        fixedParentsUnknown_ = true;
        fixedParents_.clear();
        break;
      }
      fixedParents_.push_back(n->parent);
    }
  }
  return fixedParentsUnknown_ || std::any_of(fixedParents_.begin(), fixedParents_.end(), within);
}

void TXMLCursor::SetDocument(std::shared_ptr<XmlDocument> doc) {
  if (doc_) doc_->Leave(this);
  doc_ = std::move(doc);
  fixed_.clear();
  fixedParents_.clear();
  fixedParentsGathered_ = fixedParentsUnknown_ = false;
  parent_ = nullptr;
  kind_ = Kind::None;
  if (xmlNodePtr root = xmlDocGetRootElement(doc_->doc)) {
    kind_ = Kind::Fixed;
    fixed_.push_back(root);
  }
  First();
  doc_->Join(this);
}

void TXMLCursor::Load(const std::string& fileName) {
  const bool exists = FileExists(fileName);
  try {
    const std::filesystem::path native = NativePath(fileName);
    if (auto doc = ParseFile(native)) {
      SetDocument(std::move(doc));
    } else {
      std::string bytes;
      ReadWholeFile(native, fileName, bytes);
      SetDocument(Parse(bytes, fileName, native.string(), 0));
    }
  } catch (const Error& e) {
    const std::string prefix = exists ? "TXMLCursor.Load FileName: \"" + fileName + "\""
                                      : "TXMLCursor.Load FileName[" + fileName + "] does not exists";
    throw Error(prefix + "\r\n" + e.what());
  }
}

void TXMLCursor::LoadXML(const std::string& xml) {
  // The text is Windows-1252 whatever its declaration says; the encoding
  // the declaration names is kept for Save.
  auto doc = Parse(AnsiToUtf8(xml), "", "", XML_PARSE_IGNORE_ENC);
  const std::string encoding = DeclaredEncoding(xml);
  if (!encoding.empty()) {
    xmlFree(const_cast<xmlChar*>(doc->doc->encoding));
    doc->doc->encoding = xmlStrdup(X(encoding));
  }
  SetDocument(std::move(doc));
}

XMLCursorPtr TXMLCursor::Select(const std::string& xpath) {
  auto result = std::make_shared<TXMLCursor>();
  if (xmlNodePtr context = Editable()) {
    if (xpath == "*") {
      result->kind_ = Kind::Live;
      result->parent_ = context;
    } else {
      result->fixed_ = SelectNodes(*doc_, context, xpath);
      result->kind_ = Kind::Fixed;
    }
    result->doc_ = doc_;
  }
  result->First();
  if (result->doc_) result->doc_->Join(result.get());
  return result;
}

bool TXMLCursor::Eof() const { return end_ || position_ == -1; }

int TXMLCursor::Count() const {
  switch (kind_) {
    case Kind::None:
      return 0;
    case Kind::Fixed:
      return int(fixed_.size());
    case Kind::Live:
      break;
  }
  if (liveStamp_ != doc_->stamp || liveCount_ < 0) {
    int n = 0;
    for (xmlNodePtr c = parent_->children; c; c = c->next) ++n;
    liveCount_ = n;
    liveStamp_ = doc_->stamp;
  }
  return liveCount_;
}

xmlNodePtr TXMLCursor::NodeAt(int index) const {
  if (kind_ == Kind::Fixed) return fixed_[std::size_t(index)];
  const int n = Count();  // refreshes the stamp
  // Walking forward from the current node is the usual step.
  if (node_ && index == position_ + 1 && nodeStamp_ == doc_->stamp && node_->parent == parent_) return node_->next;
  xmlNodePtr c;
  if (index <= n / 2) {
    c = parent_->children;
    for (int i = 0; i < index; ++i) c = c->next;
  } else {
    c = parent_->last;
    for (int i = n - 1; i > index; --i) c = c->prev;
  }
  return c;
}

void TXMLCursor::MoveTo(int index) {
  node_ = nullptr;
  position_ = -1;
  end_ = true;
  const int n = Count();
  if (n == 0) return;
  if (index < 0 || index >= n)
    throw Error("TXMLCursor.MoveTo - Index out of range: " + std::to_string(index) + "/" + std::to_string(n));
  node_ = NodeAt(index);
  nodeStamp_ = doc_->stamp;
  position_ = index;
  end_ = false;
}

void TXMLCursor::First() { MoveTo(0); }

void TXMLCursor::Last() { MoveTo(Count() - 1); }

void TXMLCursor::Next() {
  if (kind_ == Kind::None || position_ + 1 >= Count()) {
    end_ = true;
    return;
  }
  node_ = NodeAt(position_ + 1);
  nodeStamp_ = doc_->stamp;
  ++position_;
}

std::string TXMLCursor::GetValue(const std::string& xpath) {
  // Reading after Next ran past the end still reads the last node.
  if (!node_) return {};
  if (xpath == ".") return ContentOf(node_);
  if (IsPlainName(xpath)) {
    xmlNodePtr n = FirstNode(*doc_, node_, xpath);
    return n ? ContentOf(n) : std::string();
  }
  xmlXPathObjectPtr result = Evaluate(*doc_, node_, xpath);
  std::string text;
  if (result->nodesetval && result->nodesetval->nodeNr > 0) text = ContentOf(result->nodesetval->nodeTab[0]);
  xmlXPathFreeObject(result);
  return text;
}

void TXMLCursor::SetValue(const std::string& name, const std::string& value) {
  xmlNodePtr current = Editable();
  if (!current) return;
  if (!name.empty() && name[0] == '@') {
    SetAttribute(name.substr(1), value);
    return;
  }
  xmlNodePtr target = FirstNode(*doc_, current, name);
  if (!target) {
    RequireName(name);
    RequireElement(current, "append an element");
    target = xmlNewDocNode(doc_->doc, nullptr, X(AnsiToUtf8(name)), nullptr);
    doc_->Attach(current, target);
  }
  ReplaceContent(*doc_, target, value);
}

void TXMLCursor::SetAttribute(const std::string& name, const std::string& value) {
  xmlNodePtr current = Editable();
  if (!current) return;
  RequireName(name);
  RequireElement(current, "set an attribute");
  const std::string utf8 = AnsiToUtf8(name);
  xmlAttrPtr attr = xmlHasNsProp(current, X(utf8), nullptr);
  if (attr && attr->type == XML_ATTRIBUTE_NODE) {
    ReplaceContent(*doc_, reinterpret_cast<xmlNodePtr>(attr), value);
  } else {
    xmlNewProp(current, X(utf8), X(AnsiToUtf8(value)));
    doc_->Changed();
  }
}

XMLCursorPtr TXMLCursor::AppendChild(const std::string& name, const std::string& value) {
  RequireName(name);
  xmlNodePtr parent;
  if (doc_) {
    parent = Editable();
    if (!parent) throw Error("TXMLCursor.AppendChild - EOF");
    RequireElement(parent, "append an element");
  } else {
    xmlInitParser();
    doc_ = std::make_shared<XmlDocument>(xmlNewDoc(X("1.0")));
    doc_->Join(this);
    parent = reinterpret_cast<xmlNodePtr>(doc_->doc);
  }
  xmlNodePtr element = xmlNewDocNode(doc_->doc, nullptr, X(AnsiToUtf8(name)), nullptr);
  doc_->Attach(parent, element);
  if (!value.empty()) doc_->Attach(element, xmlNewDocText(doc_->doc, X(AnsiToUtf8(value))));

  auto result = std::make_shared<TXMLCursor>();
  result->doc_ = doc_;
  result->kind_ = Kind::Live;
  result->parent_ = parent;
  result->Last();
  doc_->Join(result.get());
  return result;
}

void TXMLCursor::FreezeChildren(const std::function<bool(const std::string&)>& keep) {
  xmlNodePtr current = Editable();
  if (!current || current->type != XML_ELEMENT_NODE || !current->children) return;
  // Children stay as they are when they hold a name outside ASCII (a Save
  // in an encoding that lacks one of its characters must still find it and
  // refuse), or, in a document that names no encoding, an attribute outside
  // ASCII (the library writes it as itself in the whole document but as a
  // reference in a node on its own).
  const bool plainAttributes = doc_->doc->encoding != nullptr;
  if (FindInTree(current->children, true, [&](xmlNodePtr n) {
        if (n->type != XML_ATTRIBUTE_NODE) return !AsciiName(n);
        if (plainAttributes) return false;
        for (xmlNodePtr t = n->children; t; t = t->next)
          if (!IsAscii(t->content)) return true;
        return !AsciiName(n);
      }))
    return;
  const auto kept = [&](xmlNodePtr n) { return keep && n->type == XML_ELEMENT_NODE && keep(Utf8ToAnsi(C(n->name))); };
  // The children go at once unless a cursor may still come to them.
  const bool reachable = doc_->Reachable(current);
  for (xmlNodePtr first = current->children; first;) {
    if (kept(first)) {
      first = first->next;
      continue;
    }
    xmlNodePtr end = first;
    while (end && !kept(end)) end = end->next;
    // The run's own serialisation, escaped as this document escapes (UTF-8,
    // as the document holds its texts), becomes one text that the library
    // writes without escaping it again: through whatever encoding a later
    // Save or XMLText uses, it comes out as the children would.
    StringSink written;
    SerialiseWith(written, "UTF-8", false, [&](xmlSaveCtxtPtr save) {
      for (xmlNodePtr n = first; n != end; n = n->next)
        if (xmlSaveTree(save, n) < 0) return -1L;
      return 0L;
    });
    xmlNodePtr frozen = xmlNewDocTextLen(doc_->doc, X(written.text), int(written.text.size()));
    if (!frozen) throw Error("Out of memory freezing an element's children");
    frozen->name = xmlStringTextNoenc;
    while (first != end) {
      xmlNodePtr n = std::exchange(first, first->next);
      if (reachable) {
        doc_->Detach(n);
      } else {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
      }
    }
    doc_->Insert(current, end, frozen);
    first = end;
  }
  if (reachable) doc_->Removed();
}

void TXMLCursor::Delete() {
  xmlNodePtr current = Editable();
  if (!current) return;
  // A node already out of the document (a removed one that a fixed
  // selection keeps) is left alone.
  const bool linked = current->parent != nullptr;
  if (linked) doc_->Detach(current);
  Reposition();
  if (linked) doc_->Removed();
}

void TXMLCursor::Reposition() {
  switch (kind_) {
    case Kind::Fixed:
      // The removed node keeps its place, so Next goes on to its follower.
      return;
    case Kind::Live: {
      const int n = Count();
      if (n == 0) {
        node_ = nullptr;
        position_ = -1;
        end_ = true;
      } else {
        position_ = std::min(position_, n - 1);
        node_ = nullptr;
        node_ = NodeAt(position_);
        nodeStamp_ = doc_->stamp;
      }
      return;
    }
    case Kind::None:
      node_ = nullptr;
      position_ = -1;
      end_ = true;
      return;
  }
}

std::uint64_t TXMLCursor::DocumentVersion() const { return doc_ ? doc_->version : 0; }

std::string TXMLCursor::XMLText() {
  if (!node_) return {};
  xmlDocPtr doc = doc_->doc;
  if (node_->parent && node_->parent->parent) return SerialiseAnsi(doc, node_, "");
  // The whole text is one large block: what the edits freed in small pieces
  // cannot hold it, so that goes back to the system first.
  ReturnFreedMemory();
  return SerialiseAnsi(doc, nullptr, HasDeclaration(doc) ? "<?xml version=\"1.0\"?>\n" : "");
}

void TXMLCursor::Save(const std::string& fileName) {
  if (!doc_) return;
  try {
    PrepareFolder(fileName);
    xmlDocPtr doc = doc_->doc;
    // With an encoding, the library writes the declaration in it; without
    // one, the declaration names none and the text is UTF-8.
    // The encoding is known good before the file is touched.
    if (doc->encoding) {
      xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(C(doc->encoding));
      if (!handler) throw Error(std::string("Unsupported encoding \"") + C(doc->encoding) + "\"");
      xmlCharEncCloseFunc(handler);
      NameCheck(C(doc->encoding)).Require(doc);
    }
    FileSink file(NativePath(fileName));
    if (doc->encoding) {
      Serialise(file, doc, nullptr, C(doc->encoding), true);
    } else {
      if (HasDeclaration(doc)) file.Write(Declaration(doc));
      Serialise(file, doc, nullptr, "UTF-8");
    }
    file.Commit();
  } catch (const Error& e) {
    throw Error("TXMLCursor.Save FileName: \"" + fileName + "\"\r\n" + e.what());
  }
}

void ReleaseDocument(XMLCursorPtr& cursor) {
  cursor.reset();
  ReturnFreedMemory();
}

// --- A document text written without its whole document ----------------------

namespace {

// The Windows-1252 text handed to the parser as UTF-8, a piece at a time.
struct Utf8Source {
  std::string_view ansi;
  std::size_t at = 0;

  static int Read(void* context, char* buffer, int len) {
    auto* s = static_cast<Utf8Source*>(context);
    // A byte becomes at most three. Nothing may be thrown through the
    // library: a failure is a read error, and the document's road follows.
    try {
      const std::size_t take = std::min(s->ansi.size() - s->at, std::size_t(len) / 3);
      const std::string utf8 = AnsiToUtf8(s->ansi.substr(s->at, take));
      s->at += take;
      std::memcpy(buffer, utf8.data(), utf8.size());
      return int(utf8.size());
    } catch (const std::exception&) {
      return -1;
    }
  }
};

// Writes into a file that has no name and goes when closed.
class TempSink final : public Sink {
 public:
  TempSink() : file_(std::tmpfile()) {
    if (!file_) throw Error(std::strerror(errno));
  }
  ~TempSink() override {
    if (file_) std::fclose(file_);
  }
  TempSink(const TempSink&) = delete;
  TempSink& operator=(const TempSink&) = delete;

  void Write(std::string_view piece) override {
    if (std::fwrite(piece.data(), 1, piece.size(), file_) != piece.size()) throw Error(std::strerror(errno));
  }
  // The file, written out and rewound.
  std::FILE* Finish() {
    if (std::fflush(file_) != 0) throw Error(std::strerror(errno));
    std::rewind(file_);
    return std::exchange(file_, nullptr);
  }

 private:
  std::FILE* file_;
};

// Serialises the document that a reader delivers, one child of the root
// element at a time, as Save serialises the whole document. Returns false,
// with nothing raised, for a text this road does not take (a parse error,
// a document type declaration, a root element without element children):
// the caller takes the whole document's road for it.
class StreamedWriter {
 public:
  StreamedWriter(Sink& out, const std::string& encoding) : out_(out), encoding_(encoding), names_(Encoding()) {}

  bool Write(std::string_view ansi) {
    Utf8Source source{ansi};
    ErrorCapture errors;
    xmlTextReaderPtr reader = xmlReaderForIO(&Utf8Source::Read, nullptr, &source, nullptr, nullptr,
                                             kParseOptions | XML_PARSE_IGNORE_ENC);
    if (!reader) throw Error("Out of memory creating the XML reader");
    bool ok = false;
    try {
      ok = Walk(reader) && !errors.failed;
    } catch (...) {
      Close(reader);
      throw;
    }
    Close(reader);
    return ok;
  }

 private:
  void Close(xmlTextReaderPtr reader) {
    if (save_) xmlSaveClose(std::exchange(save_, nullptr));
    xmlFreeTextReader(reader);
  }

  // Elements above this depth (the root and its datasets) are written tag
  // by tag; every node at it (a record) is built whole, written, and let go.
  static constexpr int kWholeDepth = 2;

  // An element written tag by tag. Its start tag waits until a child is
  // written (an element without children is written "<name/>"); text,
  // comments and processing instructions before its first element child
  // wait too, since blank text goes only beside an element.
  struct Open {
    std::string startTag, name;
    bool started = false;
    bool sawElement = false;
    std::vector<std::pair<bool, std::string>> held;  // (blank, bytes)
  };

  bool Walk(xmlTextReaderPtr reader) {
    int status = xmlTextReaderRead(reader);
    while (status == 1) {
      const int type = xmlTextReaderNodeType(reader);
      const int depth = xmlTextReaderDepth(reader);
      if (type == XML_READER_TYPE_DOCUMENT_TYPE) return false;
      if (!declared_) {
        // The document is taken from the node, not asked of the reader:
        // a reader asked for its document keeps every node it has read.
        const xmlNodePtr first = xmlTextReaderCurrentNode(reader);
        if (!first || !first->doc) return false;
        Declare(first->doc);
      }
      if (type == XML_READER_TYPE_ELEMENT && depth < kWholeDepth) {
        if (!open_.empty()) ElementChild(open_.back());
        xmlNodePtr node = xmlTextReaderCurrentNode(reader);
        // A name the encoding lacks a character of: the document's road
        // refuses it.
        if (!names_.WritesNamesOf(node)) return false;
        Open element;
        element.startTag = StartTag(node, element.name);
        if (xmlTextReaderIsEmptyElement(reader)) {
          Raw(EmptyTag(element.startTag));
          if (depth == 0) Raw("\n");
        } else {
          open_.push_back(std::move(element));
        }
      } else if (type == XML_READER_TYPE_END_ELEMENT && depth < kWholeDepth) {
        if (!Close()) return false;
        if (depth == 0) Raw("\n");
      } else if (type != XML_READER_TYPE_END_ELEMENT) {
        // A record, a field of an element written tag by tag, or a comment
        // or processing instruction beside the root.
        xmlNodePtr node = xmlTextReaderExpand(reader);
        if (!node || names_.Unwritable(node, false)) return false;
        if (depth == 0) {
          Node(node);
          Raw("\n");
        } else {
          Child(open_.back(), node);
        }
        status = xmlTextReaderNext(reader);
        continue;
      }
      status = xmlTextReaderRead(reader);
    }
    return status == 0 && declared_ && open_.empty();
  }

  void Start(Open& element) {
    if (element.started) return;
    element.started = true;
    Raw(element.startTag);
  }

  // An element child is coming: what waited is written, but blank text.
  void ElementChild(Open& parent) {
    Start(parent);
    if (!parent.sawElement) {
      for (const auto& [blank, bytes] : parent.held)
        if (!blank) Raw(bytes);
      parent.held.clear();
      parent.sawElement = true;
    }
  }

  void Child(Open& parent, xmlNodePtr node) {
    if (node->type == XML_ELEMENT_NODE) {
      ElementChild(parent);
      std::vector<xmlNodePtr> blanks;
      if (node->children) DropBlankText(node, blanks);
      Node(node);
    } else if (parent.sawElement) {
      if (!(node->type == XML_TEXT_NODE && xmlIsBlankNode(node))) Node(node);
    } else {
      parent.held.emplace_back(node->type == XML_TEXT_NODE && xmlIsBlankNode(node),
                               Serialised(node->doc, node, Encoding()));
      // Which blanks beside a comment the parser keeps depends on siblings
      // the reader has let go: the document's road decides those.
      if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE) mixed_ = true;
    }
  }

  // The end of an element written tag by tag; false when its content is
  // for the document's road to write.
  bool Close() {
    Open element = std::move(open_.back());
    open_.pop_back();
    if (!element.sawElement) {
      if (element.held.empty()) {
        Raw(EmptyTag(element.startTag));
        return true;
      }
      const bool blank = std::any_of(element.held.begin(), element.held.end(), [](const auto& h) { return h.first; });
      if (blank || mixed_) return false;
      Start(element);
      for (const auto& held : element.held) Raw(held.second);
    }
    Raw("</" + element.name + ">");
    return true;
  }

  const char* Encoding() const { return encoding_.empty() ? "UTF-8" : encoding_.c_str(); }

  // The declaration as Save writes it, from the reader's document.
  void Declare(xmlDocPtr doc) {
    declared_ = true;
    if (!encoding_.empty()) {
      xmlDocPtr empty = xmlNewDoc(doc->version ? doc->version : X("1.0"));
      empty->standalone = doc->standalone;
      empty->encoding = xmlStrdup(X(encoding_));
      StringSink sink;
      try {
        Serialise(sink, empty, nullptr, encoding_.c_str(), true);
      } catch (...) {
        xmlFreeDoc(empty);
        throw;
      }
      xmlFreeDoc(empty);
      out_.Write(sink.text);
    } else if (HasDeclaration(doc)) {
      out_.Write(Declaration(doc));
    }
  }

  // An element's start tag, as the library writes it: the element is
  // written with, for a moment, one empty text in place of its children,
  // and its end tag cut off. `name` receives its qualified name.
  std::string StartTag(xmlNodePtr element, std::string& name) {
    xmlNodePtr empty = xmlNewDocText(element->doc, X(""));
    if (!empty) throw Error("Out of memory writing an element");
    const xmlNodePtr children = element->children, last = element->last;
    element->children = element->last = empty;
    empty->parent = element;
    std::string tag;
    std::exception_ptr failure;
    try {
      tag = Serialised(element->doc, element, Encoding());
    } catch (...) {
      failure = std::current_exception();
    }
    element->children = children;
    element->last = last;
    xmlFreeNode(empty);
    if (failure) std::rethrow_exception(failure);
    name = element->ns && element->ns->prefix ? C(element->ns->prefix) + std::string(":") + C(element->name)
                                              : C(element->name);
    tag.resize(tag.size() - name.size() - 3);
    return tag;
  }
  // The library writes an element without children as its start tag closed
  // by "/>".
  static std::string EmptyTag(const std::string& startTag) {
    return startTag.substr(0, startTag.size() - 1) + "/>";
  }

  // A node through the one save context of the document.
  void Node(xmlNodePtr node) {
    if (!save_) {
      save_ = xmlSaveToIO(&Sink::Callback, nullptr, &out_, Encoding(), XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
      if (!save_) throw Error(std::string("Unsupported encoding \"") + Encoding() + "\"");
    }
    ErrorCapture errors;
    if (xmlSaveTree(save_, node) < 0 || xmlSaveFlush(save_) < 0 || errors.failed) {
      if (out_.Failure()) throw Error(*out_.Failure());
      throw Error(std::string("The document cannot be written in the encoding \"") + Encoding() + "\"" +
                  (errors.failed ? ": " + Utf8ToAnsi(errors.message) : std::string()));
    }
  }
  void Raw(std::string_view bytes) { out_.Write(bytes); }

  Sink& out_;
  std::string encoding_;
  NameCheck names_;
  xmlSaveCtxtPtr save_ = nullptr;
  bool declared_ = false;
  std::vector<Open> open_;
  bool mixed_ = false;
};

}  // namespace

XMLTextFile::XMLTextFile(const std::string& xml) {
  xmlInitParser();
  try {
    TempSink sink;
    if (StreamedWriter(sink, DeclaredEncoding(xml)).Write(xml)) {
      file_ = sink.Finish();
      return;
    }
  } catch (const Error&) {
    // Raised again, where it belongs, by the document's road.
  }
  document_ = NewXMLCursor();
  document_->LoadXML(xml);
}

XMLTextFile::~XMLTextFile() {
  if (file_) std::fclose(file_);
}

void XMLTextFile::Save(const std::string& fileName) const {
  if (document_) {
    document_->Save(fileName);
    return;
  }
  try {
    PrepareFolder(fileName);
    FileSink out(NativePath(fileName));
    std::rewind(file_);
    std::vector<char> buffer(1 << 16);
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file_)) out.Write({buffer.data(), n});
    if (std::ferror(file_)) throw Error(std::strerror(errno));
    out.Commit();
  } catch (const Error& e) {
    throw Error("TXMLCursor.Save FileName: \"" + fileName + "\"\r\n" + e.what());
  }
}

}  // namespace quorlix
