// AutoScout24 and VPN: a zip archive of a semicolon-terminated text file,
// one line per vehicle and no header, with the vehicle photos named after
// the ad reference. The two working names differ in their settings section,
// data file, reference and work folder, and VPN lines carry four more fields.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "delivery/feed_upload.h"
#include "delivery/zip_archive.h"
#include "feeds/feeds.h"
#include "fields/delimited_line.h"
#include "fields/file_utils.h"
#include "fields/text.h"
#include "fields/value_helpers.h"
#include "photos/image_server.h"
#include "photos/photo_names.h"
#include "photos/photo_tagging.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

// Deployment data: the portal's drop box and the group's account there.
const ConnectionFields kPortalDefaults{"ftp.autoscout24.fr", "4401735926.upload.autoscout24.fr", "Hq7tR2wz", ""};
const char* const kAccountDefault = "4401735926";

bool IsAutoScout24(const Run& run) { return run.state.FeedName == "AUTOSCOUT24"; }

// --- Values -----------------------------------------------------------------

// "" for an empty code list, "1" when it holds ";" + code + ";", else "0".
std::string CodeFlag(const std::string& list, const std::string& code) {
  if (list.empty()) return "";
  return InCodeList(list, code) ? "1" : "0";
}

std::string EmptyWhenZero(const std::string& value) { return value == "0" ? "" : value; }

struct PriceTexts {
  std::string Catalogue;  // manufacturer price, fields 28 and 93
  std::string Discount;   // whole percentage, only from 10 to under 50
};

PriceTexts ReadPrices(const std::string& priceText, const std::string& catalogueText) {
  double p = StrToFloatDef(priceText, 0), c = StrToFloatDef(catalogueText, 0);
  if (p == 0) p = c;
  if (c < p) c = 0;
  PriceTexts texts;
  if (c > 0) texts.Catalogue = FloatToStr(c);
  const double d = p > 0 && c > p ? (c - p) / c * 100 : 0;
  if (d >= 10 && d < 50) texts.Discount = std::to_string(static_cast<long long>(std::nearbyint(d)));
  return texts;
}

// Month and year of first registration, "03.2008"; "0." when both are empty.
std::string RegistrationMonth(const std::string& month, const std::string& year) {
  const std::string text = month + "." + year;
  return text.size() < 7 ? "0" + text : text;
}

std::string VehicleStatus(const std::string& infoVR) {
  if (SameText(infoVR, "RES")) return "Réservé";
  if (SameText(infoVR, "VEN")) return "Vendu";
  return infoVR;
}

// The reference as part of a file name: a separator would lead out of the
// work folder.
std::string FileReference(std::string reference) {
  for (char& c : reference)
    if (c == '/' || c == '\\') c = '_';
  return reference;
}

// --- Photos -----------------------------------------------------------------

// The presence report of a photo or thumbnail: missing in the store (a name
// that leads out of the store counts as missing), or, with TestFTPSardane,
// missing on the image server. Nothing is transferred.
void ReportPresence(Run& run, const std::string& relative, const std::string& local) {
  RunState& state = run.state;
  if (!IsSafePhotoName(relative) || !FileExists(local)) {
    WriteLog(run, "Pb Existence : " + relative);
  } else if (!RemotePhotoExists(run, relative)) {
    ++state.NbPhotosMaj;
    WriteLog(run, "Update " + std::to_string(state.NbPhotosMaj) + " : " + relative);
    run.view.SetLabel2("Update " + std::to_string(state.NbPhotosMaj) + " : " + local);
  }
}

