// The TopAnnonces feed: the export data document, every vehicle given its
// coded "complement" block, catch line, equipment text and photo URLs, is
// rewritten as text into the portal's "listepa" XML, zipped under the
// portal account number and uploaded. Photos are kept in line with the
// image server, never tagged.
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "data/xml_cursor.h"
#include "delivery/feed_upload.h"
#include "delivery/zip_archive.h"
#include "feeds/feeds.h"
#include "fields/equipment_labels.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "photos/image_server.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

const char* const kSection = "TOPANNONCES";
const char* const kDataFile = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasTopAnnonces.xml";
// The group's portal account and drop box.
const char* const kDefaultCodeClient = "418207";
const ConnectionFields kPortalDefaults = {"194.146.227.61", "brindle@ftp.topannonces.fr",
                                          "k7m2p9x4q1z", ""};

constexpr int kPhotoSlots = 6;

// "true" when the ";"-enclosed code is in the list, "false" when it is not,
// empty when the list is.
std::string TrueFalseFlag(const std::string& list, const std::string& code) {
  if (list.empty()) return {};
  return Contains(list, ";" + code + ";") ? "true" : "false";
}

// The first flag, or the second code's flag when the first says "false".
std::string EitherFlag(const std::string& list, const std::string& code, const std::string& fallback) {
  std::string flag = TrueFalseFlag(list, code);
  return flag == "false" ? TrueFalseFlag(list, fallback) : flag;
}

std::string StripMonths(const std::string& text) { return Trim(ReplaceText(text, "MOIS", "")); }

// "5 portes", "5p avec hayon" -> "5".
std::string DoorCount(const std::string& text) {
  std::string doors = text;
  for (const char* word : {"hayon", "avec", "portes", "p"}) doors = Trim(ReplaceText(doors, word, ""));
  return doors;
}

// One coded characteristic in the record's "complements".
void AddComplement(IXMLCursor& complements, const std::string& type, const std::string& value) {
  complements.AppendChild("complement", value)->SetAttribute("type", type);
}

void AddComplements(IXMLCursor& vo, IXMLCursor& complements, const std::string& labels) {
  const std::string I = vo.GetValue("EqutInterieur");
  const std::string E = vo.GetValue("EqutExterieur");
  const std::string S = vo.GetValue("EqutSecurite");
  const int months = LeadingInteger("0" + StripMonths(vo.GetValue("Garantie")), 0);
  const std::string energy = AnsiUpperCase(ReplaceText(vo.GetValue("Energie"), "é", "e"));
  const auto boolText = [](bool b) { return std::string(b ? "true" : "false"); };

  const std::pair<const char*, std::string> rows[] = {
      {"VS", CleanModelVersion(vo.GetValue("MODELEVERSION"), vo.GetValue("modele"))},
      {"S", labels},
      {"O1", EitherFlag(I, "Clim", "ClimAuto")},
      {"O2", TrueFalseFlag(I, "VitreElect")},
      {"O3", EitherFlag(S, "AirbagCond", "AirbagLat")},
      {"O4", boolText(AnsiUpperCase(vo.GetValue("BOITE_DE_VITESSE")) == "AUTOMATIQUE")},
      {"O5", TrueFalseFlag(S, "Alarme")},
      {"O6", TrueFalseFlag(I, "DirAss")},
      {"O7", TrueFalseFlag(S, "ABS")},
      {"O8", TrueFalseFlag(I, "RadCass")},
      {"O9", TrueFalseFlag(I, "RadCD")},
      {"NP", DoorCount(vo.GetValue("NB_PORTES"))},
      {"K", vo.GetValue("Kilometrage")},
      {"E1", ""},
      {"E2", "true"},
      {"CO", vo.GetValue("Couleur")},
      {"E", energy},
      {"A", vo.GetValue("YearMEC")},
      {"B1", EitherFlag(E, "Radrecul", "Radavant")},
      {"B2", ""},
      {"B3", ""},
      {"B4", TrueFalseFlag(I, "SCuir")},
      {"B5", TrueFalseFlag(I, "OrdiBord")},
      {"B6", TrueFalseFlag(I, "RegVit")},
      {"B7", TrueFalseFlag(I, "SElect")},
      {"B8", TrueFalseFlag(I, "GPS")},
      {"B9", TrueFalseFlag(I, "ToitOuvr")},
      {"S1", TrueFalseFlag(S, "AntiDem")},
      {"S2", TrueFalseFlag(S, "AntiBrou")},
      {"S3", TrueFalseFlag(S, "AntiPat")},
      {"S4", ""},
      {"S5", ""},
      {"S6", ""},
      {"S7", ""},
      {"S8", TrueFalseFlag(S, "ESP")},
      {"S9", TrueFalseFlag(S, "LXen")},
      {"S10", ""},
      {"U1", TrueFalseFlag(E, "AttRem")},
      {"U2", ""},
      {"U3", ""},
      {"U4", ""},
      {"U5", TrueFalseFlag(E, "PorBag")},
      {"U6", ""},
      {"U7", TrueFalseFlag(E, "JantAll")},
      {"U8", TrueFalseFlag(I, "VitreTeint")},
      {"U9", TrueFalseFlag(E, "PMat")},
      {"U10", TrueFalseFlag(S, "VerCent")},
      {"G1", boolText(months == 6)},
      {"G2", boolText(months == 12)},
      {"IM", vo.GetValue("FirstMEC")},
  };
  for (const auto& [type, value] : rows) AddComplement(complements, type, value);
}

