// Image server synchronisation figures: a run whose image server is dead
// (a closed port), and photos per second against a loopback server.
//   bench_image_server [photos]      (default 20000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/run.h"
#include "photos/image_server.h"
#include "platform/win_path.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;
using namespace quorlix;
using Clock = std::chrono::steady_clock;

namespace {

std::string Name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "A%02d/%02d/%d-1.jpg", i / 1000 % 100, i / 10 % 100, i);
  return name;
}

// Runs SyncPhoto over `count` photos present in the store; returns seconds.
double SyncAll(Run& run, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    ++run.state.NbPhotos;
    SyncPhoto(run, Name(i));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int Attempts(const test::RecordingView& view) {
  int attempts = 0;
  for (const std::string& line : view.memo) attempts += line.rfind("Connecting to", 0) == 0;
  return attempts;
}

}  // namespace

int main(int argc, char** argv) {
  const int photos = argc > 1 ? std::atoi(argv[1]) : 20000;
  test::Sandbox sandbox;
  const std::string store = "c:\\images";
  for (int i = 0; i < photos; ++i) {
    const fs::path local = NativePath(store + "\\" + Name(i));
    fs::create_directories(local.parent_path());
    test::WriteFile(local, "p");
    test::WriteFile(local.parent_path() / (local.stem().string() + "m.jpg"), "t");
  }

  {
    test::RecordingView view;
    Run run(view, sandbox.ExeDir(), {"Quorlix"});
    run.state.FeedName = "BENCH";
    run.state.PathImages = store;
    view.imageServer = {"127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()), "u", "p", "www"};
    const double seconds = SyncAll(run, photos);
    std::printf("dead image server: %d photos in %.2f s, %d connection attempt(s)\n", photos, seconds,
                Attempts(view));
  }
  {
    const int live = std::min(photos, 2000);
    test::FtpServer server;
    for (int i = 0; i < live; ++i) {
      const fs::path remote = server.Home() / "www" / fs::path(Name(i)).parent_path();
      fs::create_directories(remote);
      test::WriteFile(remote / fs::path(Name(i)).filename(), "p");
    }
    test::RecordingView view;
    Run run(view, sandbox.ExeDir(), {"Quorlix"});
    run.state.FeedName = "BENCH";
    run.state.PathImages = store;
    view.imageServer = {server.Address(), server.User(), server.Password(), "www"};
    const double seconds = SyncAll(run, live);
    std::printf("loopback image server: %d photos in %.2f s (%.0f photos/s), %zu MDTM, %zu CWD, %zu login(s)\n", live,
                seconds, live / seconds, server.Commands("MDTM").size(), server.Commands("CWD").size(),
                server.Commands("USER").size());
  }
  return 0;
}
