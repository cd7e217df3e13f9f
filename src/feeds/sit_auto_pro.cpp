// SitAutoPro / LeBonCoin: the export document rewritten in place into the
// portals' ad vocabulary (category codes, O/N equipment flags, an equipment
// sentence, photo addresses), exclusions marked, internal elements stripped
// from its text, saved as the dated full file and handed to the per-account
// delivery (sit_auto_pro_clients.cpp).
#include "feeds/sit_auto_pro.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "feeds/feeds.h"
#include "fields/file_utils.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "photos/image_server.h"
#include "photos/photo_tagging.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// --- The vehicle record ------------------------------------------------------

enum class List { I, E, S, C };

struct EquipmentLists {
  std::string interior, exterior, safety, complement;
  const std::string& operator[](List list) const {
    switch (list) {
      case List::I: return interior;
      case List::E: return exterior;
      case List::S: return safety;
      case List::C: break;
    }
    return complement;
  }
};

// The O/N rows of the equipment table, after the three rows that come first
// (AUTO_RADIO, CLIMATISATION) and with the special rows in their places.
struct EquipmentRow {
  const char* element;
  List list;
  const char* code;
  const char* whenPresent;  // written for "O"; null: the O/N text itself
  bool onlyWhenPresent;     // the element is left alone otherwise
};

constexpr EquipmentRow kEquipmentRows[] = {
    {"DIRECTION_ASSISTEE", List::I, "DirAss", nullptr, false},
    {"FERMETURE_CENTRALISEE", List::S, "VerCent", nullptr, false},
    {"GPS", List::I, "GPS", nullptr, false},
    {"ORDINATEUR_DE_BORD", List::I, "OrdiBord", nullptr, false},
    {"PORTE_BAGAGE", List::E, "PorBag", nullptr, false},
    {"RETROVISEURS_ELECTRIQUES", List::E, "RetrElec", nullptr, false},
    {"SIEGES_CHAUFFANTS", List::I, "SChauf", nullptr, false},
    {"SIEGES_ELECTRIQUES", List::I, "SElect", nullptr, false},
    {"INTERIEUR", List::I, "SCuir", "cuir", true},
    {"TOIT_OUVRANT", List::I, "ToitOuvr", nullptr, false},
    {"TOIT_PANORAMIQUE", List::I, "ToitPano", nullptr, false},
    {"VITRES_ELECTRIQUES", List::I, "VitreElect", nullptr, false},
    {"VITRES_SURTEINTEES", List::I, "VitreTeint", nullptr, false},
    {"VOLANT_MULTIFONCTIONS", List::I, "VMFonct", nullptr, false},
    {"ABS", List::S, "ABS", nullptr, false},
    {"AIRBAGS_FRONTAUX", List::S, "AirbagCond", nullptr, false},
    {"AIRBAGS_LATERAUX", List::S, "AirbagLat", nullptr, false},
    {"ALARME", List::S, "Alarme", nullptr, false},
    {"ANTI_DEMARRAGE", List::S, "AntiDem", nullptr, false},
    {"ANTI_PATINAGE", List::S, "AntiPat", nullptr, false},
    {"CONTROLE_PRESSION_DES_PNEUS", List::S, "CtPress", nullptr, false},
    {"ESP", List::S, "ESP", nullptr, false},
    {"PHARES_ANTIBROUILLARD", List::S, "AntiBrou", nullptr, false},
    {"PROJECTEURS_XENON", List::S, "LXen", nullptr, false},
    {"ATTELAGE", List::E, "AttRem", nullptr, false},
    {"JANTES", List::E, "JantAll", "alliage", false},
    {"NON_FUMEUR", List::C, "VNF", nullptr, false},
    {"REGULATEUR_DE_VITESSE", List::I, "RegVit", nullptr, false},
    {"TUNING", List::E, "Tuning", nullptr, false},
};

