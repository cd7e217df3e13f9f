// The ten feed procedures. Only the dispatch table calls them.
#pragma once

#include <string>

#include "app/run.h"

namespace quorlix {

void ExportParuVendu(Run& run, const std::string& workingName);  // PARUVENDU, AUTOREFLEX
void ExportAutoScout24(Run& run);                                 // AUTOSCOUT24, VPN
void ExportNeoWebCar(Run& run);
void ExportSitAutoPro(Run& run);                                  // SITAUTOPRO, LEBONCOIN
void ExportTopAnnonces(Run& run);
void ExportInfoPress(Run& run, const std::string& displayName);   // "Rad1", "InfoPress"
void ExportAnnoncesJaunes(Run& run);
void ExportAxeCibles(Run& run);
void ExportLArgus(Run& run);
void ExportPVO(Run& run);

}  // namespace quorlix
