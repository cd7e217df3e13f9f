// AxeCibles: one quoted ";" file of 59 columns, a header row and one row per
// vehicle, zipped as AxeCibles.zip and uploaded (by default to the operator's
// own server). The first photo of a vehicle that is sold, reserved,
// discounted or flagged for its zone is a tagged variant. The summary counts
// the vehicles by sale type and state.
#include "app/frame.h"
#include "feeds/annonces_jaunes_format.h"
#include "feeds/axe_cibles_columns.h"
#include "feeds/feeds.h"
#include "fields/value_helpers.h"
#include "photos/photo_tagging.h"
#include "platform/cp1252.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

struct Tallies {
  std::int32_t Remises = 0, Affaires = 0, Reserves = 0, Vendus = 0, TypeVO = 0, TypeVD = 0, TypeVDZ = 0;

  std::string Summary() const {
    auto part = [](std::int32_t n, const char* word) { return " - " + std::to_string(n) + word; };
    return part(Remises, " Remisés") + part(Affaires, " Affaires") + part(Reserves, " Réservés") +
           part(Vendus, " Vendus") + part(TypeVO, " VO") + part(TypeVD, " VD") + part(TypeVDZ, " VDZ");
  }
};

// "A" for a run on a Sunday, "B" on a Monday, ... "G" on a Saturday.
std::string WeekdayLetter() { return std::string(1, static_cast<char>('A' + DayOfWeek(Now()) - 1)); }

}  // namespace

void ExportAxeCibles(Run& run) {
  RunState& state = run.state;
  FeedDefaults defaults;
  defaults.ImageServer = OperatorServerDefaults();
  defaults.Portal = OperatorServerDefaults();
  defaults.Portal.Repert = "www/brindle/export";
  defaults.DataFile = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasAxeCibles.xml";
  // The work folder is made up front: the photo tagging writes its script
  // there before the feed text is written.
  auto document = OpenFeed(run, defaults);

  auto vehicles = document->Select("/document/DataVOS/DataVO");
  VehiclePhotos photos(*document);
  QuotedFeedText text;
  Tallies tally;

  ForEachVehicle(run, *vehicles, [&](IXMLCursor& record) {
    const std::string typeVO = record.GetValue("TypeVO");
    const std::string brand = record.GetValue("Marque");
    QuotedRecord r(record);
    r.AdReference = BuildAdReference(state.FeedName, ReferenceBrand(brand, typeVO), record.GetValue("RefSite"),
                                     record.GetValue("RefExpo")) +
                    WeekdayLetter() + "-" + record.GetValue("refAnnonce");
    const bool zoneSale = record.GetValue("StatutVD") == "VDZ";
    ++(typeVO == "1" ? tally.TypeVO : zoneSale ? tally.TypeVDZ : tally.TypeVD);

    r.I = record.GetValue("EqutInterieur");
    r.E = record.GetValue("EqutExterieur");
    r.S = record.GetValue("EqutSecurite");
    record.SetValue("Marque", NormalizeBrand(brand));
    SubstituteSiteContact(record, {});

    const std::string ordered = record.GetValue("DateOrdre");
    const std::string reservations = record.GetValue("CptReservation");
    if (reservations == "1") ++tally.Reserves;
    if (!ordered.empty()) ++tally.Vendus;

    const std::string warranty = record.GetValue("Garantie");
    r.C = NormalizeWarrantyCodes(record.GetValue("InfoComplement"), warranty);
    r.WarrantyMonths = LeadingInteger(warranty, 0);
    r.ContactLeadIn = ContactLeadIn(record.GetValue("NomContact"));

    text.BeginRecord(state.NbVO == 1);
    for (const QuotedColumn& column : AxeCiblesColumns()) text.AddColumn(column.Value(r), column.Title);
    if (record.GetValue("InfoVA") == "VA") ++tally.Affaires;

    const std::string corner = typeVO == "2" && record.GetValue("vMarque") == brand + "Z" ? "Z" : "";
    const std::string overlay = !ordered.empty() ? "vendu" : StrToIntDef(reservations, 0) != 0 ? "reserve" : "";
    const std::string discount =
        DiscountText(typeVO, record.GetValue("PrixCatalogue"), record.GetValue("Prix"));
    if (!discount.empty()) ++tally.Remises;

    std::vector<std::string> names = photos.Names(record.GetValue("idVO"), 6);
    if (!names.empty() && (!corner.empty() || !overlay.empty() || !discount.empty()))
      names.front() = TagPhoto(run, names.front(), UpperCase(record.GetValue("RefExpo")), corner, overlay, discount);
    for (std::size_t n = 0; n < 6; ++n)
      text.AddColumn(n < names.size() ? state.URLImages + "/" + names[n] : "", "Photo" + std::to_string(n + 1));
    text.AddColumn(record.GetValue("ID_AxeCibles"), "idSite");
    text.EndRecord();
  });

  state.ClientName = "AxeCibles";
  const std::string csv = WriteFeedFiles(run, text.Text());
  DeliverFeedArchive(run, csv, tally.Summary());
}

}  // namespace quorlix
