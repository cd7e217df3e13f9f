// Local files in the way, for one feed of each family, run by the built
// executable. As root ignores permission bits, "cannot be written" is a
// regular file where a folder must be, or a folder where a file must be.
//   - the work folder (C:\WINDOWS\TEMP\Quorlix) is a regular file;
//   - the file to deliver is a folder;
//   - the run log is a folder;
// each ends the run with status 1 and a message naming the path, with
// nothing uploaded or mailed and no summary. A photo store that is a regular
// file only costs the photos: the run delivers its records, and the file
// stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/data_scene.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using test::FeedScene;
using test::kFeedFamilies;

class LocalFiles : public ::testing::TestWithParam<std::string> {
 protected:
  // The files a plain run delivers, by name, and where in the Windows
  // folder it wrote them first.
  struct Plain {
    std::vector<test::FileShape> shapes;
    std::vector<std::string> written;  // native paths relative to C:\WINDOWS
  };
  static Plain PlainRun(const std::string& feed) {
    FeedScene scene(feed);
    EXPECT_EQ(scene.RunInProcess(), 0) << scene.error;
    Plain p{scene.DeliveredShapes(), {}};
    const fs::path windows = NativePath("C:\\WINDOWS");
    for (const fs::path& delivered : scene.Delivered())
      for (const auto& e : fs::recursive_directory_iterator(windows))
        if (e.is_regular_file() && e.path().filename() == delivered.filename())
          p.written.push_back(fs::relative(e.path(), windows).string());
    std::sort(p.written.begin(), p.written.end());
    return p;
  }

  // The run ended on an error naming `path`, and nothing left the machine.
  static void ExpectStoppedBefore(const FeedScene& scene, const test::ConsoleRun& run, const std::string& path) {
  EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    EXPECT_EQ(scene.PortalStores(), 0u) << run.out << run.err;
    if (scene.smtp) {
      EXPECT_TRUE(scene.smtp->Messages().empty());
    }
    EXPECT_EQ(run.out.find("Transfert FTP OK"), std::string::npos);
  }
};

TEST_P(LocalFiles, WorkFolderThatIsAFile) {
  FeedScene scene(GetParam());
  test::WriteFile(NativePath("C:\\WINDOWS\\TEMP\\Quorlix"), "not a folder");
  const test::ConsoleRun run = scene.RunBuilt();
  ExpectStoppedBefore(scene, run, "C:\\WINDOWS\\");
  EXPECT_EQ(test::ReadFile(NativePath("C:\\WINDOWS\\TEMP\\Quorlix")), "not a folder");
}

// Each file a plain run delivers is a folder in turn. A per-account feed may
// have sent the accounts before the one that fails; that one is never sent.
TEST_P(LocalFiles, FeedFileThatCannotBeWritten) {
  const Plain plain = PlainRun(GetParam());
  ASSERT_FALSE(plain.written.empty());
  for (const std::string& written : plain.written) {
    SCOPED_TRACE(written);
    FeedScene scene(GetParam());
    const fs::path blocked = NativePath("C:\\WINDOWS") / written;
    fs::create_directories(blocked / "in the way");
    const test::ConsoleRun run = scene.RunBuilt();
    const std::string name = blocked.filename().string();
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    for (const test::FtpServer* portal : {&scene.portal, scene.portal2 ? &*scene.portal2 : nullptr}) {
      if (!portal) continue;
      for (const std::string& stor : portal->Commands("STOR")) EXPECT_EQ(stor.find(name), std::string::npos);
    }
    if (plain.written.size() == 1) {
      ExpectStoppedBefore(scene, run, name);
    }
    EXPECT_TRUE(fs::is_directory(blocked / "in the way"));
  }
}

TEST_P(LocalFiles, LogFileThatIsAFolder) {
  FeedScene scene(GetParam());
  const std::string log = "C:\\WINDOWS\\TEMP\\Felgrave" + GetParam() + ".log";
  fs::create_directories(NativePath(log));
  const test::ConsoleRun run = scene.RunBuilt();
  ExpectStoppedBefore(scene, run, log);
}

TEST_P(LocalFiles, PhotoStoreThatIsAFile) {
  const Plain plain = PlainRun(GetParam());
  FeedScene scene(GetParam());
  const fs::path store = NativePath(test::kStoreDir);
  fs::remove_all(store);
  test::WriteFile(store, "not a folder");
  const test::ConsoleRun run = scene.RunBuilt();
  EXPECT_EQ(run.status, 0) << run.err;
  const auto shapes = scene.DeliveredShapes();
  ASSERT_EQ(shapes.size(), plain.shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    EXPECT_TRUE(shapes[i].parsed) << shapes[i].name;
    EXPECT_EQ(shapes[i].records, plain.shapes[i].records) << shapes[i].name;
  }
  EXPECT_EQ(test::ReadFile(store), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(FeedFamilies, LocalFiles,
                         ::testing::ValuesIn(kFeedFamilies),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quorlix
