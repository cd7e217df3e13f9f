// The LArgus feed end to end: export data in, one quoted file per dealer
// account out, each uploaded to a real loopback FTP drop box. The files are
// read back with Python's csv module set to the portal's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/run.h"
#include "app/run_export.h"
#include "data/xml_cursor.h"
#include "feeds/l_argus_codes.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"
#include "platform/win_path.h"
#include "support/console_run.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using Rows = test::CsvRows;

constexpr char kDataFile[] = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasLArgus.xml";
constexpr char kWorkDir[] = "C:\\WINDOWS\\Temp\\Argus";
constexpr char kUrl[] = "http://photos.test/sardane";

std::string Fixture(const std::string& name) { return test::FeedFixture("l_argus/" + name); }

// The rows of a LArgus file as Python's csv module reads them (";" between
// fields, every field quoted, CR LF, strict), fields in Windows-1252.
Rows ReadCsv(const fs::path& file) { return test::ReadCsv(file, "delimiter=';', quotechar='\"', strict=True"); }

// Field n (from 1, as the portal numbers them) of a row.
const std::string& F(const std::vector<std::string>& row, std::size_t n) { return row.at(n - 1); }

// A small export data document: one DataVO per record, each given as its
// field elements; photo links as (idVO, NomImage).
std::string Document(const std::vector<std::string>& records,
                     const std::vector<std::pair<std::string, std::string>>& photos = {}) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><document>";
  xml += records.empty() ? "<DataVOS EOF=\"True\" RecordName=\"DataVO\"/>" : "<DataVOS EOF=\"False\" RecordName=\"DataVO\">";
  for (const auto& r : records) xml += "<DataVO>" + r + "</DataVO>";
  if (!records.empty()) xml += "</DataVOS>";
  xml += "<LiensImagesS EOF=\"False\" RecordName=\"LiensImages\">";
  for (const auto& [id, name] : photos) xml += "<LiensImages><idVO>" + id + "</idVO><NomImage>" + name + "</NomImage></LiensImages>";
  xml += "</LiensImagesS><LiensEquipementsS EOF=\"False\" RecordName=\"LiensEquipements\">"
         "<LiensEquipements><AbbrEquip>L'AUTO</AbbrEquip><LibelleEquipement>Pack L'Auto</LibelleEquipement></LiensEquipements>"
         "</LiensEquipementsS><InfosSRS EOF=\"True\" RecordName=\"InfosSR\"/></document>";
  return xml;
}

std::string Vehicle(const std::string& idVO, const std::string& account, const std::string& more = "") {
  return "<idVO>" + idVO + "</idVO><TypeVO>2</TypeVO><Marque>Renault</Marque><RefSite>Marlow</RefSite>"
         "<RefExpo>Marlow</RefExpo><idNVO>9" + idVO + "</idNVO><nomvendeur>STANDARD</nomvendeur>"
         "<id-Client>" + account + "</id-Client>" + more;
}

class LArgusFeed : public ::testing::Test {
 protected:
  // The settings of a run against the portal: "PathFTP" depot, plus lines
  // for the [LARGUS] section.
  void Settings(const test::FtpServer& portal, const std::string& more = "") {
    fs::create_directories(portal.Home() / "depot");
    box.WriteSettings("[Options]\r\nURLImages=" + std::string(kUrl) + "\r\n[Sardane]\r\nServeurFTP=127.0.0.1:" +
                      std::to_string(test::ClosedLoopbackPort()) + "\r\n[LARGUS]\r\n" + portal.SettingsLines() +
                      "PathFTP=depot\r\n" + more);
  }
  fs::path Work(const std::string& name = "") const { return NativePath(std::string(kWorkDir) + "\\" + name); }
  std::string LogFile() const { return test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\FelgraveLARGUS.log"); }
  std::vector<std::string> MemoFrom(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const auto& l : view.memo) {
      const auto at = l.find(" - ");
      if (at != std::string::npos && l.compare(at + 3, prefix.size(), prefix) == 0) lines.push_back(l.substr(at + 3));
    }
    return lines;
  }
  // Runs the real executable in the console, as the scheduler does: its exit
  // status; `out` receives its standard output, then its standard error.
  int RunConsole(std::string& out) {
    const test::ConsoleRun console = test::RunConsole(box, "largus");
    out = console.out + console.err;
    return console.status;
  }

