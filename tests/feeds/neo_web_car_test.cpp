// The NeoWebCar feed end to end: export data in, the 29-column text file out,
// uploaded to a real loopback FTP server standing for the operator's web
// export folder, and the portal told by a mail that a real loopback SMTP
// server receives. The file is compared byte for byte and read back with
// Python's csv module set to the format; the mail is read back with GMime.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/run.h"
#include "app/run_export.h"
#include "data/xml_cursor.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/number_format.h"
#include "platform/win_path.h"
#include "support/console_run.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/received_mail.h"
#include "support/recording_view.h"
#include "support/sandbox.h"
#include "support/shell.h"
#include "support/smtp_server.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using Rows = test::CsvRows;
using test::Shell;
using test::ShellQuote;
using Mail = test::ReceivedMail;
using test::ParseMail;

constexpr char kDataFile[] = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasNeoWebCar.xml";
constexpr char kFeedFile[] = "C:\\WINDOWS\\Temp\\Quorlix\\BrindleNWC.csv";
constexpr char kTarsel[] = "C:\\WINDOWS\\TEMP\\Tarsel";
constexpr char kUrl[] = "http://photos.test/sardane";
constexpr char kLink[] = "http://www.morvane-web.fr/brindle/export/BrindleNWC.csv";
constexpr char kBcc[] = "j.morvan@brindle-occasions.fr";
constexpr char kSubject[] = "NeoWebCar : fichier pour mise à jour";
constexpr char kFixtureSummary[] = "5 Véhicules, 3 VN, 1 VD, 2 sans photo";

std::string Fixture(const std::string& name) { return test::FeedFixture("neo_web_car/" + name); }

// The rows of a NeoWebCar file as Python's csv module reads it: ";" between
// fields, no quoting, CR LF, Windows-1252. The ";" after the last field makes
// an empty 30th field.
Rows ReadCsv(const fs::path& file) { return test::ReadCsv(file, "delimiter=';', quoting=csv.QUOTE_NONE, strict=True"); }

// The body the portal reads for a link: one line of HTML (all of it ASCII but
// "è" and "é", which ISO 8859-15 writes as Windows-1252 does).
std::string Body(const std::string& link) {
  return "<body>Bonjour,<br><br>ci-joint le lien vers le fichier de la <a href=\"" + link +
         "\">liste des véhicules au format CSV</a>, <br><br>Merci d'avance<br><br>Sincères Salutations</body>\r\n";
}

// The messages of a log text, time stamps checked and left out.
std::vector<std::string> LogMessages(const std::string& log) {
  std::vector<std::string> messages;
  static const std::regex line("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - (.*)");
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find("\r\n", start);
    const std::string text = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::smatch m;
    if (std::regex_match(text, m, line)) messages.push_back(m[1]);
    else messages.push_back("<no time stamp> " + text);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return messages;
}

// A small export data document of whole DataVO records.
std::string Document(const std::vector<std::string>& records) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><document>";
  xml += records.empty() ? "<DataVOS EOF=\"True\" RecordName=\"DataVO\"/>" : "<DataVOS EOF=\"False\" RecordName=\"DataVO\">";
  for (const auto& r : records) xml += "<DataVO>" + r + "</DataVO>";
  if (!records.empty()) xml += "</DataVOS>";
  xml += "<LiensImagesS EOF=\"True\" RecordName=\"LiensImages\"/>"
         "<LiensEquipementsS EOF=\"True\" RecordName=\"LiensEquipements\"/></document>";
  return xml;
}

const std::string kOneVehicle =
    "<idVO>1</idVO><TypeVO>2</TypeVO><Marque>Kia</Marque><RefSite>Marlow</RefSite><Modele>Picanto</Modele>"
    "<PrixCatalogue>12000</PrixCatalogue><Prix>11000</Prix>";

class NeoWebCarFeed : public ::testing::Test {
 protected:
  // The [StrInfoLog] and [MAIL] lines of a mail server on this port.
  static std::string MailSettings(int port, const std::string& recipients =
                                                "SendTO=flux@neowebcar.test\r\nSendCC=copie@morvane.test\r\n") {
    return "[StrInfoLog]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) +
           "\r\nUsername=exports@morvane.test\r\nPassword=Mx4pQ8rZ\r\nFrom=exports@morvane.test\r\n" + recipients;
  }

