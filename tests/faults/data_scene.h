// One feed run on its demo sample (demo/feeds/<FEED>/), in a sandbox, against
// a loopback image server, one or two portal drop boxes and, for the mail
// feed, a loopback SMTP server: the data file can be edited with libxml2
// before the run, and what the portals received is read back with the real
// parsers (libxml2, libzip, Python's csv module).
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/run.h"
#include "app/run_export.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"
#include "support/console_run.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"
#include "support/smtp_server.h"

namespace quorlix::test {

namespace scene_fs = std::filesystem;

// One feed of each family: a rewriting XML feed, a delimited feed, an archive
// feed, the per-account feeds, the mail feed.
inline const std::vector<std::string> kFeedFamilies{"PARUVENDU", "PVO", "TOPANNONCES", "SITAUTOPRO", "NEOWEBCAR"};

inline const scene_fs::path& DemoDir() {
  static const scene_fs::path dir = scene_fs::path(QUORLIX_TEST_SOURCE_DIR).parent_path() / "demo";
  return dir;
}

inline const std::string kDataDir = "c:\\projects\\morvane\\data\\Quorlix\\";
inline const std::string kStoreDir = "c:\\projects\\morvane\\images";

// How a feed's delimited files read: Python csv keyword arguments.
inline const char* DelimitedDialect(const std::string& feed) {
  if (feed == "PVO") return "delimiter='\\t', quoting=csv.QUOTE_NONE, strict=True";
  if (feed == "AUTOSCOUT24" || feed == "VPN" || feed == "NEOWEBCAR")
    return "delimiter=';', quoting=csv.QUOTE_NONE, strict=True";
  return "delimiter=';', quotechar='\"', strict=True";  // AnnoncesJaunes, AxeCibles, LArgus
}

// The ten feed procedures, each by one of the names it serves.
inline const std::vector<std::string>& TenProcedures() {
  static const std::vector<std::string> feeds{"PARUVENDU", "AUTOSCOUT24", "NEOWEBCAR",   "SITAUTOPRO",
                                              "TOPANNONCES", "INFOPRESS",  "ANNONCESJAUNES", "AXECIBLES",
                                              "LARGUS",    "PVO"};
  return feeds;
}

// What one delivered text file holds: whether it parsed, its records (XML:
// the vehicle elements; delimited: the rows) and, per record in order, the
// number of its elements or fields.
struct FileShape {
  std::string name;  // file name, "archive.zip/entry" for an entry
  bool parsed = false;
  std::size_t records = 0;
  std::vector<std::size_t> widths;
  std::vector<std::string> texts;  // XML: every element's own text; delimited: every field
};

inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

class FeedScene {
  std::string feed_;  // first: the run below is built with it
  std::vector<std::string> dataFiles_;

 public:
  // `feed`: the upper-case feed name, also its demo folder.
  explicit FeedScene(std::string feed) : feed_(std::move(feed)) {
    box.PlaceOverlays();
    scene_fs::create_directories(images.Home() / "www" / "sardane");
    const std::string extra = ReadFile(DemoDir() / "feeds" / feed_ / "settings.ini");
    if (extra.find("{portal2}") != std::string::npos) portal2.emplace();
    if (extra.find("{smtp}") != std::string::npos) smtp.emplace();
    // The demo's photos: those of the store (when it has any) and the image
    // server's, which the runs restore into the store.
    scene_fs::create_directories(NativePath(kStoreDir));
    for (const auto& [from, to] : {std::pair{DemoDir() / "photos" / "store", NativePath(kStoreDir)},
                                   std::pair{DemoDir() / "photos" / "server", images.Home() / "www" / "sardane"}})
      if (scene_fs::is_directory(from)) scene_fs::copy(from, to, scene_fs::copy_options::recursive);
    for (const auto& e : scene_fs::directory_iterator(DemoDir() / "feeds" / feed_))
      if (e.path().filename().string().rfind("ExpDatas", 0) == 0) dataFiles_.push_back(e.path().filename().string());
    WriteData();
    WriteSettings();
  }

