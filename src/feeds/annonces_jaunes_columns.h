// The column table of the AnnoncesJaunes feed.
#pragma once

#include <vector>

#include "feeds/annonces_jaunes_format.h"

namespace quorlix {

// Columns 1 to 109 ("Code agence" to "Réfrigéré"); "Photo1" to "Photo6"
// follow them.
const std::vector<QuotedColumn>& AnnoncesJaunesColumns();

}  // namespace quorlix
