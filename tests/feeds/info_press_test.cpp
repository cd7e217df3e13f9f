// The InfoPress and Rad1 feeds end to end: both read the InfoPress export
// data file and deliver the rewritten document, declared ISO-8859-15, in a
// zip archive, uploaded to a real loopback drop box only when a portal user
// is set. The delivered file is parsed by libxml2 in its declared encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_export.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"
#include "platform/win_path.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using Strings = std::vector<std::string>;

constexpr char kDataFile[] = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasInfoPress.xml";
constexpr char kUrl[] = "http://photos.test/sardane";
const std::string kSeparator(44, '_');

std::string Fixture(const std::string& name) { return test::FeedFixture("info_press/" + name); }

std::string Today() { return FormatDateTime("yyyymmdd", Now()); }

// One run of either feed in its own sandbox, against a loopback drop box.
class InfoPressRun {
 public:
  // `user` empty: the portal user is left out, so nothing is uploaded.
  InfoPressRun(const std::string& feed, const std::string& data, bool withUser)
      : feed_(feed), run_{view, box.ExeDir(), {"Quorlix", feed}} {
    fs::create_directories(portal.Home() / "depot");
    std::string section = "[" + feed + "]\r\nServeurFTP=" + portal.Address() + "\r\nPathFTP=depot\r\n";
    if (withUser) section += "User=" + portal.User() + "\r\nPassWord=" + portal.Password() + "\r\n";
    box.WriteSettings("[Options]\r\nURLImages=" + std::string(kUrl) + "\r\n" + section);
    test::Sandbox::WriteWin(kDataFile, data);
    RunExport(run_, feed);
  }

  quorlix::Run& run() { return run_; }
  // "InfoPress" or "Rad1" + "_" + today.
  std::string BaseName() const { return (feed_ == "rad1" ? "Rad1_" : "InfoPress_") + Today(); }
  std::string ArchivePath() const { return "C:\\WINDOWS\\TEMP\\Quorlix\\" + BaseName() + ".zip"; }
  // The delivered document, read from the archive built in the work folder.
  std::string Delivered() const {
    const auto entries = test::ZipEntries(NativePath(ArchivePath()));
    EXPECT_EQ(entries.size(), 1u);
    const auto found = entries.find(BaseName() + ".xml");
    return found == entries.end() ? std::string() : found->second;
  }
  std::string LogFile() const {
    return test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Felgrave" + std::string(feed_ == "rad1" ? "RAD1" : "INFOPRESS") +
                                  ".log");
  }

  test::FtpServer portal;
  test::Sandbox box;
  test::RecordingView view;

 private:
  std::string feed_;
  quorlix::Run run_;
};

// The reference of the Lens vehicle: its site matched the phone, so it is
// in capitals.
std::string LensReference() { return "LS" + WeekNumber(Now()) + "-RAD1_4471"; }

