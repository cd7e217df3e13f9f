// The InfoPress and Rad1 feeds: a rewritten copy of the InfoPress export
// data document, every vehicle given a title, a long descriptive text and
// its photo URLs (and for Rad1 a block of portal fields), declared
// ISO-8859-15, zipped and uploaded when a portal user is set. Photos are
// only referred to by address: the image server is not consulted.
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "data/xml_cursor.h"
#include "data/xpath_value.h"
#include "delivery/feed_upload.h"
#include "delivery/zip_archive.h"
#include "feeds/feeds.h"
#include "fields/equipment_labels.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/number_format.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

const char* const kDataFile = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasInfoPress.xml";
const ConnectionFields kPortalDefaults = {"194.146.227.75", "", "", ""};
// The Rad1 account password: a fixed letter, the town's first letter and a
// fixed suffix.
const char* const kPasswordLead = "M";
const char* const kPasswordSuffix = "7153KZW";

const char* const kCrLf = "\r\n";
const std::string kSeparator(44, '_');

constexpr int kPhotoSlots = 6;
constexpr int kRad1PhotoSlots = 10;

struct Vehicle {
  std::string I, E, S, C;
  std::string town;
  std::string phone;
  std::string keptEmail;
  std::string adReference;
  std::string warranty;
  std::string leadIn;
};

Vehicle ReadVehicle(const Run& run, IXMLCursor& vo) {
  Vehicle v;
  v.I = vo.GetValue("EqutInterieur");
  v.E = vo.GetValue("EqutExterieur");
  v.S = vo.GetValue("EqutSecurite");
  v.C = vo.GetValue("InfoComplement");
  v.town = AnsiUpperCase(vo.GetValue("InfoVille"));
  v.phone = vo.GetValue("telephone");
  v.keptEmail = vo.GetValue("email");
  const std::string brand = StrToIntDef(vo.GetValue("TypeVO"), 0) == 1 ? "" : vo.GetValue("InfoMarque");
  v.adReference = BuildAdReference(run.state.FeedName, brand, vo.GetValue("RefSite"), vo.GetValue("RefExpo")) +
                  "-" + vo.GetValue("idNVO");
  v.warranty = vo.GetValue("Garantie");
  if (v.warranty.empty() && Contains(v.C, ";GarCons;")) v.warranty = "Constructeur";
  const std::string contact = vo.GetValue("contact");
  v.leadIn = AnsiUpperCase(contact) == "STANDARD" ? "Tél : " : "Contactez " + contact + " au ";
  return v;
}

// This feed's site substitution: the phone is compared with its current
// value, so a later site element may match a number an earlier one put in;
// a matched phone puts the reference in capitals.
void SubstituteSite(IXMLCursor& vo, Vehicle& v) {
  const std::string siteKey = AnsiUpperCase(vo.GetValue("id_Track"));
  const XMLCursorPtr sites = vo.Select("/document/InfosSRS/InfosSR[idSite=" + XPathLiteral(siteKey) + "]");
  for (; !sites->Eof(); sites->Next()) {
    if (sites->GetValue("Telephone") == v.phone) {
      v.phone = sites->GetValue("SRTel");
      v.adReference = AnsiUpperCase(v.adReference);
    }
    if (sites->GetValue("Mail") == v.keptEmail) vo.SetValue("email", sites->GetValue("SRMail"));
  }
}

// Brand, model and reference in at most 50 characters.
std::string Title(IXMLCursor& vo, const Vehicle& v) {
  const std::string version = vo.GetValue("ModeleVersion");
  const std::string model = vo.GetValue("InfoModele");
  const std::string modelText =
      Contains(AnsiUpperCase(version), AnsiUpperCase(model)) ? version : model + " " + version;
  std::string base = vo.GetValue("InfoMarque") + " " + modelText;
  const std::string reference = " (ref:" + v.adReference + ")";
  if (base.size() + reference.size() > 50)
    base = Copy(base, 1, 47 - std::ptrdiff_t(reference.size())) + "...";
  return base + reference;
}

