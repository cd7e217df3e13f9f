// The line of one vehicle in the PVO file: 167 tab-separated columns.
#pragma once

#include <string>
#include <string_view>

#include "data/id_index.h"
#include "data/xml_cursor.h"

namespace quorlix {

// The photo links of the export, found by their vehicle's idVO through an
// index built once, as "/document/LiensImagesS/LiensImages[idVO=<id>]"
// would find them.
class PvoPhotoLinks {
 public:
  PvoPhotoLinks(IXMLCursor& document, std::string urlImages);
  // URLImages + "/" + NomImage + ".jpg" of every link of the vehicle, in
  // document order, joined by ",".
  std::string Addresses(std::string_view idVO);

 private:
  XMLCursorPtr links_;
  IdIndex byVehicle_;
  std::string urlImages_;
};

// Appends the vehicle's 167 fields, each followed by a TAB, and CR LF.
void AppendPvoLine(std::string& text, IXMLCursor& vehicle, PvoPhotoLinks& photos);

// Column 145: the items of an Options3270 text ("ABS, Clim, GPS") that are
// entirely upper case, each followed by "||".
std::string PvoOptions(std::string_view options);

}  // namespace quorlix