TEST(InfoPressFeed, DeliversTitleTextAndPhotosInIso885915AndUploads) {
  InfoPressRun ip("infopress", Fixture("ExpDatasInfoPress.xml"), true);
  ASSERT_TRUE(ip.run().state.RunFinished);

  // Uploaded: the archive, byte for byte, under its own name.
  EXPECT_EQ(ip.portal.Commands("STOR"), (Strings{"STOR " + ip.BaseName() + ".zip"}));
  EXPECT_EQ(test::ReadFile(ip.portal.Home() / "depot" / (ip.BaseName() + ".zip")),
            test::Sandbox::ReadWin(ip.ArchivePath()));

  const std::string bytes = ip.Delivered();
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u);
  EXPECT_NE(bytes.find('\xA4'), std::string::npos);  // "€"
  EXPECT_NE(bytes.find('\xBD'), std::string::npos);  // "œ"
  EXPECT_EQ(bytes.find('\x80'), std::string::npos);
  EXPECT_EQ(bytes.find('\x9C'), std::string::npos);
  const test::DeliveredXml xml(bytes);
  ASSERT_TRUE(xml.Ok());
  EXPECT_EQ(xml.Encoding(), "ISO-8859-15");
  ASSERT_EQ(xml.Count("/annonces/annonce"), 2);

  // Photo elements in the order they were made: photo1 to photo6 and, with
  // their prefix gone, the ten-slot set holding all eight links.
  Strings names = {"idNVO", "InfoMarque", "InfoModele", "ModeleVersion", "Carrosserie", "Puissance", "Couleur",
                   "MEC", "Kilometrage", "NbPortes", "NbPlaces", "PrixDuBien", "Garantie", "contact", "telephone",
                   "email", "LibelleSociete", "SIREN", "CodePostal", "Titre", "Texte"};
  Strings urls;
  for (int n = 1; n <= 8; ++n) {
    const std::string url = std::string(kUrl) + "/INP/21/INP21-" + std::to_string(n) + ".jpg";
    if (n <= 6) {
      names.insert(names.end(), 2, "photo" + std::to_string(n));
      urls.insert(urls.end(), 2, url);
    } else {
      names.push_back("photo" + std::to_string(n));
      urls.push_back(url);
    }
  }
  EXPECT_EQ(xml.ChildNames("/annonces/annonce[1]"), names);
  EXPECT_EQ(xml.Texts("/annonces/annonce[1]/*[starts-with(name(), 'photo')]"), urls);
  EXPECT_EQ(xml.Count("/annonces/annonce[2]/*[starts-with(name(), 'photo')]"), 0);

  // Phone: the second site element matches the number the first put in.
  EXPECT_EQ(xml.Texts("/annonces/annonce/telephone"), (Strings{"0321441088", "0321573031"}));
  EXPECT_EQ(xml.Texts("/annonces/annonce/email"), (Strings{"ip.lens@brindle.example", "ip.bethune@brindle.example"}));
  EXPECT_EQ(xml.Texts("/annonces/annonce/Garantie"), (Strings{"12 mois", ""}));

  // Titles cut at 50; the model name is added where the version lacks it.
  const std::string lens = "Renault CLIO IV 1.5 dCi 90... (ref:" + LensReference() + ")";
  const std::string golf = "VW Golf 1.4 TSI 125 Confo... (ref:VWBeBy" + WeekNumber(Now()) + "-V48377)";
  EXPECT_EQ(xml.Texts("/annonces/annonce/Titre"), (Strings{lens, golf}));
  EXPECT_EQ(lens.size(), 50u);
  EXPECT_EQ(golf.size(), 50u);

  const std::string crlf = "\r\n";
  EXPECT_EQ(xml.Text("/annonces/annonce[1]/Texte"),
            kSeparator + crlf + crlf + "Renault CLIO IV 1.5 dCi 90 Intens" + crlf +
                "Garantie Européenne de   12 mois " + crlf + kSeparator + crlf + crlf +
                "Carrosserie : Berline" + crlf + "Puissance : 4 CV" + crlf + "Couleur : Gris Platine" + crlf +
                "Mise en Circulation : 14/03/2019" + crlf + "5 portes avec hayon, 5 places" + crlf +
                "Véhicule Non Fumeur" + crlf + "Stationnement dans un garage" + crlf + crlf +
                " + Equipements Intérieurs : Climatisation, Vitres électriques" + crlf + crlf +
                " + Equipements Extérieurs : Jantes alliage" + crlf + crlf +
                " + Equipements Sécurité : ABS, ESP" + crlf + crlf + kSeparator + crlf + crlf +
                "Tél : 03.21.44.10.88" + crlf + "Brindle Automobiles Lens" + crlf + crlf + "Du lundi au samedi" +
                crlf + kSeparator + crlf + crlf + "Prix 11 990 € TTC, cœur de gamme." + crlf +
                "+ Garantie de 12 mois" + crlf + kSeparator);
  EXPECT_EQ(xml.Text("/annonces/annonce[2]/Texte"),
            kSeparator + crlf + crlf + "Volkswagen 1.4 TSI 125 Confortline" + crlf + "Garantie Constructeur" + crlf +
                kSeparator + crlf + crlf + "Carrosserie : Break" + crlf + "Puissance : 7 CV" + crlf +
                "Couleur : Bleu" + crlf + "Mise en Circulation : 02/09/2018" + crlf + "5 portes, 5 places" + crlf +
                crlf + " + Equipements Sécurité : ABS" + crlf + crlf + kSeparator + crlf + crlf +
                "Contactez Julie Vasseur au 03.21.57.30.31" + crlf + "Brindle Automobiles Béthune" + crlf + crlf +
                "Du lundi au vendredi" + crlf + kSeparator + crlf + crlf + "Carnet d'entretien." + crlf +
                "Garantie constructeur jusqu'en 09/2025." + crlf + kSeparator);

  EXPECT_TRUE(ip.view.MemoHas("Fichier " + ip.ArchivePath() + " créé"));
  const std::string log = ip.LogFile();
  EXPECT_NE(log.find(" - Transfert FTP OK : Fichier VO actualisé sur site FTP : " + ip.BaseName() + ".zip - 2 VO\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Nb Photos"), std::string::npos);
}