  // The settings of a run against the web export folder of this FTP server:
  // the [NEOWEBCAR] lines first (further keys in `feed`), then `mail`.
  void Settings(const test::FtpServer& web, const std::string& mail, const std::string& feed = "") {
    fs::create_directories(web.Home() / "www/brindle/export");
    box.WriteSettings("[Options]\r\nURLImages=" + std::string(kUrl) + "\r\n[NEOWEBCAR]\r\n" + feed +
                      web.SettingsLines() + "idClient=BrindleNWC\r\n" + mail);
  }

  std::string LogFile() const { return test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\FelgraveNEOWEBCAR.log"); }
  fs::path Uploaded(const test::FtpServer& web) const { return web.Home() / "www/brindle/export/BrindleNWC.csv"; }

  // The files of a work folder whose names match the pattern.
  static std::vector<fs::path> Files(const std::string& folder, const std::string& pattern) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(NativePath(folder), ec))
      if (std::regex_match(e.path().filename().string(), std::regex(pattern))) files.push_back(e.path());
    return files;
  }
  static std::vector<fs::path> MessageFiles() { return Files(kTarsel, ".*\\.eml"); }
  static std::vector<fs::path> DatedCopies() { return Files("C:\\WINDOWS\\TEMP\\Quorlix", "\\d{12}\\.xml"); }

  test::Sandbox box;
  test::RecordingView view;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix", "neowebcar"}};
};

// The fixture's file as the portal must get it; the reference carries the
// week of the run and an empty MEC today's date.
std::string ExpectedFile(const std::string& week, const std::string& today, const std::string& decimal = ".") {
  const std::string u = std::string(kUrl) + "/NWC/01/";
  return "N° Châssis;Marque;Modele;TypeVehicule;Version;Couleur;Sellerie;Options;Options3270;PrixCatalogue;"
         "Remise;AideReprise;Prix;KM;MEC;NbPortes;Photo01;Photo02;Photo03;Photo04;Photo05;Photo06;Photo07;"
         "Immatriculation;RefAnnonce;RefSite;Contact;telephone;email;\r\n"
         // Empty StatutVD, model out of the version, labels of three lists,
         // option codes, a 25 % discount, KM "0", empty MEC, seven of nine
         // photos in link order, empty plate, brand in the reference,
         // contact STANDARD.
         "VF1RJA00668000301;Renault;Clio;VN;V 1.5 dCi 90 Intens;Gris Titanium;Tissu carbone;"
         "Navigation GPS|Climatisation|Radio CD|ABS|Contrôle de trajectoire|;AB1|X|;20000;0" + decimal + "25;1500;"
         "15000;10;" + today + ";5;" +
         u + "301-1.jpg;" + u + "301-2.jpg;" + u + "301-3.jpg;" + u + "301-4.jpg;" + u + "301-5.jpg;" + u +
         "301-6.jpg;" + u + "301-7.jpg;AA000AA;ReMwDe" + week + "-60301;Marlow;;03 20 00 11 22;"
         "ventes@brindle-occasions.fr;\r\n"
         // StatutVD "vdz", ";" TAB CR LF inside values, an abbreviation the
         // dictionary lacks, an empty option code, price 0, KM "00", a photo
         // field already filled, TypeVO 1.
         "VF3LBYHZPKS000302;Peugeot;308;VD;1.5 BlueHDi 130 Allure;Bleu.nuit;Cuir taupe;Toit ouvrant||;AB||EF|;"
         "25990;0;;25990;00;12/03/2021;5;http://archives.invalid/302-0.jpg;" + u + "302-1.jpg;;;;;;FG-482-LM;"
         "Mw" + week + "-60302;Marlow;Sophie  Leroy;01 23 45 67 89;s.leroy@brindle-occasions.fr;\r\n"
         // VO, the model in another letter case, a price above the
         // catalogue's, TypeVO not a number, no photo, contact "standard".
         "VF7SXHMZ6JT000303;Citroën;C3;VO;c3 PureTech 83 Feel;Blanc banquise;;;;12000;0;;12500;42000;02/09/2019;3;"
         ";;;;;;;EH-107-QS;CiPE" + week + "-60303;Port-Elise;;04 00 00 00 00;pe@brindle-occasions.fr;\r\n"
         // A second record with idVO 302: the photo went to the first.
         ";Peugeot;2008;VN;1.2 PureTech;;;;;27000;0;;27000;15;01/02/2024;;;;;;;;;GA-001-AA;PeMw" + week +
         "-60304;Marlow;Marc Petit;;;\r\n"
         // A third of the catalogue price off, in 15 digits.
         "UU1DJF00000000305;Dacia;Sandero;VN;Stepway TCe 90;;;;;30000;0" + decimal + "333333333333333;2000;20000;"
         "8000;20/06/2023;5;" + u + "305-1.jpg;" + u + "305-2.jpg;;;;;;GB-305-DZ;DaMw" + week +
         "-60305;Marlow;Éric Noël;03 20 00 33 44;e.noel@brindle-occasions.fr;\r\n";
}