void WriteEquipment(IXMLCursor& record, const EquipmentLists& lists) {
  // The first radio code present wins; without any, the last test's answer.
  std::string radio = HasEquipment(lists.interior, "RadCass") == "O" ? "Radio K7" : "";
  if (radio.size() <= 1) radio = HasEquipment(lists.interior, "RadCD") == "O" ? "Radio CD" : "";
  if (radio.size() <= 1) {
    radio = HasEquipment(lists.interior, "RadMP3");
    if (radio == "O") radio = "Radio MP3";
  }
  record.SetValue("AUTO_RADIO", radio);

  std::string air;
  if (HasEquipment(lists.interior, "ClimAuto") == "O") air = "Climatisation Automatique";
  else if (HasEquipment(lists.interior, "Clim") == "O") air = "Climatisation";
  record.SetValue("CLIMATISATION", air);

  for (const EquipmentRow& row : kEquipmentRows) {
    const std::string flag = HasEquipment(lists[row.list], row.code);
    if (row.whenPresent == nullptr) record.SetValue(row.element, flag);
    else if (flag == "O") record.SetValue(row.element, row.whenPresent);
    else if (!row.onlyWhenPresent) record.SetValue(row.element, "");
  }
}

// The version, shortened with "..." so that brand, model and version make a
// title of at most 50 characters.
std::string FitTitle(const std::string& brand, const std::string& model, const std::string& version) {
  const std::ptrdiff_t title = std::ptrdiff_t(brand.size() + 1 + model.size() + 1 + version.size());
  if (title <= 50) return version;
  const std::ptrdiff_t keep = std::ptrdiff_t(version.size()) - (title - 47);
  return keep > 0 ? version.substr(0, std::size_t(keep)) + "..." : "...";
}

// The discount percentage of a demonstration vehicle below its catalogue
// price; 0 outside the band from 10 to under 50.
struct Discount {
  double catalogue = 0;
  double percent = 0;
};

Discount DiscountOf(IXMLCursor& record, std::int32_t type) {
  Discount d;
  if (type != 2) return d;
  d.catalogue = StrToFloatDef(record.GetValue("PrixCatalogue"), 0);
  double price = StrToFloatDef(record.GetValue("PRIX"), 0);
  if (price == 0) price = d.catalogue;
  if (price > 0 && price < d.catalogue) d.percent = (d.catalogue - price) / d.catalogue * 100;
  if (d.percent < 10 || d.percent >= 50) d.percent = 0;
  return d;
}

// The free text of the ad: warranty, message, contact, company, hours and the
// discount sentence, joined by commas.
std::string EquipmentText(IXMLCursor& record, std::int32_t type, const Discount& discount) {
  std::string text = record.GetValue("MsgGarCons");
  const std::string warranty = record.GetValue("GARANTIE");
  if (!warranty.empty()) text = "+ Garantie de " + warranty + " mois";
  if (!text.empty()) text += " + ";
  text += record.GetValue("MsgAnnonce") + " + ";
  if (type != 1) {
    const std::string contact = record.GetValue("CONTACT_A_AFFICHER");
    // The portals' sentence keeps "contactez" in lower case.
    text += AnsiUpperCase(contact) == "STANDARD" ? "Tél : " : "contactez " + contact + " au ";
    text += record.GetValue("TELEPHONE_A_AFFICHER") + " + ";
  }
  text += record.GetValue("LibelleSociete") + " + " + record.GetValue("HorairesCommercial") + " + ";
  if (discount.percent != 0)
    text = "Prix catalogue : " + FormatFloat("## ###", discount.catalogue) + " euros, soit une remise de " +
           FormatFloat("0.0", discount.percent) + "% sur ce véhicule + " + text;
  text = ReplaceStr(text, "\r", "");
  text = ReplaceStr(text, "\n", " ");
  return ReplaceStr(text, " + ", ", ");
}