TEST(InfoPressFeed, Rad1ReadsTheInfoPressFileAndDeliversItsBlockWithoutPrefix) {
  InfoPressRun rad1("rad1", Fixture("ExpDatasInfoPress.xml"), false);
  ASSERT_TRUE(rad1.run().state.RunFinished);

  // No portal user: the archive is built, nothing is sent, and the log
  // ends empty after its resets.
  EXPECT_TRUE(rad1.portal.Commands().empty());
  EXPECT_EQ(rad1.LogFile(), "");

  const test::DeliveredXml xml(rad1.Delivered());
  ASSERT_TRUE(xml.Ok());
  EXPECT_EQ(xml.Encoding(), "ISO-8859-15");
  ASSERT_EQ(xml.Count("/ZOZUVIDEZEVUVA_XML/annonces"), 2);

  Strings names = {"idNVO",     "InfoMarque", "InfoModele", "ModeleVersion", "Carrosserie", "Puissance",
                   "Couleur",   "MEC",        "Kilometrage", "NbPortes",     "NbPlaces",    "PrixDuBien",
                   "Garantie",  "contact",    "telephone",  "email",         "id_reg",      "id_dep",
                   "id_cat",    "email",      "password",   "code_pos",      "ville",       "statut",
                   "societe",   "siret",      "type",       "nom",           "tel",         "titre",
                   "texte",     "prix",       "tel_cache"};
  for (int n = 1; n <= 10; ++n) names.push_back("photo" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) names.push_back("photo" + std::to_string(n));
  EXPECT_EQ(xml.ChildNames("/ZOZUVIDEZEVUVA_XML/annonces[1]"), names);

  const std::string at = "/ZOZUVIDEZEVUVA_XML/annonces[1]/";
  const std::string title = "Renault CLIO IV 1.5 dCi 90... (ref:" + LensReference() + ")";
  const std::pair<const char*, std::string> block[] = {
      {"id_reg", "nord-pas-de-calais"},
      {"id_dep", "62"},
      {"id_cat", "1"},
      {"email[2]", "vo.lens@brindle.example"},  // the address as read
      {"email[1]", "ip.lens@brindle.example"},  // the site's
      {"password", "ML7153KZW"},
      {"code_pos", "62300"},
      {"ville", "LENS"},
      {"statut", "2"},
      {"societe", "Brindle Automobiles Lens"},
      {"siret", "412345678"},
      {"type", "1"},
      {"nom", "Brindle Automobiles Lens"},
      {"tel", "0321441088"},
      {"titre", title},  // a value holding "RAD1_" keeps it
      {"prix", "11990"},
      {"tel_cache", "N"},
      {"photo1[1]", std::string(kUrl) + "/INP/21/INP21-1.jpg"},
      {"photo8", std::string(kUrl) + "/INP/21/INP21-8.jpg"},
      {"photo9", ""},
      {"photo6[2]", std::string(kUrl) + "/INP/21/INP21-6.jpg"},
  };
  for (const auto& [path, value] : block) EXPECT_EQ(xml.Text(at + path), value) << path;
  EXPECT_NE(xml.Text(at + "texte").find("Mise en Circulation : 14/03/2019\r\nKilométrage : 48200\r\n5 portes"),
            std::string::npos);
  EXPECT_EQ(xml.Count("/ZOZUVIDEZEVUVA_XML/annonces[2]/photo1"), 1);

  // The "Result : " entry stays, with the account passwords masked.
  EXPECT_TRUE(rad1.view.MemoHas("<password>*********</password>"));
  for (const auto& line : rad1.view.memo) EXPECT_EQ(line.find("ML7153KZW"), std::string::npos);
}

// The library writes empty elements as <X/>: empty ends of the removed spans
// and empty elements to remove must neither merge vehicles nor survive, in
// either feed, and an empty site dataset goes too.
TEST(InfoPressFeed, EmptyElementsNeitherMergeVehiclesNorSurvive) {
  for (const std::string feed : {"infopress", "rad1"}) {
    SCOPED_TRACE(feed);
    InfoPressRun r(feed, Fixture("EmptyElements.xml"), false);
    ASSERT_TRUE(r.run().state.RunFinished);
    const test::DeliveredXml xml(r.Delivered());
    ASSERT_TRUE(xml.Ok());
    const std::string records = feed == "rad1" ? "/ZOZUVIDEZEVUVA_XML/annonces" : "/annonces/annonce";
    EXPECT_EQ(xml.Texts(records + "/idNVO"), (Strings{"A1", "A2"}));
    EXPECT_EQ(xml.Texts(records + "/PrixDuBien"), (Strings{"7990", "12990"}));
    for (const char* gone : {"idVO", "TypeVO", "InfoVille", "RefVille", "id_Track", "RefSite", "RefExpo",
                             "EqutInterieur", "EqutSecurite", "InfoComplement", "HorairesCommercial", "MsgAnnonce",
                             "GARANTIE", "MsgGarCons", "InfosSRS", "InfosSR", "DataVOS"})
      EXPECT_EQ(xml.Count(std::string("//") + gone), 0) << gone;
    if (feed == "rad1") {
      EXPECT_EQ(xml.Count("//LibelleSociete"), 0);
      EXPECT_EQ(xml.Count(records + "/password"), 2);
    } else {
      EXPECT_EQ(xml.Count(records + "/LibelleSociete"), 2);
    }
  }
}

}  // namespace
}  // namespace quorlix
