// The AxeCibles columns 1 to 52, in file order; the six photo columns and
// "idSite" follow them (axe_cibles.cpp).
#include "feeds/axe_cibles_columns.h"

#include "fields/value_helpers.h"

namespace quorlix {
namespace {

// These are member pointers to the four code lists of a QuotedRecord. OnOff, OneZero and Labels
// read them as r.*list, so one table serves every record.
constexpr CodeListOf I = &QuotedRecord::I;
constexpr CodeListOf E = &QuotedRecord::E;
constexpr CodeListOf S = &QuotedRecord::S;
constexpr CodeListOf C = &QuotedRecord::C;

// "2" by default and for TypeVO 1, "3" for TypeVO 2, "5" for a VDZ sale;
// the last rule that applies wins.
std::string SaleType(const QuotedRecord& r) {
  // The rules run in order and each may overwrite the last. TypeVO 2 with StatutVD VDZ first
  // becomes "3" and then "5", and an unknown TypeVO keeps "2".
  std::string type = "2";
  const std::string typeVO = r.Field("TypeVO");
  if (typeVO == "1") type = "2";
  if (typeVO == "2") type = "3";
  if (r.Field("StatutVD") == "VDZ") type = "5";
  return type;
}

}  // namespace

// The table is built once, on the first call, as a function-local static. Every record of the run
// reuses the same lambdas, so they hold no per-record state and read everything from the
// QuotedRecord. The initializer order is the column order of both the header row and each data
// row.
const std::vector<QuotedColumn>& AxeCiblesColumns() {
  static const std::vector<QuotedColumn> columns = {
      Computed("Référence", [](const QuotedRecord& r) { return r.AdReference; }),
      Field("Site", "RefVille"),
      ContactName("Nom contact"),
      Field("Contact téléphone", "telephone"),
      Field("Contact email", "email"),
      Field("Type véhicule", "TypeVehicule"),
      Computed("Type de Vente", SaleType),
      Field("Marque", "Marque"),
      Field("Modèle", "Modele"),
      Field("Version", "Version"),
      Computed("Description véhicule", [](const QuotedRecord& r) { return r.ContactLeadIn + r.Field("telephone"); }),
      Field("Prix", "Prix"),
      Field("Année", "AnneeMEC"),
      Field("MEC", "MEC"),
      Field("Kilométrage", "Kilometrage"),
      Field("Date Commande", "DateOrdre"),
      Computed("Réservation", [](const QuotedRecord& r) { return std::string(r.Field("CptReservation") == "1" ? "1" : "0"); }),
      Computed("Véhicule Affaire", [](const QuotedRecord& r) { return std::string(r.Field("InfoVA") == "VA" ? "1" : "0"); }),
      Computed("Garantie constructeur",
               [](const QuotedRecord& r) {
                 // C holds the codes after NormalizeWarrantyCodes, so "1" comes from GarCons in
                 // that list, or from any TypeVO 2 vehicle whatever its codes.
                 return std::string(InCodeList(r.C, "GarCons") || r.Field("TypeVO") == "2" ? "1" : "0");
               }),
      Computed("Garantie garage", [](const QuotedRecord& r) { return std::to_string(r.WarrantyMonths); }),
      Field("Chevaux fiscaux", "Puissance"),
      Field("Energie", "Energie"),
      Field("Couleur extérieure", "Couleur"),
      Field("Couleur intérieure", "CouleurInt"),
      Field("Boite Vitesse", "TypeBoiteVitesse"),
      Field("Nombre Places", "NbPlaces"),
      Computed("Nombre portes",
               [](const QuotedRecord& r) { return std::to_string(LeadingInteger(r.Field("NombreDePortes"), 0)); }),
      OneZero("Anti-démarrage", S, "AntiDem"),
      Labels("Climatisation", I, {"Clim", "ClimAuto"}),
      Labels("Toit ouvrant", I, {"ToitOuvr"}),
      Labels("Audio", I, {"RadCD", "RadMP3", "RadCass"}),
      OneZero("Non fumeur", C, "VNF"),
      OneZero("Alarme", S, "Alarme"),
      OneZero("GPS", I, "GPS"),
      OneZero("ABS", S, "ABS"),
      OneZero("ESP", S, "ESP"),
      OneZero("Régulateur vitesse", I, "RegVit"),
      OneZero("Rétroviseurs électriques", E, "RetrElec"),
      OneZero("Ordinateur de bord", I, "OrdiBord"),
      Labels("Airbags", S, {"AirbagCond", "AirbagPass", "AirbagLat"}),
      OneZero("Direction assistée", I, "DirAss"),
      OneZero("Fermeture centralisée", S, "VerCent"),
      OneZero("Phares anti-brouillard", S, "AntiBrou"),
      OneZero("Phares xénon", S, "LXen"),
      OneZero("Sièges chauffants", I, "SChauf"),
      OneZero("Sièges électriques", I, "SElect"),
      OneZero("Sièges cuir", I, "SCuir"),
      OneZero("Vitres électriques", I, "VitreElect"),
      OneZero("Vitres teintées", I, "VitreTeint"),
      OneZero("Volant multifonctions", I, "VMFonct"),
      OneZero("Peinture métal", E, "PMat"),
      OneZero("Jantes alu", E, "JantAll"),
  };
  // Callers get a reference to the static vector, so every call sees the same table.
  return columns;
}

}  // namespace quorlix
