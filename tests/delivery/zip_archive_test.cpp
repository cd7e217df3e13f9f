#include "delivery/zip_archive.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <map>

#include "app/run_log.h"
#include "platform/win_path.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using test::ReadFile;
using test::Sandbox;

struct Entry {
  std::string bytes;
  zip_uint16_t method = 0;
  zip_uint16_t flags = 0;  // general purpose bits of the local header
};

// Reads an archive back with libzip: entry name -> content and compression.
std::map<std::string, Entry> ReadArchive(const std::string& windowsPath) {
  const fs::path native = NativePath(windowsPath);
  int code = 0;
  zip_t* za = zip_open(native.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za) throw std::runtime_error("not a zip archive: " + native.string());
  const std::string raw = ReadFile(native);
  std::map<std::string, Entry> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, i, 0, &st);
    Entry e;
    e.method = st.comp_method;
    e.bytes.resize(st.size);
    zip_file_t* f = zip_fopen_index(za, i, 0);
    EXPECT_EQ(zip_fread(f, e.bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
    zip_fclose(f);
    entries[st.name] = e;
  }
  zip_discard(za);
  // libzip does not report the deflate level; the general purpose bits 1-2
  // of each local header do ("maximum" is 01). Flags sit at offset 6.
  for (std::size_t pos = raw.find("PK\x03\x04"); pos != std::string::npos; pos = raw.find("PK\x03\x04", pos + 4)) {
    const auto u16 = [&](std::size_t at) { return zip_uint16_t(std::uint8_t(raw[at]) | std::uint8_t(raw[at + 1]) << 8); };
    const std::string name = raw.substr(pos + 30, u16(pos + 26));
    if (entries.count(name)) entries[name].flags = u16(pos + 6);
  }
  return entries;
}

std::vector<std::string> Names(const std::map<std::string, Entry>& entries) {
  std::vector<std::string> names;
  for (const auto& [name, e] : entries) names.push_back(name);
  return names;
}

class ZipTest : public ::testing::Test {
 protected:
  Sandbox sandbox;
  test::RecordingView view;
  const std::string dir = "C:\\WINDOWS\\TEMP\\Quorlix";
  const std::string zipPath = dir + "\\Client.zip";

  void SetUp() override {
    // A work folder as the photo feeds leave it: the text file, photo copies,
    // a hidden file and a subfolder that must stay out of the archive.
    Sandbox::WriteWin("C:\\work\\flux.csv", "ref;marque\r\nA1;Peugeot\r\n");
    Sandbox::WriteWin("C:\\work\\A1_1.JPG", std::string(5000, '\xFF') + "jpeg");
    Sandbox::WriteWin("C:\\work\\.hidden", "x");
    Sandbox::WriteWin("C:\\work\\sub\\inner.txt", "inner");
    ForceDirectories(dir);
  }
};

TEST_F(ZipTest, OpenArchiveWritesTheEmptyArchiveItself) {
  TZip zip(view);
  zip.OpenArchive(zipPath);
  EXPECT_EQ(ReadFile(NativePath(zipPath)), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_TRUE(ReadArchive(zipPath).empty());
}

TEST_F(ZipTest, AddFilesStoresBareNamesAtLevelNine) {
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {{"C:\\work\\*.*"}, {"A1_1.JPG", "flux.csv"}},
      {{"c:\\WORK\\flux.csv"}, {"flux.csv"}},
      {{"C:\\work\\*.csv"}, {"flux.csv"}},
      {{"C:\\work\\flux.csv", "C:\\work\\*.*", "C:\\work\\flux.csv"}, {"A1_1.JPG", "flux.csv"}},
      {{"C:\\work\\missing.csv", "C:\\empty\\*.*", "C:\\work\\flux.csv"}, {"flux.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns.front());
    DeleteFile(zipPath);
    TZip zip(view);
    zip.OpenArchive(zipPath);
    zip.FileSpecs = c.patterns;
    EXPECT_EQ(zip.AddFiles(), static_cast<int>(c.entries.size()));
    EXPECT_TRUE(zip.FileSpecs.empty());
    const auto entries = ReadArchive(zipPath);
    EXPECT_EQ(Names(entries), c.entries);
    for (const auto& [name, e] : entries) {
      EXPECT_EQ(e.bytes, Sandbox::ReadWin("C:\\work\\" + name));
      EXPECT_EQ(e.method, ZIP_CM_DEFLATE);
      EXPECT_EQ(e.flags & 0x6, 0x2) << "deflate level 9";
    }
  }
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(ZipTest, NothingToAddKeepsTheArchive) {
  TZip zip(view);
  zip.OpenArchive(zipPath);
  EXPECT_EQ(zip.AddFiles(), 0);
  EXPECT_EQ(view.messages, std::vector<std::string>{"No files have been selected."});
  zip.FileSpecs = {"C:\\work\\nothing*.*"};
  EXPECT_EQ(zip.AddFiles(), 0);
  EXPECT_EQ(view.messages.size(), 1u) << "a pattern without match reports nothing";
  EXPECT_EQ(ReadFile(NativePath(zipPath)).size(), 22u) << "libzip must not remove the empty archive";
}

TEST_F(ZipTest, AddFilesReplacesAnEntryOfTheSameName) {
  TZip zip(view);
  zip.OpenArchive(zipPath);
  zip.FileSpecs = {"C:\\work\\*.*"};
  zip.AddFiles();
  Sandbox::WriteWin("C:\\work\\flux.csv", "new");
  TZip again(view);
  again.OpenArchive(zipPath);
  again.FileSpecs = {"C:\\work\\flux.csv"};
  EXPECT_EQ(again.AddFiles(), 1);
  const auto entries = ReadArchive(zipPath);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"A1_1.JPG", "flux.csv"}));
  EXPECT_EQ(entries.at("flux.csv").bytes, "new");
}

