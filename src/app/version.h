// The version block compiled into the program, and its listing in the memo
// (the "Version" button, `Button2Click`).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/run.h"

namespace quorlix {

// The string table of the version block, keys in listing order.
const std::vector<std::pair<std::string, std::string>>& VersionBlock();
// Clears the memo and lists "key : value" for every key of the block.
void Button2Click(Run& run);

}  // namespace quorlix