// Compares a delivered file with the fixture's, for the week and the day
// on either side of the run.
void ExpectFixtureFile(const std::string& bytes, TDateTime before, TDateTime after, const std::string& decimal) {
  const std::string early = ExpectedFile(WeekNumber(before), FormatDateTime("dd/mm/yyyy", before), decimal);
  const std::string late = ExpectedFile(WeekNumber(after), FormatDateTime("dd/mm/yyyy", after), decimal);
  if (bytes != late) {
    EXPECT_EQ(bytes, early);
  }
}

TEST_F(NeoWebCarFeed, UploadsTheFileAndMailsThePortalItsLink) {
  test::FtpServer web;
  test::SmtpServer::Options login;
  login.requireAuth = true;
  test::SmtpServer smtp(login);
  Settings(web, MailSettings(smtp.Port()));
  const std::string data = Fixture("ExpDatasNeoWebCar.xml");
  test::Sandbox::WriteWin(kDataFile, data);

  const TDateTime before = Now();
  RunExport(run, "neowebcar");
  const TDateTime after = Now();

  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_FALSE(run.state.DeliveryFailed);
  EXPECT_EQ(run.state.RunSummary, kFixtureSummary);

  // The file, byte for byte, and as a CSV reader sees it: a header and five
  // rows of 29 fields, each followed by ";".
  const std::string bytes = test::Sandbox::ReadWin(kFeedFile);
  ExpectFixtureFile(bytes, before, after, ".");
  EXPECT_EQ(bytes.substr(0, 11), "N\xB0 Ch\xE2ssis;") << "Windows-1252, no byte-order mark";
  const Rows rows = ReadCsv(NativePath(kFeedFile));
  ASSERT_EQ(rows.size(), 6u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.size(), 30u);
    EXPECT_EQ(row.back(), "");
  }

  // Into PathFTP of the web server, on one connection.
  EXPECT_EQ(test::ReadFile(Uploaded(web)), bytes);
  EXPECT_EQ(web.Commands("CWD"), std::vector<std::string>{"CWD /www/brindle/export"});
  EXPECT_EQ(web.Commands("STOR"), std::vector<std::string>{"STOR BrindleNWC.csv"});

  // The mail: sender, recipients with the undisclosed blind copy, login.
  const auto messages = smtp.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const auto& sent = messages[0];
  EXPECT_EQ(sent.mailFrom, "exports@morvane.test");
  EXPECT_EQ(sent.rcptTo, (std::vector<std::string>{"flux@neowebcar.test", "copie@morvane.test", kBcc}));
  EXPECT_FALSE(sent.authMechanism.empty());
  EXPECT_EQ(sent.authLogin, "exports@morvane.test");
  EXPECT_EQ(sent.authPassword, "Mx4pQ8rZ");
  const Mail mail = ParseMail(sent.data);
  EXPECT_EQ(mail.to, "flux@neowebcar.test");
  EXPECT_EQ(mail.cc, "copie@morvane.test");
  EXPECT_FALSE(mail.hasBcc);
  EXPECT_EQ(sent.data.find(kBcc), std::string::npos);
  EXPECT_EQ(mail.subject, std::string(kSubject) + " - " + kFixtureSummary);
  EXPECT_EQ(mail.contentType, "text/html; charset=iso-8859-15");
  EXPECT_EQ(mail.body, Body(kLink));
  // The message file holds the message as sent.
  const auto files = MessageFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(test::ReadFile(files[0]), sent.data);

  // The memo ends with the mail's lines; the log holds the summary alone.
  EXPECT_EQ(view.memo, (std::vector<std::string>{"Fin de traitement : ", "mail envoyé à : flux@neowebcar.test"}));
  EXPECT_EQ(LogMessages(LogFile()),
            (std::vector<std::string>{"Fichier Transféré par Mail : " + std::string(kFeedFile),
                                      "param serveur pour :NEOWEBCAR", "FTP  :" + web.Address(), "User :quorlix",
                                      "pwd  :******",
                                      "Transfert FTP OK : Fichier VO actualisé sur site FTP : " +
                                          std::string(kFixtureSummary)}));

  // The dated copy of the document holds the filled photo fields; the data
  // file is left as it was.
  const auto copies = DatedCopies();
  ASSERT_EQ(copies.size(), 1u);
  const XMLCursorPtr copy = NewXMLCursor();
  copy->Load(AnsiPath(copies[0]));
  const XMLCursorPtr clio = copy->Select("/document/DataVOS/DataVO[idNVO=60301]");
  EXPECT_EQ(clio->GetValue("LienImage7"), std::string(kUrl) + "/NWC/01/301-7.jpg");
  EXPECT_EQ(clio->Select("LienImage8")->Count(), 0);
  EXPECT_EQ(copy->Select("/document/DataVOS/DataVO[idNVO=60304]/*[starts-with(name(), 'LienImage')]")->Count(), 0);
  EXPECT_EQ(test::Sandbox::ReadWin(kDataFile), data);
}

