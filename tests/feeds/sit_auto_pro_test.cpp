// SitAutoPro and LeBonCoin from end to end: the export fixture through
// RunExport, a loopback image server, loopback portal drop boxes (one refusing
// every login), the real convert for LeBonCoin's tagged photos; the full file,
// the account archives and the summary read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/run_export.h"
#include "app/run_log.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/win_path.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

using Names = std::vector<std::string>;

const char* const kStore = "c:\\projects\\morvane\\images";
const char* const kUrl = "http://www.brindle-occasions.fr/sardane/";

class SitAutoProTest : public ::testing::Test {
 public:
  SitAutoProTest() : savedPath(GetEnv("PATH")), run(view, sandbox.ExeDir(), {"Quorlix", "leboncoin"}) {
    ::setenv("PATH", "/usr/bin:/bin", 1);
    sandbox.PlaceOverlays();
    fs::create_directories(images.Home() / "www" / "sardane" / "SAP" / "01");
    fs::create_directories(portal.Home() / "c300");
    data = test::FeedFixture("sit_auto_pro/ExpDatas.xml");
    for (const char* photo : {"101-1", "101-2", "101-3", "103-1", "105-1"}) {
      for (const std::string suffix : {"", "m"}) {
        const fs::path file = NativePath(std::string(kStore) + "\\SAP\\01\\" + photo + suffix + ".jpg");
        fs::create_directories(file.parent_path());
        const std::string command = "/usr/bin/convert -size 320x240 xc:steelblue '" + file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
      }
    }
  }
  ~SitAutoProTest() override { ::setenv("PATH", savedPath.c_str(), 1); }

  // Runs the feed on the fixture (or on `text`) with three accounts: C100
  // and C300 on one drop box, C200 on a box that refuses every login.
  void RunFeed(const std::string& feed, const std::string& text = {}) { RunFeed(run, feed, text); }
  void RunFeed(quorlix::Run& target, const std::string& feed, const std::string& text = {}) {
    Sandbox::WriteWin(DataFilePath(feed), text.empty() ? data : text);
    const auto account = [&](const std::string& code, const FtpServer& box, const std::string& extra) {
      return "[" + feed + "-" + code + "]\r\n" + box.SettingsLines() + extra;
    };
    sandbox.WriteSettings("[Sardane]\r\n" + images.SettingsLines() + "PathFTP=www/sardane\r\n" +
                          account("C100", portal, "InfoVille=ardel\r\n") +
                          account("C200", refusing, "InfoVille=Brevin2\r\nFileResult=C200-annonces.xml\r\n") +
                          account("C300", portal, "PathFTP=c300\r\nInfoVille=corlay\r\n"));
    RunExport(target, feed);
  }

  static std::string Work(const std::string& name) { return QuorlixTempDir() + "\\" + name; }
  static std::string Today() { return FormatDateTime("yyyymmdd", Now()); }
  std::string FullFile(const std::string& feed) const { return Sandbox::ReadWin(Work(feed + "-" + Today() + ".xml")); }

  // The log file's messages without their time stamps.
  std::vector<std::string> LogMessages() const {
    std::vector<std::string> lines;
    const std::string text = Sandbox::ReadWin(LogFilePath(run));
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = text.substr(at, end - at);
      lines.push_back(line.substr(line.find(" - ") + 3));
    }
    return lines;
  }

  std::string savedPath;
  Sandbox sandbox;
  RecordingView view;
  quorlix::Run run;
  FtpServer images, portal;
  FtpServer refusing{[] {
    FtpServer::Options o;
    o.refuseLogin = true;
    return o;
  }()};
  std::string data;
};

std::string Vehicle(const std::string& id, const std::string& field) {
  return "/document/DataVOS/DataVO[idVO=" + id + "]/" + field;
}