std::string DescriptiveText(IXMLCursor& vo, const Vehicle& v, bool rad1) {
  // The further equipment codes as the text's tests read them: a warranty
  // counts as ";Gar;", unless the manufacturer's warranty is there.
  std::string C = v.C;
  if (!v.warranty.empty() && !Contains(C, ";Gar;")) C += ";Gar;";
  if (Contains(C, ";Gar;") && Contains(C, ";GarCons;")) C = ReplaceText(C, ";Gar;", ";");

  std::string t = kSeparator + kCrLf + kCrLf;
  t += NormalizeBrand(vo.GetValue("InfoMarque")) + " " + vo.GetValue("ModeleVersion") + kCrLf;
  if (!v.warranty.empty()) {
    t += (Contains(AnsiUpperCase(v.warranty), "MOIS") ? "Garantie Européenne de " : "Garantie ") + v.warranty;
    t += kCrLf;
  }
  t += kSeparator + kCrLf + kCrLf;
  t += "Carrosserie : " + vo.GetValue("Carrosserie") + kCrLf;
  t += "Puissance : " + vo.GetValue("Puissance") + " CV" + kCrLf;
  t += "Couleur : " + vo.GetValue("Couleur") + kCrLf;
  t += "Mise en Circulation : " + vo.GetValue("MEC") + kCrLf;
  if (rad1) t += "Kilométrage : " + vo.GetValue("Kilometrage") + kCrLf;
  t += ReplaceText(vo.GetValue("NbPortes") + ", " + vo.GetValue("NbPlaces") + " places", "p avec", " portes avec");
  t += kCrLf;
  if (Contains(C, ";VNF;")) t += std::string("Véhicule Non Fumeur") + kCrLf;
  if (Contains(C, ";StatGar;")) t += std::string("Stationnement dans un garage") + kCrLf;
  t += kCrLf;
  const std::pair<const std::string*, const char*> lists[] = {
      {&v.I, " + Equipements Intérieurs : "},
      {&v.E, " + Equipements Extérieurs : "},
      {&v.S, " + Equipements Sécurité : "},
  };
  for (const auto& [list, leadIn] : lists) {
    const std::string labels = EquipmentLabels(vo, *list);
    if (!labels.empty()) t += leadIn + labels + kCrLf + kCrLf;
  }
  t += kSeparator + kCrLf + kCrLf;
  t += v.leadIn + v.phone + kCrLf;
  t += vo.GetValue("LibelleSociete") + kCrLf + kCrLf;
  t += vo.GetValue("HorairesCommercial") + kCrLf;
  t += kSeparator + kCrLf + kCrLf;
  t += vo.GetValue("MsgAnnonce") + kCrLf;
  const std::string months = vo.GetValue("GARANTIE");
  if (!months.empty())
    t += "+ Garantie de " + months + " mois" + kCrLf;
  else if (const std::string message = vo.GetValue("MsgGarCons"); !message.empty())
    t += message + kCrLf;
  return t + kSeparator;
}

void WriteRad1Block(IXMLCursor& vo, const Vehicle& v) {
  const std::string company = vo.GetValue("LibelleSociete");
  const std::string postCode = vo.GetValue("CodePostal");
  const std::pair<const char*, std::string> block[] = {
      {"Ref", v.adReference},
      {"Rad1_id_reg", "nord-pas-de-calais"},
      {"Rad1_id_dep", Copy(postCode, 1, 2)},
      {"Rad1_id_cat", "1"},
      {"Rad1_email", v.keptEmail},
      {"Rad1_password", kPasswordLead + Copy(v.town, 1, 1) + kPasswordSuffix},
      {"Rad1_code_pos", postCode},
      {"Rad1_ville", v.town},
      {"Rad1_statut", "2"},
      {"Rad1_societe", company},
      {"Rad1_siret", vo.GetValue("SIREN")},
      {"Rad1_type", "1"},
      {"Rad1_nom", company},
      {"Rad1_tel", vo.GetValue("telephone")},
      {"Rad1_titre", vo.GetValue("Titre")},
      {"Rad1_texte", vo.GetValue("Texte")},
      {"Rad1_prix", vo.GetValue("PrixDuBien")},
      {"Rad1_tel_cache", "N"},
  };
  for (const auto& [name, value] : block) vo.SetValue(name, value);
  for (int n = 1; n <= kRad1PhotoSlots; ++n) vo.SetValue("Rad1_photo" + std::to_string(n), "");
}

bool PhotoWalkFields(const std::string& name) {
  return name == "idVO" || name.starts_with("photo") || name.starts_with("Rad1_photo");
}

void VehicleLoop(Run& run, IXMLCursor& vehicles, bool rad1) {
  ForEachVehicle(run, vehicles, [&](IXMLCursor& vo) {
    Vehicle v = ReadVehicle(run, vo);
    SubstituteSite(vo, v);
    vo.SetValue("Titre", Title(vo, v));
    vo.SetValue("Texte", DescriptiveText(vo, v, rad1));
    vo.SetValue("telephone", ReplaceStr(v.phone, ".", ""));
    vo.SetValue("Garantie", Trim(vo.GetValue("Garantie")));
    if (rad1) WriteRad1Block(vo, v);
    // The record is only written from here on, but for what the photo walk
    // reads and fills: the rest is kept as its text, a part of the memory.
    vo.FreezeChildren(PhotoWalkFields);
  });
}

// Fills the first empty slot of `prefix`1..count from `next` on (the slots
// before it are known filled); a missing slot element counts as empty.
void FillFirstEmpty(IXMLCursor& vo, const std::string& prefix, int count, int& next, const std::string& url) {
  for (; next <= count; ++next) {
    const std::string name = prefix + std::to_string(next);
    if (vo.GetValue(name).empty()) {
      vo.SetValue(name, url);
      ++next;
      return;
    }
  }
}