// Photo n of a vehicle into the work folder as reference_n.jpg; the first
// photo of a discounted vehicle (or of every vehicle, for a feed in
// FiligraneListTagAll) is tagged first, and then its thumbnail is left alone.
void CopyFeedPhoto(Run& run, const std::filesystem::path& workFolder, int n, std::string photoName,
                   const std::string& fileReference, const std::string& siteCode, const std::string& discount) {
  RunState& state = run.state;
  bool tagged = false;
  if (n == 1 && (!discount.empty() || Contains(state.FiligraneListTagAll, state.FeedNameLower))) {
    photoName = TagPhoto(run, StripImageHost(photoName), siteCode, "", "", discount);
    tagged = true;
  }
  const std::string relative = StripImageHost(photoName);
  const std::string local = state.PathImages + "\\" + relative;
  if (IsSafePhotoName(relative)) {
    // A new name in the folder resolved once at the start of the run: looking
    // every new name up without regard to letter case would read the whole
    // folder, tens of thousands of copies, at each copy. A failed copy
    // leaves no file; a missing photo is reported below.
    const std::filesystem::path copy = workFolder / AnsiToUtf8(fileReference + "_" + std::to_string(n) + ".jpg");
    std::error_code ec;
    std::filesystem::copy_file(NativePath(local), copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) std::filesystem::remove(copy, ec);
  }
  ++state.NbPhotos;
  run.view.SetLabel1("Image " + std::to_string(state.NbPhotos) + " : " + local);
  ReportPresence(run, relative, local);
  if (tagged) return;

  const std::string thumbnail = StripImageHost(ThumbnailName(photoName));
  ReportPresence(run, thumbnail, state.PathImages + "\\" + thumbnail);
}

// --- The line of one vehicle ------------------------------------------------

// The photo links and, for each vehicle id, the positions of its links in
// document order: what LiensImages[idVO=id] yields, found without a
// selection over all links per vehicle.
struct PhotoLinks {
  XMLCursorPtr Links;
  IdIndex ByVehicle;
};

void AddVehicleLine(Run& run, const std::filesystem::path& workFolder, IXMLCursor& vo, PhotoLinks& photoLinks,
                    std::string& text) {
  const RunState& state = run.state;
  auto value = [&vo](const char* field) { return vo.GetValue(field); };

  std::string reference;
  if (IsAutoScout24(run)) {
    const std::string category = StrToIntDef(value("TypeVO"), 0) != 1 ? value("IMarque") : "";
    reference = BuildAdReference(state.FeedName, category, value("RefSite"), value("RefExpo")) + "-" + value("idNVO");
  } else {
    reference = value("idNVO");
  }
  const std::string fileReference = FileReference(reference);
  const PriceTexts prices = ReadPrices(value("PrixDuBien"), value("PrixConstructeur"));
  const std::string siteCode = value("RefExpo").empty() ? value("RefSite") : value("RefExpo");

  const std::vector<int>& photos = photoLinks.ByVehicle.Find(value("idVO"));
  for (std::size_t i = 0; i < photos.size(); ++i) {
    photoLinks.Links->MoveTo(photos[i]);
    CopyFeedPhoto(run, workFolder, static_cast<int>(i + 1), photoLinks.Links->GetValue("NomImage") + ".jpg",
                  fileReference, siteCode, prices.Discount);
  }

  const std::string in = value("InfoEquiInterieur"), ext = value("InfoEquiExterieur"),
                    sec = value("InfoEquiSecurite");
  const std::string garantie = value("Garantie");
  DelimitedLine line(kOpenSemicolon);
  line.Add(state.ClientName).Add(reference).Add(photos.empty() ? "" : fileReference + "_1.jpg");    // 1-3
  line.Add(value("IMarque")).Add(value("IModele"));                                                  // 4-5
  line.Add(CleanModelVersion(value("IVersion"), value("IModele")));                                 // 6
  line.Add("Voiture d’occasion").Add(value("TypeBoiteVitesse")).Add(value("TypeCarrosserie"));     // 7-9
  line.Add(value("Couleur")).Add(CodeFlag(ext, "PMat")).AddEmpty().Add(value("Energie"));           // 10-13
  line.Add(RegistrationMonth(value("MoisMEC"), value("AnneeMEC"))).Add(value("Kilometrage"));       // 14-15
  line.Add(value("PrixDuBien")).Add(std::to_string(LeadingInteger(value("NombreDePortes"), 0)));   // 16-17
  line.Add(value("NbPlaces")).AddEmpty().Add(value("Puissance")).AddEmpty(7);                       // 18-27
  line.Add(prices.Catalogue).Add(std::to_string(LeadingInteger(garantie, 0))).AddEmpty(2);         // 28-31
  for (const char* code : {"Clim", "ClimAuto", "SCuir", "VitreElect", "GPS", "SElect", "ToitOuvr", "SChauf", "RadCD"})
    line.Add(CodeFlag(in, code));                                                                   // 32-40
  for (const char* code :
       {"ABS", "AirbagCond", "AirbagPass", "AirbagLat", "LXen", "VerCent", "Alarme", "AntiDem", "AntiPat"})
    line.Add(CodeFlag(sec, code));                                                                  // 41-49
  line.AddEmpty().Add(CodeFlag(ext, "Tuning")).Add(CodeFlag(ext, "JantAll"));                       // 50-52
  line.Add(CodeFlag(ext, "PorBag"));                                                                // 53
  line.Add(CodeFlag(in, "OrdiBord")).Add(CodeFlag(ext, "Radrecul")).Add(CodeFlag(sec, "AntiBrou"));  // 54-56
  line.Add(CodeFlag(in, "DirAss")).Add(CodeFlag(in, "RadCass")).AddEmpty(3).Add("0").AddEmpty();    // 57-63
  line.Add(CodeFlag(ext, "AttRem")).Add(CodeFlag(sec, "ESP")).Add(CodeFlag(in, "RegVit"));          // 64-66
  line.Add(CodeFlag(in, "EquHandi")).AddEmpty(4).Add(EmptyWhenZero(value("CO2")));                 // 67-72
  line.Add(garantie.empty() ? "0" : "1").AddEmpty(8).Add(value("NChassis")).AddEmpty(3);           // 73-85
  line.Add(CodeFlag(ext, "")).AddEmpty(3).Add(value("Puissance")).Add(value("Immatriculation"));    // 86-91
  line.AddEmpty();                                                                                  // 92
  if (!IsAutoScout24(run)) {
    line.Add(prices.Catalogue).Add(VehicleStatus(value("InfoVR")));                                // 93-94
    line.Add(EmptyWhenZero(value("pPromo"))).Add(EmptyWhenZero(value("pFlash")));                   // 95-96
  }
  line.AppendTo(text);
}

}  // namespace