  test::Sandbox box;
  test::RecordingView view;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix", "largus"}};
};

TEST(LArgusCodes, MapBodyGearboxAirConSafetyAndOptions) {
  struct Case {
    std::string (*code)(std::string_view);
    const char* input;
    const char* expected;
  } cases[] = {
      {LArgusCategory, "4x4", "Tous Terrains"},
      {LArgusCategory, "4X2", "Tous Terrains"},
      {LArgusCategory, "Citadine", "Berline"},
      {LArgusCategory, "berline", "Berline"},
      {LArgusCategory, "MONOSPACE", "Break - Monospace"},
      {LArgusCategory, "coupé", "Coupé"},
      {LArgusCategory, "COUPÉ", "Coupé"},
      {LArgusCategory, "pick up", "Utilitaires et véhicules de société"},
      {LArgusCategory, "société", "Utilitaires et véhicules de société"},
      {LArgusCategory, "SUV", "SUV"},
      {LArgusCategory, "ludospace", "LUDOSPACE"},
      {LArgusCategory, "", ""},
      {LArgusGearbox, "automatique", "1"},
      {LArgusGearbox, "AUTOMATIQUE", "1"},
      {LArgusGearbox, "Manuelle", "0"},
      {LArgusGearbox, "Automatique ", "0"},
      {LArgusAirCon, ";ClimAuto;", "1"},
      {LArgusAirCon, ";clim;", "1"},
      {LArgusAirCon, ";RADCD;", "0"},
      {LArgusSafety, ";ESP;ABS;AIRBAGCOND;", "1,3,6"},
      {LArgusSafety, ";airbagpass;airbaglat;", "2,4"},
      {LArgusSafety, "", ""},
      // Substrings count: ClimAuto is Clim; any radio is also "M".
      {LArgusOptions, ";ClimAuto;RadCD;", "B,M,P"},
      {LArgusOptions, ";RADMP3;", "M"},
      {LArgusOptions, ";RADCASS;RADCD;", "A,B,M"},
      {LArgusOptions, ";FILTPART;RPS;BLUTOO;TOITPANO;VITREELECT;JANTALL;GPS;", "Y,Z,H1,J1,K1,L1,M1"},
      {LArgusOptions, ";S1/3;SCUIR;DIRASS;RETRELEC;", "O,Q,R,S"},
      {LArgusOptions, ";ABS;ESP;", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code(c.input), c.expected) << c.input;
}

TEST_F(LArgusFeed, TwoInterleavedAccountsGoUpOnOneConnection) {
  test::FtpServer portal;
  Settings(portal);
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasLArgus.xml"));

  RunExport(run, "largus");

  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_FALSE(run.state.DeliveryFailed);
  // Vehicles 101 and 103 belong to AC-NORD, 102 to AC-SUD: each file holds its
  // account's lines in document order.
  const Rows nord = ReadCsv(Work("AC-NORD.csv")), sud = ReadCsv(Work("AC-SUD.csv"));
  ASSERT_EQ(nord.size(), 2u);
  ASSERT_EQ(sud.size(), 1u);
  EXPECT_EQ(F(nord[0], 6), "Polo");
  EXPECT_EQ(F(nord[1], 6), "Captur");
  EXPECT_EQ(F(sud[0], 6), "RCZ");
  for (const auto& row : {nord[0], nord[1], sud[0]}) EXPECT_EQ(row.size(), 52u);

  // One login, one change of directory, the two files in the order of their
  // first line, byte for byte.
  EXPECT_EQ(portal.Commands("USER").size(), 1u);
  EXPECT_EQ(portal.Commands("CWD").size(), 1u);
  EXPECT_EQ(portal.Commands("STOR"), (std::vector<std::string>{"STOR AC-NORD.csv", "STOR AC-SUD.csv"}));
  EXPECT_EQ(test::ReadFile(portal.Home() / "depot/AC-NORD.csv"), test::ReadFile(Work("AC-NORD.csv")));
  EXPECT_EQ(test::ReadFile(portal.Home() / "depot/AC-SUD.csv"), test::ReadFile(Work("AC-SUD.csv")));

  EXPECT_EQ(MemoFrom("Param"),
            (std::vector<std::string>{"Param Serveur : " + portal.Address(), "Param Utilisateur : quorlix",
                                      "Param MDP : ******", "Param Répertoire : depot"}));
  for (const auto& line : view.memo) EXPECT_EQ(line.find(portal.Password()), std::string::npos) << line;
  EXPECT_EQ(MemoFrom("avant boucle").size(), 1u);
  EXPECT_EQ(MemoFrom("après boucle"), std::vector<std::string>{"après boucle 3 VO traités"});
  EXPECT_EQ(MemoFrom("envoi fichier"),
            (std::vector<std::string>{"envoi fichier : C:\\WINDOWS\\Temp\\Argus\\AC-NORD.csv",
                                      "envoi fichier : C:\\WINDOWS\\Temp\\Argus\\AC-SUD.csv"}));
  // The log file holds the summary alone.
  EXPECT_TRUE(std::regex_match(LogFile(), std::regex("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - "
                                                     "Fichier VO actualisé sur site FTP - 3 VO - "
                                                     "Transfert FTP OK : \r\n")))
      << LogFile();

  // The dated copy of the data document carries the record changes.
  std::vector<fs::path> copies;
  for (const auto& e : fs::directory_iterator(NativePath("C:\\WINDOWS\\TEMP\\Quorlix")))
    if (std::regex_match(e.path().filename().string(), std::regex("\\d{12}\\.xml"))) copies.push_back(e.path());
  ASSERT_EQ(copies.size(), 1u);
  const XMLCursorPtr copy = NewXMLCursor();
  copy->Load(copies[0].string());
  const XMLCursorPtr first = copy->Select("/document/DataVOS/DataVO[idVO=101]");
  EXPECT_EQ(first->GetValue("Marque"), "Volkswagen");
  EXPECT_EQ(first->GetValue("telephone"), "01 99 99 99 99");
  EXPECT_EQ(first->GetValue("email"), "contact@marlow.invalid");
}

TEST_F(LArgusFeed, LinesCarryCodesDescriptionContactsAndPhotos) {
  test::FtpServer portal;
  Settings(portal);
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasLArgus.xml"));
  const std::string weekBefore = WeekNumber(Now());
  RunExport(run, "largus");
  const std::string weekAfter = WeekNumber(Now());
  // The reference holds the week of the run.
  const auto isReference = [&](const std::string& value, const std::string& head, const std::string& tail) {
    return value == head + weekBefore + tail || value == head + weekAfter + tail;
  };

  const std::string bytes = test::ReadFile(Work("AC-NORD.csv"));
  // Every field quoted, ";" between fields and none after the last, CR LF.
  EXPECT_EQ(bytes.rfind("\"Brindle\";\"Berline\";\"VoMwDe", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("\"http://photos.test/sardane/LAR/01/55012-8.jpg\";\"\"\r\n\"Brindle\";\"SUV\";"),
            std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), ";\"\"\r\n");

  const Rows nord = ReadCsv(Work("AC-NORD.csv")), sud = ReadCsv(Work("AC-SUD.csv"));
  ASSERT_EQ(nord.size(), 2u);
  ASSERT_EQ(sud.size(), 1u);
  // Vehicle 101: a VW of the site Marlow shown at Dunmore, a known site
  // phone and mail, every equipment group, ten photos.
  std::vector<std::string> expected(52);
  expected[0] = "Brindle";
  expected[1] = "Berline";
  expected[3] = "AC-NORD";
  expected[4] = "Volkswagen";
  expected[5] = "Polo";
  expected[6] = "1.2 TSI 90  Life ";  // the double quotes became blanks
  expected[8] = "Essence";
  expected[10] = "5";
  expected[11] = "AB-123-CD";
  expected[12] = "WVWZZZ6RZDY000001";
  expected[14] = "15/03/2019";
  expected[16] = "42000";
  expected[17] = "Gris";
  expected[18] = "1";
  expected[19] = "1";
  expected[20] = "5";
  expected[22] = "12";
  expected[24] =
      "Contactez Garage Martin au 01 99 99 99 99 - Equipements Intérieurs : Climatisation automatique, Radio CD"
      " - Equipements Extérieurs : Jantes alliage - Equipements Sécurité : ABS, ESP, Airbag conducteur";
  expected[26] = "Navigation GPS";
  expected[27] = "1,3,6";
  expected[28] = "B,M,P,Y,Z";
  expected[29] = "59000";
  expected[30] = "Lille";
  expected[31] = "France";
  expected[32] = "Garage Martin";
  expected[33] = "01 99 99 99 99";
  expected[35] = "contact@marlow.invalid";
  expected[36] = "12490";
  for (int i = 0; i < 8; ++i)
    expected[43 + i] = std::string(kUrl) + "/LAR/01/55012-" + std::to_string(i + 1) + ".jpg";
  std::vector<std::string> row = nord[0];
  EXPECT_TRUE(isReference(row[2], "VoMwDe", "-55012")) << row[2];
  row[2].clear();
  EXPECT_EQ(row, expected);

  // Vehicle 103: a body type the portal has no name for, its own phone (no
  // site match) but the site's mail, the two photos among 101's.
  const auto& captur = nord[1];
  EXPECT_EQ(F(captur, 2), "SUV");
  EXPECT_TRUE(isReference(F(captur, 3), "ReMw", "-55013")) << F(captur, 3);
  EXPECT_EQ(F(captur, 21), "5");
  EXPECT_EQ(F(captur, 23), "");  // Garantie 0
  EXPECT_EQ(F(captur, 25), "Contactez Sophie Leroy au 03 33 33 33 33 - Equipements Intérieurs : Sièges chauffants");
  EXPECT_EQ(F(captur, 29), "U");
  EXPECT_EQ(F(captur, 34), "03 33 33 33 33");
  EXPECT_EQ(F(captur, 36), "contact@marlow.invalid");
  EXPECT_EQ(std::vector<std::string>(captur.begin() + 43, captur.end()),
            (std::vector<std::string>{std::string(kUrl) + "/LAR/01/55013-1.jpg",
                                      std::string(kUrl) + "/LAR/01/55013-2.jpg", "", "", "", "", "", "", ""}));

  // Vehicle 102: TypeVO 1 (no brand in the reference), a standard seller, a
  // site key and an abbreviation with an apostrophe, no equipment, no photo.
  const auto& rcz = sud[0];
  EXPECT_EQ(F(rcz, 2), "Coupé");
  EXPECT_TRUE(isReference(F(rcz, 3), "PE", "-55020")) << F(rcz, 3);
  EXPECT_EQ(F(rcz, 19), "0");
  EXPECT_EQ(F(rcz, 20), "0");
  EXPECT_EQ(F(rcz, 21), "0");
  EXPECT_EQ(F(rcz, 23), "");
  EXPECT_EQ(F(rcz, 25), "Tél : 04 00 00 00 00");
  EXPECT_EQ(F(rcz, 27), "Pack L'Auto");
  EXPECT_EQ(F(rcz, 28), "");
  EXPECT_EQ(F(rcz, 29), "");
  EXPECT_EQ(F(rcz, 33), "");
  EXPECT_EQ(F(rcz, 34), "04 00 00 00 00");
  EXPECT_EQ(F(rcz, 36), "pe@exemple.invalid");
  EXPECT_EQ(std::vector<std::string>(rcz.begin() + 43, rcz.end()), std::vector<std::string>(9));
}

TEST_F(LArgusFeed, StaleFilesGoBeforeTheRunAndAreNotUploaded) {
  test::FtpServer portal;
  Settings(portal);
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasLArgus.xml"));
  test::Sandbox::WriteWin(std::string(kWorkDir) + "\\OLD-ACCOUNT.csv", "\"Brindle\";\"stale\"\r\n");
  test::Sandbox::WriteWin(std::string(kWorkDir) + "\\AC-NORD.csv", "\"Brindle\";\"yesterday\"\r\n");
  test::Sandbox::WriteWin(std::string(kWorkDir) + "\\lot\\old.txt", "x");
  // A link in the work folder is removed, never followed.
  const fs::path outside = box.Root() / "outside";
  fs::create_directories(outside);
  test::WriteFile(outside / "keep.csv", "kept");
  fs::create_directory_symlink(outside, Work("link"));

  RunExport(run, "largus");

  EXPECT_FALSE(fs::exists(Work("OLD-ACCOUNT.csv")));
  EXPECT_FALSE(fs::exists(Work("lot/old.txt")));
  EXPECT_TRUE(fs::is_directory(Work("lot")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Work("link"))));
  EXPECT_EQ(test::ReadFile(outside / "keep.csv"), "kept");
  EXPECT_EQ(ReadCsv(Work("AC-NORD.csv")).size(), 2u);
  EXPECT_EQ(portal.Commands("STOR"), (std::vector<std::string>{"STOR AC-NORD.csv", "STOR AC-SUD.csv"}));
}

