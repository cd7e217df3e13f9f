#include "feeds/feeds.h"

namespace quorlix {

// Not built yet: the run ends at once.
void ExportAxeCibles(Run& run) { run.state.RunFinished = true; }

}  // namespace quorlix
