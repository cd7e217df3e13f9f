#include "app/frame.h"

#include "app/run_log.h"
#include "data/xpath_value.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#include "platform/win_path.h"

namespace quorlix {

std::string QuorlixTempDir() { return WinDir() + "\\TEMP\\Quorlix"; }

void PrepareWorkDir() {
  const std::string dir = QuorlixTempDir();
  if (!DirectoryExists(dir)) CreateDir(dir);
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

ConnectionFields ReadConnection(const Run& run, const std::string& section, const ConnectionFields& defaults) {
  const Settings& ini = run.settings;
  return {ini.Read(section, "ServeurFTP", defaults.Server), ini.Read(section, "User", defaults.User),
          ini.Read(section, "PassWord", defaults.Password), ini.Read(section, "PathFTP", defaults.Repert)};
}

void SubstituteContact(IXMLCursor& record, const SiteContactFields& fields, const std::string& siteElement,
                       bool firstOnly) {
  const std::string key = AnsiUpperCase(record.GetValue(fields.SiteKey));
  const std::string phone = record.GetValue(fields.Phone);
  const std::string mail = record.GetValue(fields.Mail);
  auto sites = record.Select("/document/InfosSRS/InfosSR[" + siteElement + "=" + XPathLiteral(key) + "]");
  for (; !sites->Eof(); sites->Next()) {
    if (sites->GetValue("Telephone") == phone) record.SetValue(fields.Phone, sites->GetValue("SRTel"));
    if (sites->GetValue("Mail") == mail) record.SetValue(fields.Mail, sites->GetValue("SRMail"));
    if (firstOnly) break;
  }
}

}  // namespace

void ReadImageServerFields(Run& run, const ConnectionFields& defaults) {
  run.view.SetImageServerFields(ReadConnection(run, "Sardane", defaults));
}

void ReadPortalFields(Run& run, const ConnectionFields& defaults) {
  run.view.SetPortalFields(ReadConnection(run, run.state.FeedName, defaults));
}

void ReadTestFlag(Run& run) {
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
  auto document = OpenDataFile(defaults.DataFile.empty() ? DataFilePath(run.state.FeedName) : defaults.DataFile);
  ResetCounters(run);
  return document;
}

void ForEachVehicle(Run& run, IXMLCursor& vehicles, const std::function<void(IXMLCursor&)>& work) {
  while (!vehicles.Eof()) {
    ++run.state.NbVO;
    work(vehicles);
    vehicles.Next();
    run.ProcessMessages();
  }
}

void ResetLog(Run& run) { WriteLog(run, ""); }

void LogPhotoUpdates(Run& run) {
  if (run.state.NbPhotosMaj != 0)
    WriteLog(run, "Nb Photos Mises à jour : " + std::to_string(run.state.NbPhotosMaj) + " photos --- ");
}

void BeginSummary(Run& run) {
  ResetLog(run);
  run.state.RunSummary.clear();
  LogPhotoUpdates(run);
}

void LogSummary(Run& run, const std::string& status, const std::string& deliveredName) {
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