TEST_F(NeoWebCarFeed, MailRecipientsAndLoginFollowTheMailSettings) {
  test::FtpServer web;
  struct Case {
    const char* name;
    std::string recipients;
    bool authNone;
    std::vector<std::string> envelope;
    std::string to, cc;
    std::vector<std::string> memo;
  };
  const std::vector<Case> cases = {
      {"SendTO alone", "SendTO=flux@neowebcar.test\r\nSendCC=\r\n", false, {"flux@neowebcar.test", kBcc},
       "flux@neowebcar.test", "", {"Fin de traitement : ", "mail envoyé à : flux@neowebcar.test"}},
      {"[MAIL] TO, without login", "SendTO=\r\nSendCC=copie@morvane.test\r\n[MAIL]\r\nTO=moi@morvane.test\r\n"
       "AuthType=none\r\n", true, {"moi@morvane.test", kBcc}, "moi@morvane.test", "", {"Fin de traitement : "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Sandbox sandbox;
    test::RecordingView screen;
    quorlix::Run one{screen, sandbox.ExeDir(), {"Quorlix", "neowebcar"}};
    test::SmtpServer smtp;
    fs::create_directories(web.Home() / "www/brindle/export");
    sandbox.WriteSettings("[NEOWEBCAR]\r\nServeurFTP=" + web.Address() + "\r\nUser=quorlix\r\nPassWord=secret\r\n" +
                          "idClient=BrindleNWC\r\n" + MailSettings(smtp.Port(), c.recipients));
    test::Sandbox::WriteWin(kDataFile, Document({kOneVehicle}));

    RunExport(one, "neowebcar");

    EXPECT_TRUE(one.state.RunFinished);
    EXPECT_FALSE(one.state.DeliveryFailed);
    const auto messages = smtp.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rcptTo, c.envelope);
    EXPECT_EQ(messages[0].authMechanism.empty(), c.authNone);
    const Mail mail = ParseMail(messages[0].data);
    EXPECT_EQ(mail.to, c.to);
    EXPECT_EQ(mail.cc, c.cc);
    EXPECT_FALSE(mail.hasBcc);
    // One vehicle: no plural; no VD, every count that is 0 left out.
    EXPECT_EQ(mail.subject, std::string(kSubject) + " - 1 Véhicule, 1 VN, 1 sans photo");
    EXPECT_EQ(screen.memo, c.memo);
  }
}

TEST_F(NeoWebCarFeed, NoVehicleSendsTheHeaderAloneWithAPlainSubject) {
  test::FtpServer web;
  test::SmtpServer smtp;
  Settings(web, MailSettings(smtp.Port()));
  test::Sandbox::WriteWin(kDataFile, Document({}));

  RunExport(run, "neowebcar");

  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_EQ(run.state.RunSummary, "");
  const std::string bytes = test::ReadFile(Uploaded(web));
  EXPECT_EQ(bytes.rfind("N° Châssis;Marque;", 0), 0u);
  EXPECT_EQ(bytes.find("\r\n"), bytes.size() - 2) << "one line";
  const auto messages = smtp.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ParseMail(messages[0].data).subject, kSubject);
  EXPECT_EQ(LogMessages(LogFile()).back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : ");
}

TEST_F(NeoWebCarFeed, TestSendZeroWritesBothFilesAndSendsNothing) {
  test::FtpServer web;
  test::SmtpServer smtp;
  Settings(web, MailSettings(smtp.Port()), "TestSend=0\r\n");
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasNeoWebCar.xml"));

  RunExport(run, "neowebcar");

  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_FALSE(run.state.DeliveryFailed);
  EXPECT_EQ(ReadCsv(NativePath(kFeedFile)).size(), 6u);
  EXPECT_EQ(DatedCopies().size(), 1u);
  EXPECT_TRUE(web.Commands().empty());
  EXPECT_TRUE(smtp.Messages().empty());
  EXPECT_TRUE(MessageFiles().empty());
  EXPECT_TRUE(view.MemoHas(" - Après premier Select LiensImages"));
  EXPECT_EQ(LogMessages(LogFile()),
            std::vector<std::string>{"Fichier Transféré par Mail : " + std::string(kFeedFile)});
}

TEST_F(NeoWebCarFeed, RefusedUploadSendsNoMailAndTheConsoleEndsWith3) {
  test::FtpServer::Options full;
  full.refuseStor = true;
  test::FtpServer web(full);
  test::SmtpServer smtp;
  Settings(web, MailSettings(smtp.Port()));
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasNeoWebCar.xml"));

  const test::ConsoleRun console = test::RunConsole(box, "neowebcar");
  EXPECT_EQ(console.status, 3) << console.out << console.err;

  EXPECT_EQ(web.Commands("STOR").size(), 1u);
  EXPECT_FALSE(fs::exists(Uploaded(web)));
  EXPECT_TRUE(smtp.Messages().empty());
  EXPECT_TRUE(MessageFiles().empty());
  const auto log = LogMessages(LogFile());
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Transfert FTP : Erreur lors du transfert. Fichier VO actualisé sur site FTP : " +
                                     std::string(kFixtureSummary));
  EXPECT_EQ(log.back(),
            "Mail non envoyé : BrindleNWC.csv n'est pas sur le site FTP (Transfert FTP : Erreur lors du transfert.)");
}