TEST_F(LArgusFeed, SummaryCarriesTheFirstFailedUploadAndTheConsoleEndsWith3) {
  test::FtpServer::Options full;
  full.refuseStorAt = 2;  // the drop box is full when the second file comes
  test::FtpServer portal(full);
  Settings(portal);
  test::Sandbox::WriteWin(kDataFile, Document({Vehicle("1", "A1"), Vehicle("2", "B2"), Vehicle("3", "C3")}));

  std::string out;
  EXPECT_EQ(RunConsole(out), 3) << out;

  // The third file still went up after the refused second one.
  EXPECT_EQ(portal.Commands("STOR"), (std::vector<std::string>{"STOR A1.csv", "STOR B2.csv", "STOR C3.csv"}));
  EXPECT_TRUE(fs::exists(portal.Home() / "depot/A1.csv"));
  EXPECT_FALSE(fs::exists(portal.Home() / "depot/B2.csv"));
  EXPECT_TRUE(fs::exists(portal.Home() / "depot/C3.csv"));
  EXPECT_NE(LogFile().find(" - Fichier VO actualisé sur site FTP - 3 VO - Transfert FTP : Erreur lors du transfert. \r\n"),
            std::string::npos)
      << LogFile();
}

TEST_F(LArgusFeed, NoVehicleWritesAndUploadsNothing) {
  test::FtpServer portal;
  Settings(portal);
  test::Sandbox::WriteWin(kDataFile, Document({}));

  RunExport(run, "largus");

  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_TRUE(fs::is_empty(Work()));
  EXPECT_TRUE(portal.Commands().empty());
  EXPECT_NE(LogFile().find(" - Fichier VO actualisé sur site FTP - 0 VO - \r\n"), std::string::npos) << LogFile();
}

