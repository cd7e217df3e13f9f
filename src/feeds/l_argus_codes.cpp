#include "feeds/l_argus_codes.h"

#include <span>

#include "platform/cp1252.h"

namespace quorlix {
namespace {

struct Code {
  const char* abbreviations[3];  // any one of them gives the code
  const char* code;
};

// The portal matches abbreviations anywhere in the list, as substrings, in
// upper case: "ClimAuto" counts as "Clim", "RadCD" also as the "M" radio.
std::string Codes(std::string_view codeList, std::span<const Code> table) {
  const std::string list = AnsiUpperCase(codeList);
  std::string result;
  for (const Code& entry : table) {
    for (const char* abbreviation : entry.abbreviations) {
      if (!abbreviation || list.find(AnsiUpperCase(abbreviation)) == std::string::npos) continue;
      if (!result.empty()) result += ',';
      result += entry.code;
      break;
    }
  }
  return result;
}

}  // namespace

std::string LArgusCategory(std::string_view bodyType) {
  static const struct {
    const char* name;
    const char* category;
  } kCategories[] = {
      {"4X2", "Tous Terrains"},
      {"4X4", "Tous Terrains"},
      {"Berline", "Berline"},
      {"Citadine", "Berline"},
      {"Break", "Break - Monospace"},
      {"Monospace", "Break - Monospace"},
      {"Cabriolet", "Cabriolet"},
      {"Coupé", "Coupé"},
      {"Fourgon", "Utilitaires et véhicules de société"},
      {"Pick Up", "Utilitaires et véhicules de société"},
      {"Société", "Utilitaires et véhicules de société"},
  };
  const std::string upper = AnsiUpperCase(bodyType);
  for (const auto& entry : kCategories)
    if (SameText(upper, entry.name)) return entry.category;
  return upper;
}

std::string LArgusGearbox(std::string_view gearbox) {
  return UpperCase(gearbox) == "AUTOMATIQUE" ? "1" : "0";
}

std::string LArgusAirCon(std::string_view interior) {
  return AnsiUpperCase(interior).find("CLIM") != std::string::npos ? "1" : "0";
}

std::string LArgusSafety(std::string_view codeList) {
  static const Code kSafety[] = {
      {{"AirbagCond"}, "1"}, {{"AirbagPass"}, "2"}, {{"ABS"}, "3"}, {{"AirbagLat"}, "4"}, {{"ESP"}, "6"},
  };
  return Codes(codeList, kSafety);
}

std::string LArgusOptions(std::string_view codeList) {
  static const Code kOptions[] = {
      {{"RadCass"}, "A"},
      {{"RadCD"}, "B"},
      {{"ToitOuvr"}, "C"},
      {{"PMat"}, "D"},
      {{"Alarm"}, "E"},
      {{"PNeige"}, "F"},
      {{"AntiDem"}, "G"},
      {{"PorBag"}, "H"},
      {{"AntiPat"}, "I"},
      {{"PotCat"}, "J"},
      {{"AttRem"}, "K"},
      {{"RegVit"}, "L"},
      {{"RadCD", "RadCass", "RadMP3"}, "M"},
      {{"RetrElec"}, "O"},
      {{"Clim"}, "P"},
      {{"DirAss"}, "Q"},
      {{"SCuir"}, "R"},
      {{"S1/3"}, "S"},
      {{"EquHandi"}, "T"},
      {{"SChauf"}, "U"},
      {{"VerCent"}, "V"},
      {{"SElect"}, "W"},
      {{"AntiBrou"}, "X"},
      {{"GPS"}, "Y"},
      {{"JantAll"}, "Z"},
      {{"VitreElect"}, "H1"},
      {{"ToitPano"}, "J1"},
      {{"BluToo"}, "K1"},
      {{"RPS"}, "L1"},
      {{"FiltPart"}, "M1"},
  };
  return Codes(codeList, kOptions);
}

}  // namespace quorlix