void RewriteVehicle(Run& run, IXMLCursor& record) {
  const std::int32_t type = StrToIntDef(record.GetValue("TypeVO"), 0);
  const std::string brand = record.GetValue("MARQUE");
  const std::string reference =
      BuildAdReference(run.state.FeedName, type != 1 ? brand : "", record.GetValue("RefSite"),
                       record.GetValue("RefExpo")) +
      "-" + record.GetValue("REFERENCE");
  SubstituteSiteContact(record, {"id_Track", "TELEPHONE_A_AFFICHER", "EMAIL_A_AFFICHER"});

  record.SetValue("REFERENCE", reference);
  record.SetValue("CATEGORIE", CategoryCode(record.GetValue("CATEGORIE")));
  record.SetValue("GARANTIE", StripMonths(record.GetValue("GARANTIE")));
  record.SetValue("NB_PORTES", DoorCount(record.GetValue("NB_PORTES")));

  const EquipmentLists lists{record.GetValue("EQUTINTERIEUR"), record.GetValue("EQUTEXTERIEUR"),
                             record.GetValue("EQUTSECURITE"), record.GetValue("INFOCOMPLEMENT")};

  const std::string model = record.GetValue("MODELE");
  const std::string version = CleanModelVersion(record.GetValue("VERSION"), model);
  record.SetValue("xMarque", brand);
  const std::string normalized = NormalizeBrand(brand);
  record.SetValue("MARQUE", normalized);
  record.SetValue("VERSION", FitTitle(normalized, model, version));

  record.SetValue("PREMIERE_MAIN", StrToIntDef(record.GetValue("PREMIERE_MAIN"), 0) != 0 ? "O" : "N");
  WriteEquipment(record, lists);

  const Discount discount = DiscountOf(record, type);
  record.SetValue("equipements", EquipmentText(record, type, discount));
  if (discount.percent != 0) record.SetValue("remise", FormatFloat("0", discount.percent));
}

// --- Exclusions and photos ---------------------------------------------------

// The record fields the two passes below read or set.
bool ExclusionAndPhotoFields(const std::string& name) {
  static const char* const kFields[] = {"idVO", "FlagExclusion", "vMarque", "xMarque", "remise", "TypeVO", "InfoVille"};
  return name.starts_with("IDPHOTO") ||
         std::any_of(std::begin(kFields), std::end(kFields), [&](const char* field) { return name == field; });
}

// The vehicles found by idVO as "/document/DataVOS/DataVO[idVO=" + id + "]"
// finds them (the first match), without a query over every vehicle per id.
class Vehicles {
 public:
  explicit Vehicles(IXMLCursor& document)
      : records_(document.Select("/document/DataVOS/DataVO")), byId_(IdIndex::Of(*records_, "idVO")) {}
  // The cursor standing on the vehicle, or null.
  IXMLCursor* Find(const std::string& id) {
    const std::vector<int>& matches = byId_.Find(id);
    if (matches.empty()) return nullptr;
    records_->MoveTo(matches.front());
    return records_.get();
  }

 private:
  XMLCursorPtr records_;
  IdIndex byId_;
};

void MarkExclusions(Run& run, IXMLCursor& document, Vehicles& vehicles) {
  auto exclusions = document.Select("/document/ListExclusionsS/ListExclusions");
  WriteLog(run, "Après premier Select ListExclusions");
  for (; !exclusions->Eof(); exclusions->Next()) {
    if (IXMLCursor* vehicle = vehicles.Find(exclusions->GetValue("idtVO"))) vehicle->SetValue("FlagExclusion", "true");
    run.ProcessMessages();
  }
}

// Attaches every photo link to the first free IDPHOTO slot of its vehicle;
// returns the highest slot used.
int AttachPhotos(Run& run, IXMLCursor& document, Vehicles& vehicles) {
  RunState& state = run.state;
  auto links = document.Select("/document/LiensImagesS/LiensImages");
  WriteLog(run, "Après premier Select LiensImages");
  int maxSlots = 0;
  for (; !links->Eof(); links->Next()) {
    ++state.NbPhotos;
    std::string photo = links->GetValue("NomImage") + ".jpg";
    SyncPhoto(run, photo);
    if (IXMLCursor* found = vehicles.Find(links->GetValue("idVO"))) {
      IXMLCursor& vehicle = *found;
      int n = 1;
      while (!vehicle.GetValue("IDPHOTO" + std::to_string(n)).empty()) ++n;
      if (n == 1) {
        const std::string corner = vehicle.GetValue("vMarque") == vehicle.GetValue("xMarque") + "Z" ? "Z" : "";
        const std::string discount = vehicle.GetValue("remise");
        const bool offered = (vehicle.GetValue("TypeVO") == "2" && (!corner.empty() || !discount.empty())) ||
                             Contains(state.FiligraneListTagAll, state.FeedNameLower);
        if (offered)
          photo = TagPhoto(run, photo, AnsiUpperCase(vehicle.GetValue("InfoVille")), corner, "", discount);
      }
      vehicle.SetValue("IDPHOTO" + std::to_string(n), state.URLImages + "/" + photo);
      maxSlots = std::max(maxSlots, n);
    }
    run.ProcessMessages();
  }
  return maxSlots;
}

