// What the network rows of the fault matrix share: a feed run in a private
// prefix on the feeds' own fixtures, against loopback servers that misbehave,
// and what it leaves behind (exit status, log messages, memo, files).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_export.h"
#include "platform/date_time.h"
#include "platform/win_path.h"
#include "support/console_run.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace quorlix::test {

inline const std::string kStoreRoot = "c:\\projects\\morvane\\images";
inline const std::string kPhotoUrl = "http://img.test/sardane";
inline const std::string kWork = "C:\\WINDOWS\\TEMP\\Quorlix\\";
inline const std::string kConnectionError = "Transfert FTP : Erreur Connexion au serveur. ";
inline const std::string kTransferError = "Transfert FTP : Erreur lors du transfert. ";
inline const std::string kUploadOk = "Transfert FTP OK : ";

// One feed as the matrix drives it.
struct NetFeed {
  std::string name;         // the command-line argument
  std::string section;      // its settings section, also in its log file's name
  std::string fixture;      // its export data, below tests/feeds/fixtures/
  std::string dataFile;     // where the feed reads it
  std::string keys;         // further lines of its section, each ended by CR LF
  std::string dropFolder;   // its "PathFTP" on the portal ("" for the login folder)
  std::string localFile;    // the file it delivers, as the program names it
  std::string summaryTail;  // its summary line after the upload's status text ("%" where
                            // each account's status goes, for the per-account feeds)

  // The summary line the run ends with, for the upload's status text.
  std::string Summary(const std::string& status) const {
    if (summaryTail.find('%') == std::string::npos) return status + summaryTail;
    std::string line;
    for (char c : summaryTail) line += c == '%' ? status : std::string(1, c);
    return line;
  }
};

inline std::string Today() { return FormatDateTime("yyyymmdd", Now()); }

inline NetFeed ParuVendu() {
  const std::string file = "BrindleDatasVO-" + Today() + ".xml";
  return {"paruvendu", "PARUVENDU", "paru_vendu/ExpDatas.xml",
          "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPARUVENDU.xml", "", "", kWork + file,
          "Fichier VO actualisé sur site FTP : PARUVENDU - " + kWork + file};
}
inline NetFeed Pvo() {
  return {"pvo", "PVO", "pvo/ExpDatasPVO.xml", "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPVO.xml",
          "idClient=TESTPVO\r\n", "", kWork + "TESTPVO.zip",
          "Fichier VO actualisé sur site FTP : TESTPVO.zip - 4 VO"};
}
inline NetFeed TopAnnonces() {
  return {"topannonces", "TOPANNONCES", "top_annonces/ExpDatasTopAnnonces.xml",
          "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasTopAnnonces.xml", "CodeClient=418207\r\n", "depot",
          kWork + "418207.zip", "Fichier VO actualisé sur site FTP : 418207.zip - 3 VO"};
}
inline NetFeed NeoWebCar() {
  return {"neowebcar", "NEOWEBCAR", "neo_web_car/ExpDatasNeoWebCar.xml",
          "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasNeoWebCar.xml", "idClient=BrindleNWC\r\n",
          "www/brindle/export", "C:\\WINDOWS\\Temp\\Quorlix\\BrindleNWC.csv",
          "Fichier VO actualisé sur site FTP : 5 Véhicules, 3 VN, 1 VD, 2 sans photo"};
}

// Per dealer account: three accounts, C300 in its own folder of the drop box
// (sections to add with AccountSections).
inline NetFeed SitAutoPro() {
  return {"sitautopro", "SITAUTOPRO", "sit_auto_pro/ExpDatas.xml",
          "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasSITAUTOPRO.xml", "", "", kWork + "C100.zip",
          "ARDEL-VO : 2 VO - 1 exclu - %C100.xml, BREVIN2-VD : 2 VD - 1 remisé - %C200-annonces.xml, "
          "CORLAY : 2 VO - 2 exclus - 1 remisé - %C300.xml, "
          "Fichiers VO actualisés sur site FTP au total : 6 VO transmis, 3 exclus, 2 remisés"};
}
inline std::string AccountSections(const std::string& portalLines) {
  return "[SITAUTOPRO-C100]\r\n" + portalLines + "InfoVille=ardel\r\n[SITAUTOPRO-C200]\r\n" + portalLines +
         "InfoVille=Brevin2\r\nFileResult=C200-annonces.xml\r\n[SITAUTOPRO-C300]\r\n" + portalLines +
         "PathFTP=c300\r\nInfoVille=corlay\r\n";
}

