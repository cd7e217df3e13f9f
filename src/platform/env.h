// The process environment as a Windows program sees it.
#pragma once

#include <optional>
#include <string>

namespace quorlix {

// Looks a variable up without regard to letter case, an exact match first
// ("Windir" finds Windir, WINDIR or windir; "Path" finds PATH).
std::optional<std::string> FindEnv(const std::string& name);
// The value of a variable, empty when it is unset.
std::string GetEnv(const std::string& name);

// %WINDIR%, "C:\WINDOWS" when unset. Read at each call.
std::string WinDir();
// %TEMP%, %WINDIR% + "\TEMP" when unset.
std::string TempDir();
// With the default Windows directory, the program makes sure its TEMP folder
// exists, as a fresh Windows installation has it.
void EnsureDefaultTempDir();

}  // namespace quorlix
