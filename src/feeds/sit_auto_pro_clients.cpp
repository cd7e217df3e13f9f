// The per-account delivery of SitAutoPro / LeBonCoin: for every portal
// account key, a fresh copy of the full file keeps the account's contact
// records and the vehicles of its sites and type, becomes the portal's XML
// ("CLIENT" root, "ANNONCE" per vehicle), is zipped and uploaded to the
// account's own drop box. One summary line reports every account and the
// totals.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/frame.h"
#include "app/run_log.h"
#include "delivery/feed_upload.h"
#include "delivery/zip_archive.h"
#include "feeds/sit_auto_pro.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"

namespace quorlix {
namespace {

// The built-in drop box of the multi-posting service that collects the
// portals' files.
const ConnectionFields kAccountDefaults{"195.46.210.17", "sp104233@ftp.multiposte-auto.fr", "k4m9x2pa", ""};

// The type suffix of a client key: "-VO" for used vehicles, "-VD" for
// demonstration vehicles, nothing for an account of every type.
std::string TypeSuffix(const std::string& type) {
  if (type == "1") return "-VO";
  if (type == "2") return "-VD";
  return "";
}

std::string TypeOf(IXMLCursor& record) {
  const std::string type = record.GetValue("TypeVO");
  return type.empty() ? "0" : type;
}

// " exclu" / " remisé", with "s" for more than one.
std::string Counted(std::int32_t count, const char* word) {
  return std::to_string(count) + word + (count > 1 ? "s" : "");
}

// The account code as the value of the CLIENT root's attribute: whatever it
// holds, the start tag stays one well-formed tag.
std::string AttributeValue(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Tally {
  std::int32_t kept = 0, excluded = 0, discounted = 0;
};

}  // namespace

std::string PortalText(std::string text, const std::string& accountCode) {
  const std::string client = "<CLIENT CODE=\"" + AttributeValue(accountCode) + "\">";
  TextRewrites rewrites;
  rewrites.RemoveElements("InfosSRS", "InfosSRS")
      .ReplaceSpan("<COORDONNEESS EOF=\"", "RecordName=\"COORDONNEES\"/>", client)
      .ReplaceSpan("<COORDONNEESS EOF=\"", "RecordName=\"COORDONNEES\">", client)
      .Replace("</COORDONNEESS>", "")
      .RemoveSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\">")
      .RemoveSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\"/>")
      .Replace("</DataVOS>", "</CLIENT>")
      .RemoveElements("CODECLIENT", "CODECLIENT")
      .RemoveElements("TypeVO", "TypeVO")
      .RemoveElements("FlagExclusion", "FlagExclusion")
      .Replace("<DataVO>", "<ANNONCE>")
      .Replace("</DataVO>", "</ANNONCE>")
      .Replace("<document>", "")
      .Replace("</document>", "")
      .Replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?>");
  for (const char* name : {"idVO", "InfoVille", "RefSite", "RefExpo", "remise"}) rewrites.RemoveElements(name, name);
  // The one rename that counts letter case; its empty form too.
  rewrites.ReplaceCase("LIBELLEVILLE>", "VILLE>").ReplaceCase("LIBELLEVILLE/>", "VILLE/>");
  return rewrites.Apply(std::move(text));
}

void ExportClientFiles(Run& run, XMLCursorPtr document, const std::string& fullFile) {
  RunState& state = run.state;
  const std::string workDir = QuorlixTempDir() + "\\";
  std::string doneKeys, summary;
  Tally total;

  // The account records (type, code) in document order; the copies below
  // never change them.
  std::vector<std::pair<std::string, std::string>> records;
  for (auto accounts = document->Select("/document/COORDONNEESS/COORDONNEES"); !accounts->Eof(); accounts->Next())
    records.emplace_back(TypeOf(*accounts), accounts->GetValue("CODECLIENT"));
  ReleaseDocument(document);

  for (const auto& [type, code] : records) {
    state.ClientSuffix = " - " + code;

    const std::string section = state.FeedName + "-" + code;
    const Settings& ini = run.settings;
    run.view.SetPortalFields({ini.Read(section, "ServeurFTP", kAccountDefaults.Server),
                              ini.Read(section, "User", kAccountDefaults.User),
                              ini.Read(section, "PassWord", kAccountDefaults.Password),
                              ini.Read(section, "PathFTP", kAccountDefaults.Repert)});
    const std::string fileResult = ini.Read(section, "FileResult", code + ".xml");
    const std::string fileResultZip = ini.Read(section, "FileResultZip", code + ".zip");
    const std::string key = AnsiUpperCase(ini.Read(section, "InfoVille", "")) + TypeSuffix(type);

    // Plain substring search: the first account record of a key is the only
    // one processed; an empty key is never found, so it is processed again.
    if (Contains(doneKeys, key)) continue;
    doneKeys += ";" + key;

    // A fresh copy for every key: one account's deletions never reach another.
    auto copy = NewXMLCursor();
    copy->Load(fullFile);

    std::string sites;
    for (auto q = copy->Select("/document/COORDONNEESS/COORDONNEES"); !q->Eof(); q->Next()) {
      const std::string typeQ = TypeOf(*q);
      const std::string siteQ = AnsiUpperCase(q->GetValue("InfoVille"));
      if (AnsiUpperCase(q->GetValue("CODECLIENT")) == AnsiUpperCase(code) && typeQ == type) sites += ";" + siteQ;
      if (siteQ + TypeSuffix(typeQ) != key) q->Delete();
    }

    Tally account;
    for (auto v = copy->Select("/document/DataVOS/DataVO"); !v->Eof(); v->Next()) {
      if (!Contains(sites, AnsiUpperCase(v->GetValue("InfoVille")))) {
        v->Delete();
      } else if (type != "0" && v->GetValue("TypeVO") != type) {
        v->Delete();
      } else if (!v->GetValue("FlagExclusion").empty()) {
        ++account.excluded;
        v->Delete();
      } else {
        ++account.kept;
        if (!v->GetValue("remise").empty()) ++account.discounted;
      }
    }
    if (account.kept == 0) continue;

    total.kept += account.kept;
    total.excluded += account.excluded;
    total.discounted += account.discounted;
    summary += key + " : " + std::to_string(account.kept) + (type == "2" ? " VD - " : " VO - ");
    if (account.excluded != 0) summary += Counted(account.excluded, " exclu") + " - ";
    if (account.discounted != 0) summary += Counted(account.discounted, " remisé") + " - ";

    // The account's document goes before its portal text is checked and
    // written, which needs no document of the whole.
    std::string text = PortalText(copy->XMLText(), code);
    ReleaseDocument(copy);
    const XMLTextFile portal(text);
    std::string().swap(text);
    portal.Save(workDir + fileResult);
    portal.Save(workDir + state.FeedName + "-" + key + "-" + FormatDateTime("yyyymmdd", Now()) + ".xml");

    const std::string archive = workDir + fileResultZip;
    CreateArchive(run.view, archive, {workDir + fileResult});
    run.view.AddMemoLine("Fichier " + archive + " créé");
    summary += UploadFeed(run, archive, false) + fileResult + ", ";
  }

  ResetLog(run);
  state.RunSummary.clear();
  summary += "Fichiers VO actualisés sur site FTP au total : " + std::to_string(total.kept) + " VO transmis";
  if (total.excluded != 0) summary += ", " + Counted(total.excluded, " exclu");
  if (total.discounted != 0) summary += ", " + Counted(total.discounted, " remisé");
  WriteLog(run, summary + state.RunSummary);
}

}  // namespace quorlix