TEST_F(SitAutoProTest, LeBonCoinFullFileAccountFilesAndSummary) {
  RunFeed("LEBONCOIN");
  ASSERT_TRUE(run.state.RunFinished);
  const std::string week = WeekNumber(Now());

  const DeliveredXml full(FullFile("LEBONCOIN"));
  ASSERT_TRUE(full.Ok());
  EXPECT_EQ(full.Count("/document/DataVOS/DataVO"), 9);
  EXPECT_EQ(full.ChildNames("/document"), (Names{"COORDONNEESS", "DataVOS"}));
  const Names equipment = {"AUTO_RADIO", "CLIMATISATION", "DIRECTION_ASSISTEE", "FERMETURE_CENTRALISEE", "GPS",
                           "ORDINATEUR_DE_BORD", "PORTE_BAGAGE", "RETROVISEURS_ELECTRIQUES", "SIEGES_CHAUFFANTS",
                           "SIEGES_ELECTRIQUES", "INTERIEUR", "TOIT_OUVRANT", "TOIT_PANORAMIQUE", "VITRES_ELECTRIQUES",
                           "VITRES_SURTEINTEES", "VOLANT_MULTIFONCTIONS", "ABS", "AIRBAGS_FRONTAUX", "AIRBAGS_LATERAUX",
                           "ALARME", "ANTI_DEMARRAGE", "ANTI_PATINAGE", "CONTROLE_PRESSION_DES_PNEUS", "ESP",
                           "PHARES_ANTIBROUILLARD", "PROJECTEURS_XENON", "ATTELAGE", "JANTES", "NON_FUMEUR",
                           "REGULATEUR_DE_VITESSE", "TUNING"};
  Names vehicle = {"idVO", "TypeVO", "REFERENCE", "MARQUE", "MODELE", "VERSION", "CATEGORIE", "InfoVille",
                   "TELEPHONE_A_AFFICHER", "EMAIL_A_AFFICHER", "CONTACT_A_AFFICHER", "GARANTIE", "NB_PORTES",
                   "PREMIERE_MAIN", "PRIX"};
  vehicle.insert(vehicle.end(), equipment.begin(), equipment.end());
  vehicle.insert(vehicle.end(), {"equipements", "PHOTOS"});
  EXPECT_EQ(full.ChildNames("/document/DataVOS/DataVO[idVO=101]"), vehicle);
  EXPECT_EQ(full.Texts(Vehicle("101", "PHOTOS/PHOTO")),
            (Names{std::string(kUrl) + "SAP/01/101-1.jpg", std::string(kUrl) + "SAP/01/101-2.jpg",
                   std::string(kUrl) + "SAP/01/101-3.jpg"}));
  std::vector<std::string> flags;
  for (const std::string& name : equipment) flags.push_back(full.Text(Vehicle("101", name)));
  EXPECT_EQ(flags, (Names{"Radio CD", "Climatisation", "N", "O", "O", "N", "O", "N", "N", "N", "cuir", "N", "N", "O",
                          "N", "N", "O", "N", "N", "N", "N", "N", "N", "O", "N", "N", "N", "alliage", "O", "N", "N"}));

  struct Expected {
    const char* id;
    const char* field;
    std::string value;
  } const expected[] = {
      // Used vehicle: no brand letters in the reference, no contact sentence.
      {"101", "REFERENCE", "Al" + week + "-A1001"},
      {"101", "CATEGORIE", "11100"},
      {"101", "GARANTIE", "12"},
      {"101", "NB_PORTES", "5"},
      {"101", "PREMIERE_MAIN", "O"},
      {"101", "VERSION", "1.6 HDi 110 Premium"},
      {"101", "equipements", "+ Garantie de 12 mois, Révision faite. Carnet d'entretien., Brindle Ardel, "
                             "Du lundi au samedi 9h-19h, "},
      // A title of exactly 50 characters keeps its version; an empty interior
      // list gives empty flags.
      {"102", "CATEGORIE", "11500"},
      {"102", "NB_PORTES", "3"},
      {"102", "VERSION", "2.0 dCi 160 GT Line Limited Edition"},
      {"102", "equipements", "Garantie 6 mois pièces, Très bon état., Brindle Brevin, 9h-18h, "},
      {"102", "AUTO_RADIO", ""},
      {"102", "DIRECTION_ASSISTEE", ""},
      {"102", "ATTELAGE", "O"},
      {"102", "FlagExclusion", "true"},
      // 25 % off a 20 000 euros catalogue price, the site's contact, the
      // corner badge and the discount on the tagged first photo.
      {"103", "REFERENCE", "VWBnDe" + week + "-D2003"},
      {"103", "MARQUE", "Volkswagen"},
      {"103", "CATEGORIE", "11400"},
      {"103", "VERSION", "2.0 TDI 150 4Motion Carat Edi..."},
      {"103", "AUTO_RADIO", "Radio MP3"},
      {"103", "CLIMATISATION", "Climatisation Automatique"},
      {"103", "TELEPHONE_A_AFFICHER", "02 98 11 11 11"},
      {"103", "EMAIL_A_AFFICHER", "web-vd@brevin.fr"},
      {"103", "equipements", "Prix catalogue : 20 000 euros, soit une remise de 25.0% sur ce véhicule, + Garantie de "
                             "24 mois, Remise constructeur., contactez Julie Martin au 02 98 11 11 11, Brindle Brevin, "
                             "9h-18h, "},
      {"103", "remise", "25"},
      {"103", "PHOTOS/PHOTO", std::string(kUrl) + "SAP/01/103-TZT.jpg"},
      // 9 % is no discount; STANDARD is the plain phone lead-in.
      {"104", "CATEGORIE", "11100"},
      {"104", "equipements", ", Tél : 02 98 00 00 02, Brindle Brevin, 9h-18h, "},
      {"104", "remise", ""},
      // A catalogue price under 1000 euros.
      {"105", "CATEGORIE", "11200"},
      {"105", "equipements", "Prix catalogue : 950 euros, soit une remise de 15.8% sur ce véhicule, Scooter de "
                             "société., contactez Marc au 03 20 00 00 05, Brindle Corlay, 8h-12h, "},
      {"105", "remise", "16"},
      {"105", "PHOTOS/PHOTO", std::string(kUrl) + "SAP/01/105-T.jpg"},
      {"106", "CATEGORIE", "11300"},
      {"107", "FlagExclusion", "true"},
      {"109", "REFERENCE", "LiCy" + week + "-X1009"},
  };
  for (const auto& e : expected) EXPECT_EQ(full.Text(Vehicle(e.id, e.field)), e.value) << e.id << " " << e.field;
  // Only vehicles with photos have a PHOTOS element; nothing internal is left.
  EXPECT_EQ(full.Count("//PHOTOS"), 3);
  EXPECT_EQ(full.Count("//NOMPHOTO1|//NOMPHOTO6|//EQUTINTERIEUR|//INFOCOMPLEMENT|//xMarque|//vMarque|//RefSite|"
                       "//id_Track|//MsgAnnonce|//PrixCatalogue|//LibelleSociete|//IDPHOTO1"),
            0);
  EXPECT_TRUE(fs::exists(images.Home() / "www" / "sardane" / "SAP" / "01" / "103-TZT.jpg"));
  EXPECT_TRUE(view.MemoHas("Restore 1 : 999-1.jpg"));  // a photo of no vehicle is still synchronised

  // Two account records of C100 give one file: its own contact record and the
  // used vehicles of Ardel and Brevin, the excluded one counted, not written.
  const auto c100 = ZipEntries(portal.Home() / "C100.zip");
  ASSERT_EQ(c100.size(), 1u);
  const DeliveredXml ardel(c100.at("C100.xml"));
  ASSERT_TRUE(ardel.Ok());
  EXPECT_EQ(ardel.Encoding(), "ISO-8859-15");
  EXPECT_EQ(ardel.Text("/CLIENT/@CODE"), "C100");
  EXPECT_EQ(ardel.ChildNames("/CLIENT/COORDONNEES"), (Names{"RAISONSOCIALE", "VILLE", "TELEPHONE"}));
  EXPECT_EQ(ardel.Texts("/CLIENT/COORDONNEES/VILLE"), Names{"Ardel-sur-Vène"});
  EXPECT_EQ(ardel.Texts("/CLIENT/ANNONCE/REFERENCE"), (Names{"Al" + week + "-A1001", "Al" + week + "-A1008"}));
  Names annonce(vehicle.begin() + 2, vehicle.end());
  annonce.erase(annonce.begin() + 5);  // InfoVille
  EXPECT_EQ(ardel.ChildNames("/CLIENT/ANNONCE"), annonce);
  EXPECT_EQ(ardel.Count("//remise|//FlagExclusion|//TypeVO|//idVO|//InfoVille|//CODECLIENT"), 0);
  EXPECT_EQ(Sandbox::ReadWin(Work("LEBONCOIN-ARDEL-VO-" + Today() + ".xml")), Sandbox::ReadWin(Work("C100.xml")));

  // The account of every type, in its own directory: the vehicle without a
  // type too, nothing of the empty internal elements.
  const DeliveredXml corlay(ZipEntries(portal.Home() / "c300" / "C300.zip").at("C300.xml"));
  EXPECT_EQ(corlay.Texts("/CLIENT/ANNONCE/REFERENCE"), (Names{"PiCy" + week + "-D2005", "LiCy" + week + "-X1009"}));
  EXPECT_EQ(corlay.Count("//TypeVO|//remise"), 0);

  // The refused login: the file is built, the upload fails, the next account
  // goes on. BREVIN stays in the list ;BREVIN2 (plain substring search).
  EXPECT_TRUE(fs::is_empty(refusing.Home()));
  const DeliveredXml brevin(Sandbox::ReadWin(Work("C200-annonces.xml")));
  EXPECT_EQ(brevin.Texts("/CLIENT/ANNONCE/REFERENCE"), (Names{"VWBnDe" + week + "-D2003", "DaBn" + week + "-D2004"}));
  EXPECT_EQ(brevin.Count("/CLIENT/COORDONNEES/VILLE"), 1);
  EXPECT_TRUE(FileExists(Work("C200.zip")));
  EXPECT_TRUE(view.MemoHas("Fichier " + Work("C200.zip") + " créé"));

  EXPECT_EQ(LogMessages(),
            Names{"ARDEL-VO : 2 VO - 1 exclu - Transfert FTP OK : C100.xml, "
                  "BREVIN2-VD : 2 VD - 1 remisé - Transfert FTP : Erreur Connexion au serveur. C200-annonces.xml, "
                  "CORLAY : 2 VO - 2 exclus - 1 remisé - Transfert FTP OK : C300.xml, "
                  "Fichiers VO actualisés sur site FTP au total : 6 VO transmis, 3 exclus, 2 remisés"});
  EXPECT_TRUE(run.state.DeliveryFailed);
}

