/*
 * Builds the tab-separated line that the PVO feed writes for one vehicle. Small helpers turn
 * export codes into portal codes, dates into "yyyymmdd" and amounts into cents, and work out VAT
 * from the rate in force on the relevant date. AppendPvoLine calls them in column order and feeds
 * a DelimitedLine. PvoPhotoLinks indexes the photo links once, so each vehicle finds its addresses
 * by idVO without a query per vehicle.
 */
#include "feeds/pvo_columns.h"

#include "fields/delimited_line.h"
#include "fields/equipment_labels.h"
#include "fields/money.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/number_format.h"

namespace quorlix {
namespace {

// A date of the export ("dd/mm/yyyy") as "yyyymmdd"; empty stays empty, and
// a text that is no date reads as day 0 of the calendar (30/12/1899).
TDateTime DateOrDayZero(std::string_view text) {
  TDateTime date = 0;
  // A failed parse returns 0 whatever TryStrToDate left in date.
  return TryStrToDate(text, date) ? date : 0;
}

// Only a truly empty text gives an empty column; "07/03/2012" gives "20120307", while "n/a" gives
// "18991230".
std::string DateColumn(std::string_view text) {
  return text.empty() ? std::string() : FormatDateTime("yyyymmdd", DateOrDayZero(text));
}

std::string Cents(std::string_view amount) { return std::to_string(CentsOf(amount)); }

// The VAT included in a price, by the rate of the date it applies to:
// 19.6 % before 2014, 20 % since; today's rate when the date is missing.
std::string VatCents(double amount, std::string_view date) {
  TDateTime when = 0;
  // An empty or unreadable date falls back to the current date, so today's rate applies.
  if (!TryStrToDate(date, when)) when = Now();
  int year = 0, month = 0, day = 0;
  DecodeDate(when, year, month, day);
  // Only the year decides the rate: 31/12/2013 still takes 19.6/119.6. For example, 12000 dated
  // 2015 gives 12000 × 20/120 = 2000 before RoundToCents.
  const double share = year < 2014 ? 19.6 / 119.6 : 20.0 / 120.0;
  return std::to_string(RoundToCents(amount * share));
}

// The first test that holds wins: a DateLivraison outranks a DateOrdre, then TypeVO "2", then
// FlagDepotVente, which must be exactly "True".
std::string StockStatus(IXMLCursor& vo) {
  if (!vo.GetValue("DateLivraison").empty()) return "LI";
  if (!vo.GetValue("DateOrdre").empty()) return "CL";
  if (vo.GetValue("TypeVO") == "2") return "VD";
  if (vo.GetValue("FlagDepotVente") == "True") return "DV";
  return "ST";
}

std::string Origin(IXMLCursor& vo) {
  const std::string origine = vo.GetValue("Origine");
  // VN and VO pass through unchanged and AC becomes AD. Any other origin falls through to the same
  // TypeVO and FlagDepotVente tests as StockStatus, ending in ND.
  if (origine == "VN" || origine == "VO") return origine;
  if (origine == "AC") return "AD";
  if (vo.GetValue("TypeVO") == "2") return "VD";
  if (vo.GetValue("FlagDepotVente") == "True") return "DV";
  return "ND";
}

std::string Destination(IXMLCursor& vo) {
  // Compared in upper case, so any casing matches. Empty or unknown values give LI.
  const std::string destination = AnsiUpperCase(vo.GetValue("Destination"));
  if (destination == "PARTICULIERS") return "LIPAR";
  if (destination == "MARCHANDS") return "LIMARC";
  if (destination == "VHU") return "LIDESTR";
  return "LI";
}

std::string Fuel(IXMLCursor& vo) {
  const std::string energie = AnsiUpperCase(vo.GetValue("Energie"));
  if (energie == "ESSENCE") return "ES";
  if (energie == "DIESEL") return "GO";
  if (energie == "GPL") return "GP";
  if (energie == "ELECTRIQUE") return "EL";
  return "";
}

std::string Gearbox(IXMLCursor& vo) {
  const std::string gearbox = AnsiUpperCase(vo.GetValue("TypeBoiteVitesse"));
  if (gearbox == "MANUELLE") return "M";
  if (gearbox == "AUTOMATIQUE") return "A";
  return "";
}

// Any code outside 1 to 5, empty included, leaves the column empty.
std::string Civility(IXMLCursor& vo) {
  const std::string code = vo.GetValue("CliCivilite");
  if (code == "1") return "Mme";
  if (code == "2") return "Melle";
  if (code == "3") return "M.";
  if (code == "4") return "M. et Mme";
  if (code == "5") return "Société";
  return "";
}

std::string BuyerKind(IXMLCursor& vo) {
  // Without an Acheteur the column is empty whatever the destination. Unlike Destination, the
  // comparison here is case-sensitive, so "PARTICULIERS" gives "" here but LIPAR in column 5.
  if (vo.GetValue("Acheteur").empty()) return "";
  const std::string destination = vo.GetValue("Destination");
  if (destination == "Particuliers") return "P";
  if (destination == "Marchands") return "M";
  return "";
}

// The VAT of a sale: on the whole price when the vehicle is sold under the
// normal VAT mode "2", otherwise on the margin over the trade-in price,
// which is taken to the cent before the share is applied.
std::string SaleVat(IXMLCursor& vo) {
  const std::string sold = vo.GetValue("DateOrdre");
  const double price = StrToFloatDef(vo.GetValue("PrixVente"), 0);
  if (vo.GetValue("modeTVA") == "2") return VatCents(price, sold);
  const double margin = price - StrToFloatDef(vo.GetValue("PrixReprise"), 0);
  // The margin is rounded to two decimals before the share is taken. For example, a price of 15000
  // and a trade-in of 10000 give a margin of 5000 and about 833.33 at 20 %. A trade-in above the
  // price gives a negative VAT.
  return VatCents(StrToFloatDef(FormatFloat("0.00", margin), 0), sold);
}

std::string EquipmentColumn(IXMLCursor& vo) {
  // The three lists are joined with no separator. Each ";;" where one list meets the next becomes
  // one ";" in a single pass.
  const std::string codes = ReplaceStr(
      vo.GetValue("InfoEquiInterieur") + vo.GetValue("InfoEquiExterieur") + vo.GetValue("InfoEquiSecurite"), ";;", ";");
  // The ", " between labels becomes "||", so a label that itself contains ", " is split as well.
  return ReplaceStr(EquipmentLabels(vo, codes), ", ", "||");
}

}  // namespace

PvoPhotoLinks::PvoPhotoLinks(IXMLCursor& document, std::string urlImages)
    : links_(document.Select("/document/LiensImagesS/LiensImages")),
      byVehicle_(IdIndex::Of(*links_, "idVO")),
      urlImages_(std::move(urlImages)) {}

std::string PvoPhotoLinks::Addresses(std::string_view idVO) {
  std::string addresses;
  // An unknown idVO finds no positions and yields "". Two links "a" and "b" give
  // "<url>/a.jpg,<url>/b.jpg".
  for (const int position : byVehicle_.Find(idVO)) {
    // This moves the one shared links_ cursor, which is left on the vehicle's last link.
    links_->MoveTo(position);
    if (!addresses.empty()) addresses += ',';
    addresses += urlImages_ + "/" + links_->GetValue("NomImage") + ".jpg";
  }
  return addresses;
}

std::string PvoOptions(std::string_view rest) {
  std::string kept;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    // "ABS, Clim, GPS" keeps "ABS||GPS||". An empty item between two commas also equals its upper
    // case and adds "||".
    if (item == AnsiUpperCase(item)) kept.append(item).append("||");
    // The last item has no comma after it, so it ends the loop once it has been tested.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
    // Only one space after a comma is skipped.
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return kept;
}

void AppendPvoLine(std::string& text, IXMLCursor& vo, PvoPhotoLinks& photos) {
  auto field = [&vo](const char* name) { return vo.GetValue(name); };
  const std::string idVO = field("idVO");
  const std::string mec = field("MEC");
  const std::string body = field("TypeCarrosserie");
  const std::string garantie = field("Garantie");
  const std::string dateLivraison = field("DateLivraison");
  std::string vendeur = field("Vendeur");
  // "SELECT" in any casing counts as no seller, for column 94 and as the fallback of column 95.
  if (SameText(vendeur, "SELECT")) vendeur.clear();
  std::string pays = AnsiUpperCase(field("CliPays"));
  // A French address leaves the country column empty; any other country is written in upper case.
  if (pays == "FRANCE") pays.clear();
  auto orElse = [](std::string value, const std::string& fallback) { return value.empty() ? fallback : value; };

  DelimitedLine line(kTabbed);
  line.Add(idVO).Add("X").Add(StockStatus(vo)).Add(Origin(vo)).Add(Destination(vo));            // 1-5
  line.Add(AnsiUpperCase(field("Immatriculation")));                                             // 6
  line.Add(DateColumn(field("DateCarteGrise"))).Add(DateColumn(mec));                            // 7-8
  // The year of MEC. An unreadable MEC gives 1899.
  line.Add(mec.empty() ? std::string() : FormatDateTime("yyyy", DateOrDayZero(mec)));            // 9
  line.Add(NormalizeBrand(AnsiUpperCase(field("IMarque")))).Add(field("IVersion"));              // 10-11
  line.Add(AnsiUpperCase(field("NChassis"))).Add(field("NbPlaces")).Add(Fuel(vo)).Add(field("CV"));  // 12-15
  // Only the first character of NbPortes is kept.
  line.Add(body).AddEmpty().Add(Copy(field("NbPortes"), 1, 1));                                  // 16-18
  line.Add(AnsiUpperCase(body) == "FOURGON" ? "VU" : "VP").Add(AnsiUpperCase(field("CNIT")));    // 19-20
  line.Add(field("Kilometrage")).AddEmpty();                                                     // 21-22
  line.Add(field("InfoCouleur")).Add(field("InfoCouleurInt")).Add(field("TypeSellerie"));        // 23-25
  const std::string entree = DateColumn(field("DateEntree"));
  const std::string ordre = DateColumn(field("DateOrdre"));
  // The entry date fills columns 26 and 27, and the order date fills 28 and 29.
  line.Add(entree).Add(entree).Add(ordre).Add(ordre);                                            // 26-29
  line.Add(field("KW")).Add(Gearbox(vo)).Add(field("NbVitesses"));                               // 30-32
  line.Add(Cents(field("PrixReprise")));                                                         // 33
  // The trade-in VAT is only computed under VAT mode "2", dated by DateEntree; any other mode
  // writes "0".
  line.Add(field("modeTVA") == "2"                                                               // 34
               ? VatCents(StrToFloatDef(field("PrixReprise"), 0), field("DateEntree"))
               : std::string("0"));
  line.AddEmpty(4);                                                                              // 35-38
  line.Add(Cents(field("TPVO"))).Add(Cents(field("PrixVente"))).Add(SaleVat(vo));                // 39-41
  line.AddEmpty(4);                                                                              // 42-45
  line.Add(Cents(field("PrixVente"))).Add(Cents(field("MtComVendeur")));                         // 46-47
  line.Add(Cents(field("MtComIntermediaire")));                                                  // 48
  // TypeGarantie is appended only when a Garantie is present; column 50 takes the first two
  // characters of Garantie, trimmed.
  line.Add(garantie.empty() ? std::string() : garantie + field("TypeGarantie"));                 // 49
  line.Add(Trim(Copy(garantie, 1, 2))).Add(field("DateControleTechnique"));                      // 50-51
  line.Add(field("FlagAccident")).Add(field("CodeAutoRadio")).Add(field("CodeAntiDemarrage"));   // 52-54
  line.Add(field("SegmentArgus")).AddEmpty(13);                                                  // 55-68
  line.Add(DateColumn(dateLivraison)).AddEmpty(3);                                               // 69-72
  // "true" in any casing gives "oui"; empty or any other value gives "non".
  line.Add(AnsiUpperCase(field("PremiereMain")) == "TRUE" ? "oui" : "non").AddEmpty(13);         // 73-86
  line.Add(field("LibSoc")).AddEmpty().Add(field("LibSocExpo")).AddEmpty();                      // 87-90
  line.Add(field("LieuStockage")).Add(field("OrigineVendeur"));                                  // 91-92
  line.Add(orElse(field("OrigineVendeurNom"), field("OrigineVendeur")));                         // 93
  line.Add(vendeur).Add(orElse(field("VendeurNom"), vendeur)).AddEmpty(21);                      // 94-116
  // CliNom falls back to the Acheteur field.
  line.Add(Civility(vo)).AddEmpty().Add(orElse(field("CliNom"), field("Acheteur")));            // 117-119
  line.Add(field("CliPrenom")).AddEmpty().Add(field("CliAdresse1") + field("CliAdresse2"));      // 120-122
  line.Add(field("CliCP")).Add(field("CliVille")).Add(pays);                                     // 123-125
  line.Add(field("CliTelDom")).Add(field("CliTelBur")).Add(field("CliMobile"));                  // 126-128
  line.Add(field("CliFax")).Add(field("CliEmail")).AddEmpty(2);                                  // 129-132
  line.Add(DateColumn(field("CliDateNaissance"))).AddEmpty(3);                                   // 133-136
  line.Add(BuyerKind(vo)).AddEmpty(3);                                                           // 137-140
  line.Add(Cents(field("FrevoTotal"))).Add(Cents(field("FrevoPrevision")));                      // 141-142
  line.Add(Cents(field("Frevo")));                                                               // 143
  line.Add(EquipmentColumn(vo)).Add(PvoOptions(field("Options3270"))).AddEmpty(9);               // 144-154
  line.Add(field("idNVO")).AddEmpty().Add(field("Cylindree")).AddEmpty(4);                       // 155-161
  line.Add(field("Provenance")).Add(idVO).Add(field("CO2")).AddEmpty();                          // 162-165
  // A vehicle with a DateLivraison gets no photo addresses.
  line.Add(dateLivraison.empty() ? photos.Addresses(idVO) : std::string()).AddEmpty();           // 166-167
  line.AppendTo(text);
}

}  // namespace quorlix
