/*
 * Carries out the shared steps of a feed run. The prologue reads connection settings from the
 * image server section and the feed's section into the window, loads the data file and zeroes the
 * counters; the main loop walks a record selection; the epilogue writes the summary into a freshly
 * emptied log. Every step reads or writes the RunState of the Run it is given, so the order of
 * OpenFeed's steps matters. FeedWorkFolder checks a configured folder before a feed empties it,
 * and two record helpers rewrite contact fields from site entries and drop whole blocks of a
 * loaded document.
 */
#include "app/frame.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/error.h"
#include "app/run_log.h"
#include "data/xpath_value.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#include "platform/win_path.h"

namespace quorlix {

// Built from WinDir() at each call, so it follows the environment of the moment.
std::string QuorlixTempDir() { return WinDir() + "\\TEMP\\Quorlix"; }

void PrepareWorkDir() {
  const std::string dir = QuorlixTempDir();
  if (!DirectoryExists(dir)) CreateDir(dir);
}

// The folder is emptied at every run (and shipped whole by AutoScout24 /
// VPN), so it must be a folder of its own below the Windows folder: an empty
// value would empty the Windows folder itself, a ".." could reach the whole
// drive, a value without a leading separator lands beside the Windows
// folder, and Windows drops the trailing dots and blanks of a name, so "..."
// or " " name no folder at all. Nor may it be the TEMP folder (the run logs)
// or the Quorlix work folder (the archives and the other feeds' work files),
// or a symbolic link, whose target would be emptied.
std::string FeedWorkFolder(const Run& run, const std::string& defaultValue) {
  const std::string& section = run.state.FeedName;
  // The value arrives trimmed of blanks by the settings reader and is appended to WinDir()
  // unchanged once every check below passes.
  const std::string value = run.settings.Read(section, "PathTemp", defaultValue);
  // Every refusal raises an Error that names the section, the key and the offending value, so the
  // operator sees which setting to change.
  const auto refuse = [&](const std::string& why) {
    throw Error("[" + section + "] \"PathTemp\" = \"" + value + "\": " + why);
  };
  // Both separators count as a leading one; "Work" or "C:\Work" fail here before any part is
  // examined.
  if (value.empty() || (value[0] != '\\' && value[0] != '/'))
    refuse("the work folder must be a folder below the Windows folder, starting with \"\\\"");
  std::vector<std::string_view> parts;
  // The loop runs while start <= size so that a last part with no separator after it is still
  // checked; a trailing separator yields an empty last part, and start = size + 1 ends the loop.
  for (std::size_t start = 0; start <= value.size();) {
    // When no separator is left, find_first_of gives npos and min clamps it to the end, so the
    // last part runs to the end of the value.
    const std::size_t end = std::min(value.find_first_of("\\/", start), value.size());
    const std::string_view part = std::string_view(value).substr(start, end - start);
    // A part made only of dots and blanks, such as "..", "." or ". .", is refused; "a.b" or "v 2"
    // pass because they hold another character. Empty parts from doubled separators are allowed.
    if (!part.empty() && part.find_first_not_of(". ") == std::string_view::npos)
      refuse("a work folder path may not hold \"..\", \".\" or a name of dots and blanks");
    if (part.find(':') != std::string_view::npos) refuse("a work folder path may not hold \":\"");
    // Only non-empty parts are kept, so "\\TEMP\\" reduces to the single part TEMP for the checks
    // below.
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) refuse("the work folder must be a folder below the Windows folder, not the Windows folder itself");
  // Example: "\TEMP" or "\temp\quorlix" are refused, while "\TEMP\Quorlix\Feed" has three parts
  // and is accepted as a folder below them.
  if (SameText(parts[0], "TEMP") && (parts.size() == 1 || (parts.size() == 2 && SameText(parts[1], "Quorlix"))))
    refuse("the work folder must be a folder of its own, not one that holds the run logs or the archives");

  const std::string dir = WinDir() + value;
  std::error_code ec;
  // With an error code, a path that does not exist yet reports false instead of raising, so a
  // missing folder passes this test.
  if (std::filesystem::is_symlink(NativePath(dir), ec))
    refuse("the work folder is a symbolic link; it is emptied at every run, so it must be a real folder");
  // The result keeps the value's own separators, doubled ones included.
  return dir;
}

const ConnectionFields& ImageServerDefaults() {
  static const ConnectionFields fields{"ftp.brindle-occasions.fr", "sardane", "Vk7r2Pq9", "www/sardane"};
  return fields;
}

const ConnectionFields& OperatorServerDefaults() {
  static const ConnectionFields fields{"ftp.morvane-web.fr", "morvane", "Vk7r2Pq9", "www/sardane"};
  return fields;
}

namespace {

// Each of the four keys falls back on its own default, so a section may override any subset of
// them.
ConnectionFields ReadConnection(const Run& run, const std::string& section, const ConnectionFields& defaults) {
  const Settings& ini = run.settings;
  return {ini.Read(section, "ServeurFTP", defaults.Server), ini.Read(section, "User", defaults.User),
          ini.Read(section, "PassWord", defaults.Password), ini.Read(section, "PathFTP", defaults.Repert)};
}

void SubstituteContact(IXMLCursor& record, const SiteContactFields& fields, const std::string& siteElement,
                       bool firstOnly) {
  // The key is upper-cased before quoting, so a site's idSite or Site value must be stored in
  // upper case to match.
  const std::string key = AnsiUpperCase(record.GetValue(fields.SiteKey));
  const std::string phone = record.GetValue(fields.Phone);
  // Phone and mail are read once before the loop; a replacement made for one site does not change
  // the value that later sites are compared with.
  const std::string mail = record.GetValue(fields.Mail);
  // The path is absolute, so the sites are found from the document root whichever record the
  // cursor is on; XPathLiteral turns the key into an XPath string literal.
  auto sites = record.Select("/document/InfosSRS/InfosSR[" + siteElement + "=" + XPathLiteral(key) + "]");
  for (; !sites->Eof(); sites->Next()) {
    if (sites->GetValue("Telephone") == phone) record.SetValue(fields.Phone, sites->GetValue("SRTel"));
    if (sites->GetValue("Mail") == mail) record.SetValue(fields.Mail, sites->GetValue("SRMail"));
    // In the first-only form the loop stops after the first site whether or not it matched.
    if (firstOnly) break;
  }
}

}  // namespace

void ReadImageServerFields(Run& run, const ConnectionFields& defaults) {
  // The image server keys always come from the [Sardane] section, whichever feed runs.
  run.view.SetImageServerFields(ReadConnection(run, "Sardane", defaults));
}

void ReadPortalFields(Run& run, const ConnectionFields& defaults) {
  // FeedName must already be set, since it names the section read.
  run.view.SetPortalFields(ReadConnection(run, run.state.FeedName, defaults));
}

void ReadTestFlag(Run& run) {
  // Any value other than exactly "0" turns the test flag on.
  run.state.TestFTPSardane = IsFlagOn(run.settings.Read(run.state.FeedName, "TestFTPSardane", "0"));
}

std::string DataFilePath(const std::string& name) {
  return "c:\\projects\\morvane\\data\\Quorlix\\ExpDatas" + name + ".xml";
}

XMLCursorPtr OpenDataFile(const std::string& path) {
  auto document = NewXMLCursor();
  document->Load(path);
  return document;
}

void ResetCounters(Run& run) {
  run.state.NbPhotos = 0;
  run.state.NbPhotosMaj = 0;
  run.state.NbVO = 0;
}

XMLCursorPtr SelectVehicles(Run& run, IXMLCursor& document) {
  auto vehicles = document.Select("/document/DataVOS/DataVO");
  WriteLog(run, "Après premier Select DataVO");
  return vehicles;
}

XMLCursorPtr OpenFeed(Run& run, const FeedDefaults& defaults) {
  PrepareWorkDir();
  ReadImageServerFields(run, defaults.ImageServer);
  ReadPortalFields(run, defaults.Portal);
  ReadTestFlag(run);
  // An empty DataFile in the defaults selects the path built from FeedName.
  auto document = OpenDataFile(defaults.DataFile.empty() ? DataFilePath(run.state.FeedName) : defaults.DataFile);
  // The counters are zeroed only once the data file has loaded, so a load error leaves them as
  // they were.
  ResetCounters(run);
  return document;
}

void ForEachVehicle(Run& run, IXMLCursor& vehicles, const std::function<void(IXMLCursor&)>& work) {
  while (!vehicles.Eof()) {
    // NbVO grows before the work runs, so a record whose work raises is still counted.
    ++run.state.NbVO;
    work(vehicles);
    vehicles.Next();
    // Messages are served after each record, once Next has moved the cursor on.
    run.ProcessMessages();
  }
}

void ResetLog(Run& run) { WriteLog(run, ""); }

void LogPhotoUpdates(Run& run) {
  // A run that updated no photo adds no line.
  if (run.state.NbPhotosMaj != 0)
    WriteLog(run, "Nb Photos Mises à jour : " + std::to_string(run.state.NbPhotosMaj) + " photos --- ");
}

void BeginSummary(Run& run) {
  // The log is emptied first, so the photo line written after it opens the summary file.
  ResetLog(run);
  run.state.RunSummary.clear();
  LogPhotoUpdates(run);
}

void LogSummary(Run& run, const std::string& status, const std::string& deliveredName) {
  // No separator is inserted after the status text, so it runs straight into the fixed wording.
  WriteLog(run, status + "Fichier VO actualisé sur site FTP : " + deliveredName + " - " +
                    std::to_string(run.state.NbVO) + " VO" + run.state.RunSummary);
}

void FinishRun(Run& run) { run.state.RunFinished = true; }

void SubstituteSiteContact(IXMLCursor& record, const SiteContactFields& fields) {
  SubstituteContact(record, fields, "idSite", false);
}

void SubstituteSiteContactByTown(IXMLCursor& record, const SiteContactFields& fields) {
  SubstituteContact(record, fields, "Site", true);
}

void PruneDocument(Run& run, IXMLCursor& document) {
  auto photos = document.Select("/document/LiensImagesS");
  WriteLog(run, "Avant Suppression LiensImages");
  // Each Delete removes the whole selection; the log lines between the steps show which step the
  // run last reached.
  photos->Delete();
  auto equipment = document.Select("/document/LiensEquipementsS");
  WriteLog(run, "Avant Suppression LiensEquipements");
  equipment->Delete();
  auto aliases = document.Select("/document/Aliases");
  WriteLog(run, "Après Suppression LiensImages & LiensEquipements & Aliases");
  aliases->Delete();
  WriteLog(run, "Après Aliases");
}

}  // namespace quorlix