  const std::string& Feed() const { return feed_; }

  // The settings the demo gives the feed, then `more` lines.
  void WriteSettings(const std::string& more = "") const {
    std::string extra = ReadFile(DemoDir() / "feeds" / feed_ / "settings.ini");
    ReplaceAll(extra, "{portal}", portal.Address());
    ReplaceAll(extra, "{portal2}", portal2 ? portal2->Address() : "");
    ReplaceAll(extra, "{images}", images.Address());
    ReplaceAll(extra, "{user}", portal.User());
    ReplaceAll(extra, "{password}", portal.Password());
    ReplaceAll(extra, "{smtp}", smtp ? std::to_string(smtp->Port()) : "");
    ReplaceAll(extra, "\r\n", "\n");
    ReplaceAll(extra, "\n", "\r\n");
    box.WriteSettings("[Options]\r\nURLImages=http://photos.test/sardane\r\nDebug=0\r\n[Sardane]\r\n" +
                      images.SettingsLines() + "PathFTP=www/sardane\r\n[" + feed_ + "]\r\n" + portal.SettingsLines() +
                      "PathFTP=\r\n" + extra + (extra.empty() || extra.back() == '\n' ? "" : "\r\n") + more);
  }

  // The demo's export data, edited by `edit` and written in `encoding`
  // (the bytes as they are without either).
  std::string DemoData(const std::function<void(xmlDoc*)>& edit, const char* encoding = nullptr) const {
    std::string bytes = ReadFile(DemoDir() / "feeds" / feed_ / dataFiles_.front());
    if (!edit && !encoding) return bytes;
    xmlDoc* doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr);
    if (!doc) return bytes;
    if (edit) edit(doc);
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &mem, &size, encoding ? encoding : "UTF-8");
    bytes.assign(reinterpret_cast<const char*>(mem), std::size_t(size));
    xmlFree(mem);
    xmlFreeDoc(doc);
    return bytes;
  }
  // Writes the export data file of the demo, edited by `edit` first.
  void WriteData(const std::function<void(xmlDoc*)>& edit = nullptr) const { WriteDataBytes(DemoData(edit)); }
  // The export data file(s) replaced by these bytes.
  void WriteDataBytes(const std::string& bytes) const {
    for (const std::string& name : dataFiles_) Sandbox::WriteWin(kDataDir + name, bytes);
  }
  void RemoveData() const {
    for (const std::string& name : dataFiles_) scene_fs::remove(NativePath(kDataDir + name));
  }
  scene_fs::path DataFile() const { return NativePath(kDataDir + dataFiles_.front()); }

  // Runs the feed in this process; returns the console's exit status for
  // the run and keeps the uncaught error's message.
  int RunInProcess() {
    bool uncaught = false;
    try {
      RunExport(run, feed_);
    } catch (const Error& e) {
      uncaught = true;
      error = e.what();
    }
    return ExitStatus(run.state, uncaught);
  }
  // Runs the built executable as a scheduler does.
  ConsoleRun RunBuilt(const std::string& environment = "") const { return RunConsole(box, feed_, environment); }

  // The log file's messages, time stamps removed.
  std::vector<std::string> LogMessages() const {
    std::vector<std::string> lines;
    const std::string text = Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Felgrave" + feed_ + ".log");
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = text.substr(at, end - at);
      const std::size_t mark = line.find(" - ");
      lines.push_back(mark == std::string::npos ? line : line.substr(mark + 3));
    }
    return lines;
  }

  // Every file the portal drop boxes hold, by path below their homes.
  std::vector<scene_fs::path> Delivered() const {
    std::vector<scene_fs::path> files;
    for (const FtpServer* p : Portals())
      for (const auto& e : scene_fs::recursive_directory_iterator(p->Home()))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // The STOR commands the portals received.
  std::size_t PortalStores() const {
    std::size_t n = 0;
    for (const FtpServer* p : Portals()) n += p->Commands("STOR").size();
    return n;
  }

  // The shape of every delivered text file, archives opened; photos skipped.
  std::vector<FileShape> DeliveredShapes() const {
    std::vector<FileShape> shapes;
    for (const scene_fs::path& file : Delivered()) {
      const std::string name = file.filename().string();
      if (HasExtension(name, ".zip")) {
        const auto entries = ZipEntries(file);
        if (entries.empty()) shapes.push_back(FileShape{name + " (unreadable archive)", false, 0, {}, {}});
        for (const auto& [entry, bytes] : entries)
          if (!HasExtension(entry, ".jpg")) shapes.push_back(Shape(name + "/" + entry, bytes));
      } else if (!HasExtension(name, ".jpg")) {
        shapes.push_back(Shape(name, ReadFile(file)));
      }
    }
    std::sort(shapes.begin(), shapes.end(), [](const FileShape& a, const FileShape& b) { return a.name < b.name; });
    return shapes;
  }

  Sandbox box;
  RecordingView view;
  FtpServer images, portal;
  std::optional<FtpServer> portal2;
  std::optional<SmtpServer> smtp;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix", feed_}};
  std::string error;  // the message of an uncaught error

 private:
  static bool HasExtension(const std::string& name, const std::string& ext) {
    return name.size() >= ext.size() && SameTextTail(name.substr(name.size() - ext.size()), ext);
  }
  static bool SameTextTail(std::string a, std::string b) {
    for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
  }

  std::vector<const FtpServer*> Portals() const {
    std::vector<const FtpServer*> p{&portal};
    if (portal2) p.push_back(&*portal2);
    return p;
  }

  FileShape Shape(const std::string& name, const std::string& bytes) const {
    FileShape s{name, false, 0, {}, {}};
    if (HasExtension(name, ".xml")) {
      xmlDoc* doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
      if (!doc) return s;
      s.parsed = true;
      CollectRecords(xmlDocGetRootElement(doc), s);
      CollectTexts(xmlDocGetRootElement(doc), s.texts);
      xmlFreeDoc(doc);
      return s;
    }
    const scene_fs::path tmp = box.Root() / "delivered.txt";
    WriteFile(tmp, bytes);
    const CsvRows rows = ReadCsv(tmp, DelimitedDialect(feed_));
    s.parsed = !bytes.empty() || rows.empty();
    s.records = rows.size();
    for (const auto& row : rows) {
      s.widths.push_back(row.size());
      s.texts.insert(s.texts.end(), row.begin(), row.end());
    }
    return s;
  }
  // A vehicle is a DataVO in a rewritten document, an "annonce" or
  // "ANNONCE" in a portal file ("annonces" for one of the two rewritings).
  static void CollectRecords(xmlNode* node, FileShape& s) {
    for (xmlNode* c = node->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const std::string name = reinterpret_cast<const char*>(c->name);
      if (name == "DataVO" || name == "annonce" || name == "annonces" || name == "ANNONCE") {
        ++s.records;
        s.widths.push_back(CountElements(c));
      } else {
        CollectRecords(c, s);
      }
    }
  }
  static std::size_t CountElements(xmlNode* node) {
    std::size_t n = 0;
    for (xmlNode* c = node->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) n += 1 + CountElements(c);
    return n;
  }
  // Each element's own text (its text and CDATA children), in Windows-1252.
  static void CollectTexts(xmlNode* node, std::vector<std::string>& texts) {
    std::string own;
    for (xmlNode* c = node->children; c; c = c->next)
      if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
        own += reinterpret_cast<const char*>(c->content);
    if (!own.empty()) texts.push_back(Utf8ToAnsi(own));
    for (xmlNode* c = node->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) CollectTexts(c, texts);
  }
};

}  // namespace quorlix::test
