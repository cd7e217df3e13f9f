// The LArgus portal's codes for body type, gearbox, air conditioning, safety
// equipment and options. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace quorlix {

// The portal's body category: "Tous Terrains", "Berline", ...; a body type
// it has no name for is passed on upper-cased.
std::string LArgusCategory(std::string_view bodyType);
// "1" for an automatic gearbox, else "0".
std::string LArgusGearbox(std::string_view gearbox);
// "1" when the interior equipment holds some air conditioning, else "0".
std::string LArgusAirCon(std::string_view interior);
// The safety codes of the equipment abbreviations that occur in the code
// list, joined by ",": "1,3,6".
std::string LArgusSafety(std::string_view codeList);
// The option codes, the same way: "B,M,P,Z".
std::string LArgusOptions(std::string_view codeList);

}  // namespace quorlix
