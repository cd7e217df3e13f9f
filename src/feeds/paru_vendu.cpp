// ParuVendu and AutoReflex take the same file: the export data document
// itself, edited record by record, given photo addresses, stripped of the
// datasets the portals do not read and of a few record fields, with the
// photo slots and the stock number renamed, then saved and uploaded.
#include <string>

#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "delivery/feed_upload.h"
#include "feeds/feeds.h"
#include "fields/equipment_labels.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "photos/image_server.h"
#include "platform/date_time.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

// The portal's drop box unless the feed section names another.
const ConnectionFields kPortalDefaults{"ftp.paruvendu.fr", "brindle-vo", "Pv8m3Kd7Qa", ""};

constexpr int kPhotoSlots = 6;

// Record pass: the fields the portal shows, rewritten in place.
void EditRecord(Run& run, IXMLCursor& record, bool labelEquipment, bool sellerWithPhone) {
  record.SetValue("ModeleVersion",
                  CleanModelVersion(record.GetValue("ModeleVersion"), record.GetValue("SousRubrique")));
  // Only vehicles outside the ordinary type carry their category in the reference.
  const std::string category = StrToIntDef(record.GetValue("TypeVO"), 0) != 1 ? record.GetValue("Rubrique") : "";
  const std::string reference =
      BuildAdReference(run.state.FeedName, category, record.GetValue("RefSite"), record.GetValue("RefExpo"));
  record.SetValue("idNVO", reference + "-" + record.GetValue("idNVO"));
  SubstituteSiteContact(record, SiteContactFields{});
  if (labelEquipment) {
    for (const char* field : {"EqutInterieur", "EqutExterieur", "EqutSecurite", "InfoComplement"})
      record.SetValue(field, EquipmentLabels(record, record.GetValue(field)));
  }
  if (sellerWithPhone) record.SetValue("nomvendeur", record.GetValue("nomvendeur") + " au " + record.GetValue("telephone"));
}

// The photo's address goes into the vehicle's first empty slot; a vehicle
// whose six slots are taken gets nothing more.
void FillFirstFreeSlot(IXMLCursor& vehicle, const std::string& url) {
  for (int slot = 1; slot <= kPhotoSlots; ++slot) {
    const std::string name = "NomPhoto" + std::to_string(slot);
    if (vehicle.GetValue(name).empty()) {
      vehicle.SetValue(name, url);
      return;
    }
  }
}

// Photo pass: every link is published on the image server; the vehicle it
// belongs to, when there is one, gets its address. The vehicle is the first
// in document order whose idVO equals the link's, as the predicate
// [idVO=<id>] finds it; a link whose id is not a plain number has none.
void PublishPhotos(Run& run, IXMLCursor& document, IXMLCursor& vehicles) {
  auto photos = document.Select("/document/LiensImagesS/LiensImages");
  WriteLog(run, "Après premier Select LiensImages");
  const IdIndex vehicleById = IdIndex::Of(vehicles, "idVO");
  for (; !photos->Eof(); photos->Next()) {
    ++run.state.NbPhotos;
    const std::string name = photos->GetValue("NomImage");
    const std::vector<int>& matches = vehicleById.Find(photos->GetValue("idVO"));
    if (!matches.empty()) {
      vehicles.MoveTo(matches.front());
      FillFirstFreeSlot(vehicles, run.state.URLImages + "/" + name + ".jpg");
    }
    SyncPhoto(run, name + ".jpg");
    run.ProcessMessages();
  }
}

// Text pass: slot and stock number renamed, site dataset and internal
// record fields removed.
std::string RewriteForPortal(std::string text) {
  TextRewrites rewrites;
  for (int slot = 1; slot <= kPhotoSlots; ++slot)
    rewrites.Replace("</NomPhoto" + std::to_string(slot) + ">", "</Photo>");
  for (int slot = 1; slot <= kPhotoSlots; ++slot)
    rewrites.Replace("<NomPhoto" + std::to_string(slot) + ">", "<Photo Num=\"" + std::to_string(slot) + "\">");
  rewrites.Replace("<idNVO>", "<id-VO>").Replace("</idNVO>", "</id-VO>");
  rewrites.RemoveSpan("<InfosSRS ", "</InfosSRS>");
  for (const char* field : {"idVO", "TypeVO", "InfoVille", "RefSite", "RefExpo", "id_Track", "RefVille"})
    rewrites.RemoveSpan(std::string("<") + field + ">", std::string("</") + field + ">");
  return rewrites.Apply(std::move(text));
}

}  // namespace

void ExportParuVendu(Run& run, const std::string& workingName) {
  XMLCursorPtr document = OpenFeed(run, FeedDefaults{.Portal = kPortalDefaults, .DataFile = DataFilePath(workingName)});
  const bool labelEquipment = IsFlagOn(run.settings.Read(run.state.FeedName, "FlgInfoEquip", "0"));

  XMLCursorPtr vehicles = SelectVehicles(run, *document);
  ForEachVehicle(run, *vehicles, [&](IXMLCursor& record) {
    EditRecord(run, record, labelEquipment, workingName == "PARUVENDU");
  });
  PublishPhotos(run, *document, *vehicles);
  PruneDocument(run, *document);

  std::string text = document->XMLText();
  // Only the text goes on: the edited document is let go before the
  // portal's document is parsed, so a large export is never held twice.
  vehicles.reset();
  ReleaseDocument(document);
  text = RewriteForPortal(std::move(text));
  WriteLog(run, "Result : ", text);
  WriteLog(run, "Après Replacements");
  // Checked and written as a reloaded document would be, without a
  // document of the whole.
  const XMLTextFile portal(text);
  std::string().swap(text);
  WriteLog(run, "Avant Enregistrement");
  portal.Save(QuorlixTempDir() + "\\" + FormatDateTime("yyyymmddhhnn", Now()) + ".xml");
  const std::string delivered = QuorlixTempDir() + "\\BrindleDatasVO-" + FormatDateTime("yyyymmdd", Now()) + ".xml";
  portal.Save(delivered);

  BeginSummary(run);
  WriteLog(run, "Début Transfert : " + run.state.ZipPath + " - " + std::to_string(run.state.NbVO) + " VO - " +
                    std::to_string(run.state.NbPhotos) + " photos" + run.state.RunSummary);
  const std::string status = UploadFeed(run, delivered, true);
  WriteLog(run, status + "Fichier VO actualisé sur site FTP : " + run.state.FeedName + " - " + delivered);
  FinishRun(run);
}

}  // namespace quorlix
