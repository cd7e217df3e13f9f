// The SitAutoPro / LeBonCoin feed: the export document rewritten into the
// portals' ad vocabulary and saved as the dated full file, then cut into one
// portal file per dealer account. Shared by its two source files and its tests.
#pragma once

#include <string>
#include <string_view>

#include "app/run.h"
#include "data/xml_cursor.h"

namespace quorlix {

// The portal category of a body type: "é"/"è" read as "e", compared whole
// and upper-cased; anything unknown (the empty text too) is "11100".
std::string CategoryCode(std::string_view bodyType);
// Without every "MOIS" (any letter case), trimmed: "12 mois" gives "12".
std::string StripMonths(std::string_view text);
// The number of doors: "hayon", "avec", "portes" and "p" removed in turn (any
// letter case), trimming after each: "5 portes avec hayon" and "3p" give 5, 3.
std::string DoorCount(std::string_view text);
// "O" when the code list holds ";" + code + ";", "N" when it does not, and the
// empty text for an empty list.
std::string HasEquipment(std::string_view list, std::string_view code);

// The text rewrites of the full file: photo slots into one PHOTOS element per
// record that has photos, source lists and internal elements removed.
// `maxSlots` is the highest photo slot the photo pass filled.
std::string PostProcessFullFile(std::string text, int maxSlots);
// The rewrites that turn an account's copy of the full file into the portal's
// XML, with the CLIENT root carrying the account code.
std::string PortalText(std::string text, const std::string& accountCode);

// Cuts the full file into one portal file per account key, zips and uploads
// each to its account's drop box, and logs the run summary. `document` holds
// the full file; only its account records are read, and it is let go before
// the first account's copy is loaded.
void ExportClientFiles(Run& run, XMLCursorPtr document, const std::string& fullFile);

}  // namespace quorlix
