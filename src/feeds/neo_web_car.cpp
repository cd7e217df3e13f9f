// The NeoWebCar delivery: one semicolon-separated text file of 29 columns,
// put by FTP into the export folder of the operator's own web server; the
// portal is then told by mail where to fetch it. The file carries up to seven
// photo addresses per vehicle; photos are neither synchronised nor tagged.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "data/xml_cursor.h"
#include "delivery/feed_upload.h"
#include "delivery/mail.h"
#include "feeds/feeds.h"
#include "fields/delimited_line.h"
#include "fields/equipment_labels.h"
#include "fields/file_utils.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

// The web view of the FTP folder "www/brindle/export" (deployment data).
constexpr char kExportBaseUrl[] = "http://www.morvane-web.fr/brindle/export/";

constexpr int kPhotoSlots = 7;

const std::array<const char*, 29> kTitles = {
    "N° Châssis", "Marque",   "Modele",     "TypeVehicule", "Version",         "Couleur",    "Sellerie",
    "Options",    "Options3270", "PrixCatalogue", "Remise",  "AideReprise",     "Prix",       "KM",
    "MEC",        "NbPortes", "Photo01",    "Photo02",      "Photo03",         "Photo04",    "Photo05",
    "Photo06",    "Photo07",  "Immatriculation", "RefAnnonce", "RefSite",      "Contact",    "telephone",
    "email"};

std::string PhotoField(int slot) { return "LienImage" + std::to_string(slot); }

// The portal's option codes: the items of a comma-separated list that hold
// no lower-case letter, each followed by "|" ("AB1, Cd, X" gives "AB1|X|").
// One blank after a comma is skipped; an empty item counts.
std::string OptionCodes(std::string_view text) {
  std::string result;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (AnsiUpperCase(std::string(item)) == item) result.append(item).append("|");
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return result;
}

// The version without the model name: its first occurrence (in any letter
// case) goes when the model occurs as written, double blanks become single,
// and a leading blank goes (the version then cut to 100 characters).
std::string VersionWithoutModel(const std::string& version, const std::string& model) {
  if (model.empty() || !Contains(version, model)) return version;
  std::string v = version;
  const std::size_t at = AnsiUpperCase(v).find(AnsiUpperCase(model));
  v.erase(at, model.size());
  v = ReplaceStr(v, "  ", " ");
  if (!v.empty() && v.front() == ' ') v = Copy(v, 2, 100);
  return v;
}

// The labels of the four equipment lists, each list's labels followed by
// "|", every ", " between labels turned into "|".
std::string OptionLabels(IXMLCursor& record) {
  std::string labels;
  for (const char* field : {"InfoOptions", "InfoEquiInterieur", "InfoEquiExterieur", "InfoEquiSecurite"}) {
    const std::string l = EquipmentLabels(record, record.GetValue(field));
    if (!l.empty()) labels += l + "|";
  }
  return ReplaceStr(labels, ", ", "|");
}

// Photo pass: each link's address goes into the first empty photo field of
// its vehicle, the first record in document order whose idVO equals the
// link's (as the predicate [idVO=<id>] finds it). A vehicle with its seven
// fields filled takes no more; a link to no vehicle is passed over.
void FillPhotoLinks(Run& run, IXMLCursor& document, IXMLCursor& vehicles) {
  const XMLCursorPtr links = document.Select("/document/LiensImagesS/LiensImages");
  WriteLog(run, "Après premier Select LiensImages");
  const IdIndex vehicleById = IdIndex::Of(vehicles, "idVO");
  for (; !links->Eof(); links->Next()) {
    const std::vector<int>& matches = vehicleById.Find(links->GetValue("idVO"));
    if (matches.empty()) continue;
    vehicles.MoveTo(matches.front());
    for (int slot = 1; slot <= kPhotoSlots; ++slot) {
      if (vehicles.GetValue(PhotoField(slot)).empty()) {
        vehicles.SetValue(PhotoField(slot), run.state.URLImages + "/" + links->GetValue("NomImage") + ".jpg");
        break;
      }
    }
  }
}

struct Tallies {
  std::int32_t vn = 0;
  std::int32_t vd = 0;
  std::int32_t withoutPhoto = 0;
};

