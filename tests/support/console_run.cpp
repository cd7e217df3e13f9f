#include "support/console_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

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
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    const int st = ::pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  run.err = ReadFile(err);
  return run;
}

}  // namespace quorlix::test
