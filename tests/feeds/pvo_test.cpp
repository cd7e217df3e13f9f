// The PVO feed end to end: the export read, the 167-column file built, packed
// and uploaded to a real portal drop box on loopback; the archive is read
// back with libzip.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/run.h"
#include "app/run_export.h"
#include "fields/text_rewrite.h"
#include "platform/number_format.h"
#include "platform/win_path.h"
#include "support/console_run.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using test::FtpServer;
using test::Sandbox;

const std::string kDataFile = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPVO.xml";
const std::string kUrl = "http://img.test/sardane";

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(separator, at)) != std::string::npos; at = end + separator.size())
    parts.push_back(text.substr(at, end - at));
  parts.push_back(text.substr(at));
  return parts;
}

class PvoFeed : public ::testing::Test {
 protected:
  PvoFeed() {
    // A price written with the decimal separator the system does not use.
    const char other = ProcessFormats().DecimalSeparator == '.' ? ',' : '.';
    const std::string fixture = test::FeedFixture("pvo/ExpDatasPVO.xml");
    Sandbox::WriteWin(kDataFile, ReplaceStr(fixture, "{sep}", std::string(1, other)));
    box.WriteSettings("[Options]\r\nURLImages=" + kUrl + "\r\nDebug=0\r\n[PVO]\r\n" + portal.SettingsLines() +
                      "idClient=TESTPVO\r\n");
  }

  // The delivered file's lines (CR LF removed), split into their fields.
  std::vector<std::vector<std::string>> DeliveredLines() {
    const auto entries = test::ZipEntries(portal.Home() / "TESTPVO.zip");
    if (entries.size() != 1) return {};
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : Split(entries.begin()->second, "\r\n")) lines.push_back(Split(line, "\t"));
    return lines;
  }

  static std::vector<std::string> LogMessages() {
    std::vector<std::string> lines;
    for (const std::string& line : Split(Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\FelgravePVO.log"), "\r\n"))
      if (!line.empty()) lines.push_back(line.substr(line.find(" - ") + 3));
    return lines;
  }

  Sandbox box;
  test::RecordingView view;
  FtpServer portal;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix"}};
};

TEST_F(PvoFeed, DeliversOneTabbedFileInAnArchiveEvenWhenNoFeedRanBefore) {
  ASSERT_FALSE(DirectoryExists(QuorlixTempDir()));  // a fresh machine: no work folder yet
  RunExport(run, "pvo");
  ASSERT_TRUE(run.state.RunFinished);

  const auto entries = test::ZipEntries(portal.Home() / "TESTPVO.zip");
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(entries.begin()->first, "TESTPVO.txt");
  const std::string& text = entries.begin()->second;
  EXPECT_EQ(text, Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\TESTPVO.txt"));
  const std::vector<std::string> lines = Split(text, "\r\n");
  ASSERT_EQ(lines.size(), 6u);  // header, four vehicles, nothing after the last CR LF
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("\\?\\?\t1\\.0\t20\\d{12}"))) << lines[0];
  for (std::size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(Split(lines[i], "\t").size(), 168u) << "line " << i;  // 167 fields, each closed by a TAB
    EXPECT_EQ(lines[i].back(), '\t');
  }
  EXPECT_EQ(lines[5], "");

  EXPECT_TRUE(DirectoryExists("C:\\WINDOWS\\TEMP\\PVO"));
  EXPECT_TRUE(view.MemoHas("Fichier C:\\WINDOWS\\TEMP\\Quorlix\\TESTPVO.zip créé"));
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{"Transfert FTP OK : Fichier VO actualisé sur site FTP : TESTPVO.zip - 4 VO"}));
}