// The record's equipment text; `labels` receives the label list of the
// interior, exterior and safety equipment.
std::string EquipmentText(IXMLCursor& vo, std::string& labels) {
  std::string texte;
  labels.clear();
  const std::pair<const char*, const char*> lists[] = {
      {"EqutInterieur", "- Equipements Intérieurs : "},
      {"EqutExterieur", " - Equipements Extérieurs : "},
      {"EqutSecurite", " - Equipements Sécurité : "},
  };
  for (const auto& [field, leadIn] : lists) {
    const std::string l = EquipmentLabels(vo, vo.GetValue(field));
    if (l.empty()) continue;
    texte += leadIn + l;
    labels += (labels.empty() ? "" : ", ") + l;
  }
  // A vehicle under warranty shows it among its further equipment.
  const std::string warranty = vo.GetValue("Garantie");
  std::string further = vo.GetValue("InfoComplement");
  if (!warranty.empty() && !Contains(further, ";Gar;")) further += ";Gar;";
  const std::string l = ReplaceText(EquipmentLabels(vo, further), "Sous Garantie", "Garantie : " + warranty);
  if (!l.empty()) texte += " - " + l;
  return texte;
}

void VehiclePass(Run& run, IXMLCursor& vehicles) {
  ForEachVehicle(run, vehicles, [](IXMLCursor& vo) {
    const std::string infoVille = vo.GetValue("InfoVille");
    SubstituteSiteContactByTown(vo, {"InfoVille", "tel_agence", "email"});
    vo.SetValue("reference", Copy(infoVille, 1, 2) + "-" + vo.GetValue("reference"));
    vo.SetValue("accroche_url", vo.GetValue("marque") + " " + vo.GetValue("MODELEVERSION"));
    std::string labels;
    vo.SetValue("texte", EquipmentText(vo, labels));
    AddComplements(vo, *vo.Select("complements"), labels);
    // The record, with its fifty complements, is only written from here on
    // but for what the photo pass reads and fills: the rest is kept as its
    // text, a small part of the memory.
    vo.FreezeChildren([](const std::string& name) { return name == "idVO" || name.starts_with("NOMPHOTO"); });
  });
}

// Each photo link fills its vehicle's first empty NOMPHOTO slot and is
// synchronised with the image server, vehicle or not.
void PhotoPass(Run& run, IXMLCursor& document) {
  const XMLCursorPtr vehicles = document.Select("/document/DataVOS/DataVO");
  const IdIndex index = IdIndex::Of(*vehicles, "idVO");
  std::vector<int> nextSlot(vehicles->Count(), 1);  // slots before it are known filled
  const XMLCursorPtr links = document.Select("/document/LiensImagesS/LiensImages");
  WriteLog(run, "Après premier Select LiensImages");
  for (; !links->Eof(); links->Next()) {
    ++run.state.NbPhotos;
    const std::string nomImage = links->GetValue("NomImage");
    const std::vector<int>& found = index.Find(links->GetValue("idVO"));
    if (!found.empty()) {
      const int k = found.front();
      vehicles->MoveTo(k);
      IXMLCursor& vo = *vehicles;
      for (int& slot = nextSlot[k]; slot <= kPhotoSlots; ++slot) {
        const std::string name = "NOMPHOTO" + std::to_string(slot);
        if (vo.GetValue(name).empty()) {
          vo.SetValue(name, run.state.URLImages + "/" + nomImage + ".jpg");
          ++slot;
          break;
        }
      }
    }
    SyncPhoto(run, nomImage + ".jpg");
    run.ProcessMessages();
  }
}

