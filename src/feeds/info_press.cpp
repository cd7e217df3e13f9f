#include "feeds/feeds.h"

namespace quorlix {

// Not built yet: the run ends at once.
void ExportInfoPress(Run& run, const std::string& /*displayName*/) { run.state.RunFinished = true; }

}  // namespace quorlix
