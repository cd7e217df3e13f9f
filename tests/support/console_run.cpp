#include "support/console_run.h"

#include <filesystem>

#include "support/shell.h"

namespace fs = std::filesystem;

namespace quorlix::test {

ConsoleRun RunConsole(const Sandbox& box, const std::string& feed, const std::string& environment) {
  // A copy, not a link: the program looks for its settings beside its real file.
  const fs::path exe = box.ExeDir() / "Quorlix";
  fs::copy_file(fs::path(QUORLIX_BINARY_DIR) / "Quorlix", exe, fs::copy_options::overwrite_existing);
  const fs::path err = box.Root() / "console.err";
  const std::string cmd = "env QUORLIX_UI=console QUORLIX_PREFIX='" + box.Prefix().string() + "' " + environment +
                          " '" + exe.string() + "' " + feed + " 2>'" + err.string() + "'";
  ConsoleRun run;
  run.status = Shell(cmd, run.out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace quorlix::test