TEST_F(NeoWebCarFeed, UnreachableMailServerIsLoggedAfterTheSummary) {
  test::FtpServer web;
  Settings(web, MailSettings(test::ClosedLoopbackPort()));
  test::Sandbox::WriteWin(kDataFile, Document({kOneVehicle}));

  RunExport(run, "neowebcar");

  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_TRUE(run.state.DeliveryFailed) << "the console ends with status 3";
  EXPECT_TRUE(fs::exists(Uploaded(web)));
  const auto log = LogMessages(LogFile());
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Transfert FTP OK : Fichier VO actualisé sur site FTP : 1 Véhicule, 1 VN, 1 sans photo");
  EXPECT_EQ(log.back().rfind("ERROR: ", 0), 0u) << log.back();
  // The mail that was meant to go out can be found.
  const auto files = MessageFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ParseMail(test::ReadFile(files[0])).body, Body(kLink));
}

TEST_F(NeoWebCarFeed, PortThatIsNotAnIntegerEndsTheRunAfterTheUpload) {
  test::FtpServer web;
  test::SmtpServer smtp;
  Settings(web, "[StrInfoLog]\r\nHost=127.0.0.1\r\nPort=25a\r\n");
  test::Sandbox::WriteWin(kDataFile, Document({kOneVehicle}));

  try {
    RunExport(run, "neowebcar");
    ADD_FAILURE() << "the run went on";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("'25a'"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(run.state.RunFinished);
  EXPECT_TRUE(fs::exists(Uploaded(web)));
  EXPECT_TRUE(smtp.Messages().empty());
  EXPECT_TRUE(MessageFiles().empty());
}

// Numbers follow the system's decimal separator: a French system writes the
// discount fraction with ",". The locale is built for the test when the
// machine lacks it.
class NeoWebCarFrenchLocale : public NeoWebCarFeed {
 protected:
  void SetUp() override {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    InitProcessFormats();
    if (ProcessFormats().DecimalSeparator == ',') return;
    const fs::path locales = box.Root() / "locales";
    fs::create_directories(locales);
    std::string out;
    Shell("localedef -i fr_FR -f UTF-8 " + ShellQuote((locales / "fr_FR.UTF-8").string()) + " 2>&1", out);
    ::setenv("LOCPATH", locales.c_str(), 1);
    InitProcessFormats();
    if (ProcessFormats().DecimalSeparator != ',') GTEST_SKIP() << "no French locale can be built here: " << out;
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    InitProcessFormats();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(NeoWebCarFrenchLocale, DiscountFractionTakesTheSystemDecimalSeparator) {
  test::FtpServer web;
  Settings(web, "", "TestSend=0\r\n");
  test::Sandbox::WriteWin(kDataFile, Fixture("ExpDatasNeoWebCar.xml"));

  const TDateTime before = Now();
  RunExport(run, "neowebcar");
  const TDateTime after = Now();

  ExpectFixtureFile(test::Sandbox::ReadWin(kFeedFile), before, after, ",");
}

}  // namespace
}  // namespace quorlix
