// What the AnnoncesJaunes and AxeCibles tests share: a run of the real feed
// in a sandbox, with a loopback image server and portal drop box, the
// project's overlays beside the "executable", the real `convert` on the
// search path, and readers for what the feed delivers (Python's csv module
// set to the quoted ";" format, ImageMagick's identify).
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_export.h"
#include "platform/env.h"
#include "platform/win_path.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"
#include "support/shell.h"

namespace quorlix::test {

using Row = std::vector<std::string>;
using Rows = CsvRows;

// The rows of a quoted ";" file as Python's csv module reads them (CR LF,
// every field quoted, strict), fields in Windows-1252.
inline Rows ReadQuotedCsv(const std::filesystem::path& file) {
  return ReadCsv(file, "delimiter=';', quotechar='\"', lineterminator='\\r\\n', strict=True");
}

// Column n (from 1, as the portal numbers them) of a row.
inline const std::string& Col(const Row& row, std::size_t n) { return row.at(n - 1); }

// Two files hold the same bytes (and exist).
inline ::testing::AssertionResult SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::string x = ReadFile(a), y = ReadFile(b);
  if (!x.empty() && x == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " (" << x.size() << " bytes) and " << b << " (" << y.size()
                                       << " bytes) differ";
}

// "JPEG 640x480" as ImageMagick's identify reads the file.
inline std::string ImageKind(const std::filesystem::path& file) {
  std::string out;
  Shell("/usr/bin/identify -format '%m %wx%h' " + ShellQuote(file.string()) + " 2>/dev/null", out);
  return out;
}

class QuotedFeedRun : public ::testing::Test {
 private:
  std::string feed_;  // before the run, which takes it as its argument
  std::string savedPath_;

 public:
  static constexpr const char* kUrl = "http://photos.test/sardane";
  static constexpr const char* kWork = "C:\\WINDOWS\\TEMP\\Quorlix\\";

  explicit QuotedFeedRun(std::string feed) : feed_(std::move(feed)), savedPath_(GetEnv("PATH")) {
    ::setenv("PATH", "/usr/bin:/bin", 1);
    box.PlaceOverlays();
    std::filesystem::create_directories(images.Home() / "www" / "sardane");
    std::filesystem::create_directories(portal.Home() / "depot");
  }
  ~QuotedFeedRun() override { ::setenv("PATH", savedPath_.c_str(), 1); }

  // The settings of a run: [Options], the loopback servers, then `more`.
  void Settings(const std::string& options, const std::string& feedKeys, const std::string& more = "") {
    box.WriteSettings("[Options]\r\nURLImages=" + std::string(kUrl) + "\r\n" + options + "[Sardane]\r\n" +
                      images.SettingsLines() + "PathFTP=www/sardane\r\n[" + feed_ + "]\r\n" + portal.SettingsLines() +
                      "PathFTP=depot\r\n" + feedKeys + more);
  }
  // The export data file of the run.
  void Data(const std::string& fileName, const std::string& xml) const {
    Sandbox::WriteWin("c:\\projects\\morvane\\data\\Quorlix\\" + fileName, xml);
  }
  static std::string Fixture(const std::string& path) { return FeedFixture(path); }
  // A photo made by convert, in the local store and, as the portal fetches
  // it, on the image server.
  void Photo(const std::string& photoName, const std::string& size) const {
    const std::filesystem::path file = Store(photoName), published = Published(photoName);
    std::filesystem::create_directories(file.parent_path());
    std::string out;
    ASSERT_EQ(Shell("/usr/bin/convert -size " + size + " xc:skyblue " + ShellQuote(file.string()), out), 0);
    std::filesystem::create_directories(published.parent_path());
    std::filesystem::copy_file(file, published, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::path Store(const std::string& photoName) const {
    return NativePath("c:\\projects\\morvane\\images\\") / photoName;
  }
  std::filesystem::path Published(const std::string& photoName) const {
    return images.Home() / "www" / "sardane" / photoName;
  }
  std::filesystem::path Work(const std::string& name) const { return NativePath(std::string(kWork) + name); }

  void RunFeed() { RunExport(run, feed_); }
  // The log file's lines without their time stamps.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string text = Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Felgrave" + feed_ + ".log");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = text.substr(start, end - start);
      const std::size_t at = line.find(" - ");
      lines.push_back(at == std::string::npos ? line : line.substr(at + 3));
    }
    return lines;
  }

  Sandbox box;
  RecordingView view;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix", feed_}};
  FtpServer images;
  FtpServer portal;
};

}  // namespace quorlix::test
