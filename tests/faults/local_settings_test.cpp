// Settings files as editors and hand edits leave them, for one feed of each
// family: saved as UTF-8 with a byte order mark, with old Mac line ends (CR
// alone), with a section written twice. The run reads its sections as meant
// and delivers; its first section ([Options], "Debug=0") is honoured, so no
// connection settings are logged.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "faults/data_scene.h"

namespace quorlix {
namespace {

using test::FeedScene;
using test::kFeedFamilies;

struct SettingsShape {
  const char* name;
  std::string (*rewrite)(const std::string& settings, const FeedScene& scene);
};

const SettingsShape kShapes[] = {
    {"ByteOrderMark", [](const std::string& s, const FeedScene&) { return "\xEF\xBB\xBF" + s; }},
    {"CarriageReturnsOnly",
     [](const std::string& s, const FeedScene&) {
       std::string t = s;
       test::ReplaceAll(t, "\r\n", "\r");
       return t;
     }},
    // The second [Options] and feed sections would log the connection
    // settings and send the feed nowhere: the first of each stands.
    {"DuplicateSections",
     [](const std::string& s, const FeedScene& scene) {
       return s + "[Options]\r\nDebug=1\r\n[" + scene.Feed() + "]\r\nServeurFTP=127.0.0.1:" +
              std::to_string(test::ClosedLoopbackPort()) + "\r\n[options]\r\nDebug=1\r\n";
     }},
};

class SettingsFiles : public ::testing::TestWithParam<std::tuple<std::string, SettingsShape>> {};

TEST_P(SettingsFiles, AreReadAsMeant) {
  const auto& [feed, shape] = GetParam();
  FeedScene scene(feed);
  const std::filesystem::path ini = scene.box.ExeDir() / "Quorlix.ini";
  test::WriteFile(ini, shape.rewrite(test::ReadFile(ini), scene));

  const test::ConsoleRun run = scene.RunBuilt();
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_GT(scene.PortalStores(), 0u);
  for (const test::FileShape& f : scene.DeliveredShapes()) {
    EXPECT_TRUE(f.parsed) << f.name;
    EXPECT_GT(f.records, 0u) << f.name;
  }
  for (const std::string& line : scene.LogMessages()) EXPECT_EQ(line.rfind("Param ", 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(FeedFamilies, SettingsFiles,
                         ::testing::Combine(::testing::ValuesIn(kFeedFamilies), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

}  // namespace
}  // namespace quorlix
