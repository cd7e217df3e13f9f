// Dispatch of one feed per process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/run.h"

namespace quorlix {

// One accepted feed name: its work-file prefix and the procedure serving it.
struct FeedEntry {
  const char* workingName;    // upper case, as the dispatch compares it
  const char* prefix;         // `FeedPrefix`
  const char* procedureName;  // the procedure that serves it, for the record
  std::function<void(Run&)> procedure;
};

// The entry of an upper-case working name, compared exactly; null when none.
const FeedEntry* FindFeed(const std::string& workingName);

// The fourteen names of the feed list, in its order.
const std::vector<std::string>& FeedListItems();
// True when the name (any letter case) is one of the fourteen feeds.
bool IsFeedName(const std::string& name);

// Reads the settings, recognises the feed, resets its log and runs its
// procedure. An unrecognised name runs nothing and writes no log.
void RunExport(Run& run, const std::string& requestedName);

// Window creation: sets the process formats, then runs the feed named by the
// single argument, or shows the usage line when there is not exactly one.
void FormCreate(Run& run);

}  // namespace quorlix