TEST_F(LArgusFeed, UnwritableAccountFileEndsTheRunBeforeAnyUpload) {
  test::FtpServer portal;
  Settings(portal);
  test::Sandbox::WriteWin(kDataFile, Document({Vehicle("1", "A1"), Vehicle("2", "B2")}));
  // Emptying keeps folders, and a folder cannot take the lines of B2.
  fs::create_directories(Work("B2.csv"));

  std::string out;
  EXPECT_EQ(RunConsole(out), 1) << out;
  EXPECT_NE(out.find("B2.csv"), std::string::npos) << out;
  EXPECT_TRUE(portal.Commands().empty());
}

TEST_F(LArgusFeed, CraftedAccountIdsStayInTheWorkFolderItCreates) {
  test::FtpServer portal;
  // Missing levels of the work folder are created.
  Settings(portal, "PathTemp=\\Temp\\Argus\\lot\\du jour\r\n");
  const std::string work = "C:\\WINDOWS\\Temp\\Argus\\lot\\du jour";
  test::Sandbox::WriteWin(
      kDataFile, Document({Vehicle("1", "../../evil"), Vehicle("2", "a\\b:c"), Vehicle("3", ".."),
                           Vehicle("4", "", "<InfoComplement>;L'AUTO;</InfoComplement>"),
                           // An id that would select every photo if pasted into XPath.
                           Vehicle("5 or 1=1", "A'1")},
                          {{"1", "LAR/01/1-1"}, {"5", "LAR/01/5-1"}}));

  RunExport(run, "largus");

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(NativePath(work))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".csv", "A'1.csv", "_.csv", "____evil.csv", "a_b_c.csv"}));
  EXPECT_EQ(portal.Commands("STOR"), (std::vector<std::string>{"STOR ____evil.csv", "STOR a_b_c.csv", "STOR _.csv",
                                                               "STOR .csv", "STOR A'1.csv"}));
  for (const char* stray : {"C:\\WINDOWS\\Temp\\evil.csv", "C:\\WINDOWS\\Temp\\Argus\\evil.csv"})
    EXPECT_FALSE(FileExists(stray)) << stray;

  // The line keeps the account as the data gives it.
  const Rows evil = ReadCsv(NativePath(work + "\\____evil.csv"));
  ASSERT_EQ(evil.size(), 1u);
  EXPECT_EQ(F(evil[0], 4), "../../evil");
  EXPECT_EQ(F(evil[0], 44), std::string(kUrl) + "/LAR/01/1-1.jpg");
  EXPECT_EQ(F(ReadCsv(NativePath(work + "\\.csv"))[0], 27), "Pack L'Auto");
  const Rows crafted = ReadCsv(NativePath(work + "\\A'1.csv"));
  ASSERT_EQ(crafted.size(), 1u);
  EXPECT_EQ(F(crafted[0], 44), "");
  EXPECT_NE(LogFile().find(" - 5 VO - Transfert FTP OK : \r\n"), std::string::npos) << LogFile();
}

