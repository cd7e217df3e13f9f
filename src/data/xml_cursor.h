// The XML cursor through which every feed reads, edits and writes XML: an
// ordered selection of nodes of a DOM document (libxml2), walked with
// Eof/Next, with XPath selections relative to the current node.
//
// Cursors are shared objects (std::shared_ptr) and share their document: a
// cursor selected from another keeps the document alive, and an edit through
// one cursor is visible through all of them. Every text crosses the cursor
// as Windows-1252; characters the document holds outside Windows-1252 read
// as "?". Failures raise quorlix::Error with the texts the feeds expect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _xmlNode;

namespace quorlix {

class IXMLCursor;
using XMLCursorPtr = std::shared_ptr<IXMLCursor>;

class IXMLCursor {
 public:
  virtual ~IXMLCursor() = default;

  // Replace this cursor's document by the file's (a Windows path text) and
  // stand on its root element.
  virtual void Load(const std::string& fileName) = 0;
  // The same from a text; the text is parsed as Windows-1252 whatever its
  // declaration says, and the encoding the declaration names is kept for Save.
  virtual void LoadXML(const std::string& xml) = 0;

  // A new cursor over what the expression yields from the current node
  // ("*" exactly: the live list of the current node's children).
  virtual XMLCursorPtr Select(const std::string& xpath) = 0;

  // At the end: past the last node, or no node at all.
  virtual bool Eof() const = 0;
  virtual void First() = 0;
  // Past the last node the cursor is at its end but keeps that node for
  // GetValue and XMLText; edits through it do nothing.
  virtual void Next() = 0;
  // An index outside a non-empty selection raises "TXMLCursor.MoveTo - Index
  // out of range: " + index + "/" + count; an empty selection stays at its end.
  virtual void MoveTo(int index) = 0;
  virtual void Last() = 0;
  virtual int Count() const = 0;

  // Text content of the first node the expression yields ("." is the current
  // node); empty when it yields none.
  virtual std::string GetValue(const std::string& xpath) = 0;
  // Sets the text of the first node that the name yields, appending an
  // element of that name when there is none; "@name" sets an attribute.
  virtual void SetValue(const std::string& name, const std::string& value) = 0;
  virtual void SetAttribute(const std::string& name, const std::string& value) = 0;
  // Appends an element as the current node's last child (or as the root of
  // a new document) and returns a cursor standing on it.
  virtual XMLCursorPtr AppendChild(const std::string& name, const std::string& value) = 0;
  // Turns the current node's children, but the elements `keep` names, into
  // their written form: Save and XMLText write them byte for byte as before,
  // but selections and values no longer see them, and they take a small
  // part of the memory. For large blocks that are built to be written and
  // never read again.
  virtual void FreezeChildren(const std::function<bool(const std::string& name)>& keep) = 0;
  void FreezeChildren() { FreezeChildren(nullptr); }
  // Removes the current node with its subtree from the document. A fixed
  // selection keeps its length and the cursor its position, so Next moves
  // on to the following node; a live child list closes up behind it. The
  // removed nodes are freed as soon as no cursor can reach them any more.
  virtual void Delete() = 0;

  // Changes with every edit or load of the cursor's document and differs
  // between documents, so equal numbers mean the same document unchanged:
  // a key for what is worked out from the document once and kept. 0 for a
  // cursor without a document.
  virtual std::uint64_t DocumentVersion() const = 0;

  // The current node's XML, or the whole document's for the root element.
  virtual std::string XMLText() = 0;
  // Writes the document in the encoding its declaration names (UTF-8 when
  // none), creating missing directories.
  virtual void Save(const std::string& fileName) = 0;
};

struct XmlDocument;

class TXMLCursor final : public IXMLCursor {
 public:
  TXMLCursor();
  ~TXMLCursor() override;
  TXMLCursor(const TXMLCursor&) = delete;
  TXMLCursor& operator=(const TXMLCursor&) = delete;

  void Load(const std::string& fileName) override;
  void LoadXML(const std::string& xml) override;
  XMLCursorPtr Select(const std::string& xpath) override;
  bool Eof() const override;
  void First() override;
  void Next() override;
  void MoveTo(int index) override;
  void Last() override;
  int Count() const override;
  std::string GetValue(const std::string& xpath) override;
  void SetValue(const std::string& name, const std::string& value) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  XMLCursorPtr AppendChild(const std::string& name, const std::string& value) override;
  using IXMLCursor::FreezeChildren;
  void FreezeChildren(const std::function<bool(const std::string& name)>& keep) override;
  void Delete() override;
  std::uint64_t DocumentVersion() const override;
  std::string XMLText() override;
  void Save(const std::string& fileName) override;

 private:
  friend struct XmlDocument;
  enum class Kind { None, Fixed, Live };

  void SetDocument(std::shared_ptr<XmlDocument> doc);
  // Whether this cursor may stand on, or move to, a node removed from the
  // document (or on a node inside one); erring on the side of yes.
  bool MayReachRemoved() const;
  // Whether this cursor may stand on, or move to, a node below `top`.
  bool MayReachBelow(_xmlNode* top) const;
  // The node at an index of the selection.
  _xmlNode* NodeAt(int index) const;
  // Where Delete leaves the cursor, by the kind of its selection.
  void Reposition();
  // Current node for edits: none at the end.
  _xmlNode* Editable() const { return Eof() ? nullptr : node_; }

  std::shared_ptr<XmlDocument> doc_;
  Kind kind_ = Kind::None;
  std::vector<_xmlNode*> fixed_;  // a fixed selection
  _xmlNode* parent_ = nullptr;    // whose children form the live selection
  int position_ = -1;
  _xmlNode* node_ = nullptr;
  bool end_ = true;
  // The live list as last counted, valid while the document is unchanged.
  mutable std::uint64_t liveStamp_ = 0;
  mutable int liveCount_ = -1;
  // The document's stamp when node_ was taken at position_.
  std::uint64_t nodeStamp_ = 0;
  // Counted among the cursors that keep the document's removed nodes.
  bool holdsRemoved_ = false;
  // The parents of a long fixed selection's nodes, gathered when first
  // asked for; unknown when there are too many to look at.
  mutable std::vector<_xmlNode*> fixedParents_;
  mutable bool fixedParentsGathered_ = false, fixedParentsUnknown_ = false;
};

// A new, empty cursor.
inline XMLCursorPtr NewXMLCursor() { return std::make_shared<TXMLCursor>(); }

// Lets the cursor go and, with it, its document when no other cursor holds
// it: the document's memory then goes back to the system, so that the large
// texts made after it do not come on top of the many small blocks it held.
void ReleaseDocument(XMLCursorPtr& cursor);

// A document text written as LoadXML followed by Save writes it, without the
// whole document in memory: the root element's children are parsed, written
// (into an unnamed temporary file) and let go one at a time. A text that
// LoadXML rejects raises LoadXML's error here; Save puts the written bytes
// in a file with the cursor's Save steps and errors. A text this road does
// not suit (a document type, no element below the root, an encoding that
// cannot write it) takes a document cursor's road, to the same result.
class XMLTextFile {
 public:
  explicit XMLTextFile(const std::string& xml);
  ~XMLTextFile();
  XMLTextFile(const XMLTextFile&) = delete;
  XMLTextFile& operator=(const XMLTextFile&) = delete;

  void Save(const std::string& fileName) const;

 private:
  std::FILE* file_ = nullptr;
  XMLCursorPtr document_;
};

}  // namespace quorlix