// --- The text of the full file -----------------------------------------------

bool IsNameChar(char c) { return std::strchr(" \t\r\n/>", c) == nullptr; }

// Removes every empty-element tag (<X/>, <X a="1"/>) for which `drop` holds,
// given the element's name and whether the tag carries attributes. Comments,
// CDATA sections and processing instructions are passed over.
std::string RemoveEmptyTags(std::string_view text, const std::function<bool(std::string_view, bool)>& drop) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find('<'); at != npos; at = text.find('<', at)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[") || rest.starts_with("<?")) {
      const char* closer = rest[1] == '?' ? "?>" : rest[2] == '-' ? "-->" : "]]>";
      const std::size_t end = text.find(closer, at);
      if (end == npos) break;
      at = end + std::strlen(closer);
      continue;
    }
    std::size_t p = at + 1;
    while (p < text.size() && IsNameChar(text[p])) ++p;
    const std::string_view name = text.substr(at + 1, p - at - 1);
    const bool attributes = p < text.size() && text[p] != '/' && text[p] != '>';
    char quote = 0;
    for (; p < text.size(); ++p) {
      if (quote) {
        if (text[p] == quote) quote = 0;
      } else if (text[p] == '"' || text[p] == '\'') {
        quote = text[p];
      } else if (text[p] == '>') {
        break;
      }
    }
    if (p >= text.size()) break;
    if (text[p - 1] == '/' && !name.empty() && name[0] != '/' && drop(name, attributes)) {
      out.append(text.substr(copied, at - copied));
      copied = p + 1;
    }
    at = p + 1;
  }
  out.append(text.substr(copied));
  return out;
}

bool IsPhotoSlot(std::string_view name) {
  return name.size() > 7 && name.starts_with("IDPHOTO") &&
         name.find_first_not_of("0123456789", 7) == npos;
}

