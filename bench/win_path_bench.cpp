// New files written into one folder, each name looked up through NativePath
// first (as a feed does for its copies): the time per thousand files should
// not grow with the number of files already there.
//   bench_win_path [files]      (default 50000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win_path.h"
#include "support/sandbox.h"

using namespace quorlix;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 50000;
  test::Sandbox box;
  ForceDirectories("C:\\WINDOWS\\TEMP\\AS24");
  std::printf("%10s %14s\n", "files", "ms per 1000");
  auto start = Clock::now();
  for (int i = 1; i <= files; ++i) {
    std::ofstream(NativePath("c:\\windows\\temp\\as24\\REF-" + std::to_string(i) + "_1.jpg"));
    if (i % (files / 5) == 0) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      std::printf("%10d %14.1f\n", i, ms / (files / 5) * 1000);
      start = Clock::now();
    }
  }
  return 0;
}
