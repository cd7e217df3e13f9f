// The column table of the AxeCibles feed.
#pragma once

#include <vector>

#include "feeds/annonces_jaunes_format.h"

namespace quorlix {

// Columns 1 to 52 ("Référence" to "Jantes alu"); "Photo1" to "Photo6" and
// "idSite" follow them.
const std::vector<QuotedColumn>& AxeCiblesColumns();

}  // namespace quorlix