// Closes the PHOTOS element at the end of each record in which it opened; a
// record without photos gets none.
std::string ClosePhotoBlocks(std::string_view text) {
  static constexpr std::string_view kOpen = "<PHOTOS><PHOTO>";
  static constexpr std::string_view kRecordEnd = "</DataVO>";
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  std::size_t copied = 0;
  std::size_t open = text.find(kOpen);
  const auto isRecordEnd = [&](std::size_t at) { return SameText(text.substr(at, kRecordEnd.size()), kRecordEnd); };
  for (std::size_t at = text.find("</"); at != npos && open != npos; at = text.find("</", at + 2)) {
    if (!isRecordEnd(at) || at < open) continue;
    out.append(text.substr(copied, at - copied)).append("</PHOTOS>");
    copied = at;
    open = text.find(kOpen, at);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string CategoryCode(std::string_view bodyType) {
  std::string text = ReplaceText(bodyType, "é", "e");
  text = AnsiUpperCase(ReplaceText(text, "è", "e"));
  static const std::pair<const char*, const char*> kCodes[] = {
      {"BERLINE", "11100"}, {"CITADINE", "11100"}, {"BREAK", "11200"},   {"MONOSPACE", "11300"},
      {"4X2", "11400"},     {"4X4", "11400"},      {"PICK UP", "11400"}, {"CABRIOLET", "11500"},
      {"COUPE", "11500"},   {"FOURGON", "12000"},  {"SOCIETE", "11200"},
  };
  for (const auto& [type, code] : kCodes)
    if (text == type) return code;
  return "11100";
}

std::string StripMonths(std::string_view text) { return Trim(ReplaceText(text, "MOIS", "")); }

std::string DoorCount(std::string_view text) {
  std::string doors(text);
  for (const char* word : {"hayon", "avec", "portes", "p"}) doors = Trim(ReplaceText(doors, word, ""));
  return doors;
}

std::string HasEquipment(std::string_view list, std::string_view code) {
  if (list.empty()) return "";
  return InCodeList(list, code) ? "O" : "N";
}

std::string PostProcessFullFile(std::string text, int maxSlots) {
  text = RemoveElements(text, "NOMPHOTO1", "NOMPHOTO6");
  // An empty photo slot holds no photo: it goes, so that a PHOTOS element
  // opens only at a first slot that holds one.
  text = RemoveEmptyTags(text, [](std::string_view name, bool) { return IsPhotoSlot(name); });
  text = ClosePhotoBlocks(ReplaceText(text, "<IDPHOTO1>", "<PHOTOS><PHOTO>"));
  for (int i = 1; i <= maxSlots; ++i) text = ReplaceText(text, "IDPHOTO" + std::to_string(i) + ">", "PHOTO>");

  // Only a TypeVO that carries attributes goes here: the vehicles' own
  // TypeVO stays for the account files.
  text = RemoveEmptyTags(text, [](std::string_view name, bool attributes) { return attributes && name == "TypeVO"; });
  TextRewrites rewrites;
  rewrites.RemoveElements("EQUTINTERIEUR", "INFOCOMPLEMENT").RemoveSpan("<TypeVO ", "</TypeVO>");
  for (const char* name : {"xMarque", "vMarque", "InfosSRS", "id_Track", "RefVille", "RefSite", "RefExpo",
                           "MsgGarCons", "MsgAnnonce", "PrixCatalogue", "HorairesCommercial", "LibelleSociete"})
    rewrites.RemoveElements(name, name);
  return rewrites.Apply(std::move(text));
}

void ExportSitAutoPro(Run& run) {
  RunState& state = run.state;
  PrepareWorkDir();
  ReadImageServerFields(run);
  // No portal fields here: every account brings its own.
  ReadTestFlag(run);
  auto document = OpenDataFile(DataFilePath(state.FeedName));
  ResetCounters(run);

  int maxSlots = 0;
  {
    // The selections go with this block: once the document is reloaded from
    // its text, nothing keeps the first one in memory.
    auto records = SelectVehicles(run, *document);
    ForEachVehicle(run, *records, [&](IXMLCursor& record) {
      RewriteVehicle(run, record);
      // The record is only written from here on, but for what the exclusions
      // and the photos read and set: the rest is kept as its text, a part of
      // the memory.
      record.FreezeChildren(ExclusionAndPhotoFields);
    });
    Vehicles vehicles(*document);
    MarkExclusions(run, *document, vehicles);
    maxSlots = AttachPhotos(run, *document, vehicles);
  }

  const std::string fullFile = QuorlixTempDir() + "\\" + state.FeedName + "-" + FormatDateTime("yyyymmdd", Now()) + ".xml";
  document->Save(fullFile);
  {
    auto exclusions = document->Select("/document/ListExclusionsS");
    WriteLog(run, "Avant Suppression LiensExclusions");
    exclusions->Delete();
  }
  PruneDocument(run, *document);

  {
    // Each document goes before the next is parsed or the text rewritten,
    // so that a large export is never held twice.
    std::string text = document->XMLText();
    ReleaseDocument(document);
    XMLTextFile(text).Save(fullFile);
    text = PostProcessFullFile(std::move(text), maxSlots);
    SaveTextFile(fullFile, text);
    const XMLTextFile full(text);
    std::string().swap(text);
    full.Save(fullFile);
  }
  // The account records are read from the full file as written, the
  // document its text makes, once the text has gone.
  document = NewXMLCursor();
  document->Load(fullFile);

  ExportClientFiles(run, std::move(document), fullFile);
  FinishRun(run);
}

}  // namespace quorlix