void ExportAutoScout24(Run& run) {
  RunState& state = run.state;
  const std::string& section = state.FeedName;

  ReadImageServerFields(run);
  ReadPortalFields(run, kPortalDefaults);
  state.WorkDir = FeedWorkFolder(run, IsAutoScout24(run) ? "\\Temp\\AS24" : "\\Temp\\VPN");
  CreateDir(WinDir() + "\\TEMP\\AS24");
  CreateDir(WinDir() + "\\TEMP\\VPN");
  // The dated copy, the archive and the tag work files go to the Quorlix
  // folder; the photo copies need the work folder.
  PrepareWorkDir();
  ForceDirectories(state.WorkDir);
  state.ClientName = run.settings.Read(section, "idClient", kAccountDefault);
  ReadTestFlag(run);
  DeleteTree(state.WorkDir);  // the archive takes this run's files only

  auto document = OpenDataFile(DataFilePath(IsAutoScout24(run) ? "AutoScout24" : "VPN"));
  auto vehicles = document->Select("/document/DataVOS/DataVO");
  ResetCounters(run);

  PhotoLinks photoLinks{document->Select("/document/LiensImagesS/LiensImages"), {}};
  photoLinks.ByVehicle = IdIndex::Of(*photoLinks.Links, "idVO");
  const std::filesystem::path workFolder = NativePath(state.WorkDir);
  std::string text;
  ForEachVehicle(run, *vehicles, [&](IXMLCursor& vo) { AddVehicleLine(run, workFolder, vo, photoLinks, text); });

  WriteAnsiStringToFile(text, state.WorkDir + "\\" + state.ClientName + ".csv");
  document->Save(WinDir() + "\\Temp\\Quorlix\\" + FormatDateTime("yyyymmddhhnn", Now()) + ".xml");
  // Nothing reads the document or the lines any more: the archive of the
  // photos is built without them.
  photoLinks = {};
  vehicles.reset();
  ReleaseDocument(document);
  std::string().swap(text);
  state.ZipPath = QuorlixTempDir() + "\\" + state.ClientName + ".zip";
  BuildFeedArchive(run, {state.WorkDir + "\\*.*"});

  BeginSummary(run);
  const std::string status = UploadFeed(run, state.ZipPath, true);
  LogSummary(run, status, ExtractFileName(state.ZipPath));
  FinishRun(run);
}

}  // namespace quorlix
