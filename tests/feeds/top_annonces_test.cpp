// The TopAnnonces feed end to end: the export data file in, the "listepa"
// portal XML out in a zip archive on a real loopback drop box, photos
// restored from a real loopback image server. The delivered file is read
// back with libzip and parsed by libxml2 in its declared encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_export.h"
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

constexpr char kDataFile[] = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasTopAnnonces.xml";
constexpr char kUrl[] = "http://photos.test/sardane";

std::string Fixture(const std::string& name) { return test::FeedFixture("top_annonces/" + name); }

class TopAnnoncesFeed : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(portal.Home() / "depot");
    fs::create_directories(NativePath("c:\\projects\\morvane\\images"));  // the photo store
    box.WriteSettings("[Options]\r\nURLImages=" + std::string(kUrl) + "\r\n[Sardane]\r\n" + images.SettingsLines() +
                      "PathFTP=www/sardane\r\n[TOPANNONCES]\r\nCodeClient=418207\r\n" + portal.SettingsLines() +
                      "PathFTP=depot\r\n");
  }

  // Runs the feed on a data file and returns the one portal file of the
  // archive that reached the drop box.
  std::string Deliver(const std::string& data) {
    test::Sandbox::WriteWin(kDataFile, data);
    RunExport(run, "topannonces");
    EXPECT_TRUE(run.state.RunFinished);
    const auto entries = test::ZipEntries(portal.Home() / "depot/418207.zip");
    EXPECT_EQ(entries.size(), 1u);
    if (entries.empty()) return {};
    portalName = entries.begin()->first;
    return entries.begin()->second;
  }

  std::string LogFile() const { return test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\FelgraveTOPANNONCES.log"); }

  // type -> value of the complements of one annonce, and their types in order.
  static std::map<std::string, std::string> Complements(const test::DeliveredXml& xml, int annonce,
                                                        Strings* order = nullptr) {
    const std::string at = "/listepa/annonce[" + std::to_string(annonce) + "]/complements/complement";
    const Strings types = xml.Texts(at + "/@type"), values = xml.Texts(at);
    if (order) *order = types;
    std::map<std::string, std::string> byType;
    for (std::size_t i = 0; i < types.size() && i < values.size(); ++i) byType[types[i]] = values[i];
    return byType;
  }

  test::FtpServer portal, images;
  test::Sandbox box;
  test::RecordingView view;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix", "topannonces"}};
  std::string portalName;
};

