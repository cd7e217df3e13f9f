// An export data file that is missing or unreadable, run by the built
// executable as the scheduler runs it, for one feed of each family: the run
// ends with status 1 and the loader's message, nothing is uploaded or mailed,
// no summary is logged, no work file is left, and the data file is untouched.
// A well-formed file in another encoding than UTF-8 is read as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "faults/data_scene.h"

namespace quorlix {
namespace {

using test::FeedScene;
using test::kFeedFamilies;

struct BadData {
  const char* name;
  std::string (*bytes)(const FeedScene&);  // null: no file at all
  const char* message;                     // the start of the error the run ends with
};

// The demo data re-encoded as UTF-8, then a byte that cannot stand there.
std::string InvalidUtf8(const FeedScene& s) {
  std::string bytes = s.DemoData([](xmlDoc*) {});
  const std::size_t at = bytes.find("</idVO>");
  return bytes.insert(at, "\xE9\xFF");
}

const BadData kBadData[] = {
    {"Missing", nullptr, "TXMLCursor.Load FileName[c:\\projects\\morvane\\data\\"},
    {"Empty", [](const FeedScene&) { return std::string(); }, "TXMLCursor.Load FileName: \"c:\\projects\\morvane\\data\\"},
    {"TruncatedMidElement",
     [](const FeedScene& s) {
       const std::string bytes = s.DemoData(nullptr);
       return bytes.substr(0, bytes.find("</DataVO>") + 4);  // "...</Dat"
     },
     "TXMLCursor.Load FileName: \"c:\\projects\\morvane\\data\\"},
    {"NotXml", [](const FeedScene&) { return std::string("idVO;Marque;Prix\r\n2101;Peugeot;15490\r\n"); },
     "TXMLCursor.Load FileName: \"c:\\projects\\morvane\\data\\"},
    {"BytesInvalidForTheDeclaredEncoding", InvalidUtf8, "TXMLCursor.Load FileName: \"c:\\projects\\morvane\\data\\"},
};

bool HasRegularFile(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) return true;
  return false;
}

class UnreadableExportData : public ::testing::TestWithParam<std::tuple<std::string, BadData>> {};

TEST_P(UnreadableExportData, EndsTheRunWithStatus1AndDeliversNothing) {
  const auto& [feed, bad] = GetParam();
  FeedScene scene(feed);
  std::string bytes;
  if (bad.bytes) {
    bytes = bad.bytes(scene);
    scene.WriteDataBytes(bytes);
  } else {
    scene.RemoveData();
  }

  const test::ConsoleRun run = scene.RunBuilt();
  EXPECT_EQ(run.status, 1);
  // The message reaches standard error (as UTF-8), with the parser's cause.
  EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
  if (bad.bytes) {
    EXPECT_NE(run.err.find("Error "), std::string::npos) << run.err;
  }

  EXPECT_EQ(scene.PortalStores(), 0u);
  EXPECT_TRUE(scene.Delivered().empty());
  if (scene.smtp) {
    EXPECT_TRUE(scene.smtp->Messages().empty());
  }
  for (const std::string& line : scene.LogMessages()) EXPECT_EQ(line.find("Transfert FTP"), std::string::npos) << line;
  EXPECT_FALSE(HasRegularFile(NativePath("C:\\WINDOWS\\TEMP\\Quorlix")));
  if (bad.bytes) {
    EXPECT_EQ(test::ReadFile(scene.DataFile()), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(FeedFamilies, UnreadableExportData,
                         ::testing::Combine(::testing::ValuesIn(kFeedFamilies), ::testing::ValuesIn(kBadData)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

// The texts but the run's time stamps ("yyyymmddhhnnss").
std::vector<std::string> WithoutTimeStamps(std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& t) {
    return t.size() >= 12 && t.find_first_not_of("0123456789") == std::string::npos;
  });
  return texts;
}

class OtherEncodings : public ::testing::TestWithParam<std::tuple<std::string, const char*>> {};

// The same document in UTF-16 (with its byte order mark) or ISO-8859-15
// delivers the same records, accented letters intact.
TEST_P(OtherEncodings, AreReadAsTheirDeclarationSays) {
  const auto& [feed, encoding] = GetParam();
  std::vector<test::FileShape> plain;
  {
    FeedScene scene(feed);
    ASSERT_EQ(scene.RunInProcess(), 0) << scene.error;
    plain = scene.DeliveredShapes();
  }
  FeedScene scene(feed);
  scene.WriteDataBytes(scene.DemoData(nullptr, encoding));
  const test::ConsoleRun run = scene.RunBuilt();
  ASSERT_EQ(run.status, 0) << run.err;
  const auto shapes = scene.DeliveredShapes();
  ASSERT_EQ(shapes.size(), plain.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(shapes[i].name);
    EXPECT_EQ(shapes[i].records, plain[i].records);
    EXPECT_EQ(shapes[i].widths, plain[i].widths);
    EXPECT_EQ(WithoutTimeStamps(shapes[i].texts), WithoutTimeStamps(plain[i].texts));
  }
}

INSTANTIATE_TEST_SUITE_P(FeedFamilies, OtherEncodings,
                         ::testing::Combine(::testing::ValuesIn(kFeedFamilies),
                                            ::testing::Values("UTF-16", "ISO-8859-15")),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param);
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace quorlix