TEST_F(PvoFeed, ColumnsFollowTheirRules) {
  RunExport(run, "pvo");
  const auto lines = DeliveredLines();
  ASSERT_EQ(lines.size(), 6u);
  struct Case {
    int vehicle;  // 1 to 4, the line after the header
    int column;   // 1 to 167
    std::string expected;
  } cases[] = {
      // Stock status and origin: delivery, order, vehicle type, sale or return ("True" exactly).
      {1, 3, "LI"}, {2, 3, "CL"}, {3, 3, "CL"}, {4, 3, "VD"},
      {1, 4, "AD"}, {2, 4, "VN"}, {3, 4, "ND"}, {4, 4, "VD"},
      {1, 5, "LIMARC"}, {2, 5, "LIPAR"}, {3, 5, "LIDESTR"}, {4, 5, "LIPAR"},
      {1, 6, "DL-127-ZT"}, {1, 7, ""}, {1, 8, "20140622"}, {1, 9, "2014"},
      // An impossible date is day 0 of the calendar.
      {3, 8, "18991230"}, {3, 9, "1899"},
      // Brands upper-cased before the brand rule: "vw" is Volkswagen.
      {1, 10, "CITROËN"}, {2, 10, "Volkswagen"},
      {2, 11, "Golf 1.5 eTSI"},  // a TAB and a line break inside a value become blanks
      {1, 14, "ES"}, {2, 14, "GO"}, {1, 18, "5"}, {1, 19, "VP"}, {2, 19, "VU"}, {1, 31, "M"},
      // Money in cents; a price with the other decimal separator reads 0.
      {1, 33, "320000"}, {3, 39, "0"}, {1, 40, "450000"}, {1, 46, "450000"}, {4, 33, "600000"},
      // VAT: on the margin unless the mode is 2, by the rate of the date: 20 %
      // from 2014 on, 19.6 % before, today's without a date.
      {2, 34, "0"}, {2, 41, "50000"}, {3, 41, "49164"}, {1, 41, "21667"},
      {4, 34, "98328"}, {4, 41, "200000"},
      {1, 49, " 6 mois moteur"}, {2, 49, ""}, {1, 50, "6"},
      {1, 69, "20251203"}, {1, 73, "non"}, {2, 73, "oui"},
      {1, 93, "ACHAT"}, {1, 94, "PLEGAL"}, {1, 95, "PLEGAL"}, {2, 94, ""}, {2, 95, ""},
      {1, 117, "Société"}, {2, 117, "M."}, {1, 119, "Autos Armor"}, {2, 119, "Le Floc'h"},
      {1, 122, "ZA de Kerbois, rue des Artisans"},
      // The home country is left out, in any letter case.
      {1, 125, ""}, {2, 125, ""}, {3, 125, "BELGIQUE"},
      {1, 137, "M"}, {2, 137, ""}, {4, 137, "P"},
      {1, 144, "Climatisation||Jantes alliage||ABS"},
      // Options: only the items written entirely in capitals.
      {2, 145, "ABS||GPS||"}, {3, 145, "A||||C||"},
      {2, 155, "60425"}, {2, 163, "2"},
      // Photo addresses in document order, links found by the value of their
      // id ("02"); none once the vehicle is delivered, none for a crafted id.
      {1, 166, ""}, {2, 166, kUrl + "/PVO/01/2-1.jpg," + kUrl + "/PVO/01/2-2.jpg"}, {3, 166, kUrl + "/PVO/01/3-1.jpg"},
      {4, 166, ""}, {2, 167, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lines[c.vehicle][c.column - 1], c.expected) << "vehicle " << c.vehicle << ", column " << c.column;
}

TEST_F(PvoFeed, AnExportWithoutVehiclesDeliversTheHeaderOnly) {
  Sandbox::WriteWin(kDataFile, "<document><DataVOS EOF=\"True\" RecordName=\"DataVO\"/></document>");
  RunExport(run, "pvo");
  const auto lines = DeliveredLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(LogMessages().back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : TESTPVO.zip - 0 VO");
}

TEST_F(PvoFeed, AnUnwritableTextFileEndsTheRunWithStatus1AndNothingUploaded) {
  // A folder where the text file should go: no write can replace it.
  ForceDirectories("C:\\WINDOWS\\TEMP\\TESTPVO.txt");
  const test::ConsoleRun console = test::RunConsole(box, "pvo");
  EXPECT_EQ(console.status, 1);
  EXPECT_NE(console.err.find("TESTPVO.txt"), std::string::npos) << console.err;
  EXPECT_TRUE(portal.Commands("STOR").empty());
  EXPECT_FALSE(FileExists("C:\\WINDOWS\\TEMP\\Quorlix\\TESTPVO.zip"));
}

}  // namespace
}  // namespace quorlix
