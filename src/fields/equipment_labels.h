// Equipment abbreviation lists turned into readable labels through the
// equipment dictionary of the export data document.
#pragma once

#include <string>

#include "data/xml_cursor.h"

namespace quorlix {

// ";ABS;ESP;" -> "label of ABS, label of ESP". Each abbreviation closed by
// ";" is looked up, upper-cased, in /document/LiensEquipementsS through the
// cursor (any cursor on the document), and every ";" + abbreviation + ";" of
// the list, letter case ignored, becomes ";" + label + ";" (an abbreviation
// missing from the dictionary becomes empty). A last abbreviation that no ";"
// closes stays as written. The outer ";" go and the others become ", ".
std::string EquipmentLabels(IXMLCursor& cursor, const std::string& list);

}  // namespace quorlix