// One vehicle's 29 fields.
void AddVehicle(Run& run, IXMLCursor& vo, DelimitedLine& line, Tallies& tallies) {
  if (vo.GetValue("LienImage1").empty()) ++tallies.withoutPhoto;

  const std::string brand = vo.GetValue("Marque");
  const std::string category = StrToIntDef(vo.GetValue("TypeVO"), 0) != 1 ? brand : std::string();
  const std::string reference =
      BuildAdReference(run.state.FeedName, category, vo.GetValue("RefSite"), vo.GetValue("RefExpo")) + "-" +
      vo.GetValue("idNVO");

  const std::string catalogueText = vo.GetValue("PrixCatalogue");
  const double catalogue = StrToFloatDef(catalogueText, 0);
  double price = StrToFloatDef(vo.GetValue("Prix"), 0);
  if (price == 0) price = catalogue;
  // A fraction of the catalogue price, not a percentage: 25 % off is 0.25.
  const double discount = price > 0 && price < catalogue ? (catalogue - price) / catalogue : 0;

  std::string type = AnsiUpperCase(Copy(vo.GetValue("StatutVD"), 1, 2));
  if (type.empty()) type = "VN";
  if (type == "VN") ++tallies.vn;
  if (type == "VD") ++tallies.vd;

  const std::string model = vo.GetValue("Modele");
  const std::string mileage = vo.GetValue("Kilometrage");
  const std::string registered = vo.GetValue("MEC");
  const std::string plate = vo.GetValue("Immatriculation");
  const std::string contact = vo.GetValue("Contact");

  line.Clear();
  line.Add(vo.GetValue("NChassis"))
      .Add(brand)
      .Add(model)
      .Add(type)
      .Add(VersionWithoutModel(vo.GetValue("Version"), model))
      .Add(vo.GetValue("Couleur"))
      .Add(vo.GetValue("CouleurInt"))
      .Add(OptionLabels(vo))
      .Add(OptionCodes(vo.GetValue("Options3270")))
      .Add(catalogueText)
      .Add(FloatToStr(discount))
      .Add(vo.GetValue("MontantAideReprise"))
      .Add(FloatToStr(price))
      .Add(mileage == "0" ? std::string("10") : mileage)
      .Add(registered.empty() ? FormatDateTime("dd/mm/yyyy", Now()) : registered);
  line.Add(vo.GetValue("NbPortes"));
  for (int slot = 1; slot <= kPhotoSlots; ++slot) line.Add(vo.GetValue(PhotoField(slot)));
  line.Add(plate.empty() ? std::string("AA000AA") : plate)
      .Add(reference)
      .Add(vo.GetValue("RefSite"))
      .Add(SameText(contact, "STANDARD") ? std::string() : contact)
      .Add(vo.GetValue("telephone"))
      .Add(vo.GetValue("email"));
}

std::string Summary(std::int32_t vehicles, const Tallies& t) {
  if (vehicles <= 0) return {};
  std::string summary = std::to_string(vehicles) + " Véhicule" + (vehicles > 1 ? "s" : "");
  if (t.vn != 0) summary += ", " + std::to_string(t.vn) + " VN";
  if (t.vd != 0) summary += ", " + std::to_string(t.vd) + " VD";
  if (t.withoutPhoto != 0) summary += ", " + std::to_string(t.withoutPhoto) + " sans photo";
  return summary;
}

}  // namespace

void ExportNeoWebCar(Run& run) {
  RunState& s = run.state;
  const std::string section = s.FeedName;

  ReadImageServerFields(run, OperatorServerDefaults());
  const bool send = IsFlagOn(run.settings.Read(section, "TestSend", "1"));
  ConnectionFields portalDefaults = OperatorServerDefaults();
  portalDefaults.Repert = "www/brindle/export";
  ReadPortalFields(run, portalDefaults);
  s.ClientName = run.settings.Read(section, "idClient", "TestExportNWC");
  ReadTestFlag(run);
  const XMLCursorPtr document = OpenDataFile(DataFilePath("NeoWebCar"));
  const XMLCursorPtr vehicles = document->Select("/document/DataVOS/DataVO");
  ResetCounters(run);
  Tallies tallies;

  std::string text;
  DelimitedLine line(kOpenSemicolon);
  for (const char* title : kTitles) line.AddAsIs(title);
  line.AppendTo(text);

  FillPhotoLinks(run, *document, *vehicles);

  vehicles->First();
  ForEachVehicle(run, *vehicles, [&](IXMLCursor& vo) {
    AddVehicle(run, vo, line, tallies);
    line.AppendTo(text);
  });

  const std::string workDir = WinDir() + "\\Temp\\Quorlix\\";
  document->Save(workDir + FormatDateTime("yyyymmddhhnn", Now()) + ".xml");
  const std::string fileName = s.ClientName + ".csv";
  const std::string path = workDir + fileName;
  WriteAnsiStringToFile(text, path);
  s.RunSummary = Summary(s.NbVO, tallies);

  ResetLog(run);
  WriteLog(run, "Fichier Transféré par Mail : " + path);
  if (send) {
    const std::string status = UploadFeed(run, path, true);
    WriteLog(run, status + "Fichier VO actualisé sur site FTP : " + s.RunSummary);
    // The mail tells the portal to fetch the file: it goes out only once the
    // file is on the web server. (UploadFeed has marked the failure.)
    if (status == kUploadOk) {
      SendMail(run, kExportBaseUrl + fileName, s.RunSummary);
    } else {
      WriteLog(run, "Mail non envoyé : " + fileName + " n'est pas sur le site FTP (" + Trim(status) + ")");
    }
  }
  FinishRun(run);
}

}  // namespace quorlix