TEST_F(LArgusFeed, RefusesAWorkFolderThatIsNotItsOwnFolderBelowWindows) {
  test::FtpServer portal;
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasLArgus.xml"));
  test::Sandbox::WriteWin("C:\\WINDOWS\\TEMP\\sentinel.txt", "keep");
  test::Sandbox::WriteWin("C:\\elsewhere\\sentinel.txt", "keep");
  fs::create_directories(NativePath("C:\\WINDOWS\\Temp"));
  fs::create_directory_symlink(NativePath("C:\\elsewhere"), NativePath("C:\\WINDOWS\\Temp\\Linked"));

  for (const char* value : {"", "\\", "\\.", "\\\\", "Temp\\Argus", "\\..", "\\Temp\\..\\..", "\\Temp\\Argus\\..",
                            "/Temp/./Argus", "\\Temp\\...", "\\temp", "\\TEMP\\quorlix\\", "\\Temp\\c:x", "\\Temp\\Linked"}) {
    Settings(portal, "PathTemp=" + std::string(value) + "\r\n");
    try {
      RunExport(run, "largus");
      ADD_FAILURE() << "accepted \"" << value << "\"";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"PathTemp\""), std::string::npos) << message;
      EXPECT_NE(message.find("\"" + std::string(value) + "\""), std::string::npos) << message;
    }
    EXPECT_FALSE(run.state.RunFinished);
  }
  EXPECT_EQ(test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\sentinel.txt"), "keep");
  EXPECT_EQ(test::Sandbox::ReadWin("C:\\elsewhere\\sentinel.txt"), "keep");
  EXPECT_TRUE(portal.Commands().empty());
}

}  // namespace
}  // namespace quorlix