TEST_F(ZipTest, ErrorsRaiseAndLeaveTheArchiveAsItWas) {
  TZip bad(view);
  try {
    bad.OpenArchive("C:\\no such folder\\x.zip");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unable to create \n\"C:\\no such folder\\x.zip\"");
  }
  EXPECT_THROW(bad.OpenArchive("Q:\\x.zip"), Error) << "a drive that does not exist";

  Sandbox::WriteWin("C:\\work\\notzip.zip", "plain text");
  EXPECT_THROW(bad.OpenArchive("C:\\work\\notzip.zip"), Error);

  // Two different files would share one entry name: refused, nothing lost.
  Sandbox::WriteWin("C:\\other\\flux.csv", "other");
  TZip zip(view);
  zip.OpenArchive(zipPath);
  zip.FileSpecs = {"C:\\work\\A1_1.JPG"};
  zip.AddFiles();
  zip.FileSpecs = {"C:\\work\\flux.csv", "C:\\other\\*.*"};
  EXPECT_THROW(zip.AddFiles(), Error);
  EXPECT_TRUE(zip.FileSpecs.empty());
  EXPECT_EQ(Names(ReadArchive(zipPath)), std::vector<std::string>{"A1_1.JPG"});
}

TEST_F(ZipTest, CreateArchiveNeverLeavesAHalfArchive) {
  Sandbox::WriteWin(zipPath, "an archive of the previous run");
  Sandbox::WriteWin("C:\\other\\flux.csv", "other");
  EXPECT_THROW(CreateArchive(view, zipPath, {"C:\\work\\*.*", "C:\\other\\*.*"}), Error);
  EXPECT_FALSE(FileExists(zipPath));
  EXPECT_FALSE(FileExists(zipPath + ".tmp"));

  // A folder pattern over the archive's own folder leaves it out.
  Sandbox::WriteWin(dir + "\\flux.csv", "in the zip folder");
  EXPECT_EQ(CreateArchive(view, zipPath, {dir + "\\*.*"}), 1);
  EXPECT_EQ(Names(ReadArchive(zipPath)), std::vector<std::string>{"flux.csv"});
  EXPECT_FALSE(FileExists(zipPath + ".tmp"));
}

TEST_F(ZipTest, FeedArchiveStepLogsAndTellsTheMemo) {
  quorlix::Run run(view, sandbox.ExeDir(), {"Quorlix", "vpn"});
  run.state.FeedName = "VPN";
  run.state.ZipPath = zipPath;
  WriteLog(run, "");
  view.memo.clear();
  BuildFeedArchive(run, {"C:\\work\\*.*"});

  ASSERT_EQ(view.memo.size(), 3u);
  EXPECT_NE(view.memo[0].find(" - Zip File : " + zipPath), std::string::npos);
  EXPECT_EQ(view.memo[1], "Fichier " + zipPath + " créé");
  EXPECT_NE(view.memo[2].find(" - Début Transfert : " + zipPath), std::string::npos);
  const std::string log = Sandbox::ReadWin(LogFilePath(run));
  EXPECT_NE(log.find("Zip File : "), std::string::npos);
  EXPECT_EQ(log.find("créé"), std::string::npos) << "the memo line stays out of the log";
  EXPECT_EQ(Names(ReadArchive(zipPath)), (std::vector<std::string>{"A1_1.JPG", "flux.csv"}));
}

}  // namespace
}  // namespace quorlix
