/*
 * Searches the recorded memo lines for a substring; an empty memo gives false.
 */
#include "support/recording_view.h"

namespace quorlix::test {

bool RecordingView::MemoHas(const std::string& text) const {
  for (const std::string& line : memo)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace quorlix::test