TEST_F(TopAnnoncesFeed, DeliversOneAnnoncePerVehicleInIso885915) {
  fs::create_directories(images.Home() / "www/sardane/TPA/11");
  test::WriteFile(images.Home() / "www/sardane/TPA/11/TPA11-1.jpg", "photo 11-1");
  test::WriteFile(images.Home() / "www/sardane/TPA/11/TPA11-1m.jpg", "vignette 11-1");
  const std::string bytes = Deliver(Fixture("ExpDatasTopAnnonces.xml"));

  EXPECT_TRUE(std::regex_match(portalName, std::regex(R"(418207-\d{14}\.xml)"))) << portalName;
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u);
  // "€" and "œ" are A4 and BD in ISO-8859-15 (80 and 9C in Windows-1252).
  EXPECT_NE(bytes.find('\xA4'), std::string::npos);
  EXPECT_NE(bytes.find('\xBD'), std::string::npos);
  EXPECT_EQ(bytes.find('\x80'), std::string::npos);
  EXPECT_EQ(bytes.find('\x9C'), std::string::npos);

  const test::DeliveredXml xml(bytes);
  ASSERT_TRUE(xml.Ok());
  EXPECT_EQ(xml.Encoding(), "ISO-8859-15");
  ASSERT_EQ(xml.Count("/listepa/annonce"), 3);
  EXPECT_EQ(xml.ChildNames("/listepa/annonce[1]"),
            (Strings{"reference", "marque", "modele", "prix", "carrosserie", "tel_agence", "email", "accroche_url",
                     "texte", "liste_photos", "complements"}));
  EXPECT_EQ(xml.Text("/listepa/annonce[1]/accroche_url"), "Renault Zoé Intens œuvre à 13 990 €");
  EXPECT_EQ(xml.Texts("/listepa/annonce/reference"), (Strings{"Le-41873", "Do-41902", "X-41955"}));
  EXPECT_EQ(xml.Texts("/listepa/annonce/carrosserie"), (Strings{"Citadine", "Berline", "Citadine"}));

  // Lens: the site's first element matches phone and mail. Douai: only its
  // second element carries the vehicle's numbers, and only the first counts.
  EXPECT_EQ(xml.Texts("/listepa/annonce/tel_agence"),
            (Strings{"03 21 44 10 99", "03 27 00 00 02", "03 00 00 00 00"}));
  EXPECT_EQ(xml.Texts("/listepa/annonce/email"),
            (Strings{"ta.lens@brindle.example", "vo.douai@brindle.example", "x@brindle.example"}));

  EXPECT_EQ(xml.Texts("/listepa/annonce/texte"),
            (Strings{"- Equipements Intérieurs : Climatisation automatique, Vitres électriques, Autoradio CD"
                     " - Equipements Extérieurs : Radar avant - Equipements Sécurité : Airbags latéraux, ABS"
                     " - Véhicule non fumeur, , Garantie : 6 MOIS",  // ";VNF;" + ";Gar;": an empty item
                     " - Equipements Extérieurs : Jantes alliage, Attelage - Equipements Sécurité : ESP"
                     " - Garantie : 12 mois",
                     "- Equipements Intérieurs : Climatisation - Garantie : 24 MOIS"}));

  // Eight links for vehicle 11: six photos, in link order. Vehicle 13 is
  // found by "13.0"; the crafted id and the unknown vehicle find nothing.
  Strings six;
  for (int n = 1; n <= 6; ++n) six.push_back(std::string(kUrl) + "/TPA/11/TPA11-" + std::to_string(n) + ".jpg");
  EXPECT_EQ(xml.Texts("/listepa/annonce[1]/liste_photos/photo"), six);
  EXPECT_EQ(xml.Count("/listepa/annonce[2]/liste_photos"), 1);
  EXPECT_EQ(xml.Count("/listepa/annonce[2]/liste_photos/*"), 0);
  EXPECT_EQ(xml.Texts("/listepa/annonce[3]/liste_photos/photo"), (Strings{std::string(kUrl) + "/TPA/13/TPA13-1.jpg"}));

  // Every link is synchronised, photo and thumbnail: missing locally, each
  // counts as present on the image server and is restored.
  EXPECT_EQ(run.state.NbPhotos, 11);
  EXPECT_EQ(run.state.NbPhotosMaj, 22);
  EXPECT_TRUE(view.MemoHas("Restore 1 : TPA11-1.jpg"));
  EXPECT_TRUE(view.MemoHas("Restore 2 : TPA11-1m.jpg"));
  EXPECT_TRUE(view.MemoHas("Restore 17 : TPA11-7.jpg"));
  EXPECT_TRUE(view.MemoHas("Restore 19 : TPA11-8.jpg"));
  EXPECT_TRUE(view.MemoHas("Restore 5 : TPA99-1.jpg"));
  EXPECT_EQ(test::Sandbox::ReadWin("c:\\projects\\morvane\\images\\TPA\\11\\TPA11-1.jpg"), "photo 11-1");
  EXPECT_EQ(test::Sandbox::ReadWin("c:\\projects\\morvane\\images\\TPA\\11\\TPA11-1m.jpg"), "vignette 11-1");

  // The day's full file ends up holding the portal XML; the archive step
  // tells the memo only, without the frame's "Zip File" lines.
  const std::string day = FormatDateTime("yyyymmdd", Now());
  EXPECT_EQ(test::Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Quorlix\\TopAnnonces-" + day + ".xml"), bytes);
  EXPECT_TRUE(view.MemoHas("Fichier C:\\WINDOWS\\TEMP\\Quorlix\\418207.zip créé"));
  EXPECT_FALSE(view.MemoHas("Zip File : "));
  const std::string log = LogFile();
  EXPECT_NE(log.find(" - Nb Photos Mises à jour : 22 photos --- \r\n"), std::string::npos);
  EXPECT_NE(log.find(" - Transfert FTP OK : Fichier VO actualisé sur site FTP : 418207.zip - 3 VO\r\n"),
            std::string::npos)
      << log;
  EXPECT_FALSE(run.state.DeliveryFailed);
}