TEST_F(SitAutoProTest, SitAutoProGivesTheSameFileWithoutWeekOrTags) {
  RunFeed("SITAUTOPRO");
  ASSERT_TRUE(run.state.RunFinished);
  std::string sitAutoPro = FullFile("SITAUTOPRO");
  const DeliveredXml full(sitAutoPro);
  ASSERT_TRUE(full.Ok());
  EXPECT_EQ(full.Text(Vehicle("101", "REFERENCE")), "Al-A1001");
  EXPECT_EQ(full.Text(Vehicle("103", "REFERENCE")), "VWBnDe-D2003");
  EXPECT_EQ(full.Text(Vehicle("103", "PHOTOS/PHOTO")), std::string(kUrl) + "SAP/01/103-1.jpg");
  EXPECT_EQ(ZipEntries(portal.Home() / "C100.zip").size(), 1u);

  // The same data as LEBONCOIN: only the week digits and the tagged names differ.
  const fs::path store = NativePath(kStore);
  Sandbox other;
  RecordingView otherView;
  quorlix::Run leboncoin(otherView, sandbox.ExeDir(), {"Quorlix", "leboncoin"});
  fs::create_directories(NativePath(kStore));
  fs::copy(store, NativePath(kStore), fs::copy_options::recursive);
  RunFeed(leboncoin, "LEBONCOIN");
  std::string leBonCoin = FullFile("LEBONCOIN");
  const std::string week = WeekNumber(Now());
  for (const std::string id : {"-A1", "-D2", "-X1"}) leBonCoin = ReplaceStr(leBonCoin, week + id, id);
  leBonCoin = ReplaceStr(ReplaceStr(leBonCoin, "103-TZT.jpg", "103-1.jpg"), "105-T.jpg", "105-1.jpg");
  EXPECT_EQ(leBonCoin, sitAutoPro);
}

TEST_F(SitAutoProTest, NoAccountRecordNoFile) {
  std::string text = data;
  text.replace(text.find("<COORDONNEESS"), text.find("<DataVOS") - text.find("<COORDONNEESS"),
               "<COORDONNEESS EOF=\"0\" RecordName=\"COORDONNEES\"/>\n  ");
  RunFeed("LEBONCOIN", text);
  ASSERT_TRUE(run.state.RunFinished);
  EXPECT_EQ(LogMessages(), Names{"Fichiers VO actualisés sur site FTP au total : 0 VO transmis"});
  EXPECT_TRUE(fs::is_empty(portal.Home() / "c300"));
  EXPECT_FALSE(FileExists(Work("C100.xml")));
  EXPECT_FALSE(run.state.DeliveryFailed);
}

}  // namespace
}  // namespace quorlix::test