// The connection lines of a server that is only an address (closed port,
// silent host).
inline std::string ServerLines(const std::string& address) {
  return "ServeurFTP=" + address + "\r\nUser=quorlix\r\nPassWord=secret\r\n";
}

// What a run left behind.
struct Outcome {
  int status = -1;                  // the console's exit status (0, 3, 1)
  std::vector<std::string> log;     // the log file's messages, time stamps left out
  std::vector<std::string> memo;    // the memo's lines
  std::chrono::seconds elapsed{0};  // how long the run took
  std::string err;                  // standard error of a console run

  bool MemoHas(const std::string& text) const {
    for (const std::string& line : memo)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  bool LogHas(const std::string& text) const {
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end > at && text[end - 1] == '\r' ? end - at - 1 : end - at));
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// The messages of a feed's log file: "dd/mm/yyyy hh:nn:ss - message".
inline std::vector<std::string> LogMessages(const std::string& section) {
  std::vector<std::string> messages;
  for (const std::string& line : SplitLines(Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Felgrave" + section + ".log"))) {
    const std::size_t dash = line.find(" - ");
    messages.push_back(dash == 19 ? line.substr(dash + 3) : "<no time stamp> " + line);
  }
  return messages;
}

// Every file below a native folder, relative name -> bytes.
inline std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files[std::filesystem::relative(it->path(), folder).string()] = ReadFile(it->path());
  return files;
}

class NetFaultRun : public ::testing::Test {
 protected:
  // Quorlix.ini for a run of `feed`: the image server and portal lines given,
  // PathFTP www/sardane on the image server, the feed's drop folder and keys,
  // then `more` (further sections) and `feedKeys` in the feed's section.
  void Settings(const NetFeed& feed, const std::string& imageLines, const std::string& portalLines,
                const std::string& feedKeys = "", const std::string& more = "") {
    Sandbox::WriteWin(feed.dataFile, FeedFixture(feed.fixture));
    ForceDirectories(kStoreRoot);
    box.WriteSettings("[Options]\r\nURLImages=" + kPhotoUrl + "\r\nDebug=0\r\n[Sardane]\r\n" + imageLines +
                      "PathFTP=www/sardane\r\n[" + feed.section + "]\r\n" + portalLines +
                      (feed.dropFolder.empty() ? "" : "PathFTP=" + feed.dropFolder + "\r\n") + feed.keys + feedKeys +
                      more);
  }

  // The scheduler's way: the console program, its exit status and memo.
  Outcome Console(const NetFeed& feed) {
    const auto start = std::chrono::steady_clock::now();
    const ConsoleRun console = RunConsole(box, feed.name);
    Outcome o;
    o.elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    o.status = console.status;
    o.err = console.err;
    o.memo = SplitLines(console.out);
    o.log = LogMessages(feed.section);
    return o;
  }

  // Through RunExport in this process; `prepare` may adjust the run first
  // (the image server's time-outs). The status is the one the console ends with.
  Outcome Export(const NetFeed& feed, const std::function<void(quorlix::Run&)>& prepare = {}) {
    RecordingView view;
    quorlix::Run run(view, box.ExeDir(), {"Quorlix", feed.name});
    if (prepare) prepare(run);
    const auto start = std::chrono::steady_clock::now();
    bool uncaught = false;
    try {
      RunExport(run, feed.name);
    } catch (const std::exception& e) {
      uncaught = true;
      view.ShowMessage(e.what());
    }
    Outcome o;
    o.elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    o.status = ExitStatus(run.state, uncaught);
    for (const std::string& m : view.messages) o.err += m + "\n";
    o.memo = view.memo;
    o.log = LogMessages(feed.section);
    return o;
  }

  Sandbox box;
};

}  // namespace quorlix::test
