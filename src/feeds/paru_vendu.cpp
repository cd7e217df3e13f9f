#include "feeds/feeds.h"

namespace quorlix {

// Not built yet: the run ends at once.
void ExportParuVendu(Run& run, const std::string& /*workingName*/) { run.state.RunFinished = true; }

}  // namespace quorlix