TEST_F(TopAnnoncesFeed, FiftyComplementsWithTheirFallbackFlags) {
  const test::DeliveredXml xml(Deliver(Fixture("ExpDatasTopAnnonces.xml")));
  ASSERT_TRUE(xml.Ok());

  Strings order;
  const auto zoe = Complements(xml, 1, &order);
  EXPECT_EQ(order, (Strings{"VS", "S",  "O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8", "O9", "NP", "K",
                            "E1", "E2", "CO", "E",  "A",  "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8",
                            "B9", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "U1", "U2",
                            "U3", "U4", "U5", "U6", "U7", "U8", "U9", "U10", "G1", "G2", "IM"}));
  const auto peugeot = Complements(xml, 2), citroen = Complements(xml, 3);

  struct Case {
    const std::map<std::string, std::string>& vehicle;
    const char* type;
    const char* value;
  } cases[] = {
      {zoe, "VS", "Intens œuvre à 13 990 €"},
      {zoe, "S", "Climatisation automatique, Vitres électriques, Autoradio CD, Radar avant, Airbags latéraux, ABS"},
      {zoe, "O1", "true"},  // no Clim, ClimAuto decides
      {zoe, "O3", "true"},  // no AirbagCond, AirbagLat decides
      {zoe, "B1", "true"},  // no Radrecul, Radavant decides
      {zoe, "O4", "true"},  // "automatique"
      {zoe, "O6", "false"},
      {zoe, "O9", "true"},
      {zoe, "NP", "5"},  // "5p avec hayon"
      {zoe, "K", "21300"},
      {zoe, "E1", ""},
      {zoe, "E2", "true"},
      {zoe, "CO", "Blanc Glacier"},
      {zoe, "E", "ELECTRIQUE"},  // "Électrique"
      {zoe, "A", "2021"},
      {zoe, "S8", "false"},
      {zoe, "G1", "true"},  // "6 MOIS"
      {zoe, "G2", "false"},
      {zoe, "IM", "02/03/2021"},
      // An empty interior list leaves its flags empty.
      {peugeot, "O1", ""},
      {peugeot, "O2", ""},
      {peugeot, "B4", ""},
      {peugeot, "U8", ""},
      {peugeot, "O3", "false"},
      {peugeot, "O4", "false"},  // "Manuelle"
      {peugeot, "U1", "true"},
      {peugeot, "U7", "true"},
      {peugeot, "S8", "true"},
      {peugeot, "NP", "5"},
      {peugeot, "E", "DIESEL"},
      {peugeot, "VS", "Berline 1.5 BlueHDi 130"},  // "308" is the model
      {peugeot, "S", "Jantes alliage, Attelage, ESP"},
      {peugeot, "G1", "false"},  // "12 mois"
      {peugeot, "G2", "true"},
      {citroen, "O1", "true"},  // Clim
      {citroen, "O3", ""},
      {citroen, "B1", ""},
      {citroen, "G1", "false"},  // "24 MOIS"
      {citroen, "G2", "false"},
      {citroen, "NP", "3"},
      {citroen, "VS", "PureTech 82"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.vehicle.count(c.type)) << c.type;
    EXPECT_EQ(c.vehicle.at(c.type), c.value) << c.type;
  }
  for (int annonce = 1; annonce <= 3; ++annonce)
    EXPECT_EQ(xml.Count("/listepa/annonce[" + std::to_string(annonce) + "]/complements/complement"), 50);
}

// The library writes empty elements as <X/>: an empty end of the removed
// span, empty elements to remove or rename, empty photo slots and an empty
// site dataset must neither merge vehicles, survive, nor break the file.
TEST_F(TopAnnoncesFeed, EmptyElementsNeitherMergeVehiclesNorSurvive) {
  const test::DeliveredXml xml(Deliver(Fixture("EmptyElements.xml")));
  ASSERT_TRUE(xml.Ok());

  ASSERT_EQ(xml.Count("/listepa/annonce"), 2);
  EXPECT_EQ(xml.Texts("/listepa/annonce/reference"), (Strings{"-500", "Ar-502"}));
  EXPECT_EQ(xml.Texts("/listepa/annonce/marque"), (Strings{"Dacia", "Fiat"}));
  EXPECT_EQ(xml.ChildNames("/listepa/annonce[1]"),
            (Strings{"reference", "marque", "modele", "carrosserie", "tel_agence", "email", "accroche_url", "texte",
                     "liste_photos", "complements"}));
  EXPECT_EQ(xml.ChildNames("/listepa/annonce[2]"), xml.ChildNames("/listepa/annonce[1]"));
  for (const char* gone : {"idVO", "TypeVO", "InfoVille", "RefSite", "RefExpo", "Carrosserie", "MODELEVERSION",
                           "Garantie", "EqutInterieur", "InfoComplement", "InfosSRS", "NOMPHOTO1", "NOMPHOTO6"})
    EXPECT_EQ(xml.Count(std::string("//") + gone), 0) << gone;
  EXPECT_EQ(xml.Count("/listepa/annonce[1]/liste_photos/*"), 0);
  EXPECT_EQ(xml.Texts("/listepa/annonce[2]/liste_photos/photo"), (Strings{std::string(kUrl) + "/TPA/50/TPA502-1.jpg"}));
  EXPECT_EQ(xml.Count("/listepa/annonce/complements/complement"), 100);
  EXPECT_NE(LogFile().find("Transfert FTP OK : Fichier VO actualisé sur site FTP : 418207.zip - 2 VO"),
            std::string::npos);
}

TEST_F(TopAnnoncesFeed, NoVehicleDeliversAnEmptyListepa) {
  const std::string bytes = Deliver(
      "<?xml version=\"1.0\"?><document><InfosSRS EOF=\"True\" RecordName=\"InfosSR\"/>"
      "<DataVOS EOF=\"True\" RecordName=\"DataVO\"/><LiensImagesS EOF=\"True\" RecordName=\"LiensImages\"/>"
      "<LiensEquipementsS EOF=\"True\" RecordName=\"LiensEquipements\"/><Aliases/></document>");
  const test::DeliveredXml xml(bytes);
  ASSERT_TRUE(xml.Ok()) << bytes;
  EXPECT_EQ(xml.Count("/listepa"), 1);
  EXPECT_EQ(xml.Count("/listepa/*"), 0);
  EXPECT_EQ(run.state.NbVO, 0);
  EXPECT_NE(LogFile().find(" - Transfert FTP OK : Fichier VO actualisé sur site FTP : 418207.zip - 0 VO\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace quorlix