void PhotoWalk(Run& run, IXMLCursor& document) {
  const XMLCursorPtr vehicles = document.Select("/document/DataVOS/DataVO");
  const IdIndex index = IdIndex::Of(*vehicles, "idVO");
  std::vector<int> nextPhoto(vehicles->Count(), 1), nextRad1(vehicles->Count(), 1);
  const XMLCursorPtr links = document.Select("/document/LiensImagesS/LiensImages");
  WriteLog(run, "Après premier Select LiensImages");
  for (; !links->Eof(); links->Next()) {
    const std::vector<int>& found = index.Find(links->GetValue("idVO"));
    if (!found.empty()) {
      const int k = found.front();
      vehicles->MoveTo(k);
      IXMLCursor& vo = *vehicles;
      const std::string url = run.state.URLImages + "/" + links->GetValue("NomImage") + ".jpg";
      FillFirstEmpty(vo, "photo", kPhotoSlots, nextPhoto[k], url);
      FillFirstEmpty(vo, "Rad1_photo", kRad1PhotoSlots, nextRad1[k], url);
    }
    run.ProcessMessages();
  }
}

// Removals take an element whether the library wrote it filled or empty and
// never run past the end of the record that holds it.
TextRewrites DeliveryRewrites(bool rad1) {
  TextRewrites rewrites;
  rewrites.RemoveElements("InfosSRS", "InfosSRS");
  for (const char* name : {"idVO", "TypeVO", "InfoVille", "RefVille", "id_Track", "RefVille"})
    rewrites.RemoveElements(name, name);
  if (rad1) {
    rewrites.RemoveElements("LibelleSociete", "Ref")
        .Replace("<document>", "<ZOZUVIDEZEVUVA_XML>")
        .Replace("</document>", "</ZOZUVIDEZEVUVA_XML>")
        .Replace("<DataVO>", "<annonces>")
        .Replace("</DataVO>", "</annonces>");
  }
  rewrites.RemoveElements("RefSite", "RefSite")
      .RemoveElements("RefExpo", "RefExpo")
      .RemoveElements("EqutInterieur", "InfoComplement")
      .RemoveSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\">")
      .RemoveSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\"/>")
      .RemoveElements("HorairesCommercial", "MsgGarCons")
      .Replace("</DataVOS>", "")
      .Replace("<DataVO>", "<annonce>")
      .Replace("</DataVO>", "</annonce>")
      .Replace("<document>", "<annonces>")
      .Replace("</document>", "</annonces>")
      .Replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?>")
      // The prefix goes from element names only, never from values.
      .Replace("<Rad1_", "<")
      .Replace("</Rad1_", "</");
  return rewrites;
}

// The text with the content of every `name` element replaced by as many
// "*": the account passwords stay out of the run log and the memo.
std::string MaskElements(const std::string& text, const std::string& name) {
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  std::string masked = text;
  for (std::size_t p = masked.find(open); p != std::string::npos; p = masked.find(open, p)) {
    p += open.size();
    const std::size_t end = masked.find(close, p);
    if (end == std::string::npos) break;
    masked.replace(p, end - p, end - p, '*');
    p = end + close.size();
  }
  return masked;
}

}  // namespace

void ExportInfoPress(Run& run, const std::string& displayName) {
  const bool rad1 = SameText(displayName, "Rad1");
  const std::string base = QuorlixTempDir() + "\\" + displayName + "_" + FormatDateTime("yyyymmdd", Now());
  const std::string outputFile = base + ".xml";
  const std::string archive = base + ".zip";

  XMLCursorPtr document = OpenFeed(
      run, {.Portal = kPortalDefaults, .DataFile = rad1 ? kDataFile : DataFilePath(displayName)});
  // No cursor outlives its pass: each would keep the document it stands on
  // alive after the document is reloaded from its text.
  VehicleLoop(run, *SelectVehicles(run, *document), rad1);
  PhotoWalk(run, *document);

  document->Save(outputFile);
  PruneDocument(run, *document);
  // From here on only the text goes on: each stage is checked and written
  // as a reloaded document would be, without a document of the whole.
  std::string text = document->XMLText();
  ReleaseDocument(document);
  XMLTextFile(text).Save(outputFile);

  text = DeliveryRewrites(rad1).Apply(std::move(text));
  if (rad1)
    WriteLog(run, "Result : ", MaskElements(text, "password"));
  else
    WriteLog(run, "Result : ", text);
  WriteLog(run, "Après Remplacements");
  const XMLTextFile delivered(text);
  std::string().swap(text);
  WriteLog(run, "Avant Enregistrement");
  delivered.Save(outputFile);

  ResetLog(run);
  run.state.ZipPath = archive;
  CreateArchive(run.view, archive, {outputFile});
  run.view.AddMemoLine("Fichier " + archive + " créé");
  ResetLog(run);
  run.state.RunSummary.clear();
  if (!run.view.PortalFields().User.empty())
    LogSummary(run, UploadFeed(run, archive, true), ExtractFileName(archive));
  FinishRun(run);
}

}  // namespace quorlix
