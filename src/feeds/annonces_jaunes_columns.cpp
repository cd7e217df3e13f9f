// The AnnoncesJaunes columns 1 to 109, in file order; the six photo columns
// follow them (annonces_jaunes.cpp).
#include "feeds/annonces_jaunes_columns.h"

#include "fields/value_helpers.h"

namespace quorlix {
namespace {

// Member pointers to the code lists that the Labels and OnOff columns test; the feed loop fills I,
// E and S from the equipment fields, and C from the normalized warranty codes.
constexpr CodeListOf I = &QuotedRecord::I;
constexpr CodeListOf E = &QuotedRecord::E;
constexpr CodeListOf S = &QuotedRecord::S;
constexpr CodeListOf C = &QuotedRecord::C;

// Airbag count from the safety codes: "AirbagCond" and "AirbagPass" count 1 each and "AirbagLat"
// counts 2. So "AirbagCond" with "AirbagLat" gives "3", and none of the three gives "0".
std::string Airbags(const QuotedRecord& r) {
  const int count = (InCodeList(r.S, "AirbagCond") ? 1 : 0) + (InCodeList(r.S, "AirbagPass") ? 1 : 0) +
                    (InCodeList(r.S, "AirbagLat") ? 2 : 0);
  return std::to_string(count);
}

}  // namespace

// Built on the first call and shared after that; a function-local static is initialized
// thread-safely, and the returned reference stays valid for the rest of the program.
const std::vector<QuotedColumn>& AnnoncesJaunesColumns() {
  // Entry order is the column order of the file. Computed columns read values the feed loop set on
  // the record: AdReference fills both "Référence annonce" and "Numéro stock", "Url" is the first
  // photo's URL, possibly a tagged variant, and the description is the contact lead-in followed by
  // the phone number. "Collaborateur" is "O" only when TypeVO is "3", and "Boite automatique" is
  // "O" only for the exact text "Automatique"; otherwise both are "N". "Nombre portes" passes 0 as
  // LeadingInteger's default.
  static const std::vector<QuotedColumn> columns = {
      Computed("Code agence", [](const QuotedRecord& r) { return r.ClientName; }),
      Computed("Référence annonce", [](const QuotedRecord& r) { return r.AdReference; }),
      Field("Type véhicule", "TypeVehicule"),
      Field("Titre annonce", "TitreAnnonce"),
      Computed("Description véhicule", [](const QuotedRecord& r) { return r.ContactLeadIn + r.Field("telephone"); }),
      Field("Ancienneté", "Anciennete"),
      Field("Prix", "Prix"),
      Field("Adresse", "Adresse"),
      Field("Code postal", "CodePostal"),
      Field("Commune", "LibelleVille"),
      Field("Pays", "Pays"),
      Computed("Url", [](const QuotedRecord& r) { return r.FirstPhotoUrl; }),
      Empty("Description Url"),
      ContactName("Nom contact"),
      Field("Contact téléphone fixe", "telephone"),
      Field("Contact téléphone mobile", "mobile"),
      Field("Contact email", "email"),
      Field("Couleur extérieure", "Couleur"),
      Field("Couleur intérieure", "CouleurInt"),
      Labels("Audio", I, {"RadCD", "RadMP3", "RadCass"}),
      Field("Energie", "Energie"),
      Empty("Habitable utilitaire"),
      Labels("Toit ouvrant", I, {"ToitOuvr"}),
      Labels("Climatisation", I, {"Clim", "ClimAuto"}),
      Field("Marque", "Marque"),
      Field("Modèle", "Modele"),
      Field("Version", "Version"),
      Field("Mise en circulation", "MEC"),
      Field("Année modèle", "AnneeMEC"),
      Field("Immatriculation", "Immatriculation"),
      Computed("Numéro stock", [](const QuotedRecord& r) { return r.AdReference; }),
      Field("Kilométrage", "Kilometrage"),
      Fixed("Kilométrage garanti", "O"),
      Computed("Date limite garantie", [](const QuotedRecord& r) { return r.WarrantyEnd; }),
      OnOff("Garantie constructeur", C, "GarCons"),
      Computed("Garantie garage", [](const QuotedRecord& r) { return std::to_string(r.WarrantyMonths); }),
      Field("Chevaux fiscaux", "Puissance"),
      Empty("Puissance chevaux Din"),
      Computed("Collaborateur", [](const QuotedRecord& r) { return std::string(r.Field("TypeVO") == "3" ? "O" : "N"); }),
      Empty("Première main"),
      OnOff("Non fumeur", C, "VNF"),
      Fixed("Carnet entretien à jour", "O"),
      OnOff("Alarme", S, "Alarme"),
      OnOff("GPS", I, "GPS"),
      OnOff("ABS", S, "ABS"),
      OnOff("Régulateur vitesse", I, "RegVit"),
      Empty("Rétroviseurs rabattables"),
      Empty("Rétroviseurs chauffants"),
      OnOff("Rétroviseurs électriques", E, "RetrElec"),
      OnOff("Ordinateur de bord", I, "OrdiBord"),
      Computed("Nombre airbags", Airbags),
      OnOff("Direction assistée", I, "DirAss"),
      OnOff("Fermeture centralisée", S, "VerCent"),
      Empty("Fermeture distance"),
      OnOff("Vitres électriques avant", I, "VitreElect"),
      Empty("Vitres électriques arrière"),
      Empty("Cylindrée"),
      Computed("Nombre portes",
               [](const QuotedRecord& r) { return std::to_string(LeadingInteger(r.Field("NombreDePortes"), 0)); }),
      Computed("Boite automatique",
               [](const QuotedRecord& r) { return std::string(r.Field("TypeBoiteVitesse") == "Automatique" ? "O" : "N"); }),
      OnOff("Anti-démarrage", S, "AntiDem"),
      OnOff("Anti-patinage", S, "AntiPt"),
      Empty("Chassis sport"),
      Empty("Contrôle pression pneus"),
      Empty("Détecteur pluie"),
      OnOff("ESP", S, "ESP"),
      Empty("Lave-phares"),
      OnOff("Phares anti-brouillard", S, "AntiBrou"),
      OnOff("Phares xénon", S, "LXen"),
      Empty("Phares allumage auto"),
      Empty("Pont auto-bloquant"),
      Empty("Siège enfant"),
      Empty("Quatre roues motrices"),
      Empty("Attelage"),
      Empty("Hard top"),
      OnOff("Radar recul", E, "Radrecul"),
      Empty("Suspension sport"),
      Empty("Filet anti-remous"),
      Empty("Banquette deux tiers un tiers"),
      Empty("Barres de toit"),
      Empty("Aileron"),
      Empty("Marche-pied"),
      Empty("Pare-buffle"),
      Empty("Porte coulissante"),
      Empty("Rideaux arrière"),
      Empty("Rideaux paresoleil latéreaux"),
      OnOff("Sièges chauffants", I, "SChauf"),
      OnOff("Sièges électriques", I, "SElect"),
      Empty("Sièges alcantara"),
      OnOff("Sièges cuir", I, "SCuir"),
      Empty("Sièges mémoire"),
      Empty("Sièges sport"),
      Empty("Téléphone"),
      OnOff("Vitres teintées", I, "VitreTeint"),
      Empty("Volant cuir"),
      OnOff("Volant multifonctions", I, "VMFonct"),
      Empty("Volant réglable"),
      Empty("Accoudoir central"),
      Empty("Capote électrique"),
      Empty("Full cuir"),
      Empty("Insertion bois"),
      Empty("Pack électrique"),
      OnOff("Peinture métal", E, "PMat"),
      OnOff("Jantes alu", E, "JantAll"),
      Empty("Diamètre jantes pouces"),
      Empty("Cloison séparation"),
      Empty("Hayon élévateur"),
      Empty("Poids max kg"),
      OnOff("Chauffage auxiliaire", I, "ChaufAux"),
      Empty("Réfrigéré"),
  };
  // The same vector comes back on every call; the header row takes its titles from these entries,
  // so header and data columns stay aligned.
  return columns;
}

}  // namespace quorlix
