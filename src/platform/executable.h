// Where the running program lies.
#pragma once

#include <filesystem>

namespace quorlix {

// The real path of the running file, symbolic links resolved.
std::filesystem::path ExecutablePath();
// Its folder, where the settings file and the overlay images are looked for.
std::filesystem::path ExecutableDir();

}  // namespace quorlix
