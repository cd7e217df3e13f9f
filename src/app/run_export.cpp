/*
 * Maps a requested feed name to the procedure that serves it and starts that procedure once the
 * settings and options are read. FeedTable pairs each upper-case working name with its work-file
 * prefix and a callable; names that share a procedure through a lambda pass their own mixed-case
 * name to it, while the others share the plain function. RunExport upper-cases the request, opens
 * the settings file beside the executable, normalises the [Options] values into RunState, looks
 * the name up with FindFeed and updates the window. Only for a known feed does it empty the log
 * and run the procedure.
 */
#include "app/run_export.h"

#include <functional>

#include "app/run_log.h"
#include "feeds/feeds.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

const std::vector<FeedEntry>& FeedTable() {
  // Built once, on first use, and kept for the whole process; FindFeed returns pointers into it,
  // which stay valid for that reason.
  static const std::vector<FeedEntry> table = {
      {"PARUVENDU", "", "ExportParuVendu", [](Run& r) { ExportParuVendu(r, "PARUVENDU"); }},
      {"AUTOREFLEX", "", "ExportParuVendu", [](Run& r) { ExportParuVendu(r, "AUTOREFLEX"); }},
      {"RAD1", "", "ExportInfoPress", [](Run& r) { ExportInfoPress(r, "Rad1"); }},
      {"INFOPRESS", "", "ExportInfoPress", [](Run& r) { ExportInfoPress(r, "InfoPress"); }},
      {"AXECIBLES", "AXE", "ExportAxeCibles", ExportAxeCibles},
      {"LARGUS", "", "ExportLArgus", ExportLArgus},
      {"AUTOSCOUT24", "A24", "ExportAutoScout24", ExportAutoScout24},
      {"VPN", "", "ExportAutoScout24", ExportAutoScout24},
      {"PVO", "", "ExportPVO", ExportPVO},
      {"NEOWEBCAR", "", "ExportNeoWebCar", ExportNeoWebCar},
      {"SITAUTOPRO", "", "ExportSitAutoPro", ExportSitAutoPro},
      {"LEBONCOIN", "LBC", "ExportSitAutoPro", ExportSitAutoPro},
      {"TOPANNONCES", "", "ExportTopAnnonces", ExportTopAnnonces},
      {"ANNONCESJAUNES", "AJ_", "ExportAnnoncesJaunes", ExportAnnoncesJaunes},
  };
  return table;
}

void ReadOptions(Run& run) {
  RunState& s = run.state;
  const Settings& ini = run.settings;
  s.PathImages = ini.Read("Options", "PathImages", "c:\\projects\\morvane\\images");
  s.URLImages = ini.Read("Options", "URLImages", "http://www.brindle-occasions.fr/sardane");
  s.FiligraneListExport = LowerCase(ini.Read("Options", "FiligraneListExport", ";leboncoin;autoscout24;axecibles;"));
  s.FiligraneListTag = LowerCase(ini.Read("Options", "FiligraneListTag", ";annoncesjaunes;"));
  s.FiligraneListTagAll = LowerCase(ini.Read("Options", "FiligraneListTagAll", ";annoncesjaunes;"));
  // The list values are lower-cased to match FeedNameLower, which the run state keeps for the list
  // tests; their ";" delimiters are kept as read.
  s.SiteListExport = LowerCase(ini.Read("Options", "SiteListExport", ";all;ardel;brevin;"));
}

}  // namespace

const FeedEntry* FindFeed(const std::string& workingName) {
  for (const FeedEntry& e : FeedTable())
    if (workingName == e.workingName) return &e;
  return nullptr;
}

const std::vector<std::string>& FeedListItems() {
  static const std::vector<std::string> items = {
      "ParuVendu", "AutoScout24", "SitAutoPro", "TopAnnonces", "LeBonCoin", "InfoPress", "AnnoncesJaunes",
      "AutoReflex", "LArgus", "AxeCibles", "NeoWebCar", "Rad1", "VPN", "PVO"};
  return items;
}

// Example: "rad1" upper-cases to "RAD1" and is found.
bool IsFeedName(const std::string& name) { return FindFeed(AnsiUpperCase(name)) != nullptr; }

void RunExport(Run& run, const std::string& requestedName) {
  RunState& s = run.state;
  const std::string workingName = AnsiUpperCase(requestedName);
  s.FeedNameLower = AnsiLowerCase(workingName);
  // FeedName is cleared before the settings are opened, so a missing-settings line below goes to a
  // log file whose name carries no feed name.
  s.FeedName.clear();

  const auto settingsFile = run.ExeDir / "Quorlix.ini";
  // SettingsPath keeps the ANSI form of the path for messages, while the Settings object keeps the
  // native path.
  s.SettingsPath = AnsiPath(settingsFile);
  run.settings = Settings(settingsFile);
  // A missing file is only logged; every Read then returns its default, so the run goes on with
  // built-in values.
  if (!run.settings.Readable()) WriteLog(run, "Fichier INI non trouvé : " + s.SettingsPath);
  ReadOptions(run);

  s.FeedPrefix.clear();
  const FeedEntry* feed = FindFeed(workingName);
  if (feed) {
    // Copied from the table entry, whose name equals the upper-cased request.
    s.FeedName = feed->workingName;
    s.FeedPrefix = feed->prefix;
  }
  // The chooser is shown only when the name is not recognised.
  run.view.SetChooserVisible(s.FeedName.empty());
  run.view.SetCaption("Export des données pour " + workingName);
  run.view.SetServerBoxCaption("Connexion FTP pour " + workingName + " : ");
  // The captions are set even for an unknown name; nothing else runs for it.
  if (!feed) return;
  // Empties the feed's log before the procedure writes to it.
  WriteLog(run, "");
  feed->procedure(run);
}

void FormCreate(Run& run) {
  InitProcessFormats();
  EnsureDefaultTempDir();
  // Exactly one argument after the program name runs a feed; none or several show the usage line.
  if (run.Args.size() == 2) RunExport(run, run.Args[1]);
  else run.view.AddMemoLine("Syntax : Quorlix \"option\"");
}

}  // namespace quorlix
