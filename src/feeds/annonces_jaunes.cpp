// AnnoncesJaunes: one quoted ";" file of 115 columns, a header row and one
// row per vehicle, zipped under the portal account number and uploaded. The
// portal fetches the photos from the image server; the first one may be a
// tagged variant (discount badge, group tag).
#include "app/frame.h"
#include "feeds/annonces_jaunes_columns.h"
#include "feeds/annonces_jaunes_format.h"
#include "feeds/feeds.h"
#include "fields/text.h"
#include "fields/value_helpers.h"
#include "photos/photo_tagging.h"
#include "platform/cp1252.h"

namespace quorlix {

void ExportAnnoncesJaunes(Run& run) {
  RunState& state = run.state;
  FeedDefaults defaults;
  defaults.Portal = {"ftp.annoncesjaunes.fr", "xxx", "xxx", ""};
  defaults.DataFile = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasAnnoncesJaunes.xml";
  // The work folder is made up front: the photo tagging writes its script
  // there before the feed text is written.
  auto document = OpenFeed(run, defaults);
  state.ClientName = run.settings.Read(state.FeedName, "idClient", "408215");

  auto vehicles = document->Select("/document/DataVOS/DataVO");
  VehiclePhotos photos(*document);
  QuotedFeedText text;
  const TDateTime today = Date();

  ForEachVehicle(run, *vehicles, [&](IXMLCursor& record) {
    QuotedRecord r(record);
    r.ClientName = state.ClientName;
    r.AdReference = BuildAdReference(state.FeedName, ReferenceBrand(record.GetValue("Marque"), record.GetValue("TypeVO")),
                                     record.GetValue("RefSite"), record.GetValue("RefExpo")) +
                    "-" + record.GetValue("refAnnonce");
    r.I = record.GetValue("EqutInterieur");
    r.E = record.GetValue("EqutExterieur");
    r.S = record.GetValue("EqutSecurite");
    record.SetValue("Marque", NormalizeBrand(record.GetValue("Marque")));
    SubstituteSiteContact(record, {});

    const std::string warranty = record.GetValue("Garantie");
    r.C = NormalizeWarrantyCodes(record.GetValue("InfoComplement"), warranty);
    r.WarrantyMonths = LeadingInteger(warranty, 0);
    r.WarrantyEnd = WarrantyEndDate(today, r.WarrantyMonths, r.C);
    r.ContactLeadIn = ContactLeadIn(record.GetValue("NomContact"));
    const std::string discount =
        DiscountText(record.GetValue("TypeVO"), record.GetValue("PrixCatalogue"), record.GetValue("Prix"));

    std::vector<std::string> names = photos.Names(record.GetValue("idVO"), 6);
    if (!names.empty() && (!discount.empty() || Contains(state.FiligraneListTagAll, state.FeedNameLower)))
      names.front() = TagPhoto(run, names.front(), UpperCase(record.GetValue("RefExpo")), "", "", discount);
    if (!names.empty()) r.FirstPhotoUrl = state.URLImages + "/" + names.front();

    text.BeginRecord(state.NbVO == 1);
    for (const QuotedColumn& column : AnnoncesJaunesColumns()) text.AddColumn(column.Value(r), column.Title);
    for (std::size_t n = 0; n < 6; ++n)
      text.AddColumn(n < names.size() ? state.URLImages + "/" + names[n] : "", "Photo" + std::to_string(n + 1));
    text.EndRecord();
  });

  const std::string csv = WriteFeedFiles(run, text.Text());
  DeliverFeedArchive(run, csv, "");
}

}  // namespace quorlix