// The six NOMPHOTO slots become one "liste_photos" with a "photo" per URL.
// The library writes an empty slot as <NOMPHOTOn/>: it is first given the
// start and end tags the rewrite expects, and then drops out as an empty
// "photo".
TextRewrites PhotoRewrites() {
  TextRewrites rewrites;
  rewrites.ReplaceCase("<Carrosserie>", "<carrosserie>")
      .ReplaceCase("</Carrosserie>", "</carrosserie>")
      .ReplaceCase("<Carrosserie/>", "<carrosserie/>");
  for (int n = 1; n <= kPhotoSlots; ++n) {
    const std::string slot = "NOMPHOTO" + std::to_string(n);
    rewrites.Replace("<" + slot + "/>", "<" + slot + "></" + slot + ">");
  }
  for (int n = 1; n < kPhotoSlots; ++n) rewrites.Replace("</NOMPHOTO" + std::to_string(n) + ">", "</photo>");
  rewrites.Replace("</NOMPHOTO6>", "</photo></liste_photos>").Replace("<NOMPHOTO1>", "<liste_photos><photo>");
  for (int n = 2; n <= kPhotoSlots; ++n) rewrites.Replace("<NOMPHOTO" + std::to_string(n) + ">", "<photo>");
  rewrites.Replace("<photo></photo>", "");
  return rewrites;
}

// The document text into the portal's "listepa". Removals take an element
// whether the library wrote it filled or empty and never run past the end
// of the record that holds it; an empty vehicle list becomes an empty
// "listepa".
TextRewrites PortalRewrites() {
  TextRewrites rewrites;
  rewrites.RemoveElements("InfosSRS", "InfosSRS")
      .RemoveElements("MODELEVERSION", "InfoComplement")
      .ReplaceSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\">", "<listepa>")
      .ReplaceSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\"/>", "<listepa></listepa>")
      .Replace("</DataVOS>", "</listepa>")
      .Replace("<DataVO>", "<annonce>")
      .Replace("</DataVO>", "</annonce>")
      .Replace("<document>", "")
      .Replace("</document>", "")
      .Replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?>");
  for (const char* name : {"idVO", "TypeVO", "InfoVille", "RefSite", "RefExpo"}) rewrites.RemoveElements(name, name);
  return rewrites;
}

}  // namespace

void ExportTopAnnonces(Run& run) {
  const std::string codeClient = run.settings.Read(kSection, "CodeClient", kDefaultCodeClient);
  const TDateTime started = Now();
  const std::string workDir = QuorlixTempDir() + "\\";
  const std::string fullFile = workDir + "TopAnnonces-" + FormatDateTime("yyyymmdd", started) + ".xml";
  const std::string portalFile = workDir + codeClient + "-" + FormatDateTime("yyyymmddhhnnss", started) + ".xml";

  XMLCursorPtr document = OpenFeed(run, {.Portal = kPortalDefaults, .DataFile = kDataFile});
  // No cursor outlives its pass: each would keep the document it stands on
  // alive after the document is reloaded from its text.
  VehiclePass(run, *SelectVehicles(run, *document));
  PhotoPass(run, *document);

  document->Save(fullFile);
  PruneDocument(run, *document);
  // From here on only the text goes on: each stage is checked and written
  // as a reloaded document would be, without a document of the whole.
  std::string text = document->XMLText();
  ReleaseDocument(document);
  XMLTextFile(text).Save(fullFile);

  text = PhotoRewrites().Apply(std::move(text));
  XMLTextFile(text).Save(fullFile);

  text = PortalRewrites().Apply(std::move(text));
  WriteLog(run, "Result : ", text);
  WriteLog(run, "Après Remplacements");
  const XMLTextFile portal(text);
  std::string().swap(text);
  WriteLog(run, "Avant Enregistrement");
  portal.Save(portalFile);
  portal.Save(fullFile);

  run.state.ZipPath = workDir + codeClient + ".zip";
  CreateArchive(run.view, run.state.ZipPath, {portalFile});
  run.view.AddMemoLine("Fichier " + run.state.ZipPath + " créé");

  BeginSummary(run);
  const std::string status = UploadFeed(run, run.state.ZipPath, true);
  LogSummary(run, status, ExtractFileName(run.state.ZipPath));
  FinishRun(run);
}

}  // namespace quorlix
