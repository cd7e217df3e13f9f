// The ParuVendu / AutoReflex feed end to end: a real image server and a real
// portal drop box on loopback, the delivered document read back with libxml2.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_export.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/win_path.h"
#include "support/console_run.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

using test::FtpServer;
using test::Sandbox;

const std::string kDataDir = "c:\\projects\\morvane\\data\\Quorlix\\";
const std::string kStore = "c:\\projects\\morvane\\images\\";
const std::string kUrl = "http://img.test/sardane";

// One element of the delivered document as "name=text", with the Num
// attribute of a photo slot: "Photo Num=2=http://...".
using Record = std::vector<std::string>;

struct Delivered {
  bool parsed = false;
  std::string declaration;            // the first line of the file
  std::vector<std::string> datasets;  // the root's children
  std::string vehicleDatasetTag;      // DataVOS with its attributes
  std::vector<Record> vehicles;
};

std::string Text(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = Utf8ToAnsi(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return text;
}

std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// The element of a record with that name, as "name=text".
std::string Field(const Record& record, const std::string& name) {
  for (const std::string& field : record)
    if (field.compare(0, name.size() + 1, name + "=") == 0) return field;
  return "(no " + name + ")";
}

Delivered ReadDelivered(const fs::path& file) {
  Delivered d;
  const std::string bytes = test::ReadFile(file);
  d.declaration = bytes.substr(0, bytes.find('\n'));
  xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NOBLANKS);
  if (!doc) return d;
  d.parsed = true;
  for (xmlNode* set = xmlDocGetRootElement(doc)->children; set; set = set->next) {
    const std::string name = reinterpret_cast<const char*>(set->name);
    d.datasets.push_back(name);
    if (name != "DataVOS") continue;
    d.vehicleDatasetTag = name + " EOF=" + Attribute(set, "EOF") + " RecordCount=" + Attribute(set, "RecordCount") +
                          " RecordName=" + Attribute(set, "RecordName");
    for (xmlNode* vo = set->children; vo; vo = vo->next) {
      Record record;
      for (xmlNode* f = vo->children; f; f = f->next) {
        std::string field = reinterpret_cast<const char*>(f->name);
        if (xmlHasProp(f, reinterpret_cast<const xmlChar*>("Num"))) field += " Num=" + Attribute(f, "Num");
        record.push_back(field + "=" + Text(f));
      }
      d.vehicles.push_back(record);
    }
  }
  xmlFreeDoc(doc);
  return d;
}

class ParuVenduFeed : public ::testing::Test {
 protected:
  ParuVenduFeed() {
    const std::string fixture = test::FeedFixture("paru_vendu/ExpDatas.xml");
    Sandbox::WriteWin(kDataDir + "ExpDatasPARUVENDU.xml", fixture);
    Sandbox::WriteWin(kDataDir + "ExpDatasAUTOREFLEX.xml", fixture);
    ForceDirectories(kStore);  // the photo store's root; restores create its folders
  }

  // Settings for a run against the two loopback servers; `feedKeys` are
  // further lines of the feed's section.
  void WriteSettings(const std::string& feed, const std::string& feedKeys = "") {
    box.WriteSettings("[Options]\r\nURLImages=" + kUrl + "\r\nDebug=0\r\n[Sardane]\r\n" + images.SettingsLines() +
                      "PathFTP=www/sardane\r\n[" + feed + "]\r\n" + portal.SettingsLines() + feedKeys);
  }

  // A photo (and its thumbnail) on the image server, in the local store, or both.
  void PutOnServer(const std::string& name) {
    for (const std::string& file : {name + ".jpg", name + "m.jpg"})
      test::WriteFile(ServerFile(file), "server " + file);
  }
  void PutInStore(const std::string& name) {
    for (const std::string& file : {name + ".jpg", name + "m.jpg"}) Sandbox::WriteWin(kStore + file, "store " + file);
  }
  fs::path ServerFile(const std::string& file) const {
    const fs::path path = images.Home() / "www/sardane" / file;
    fs::create_directories(path.parent_path());
    return path;
  }

  // The feed's log file, messages without their time stamps.
  static std::vector<std::string> LogMessages(const std::string& feed = "PARUVENDU") {
    std::vector<std::string> lines;
    const std::string text = Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Felgrave" + feed + ".log");
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = text.substr(at, end - at);
      lines.push_back(line.substr(line.find(" - ") + 3));
    }
    return lines;
  }

  static std::string DeliveredName() { return "BrindleDatasVO-" + FormatDateTime("yyyymmdd", Now()) + ".xml"; }

  Sandbox box;
  test::RecordingView view;
  FtpServer images, portal;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix"}};
};

TEST_F(ParuVenduFeed, DeliversTheEditedDocumentAndPublishesEveryPhoto) {
  WriteSettings("PARUVENDU", "FlgInfoEquip=1\r\nTestFTPSardane=1\r\n");
  for (const char* p : {"PVT/01/p1", "PVT/01/p2", "PVT/01/p3", "PVT/01/p4", "PVT/01/p5", "PVT/01/p6"}) {
    PutOnServer(p);
    PutInStore(p);
  }
  PutInStore("PVT/01/p7");  // only local: uploaded although no slot is left for it
  PutOnServer("PVT/02/q1");  // only on the server: restored into the store

  RunExport(run, "paruvendu");
  ASSERT_TRUE(run.state.RunFinished);

  const std::string week = WeekNumber(Now());
  const Delivered d = ReadDelivered(portal.Home() / DeliveredName());
  ASSERT_TRUE(d.parsed);
  EXPECT_EQ(d.declaration, "<?xml version=\"1.0\"?>");
  // The site, photo and equipment datasets and the aliases are gone; others stay.
  EXPECT_EQ(d.datasets, (std::vector<std::string>{"DataVOS", "OptionsS"}));
  EXPECT_EQ(d.vehicleDatasetTag, "DataVOS EOF=False RecordCount=4 RecordName=DataVO");
  ASSERT_EQ(d.vehicles.size(), 4u);
  // The photo links walk in document order; the one whose id would select
  // every vehicle ("12 or 1=1") is given to none.
  EXPECT_EQ(d.vehicles[0], (Record{"id-VO=Mw" + week + "-4512", "Rubrique=Voitures", "SousRubrique=Berline",
                                   "ModeleVersion=Astra 1.6", "telephone=02 97 99 99 99", "email=annonces@marlow.fr",
                                   "nomvendeur=Paul Martin au 02 97 99 99 99", "EqutInterieur=ABS, Climatisation",
                                   "EqutExterieur=Jantes alliage", "EqutSecurite=", "InfoComplement=ABS",
                                   "Photo Num=1=" + kUrl + "/PVT/01/p1.jpg", "Photo Num=2=" + kUrl + "/PVT/01/p2.jpg",
                                   "Photo Num=3=" + kUrl + "/PVT/01/p3.jpg", "Photo Num=4=" + kUrl + "/PVT/01/p4.jpg",
                                   "Photo Num=5=" + kUrl + "/PVT/01/p5.jpg", "Photo Num=6=" + kUrl + "/PVT/01/p6.jpg"}));
  // A category in the reference for a vehicle of type 2 shown elsewhere than
  // at its site; a slot already filled is kept, and the photo goes into the
  // next one, created at the end of the record.
  EXPECT_EQ(d.vehicles[1], (Record{"id-VO=UtMwDe" + week + "-4513", "Rubrique=Utilitaire", "SousRubrique=Fourgon",
                                   "ModeleVersion=Trafic L2H1", "telephone=02 97 00 00 02", "email=other@marlow.fr",
                                   "nomvendeur=Anne Ropars au 02 97 00 00 02", "EqutInterieur=Climatisation",
                                   "EqutExterieur=", "EqutSecurite=", "InfoComplement=",
                                   "Photo Num=1=http://old.example/kept.jpg", "Photo Num=2=" + kUrl + "/PVT/02/q1.jpg"}));
  // No type reads as 0; a site key with an apostrophe is looked up safely and
  // finds no site; empty removable fields stay; empty slots keep their names.
  EXPECT_EQ(d.vehicles[2], (Record{"id-VO=VoPE" + week + "-4514", "TypeVO=", "Rubrique=Voitures", "SousRubrique=Coupé",
                                   "ModeleVersion=308 CC", "RefVille=", "telephone=02 97 00 00 01",
                                   "email=site@marlow.fr", "nomvendeur=Jean Le Bihan au 02 97 00 00 01",
                                   "EqutInterieur=", "EqutExterieur=", "EqutSecurite=", "InfoComplement=", "NomPhoto1=",
                                   "NomPhoto2=", "NomPhoto3=", "NomPhoto4=", "NomPhoto5=", "NomPhoto6="}));
  // idVO 012 equals 12 as a number, but the photo went to the first vehicle 12.
  EXPECT_EQ(d.vehicles[3].back(), "NomPhoto6=");

  // The raw text keeps empty slots and fields self-closing.
  const std::string bytes = test::ReadFile(portal.Home() / DeliveredName());
  EXPECT_NE(bytes.find("<NomPhoto6/>"), std::string::npos);
  EXPECT_NE(bytes.find("<TypeVO/>"), std::string::npos);
  // The dated copy holds the same text.
  std::string copy;
  for (const auto& e : fs::directory_iterator(NativePath("C:\\WINDOWS\\TEMP\\Quorlix")))
    if (e.path().filename().string().size() == 16) copy = test::ReadFile(e.path());  // yyyymmddhhnn.xml
  EXPECT_EQ(copy, bytes);

  // Every link reached the image server: the seventh photo of vehicle 11 and
  // its thumbnail were uploaded, the server-only photo restored, and the links
  // without a vehicle still checked.
  EXPECT_EQ(test::ReadFile(images.Home() / "www/sardane/PVT/01/p7.jpg"), "store PVT/01/p7.jpg");
  EXPECT_EQ(test::ReadFile(images.Home() / "www/sardane/PVT/01/p7m.jpg"), "store PVT/01/p7m.jpg");
  EXPECT_EQ(Sandbox::ReadWin(kStore + "PVT\\02\\q1.jpg"), "server PVT/02/q1.jpg");
  EXPECT_EQ(Sandbox::ReadWin(kStore + "PVT\\02\\q1m.jpg"), "server PVT/02/q1m.jpg");
  for (const char* missing : {"PVT/02/z1.jpg", "z1m.jpg", "PVT/02/z2.jpg", "z2m.jpg", "PVT/02/z3.jpg", "z3m.jpg"})
    EXPECT_TRUE(view.MemoHas(std::string("Pb Existence : ") + missing)) << missing;

  EXPECT_TRUE(view.MemoHas(" - Result : <?xml version=\"1.0\"?>"));
  EXPECT_EQ(LogMessages(),
            (std::vector<std::string>{"Nb Photos Mises à jour : 4 photos --- ", "Début Transfert :  - 4 VO - 11 photos",
                                      "Transfert FTP OK : Fichier VO actualisé sur site FTP : PARUVENDU - "
                                      "C:\\WINDOWS\\TEMP\\Quorlix\\" + DeliveredName()}));
  // The export data file itself is never written.
  EXPECT_EQ(Sandbox::ReadWin(kDataDir + "ExpDatasPARUVENDU.xml"),
            test::FeedFixture("paru_vendu/ExpDatas.xml"));
}

TEST_F(ParuVenduFeed, AutoReflexKeepsTheSellerNameAndRestoresMissingPhotos) {
  // Default configuration: every photo counts as present on the server, so
  // every photo missing locally is fetched, thumbnails included.
  WriteSettings("AUTOREFLEX");
  for (const char* p : {"PVT/01/p1", "PVT/01/p2", "PVT/01/p3", "PVT/01/p4", "PVT/01/p5", "PVT/01/p6", "PVT/01/p7",
                        "PVT/02/q1"})
    PutOnServer(p);

  RunExport(run, "AutoReflex");
  ASSERT_TRUE(run.state.RunFinished);

  const Delivered d = ReadDelivered(portal.Home() / DeliveredName());
  ASSERT_EQ(d.vehicles.size(), 4u);
  const std::vector<std::string> sellers = {"nomvendeur=Paul Martin", "nomvendeur=Anne Ropars",
                                            "nomvendeur=Jean Le Bihan", "nomvendeur=Lena Kerbrat"};
  for (std::size_t i = 0; i < sellers.size(); ++i) EXPECT_EQ(Field(d.vehicles[i], "nomvendeur"), sellers[i]);
  // Without "FlgInfoEquip" the equipment reaches the portal as abbreviations.
  EXPECT_EQ(Field(d.vehicles[0], "EqutInterieur"), "EqutInterieur=;ABS;CLIM;");

  EXPECT_EQ(Sandbox::ReadWin(kStore + "PVT\\01\\p7.jpg"), "server PVT/01/p7.jpg");
  EXPECT_EQ(Sandbox::ReadWin(kStore + "PVT\\01\\p7m.jpg"), "server PVT/01/p7m.jpg");
  EXPECT_EQ(run.state.NbPhotosMaj, 2 * 11);  // the photos nowhere count as restores too
  EXPECT_EQ(LogMessages("AUTOREFLEX").back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : AUTOREFLEX - "
                                  "C:\\WINDOWS\\TEMP\\Quorlix\\" + DeliveredName());
}

TEST_F(ParuVenduFeed, AnExportWithoutVehiclesDeliversTheRemainingDatasets) {
  WriteSettings("PARUVENDU");
  Sandbox::WriteWin(kDataDir + "ExpDatasPARUVENDU.xml",
                    "<?xml version=\"1.0\"?><document><DataVOS EOF=\"True\" RecordName=\"DataVO\"/>"
                    "<LiensImagesS EOF=\"True\" RecordName=\"LiensImages\"/>"
                    "<InfosSRS EOF=\"True\" RecordName=\"InfosSR\"/><Aliases/></document>");
  RunExport(run, "paruvendu");

  // An empty site dataset is written self-closing, which the removal of the
  // span "<InfosSRS " ... "</InfosSRS>" does not reach.
  EXPECT_EQ(test::ReadFile(portal.Home() / DeliveredName()),
            "<?xml version=\"1.0\"?>\n<document><DataVOS EOF=\"True\" RecordName=\"DataVO\"/>"
            "<InfosSRS EOF=\"True\" RecordName=\"InfosSR\"/></document>\n");
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Début Transfert :  - 0 VO - 0 photos",
                                                     "Transfert FTP OK : Fichier VO actualisé sur site FTP : "
                                                     "PARUVENDU - C:\\WINDOWS\\TEMP\\Quorlix\\" + DeliveredName()}));
}

TEST_F(ParuVenduFeed, ARefusedPortalLoginHeadsTheSummaryAndEndsWithStatus3) {
  FtpServer::Options refuse;
  refuse.refuseLogin = true;
  FtpServer refusing(refuse);
  box.WriteSettings("[Options]\r\nDebug=0\r\n[Sardane]\r\nServeurFTP=" + images.Address() +
                    "\r\nUser=quorlix\r\nPassWord=secret\r\n[PARUVENDU]\r\nServeurFTP=" + refusing.Address() +
                    "\r\nUser=quorlix\r\nPassWord=secret\r\n");
  const test::ConsoleRun console = test::RunConsole(box, "paruvendu");
  EXPECT_EQ(console.status, 3) << console.err;
  EXPECT_TRUE(refusing.Commands("STOR").empty());
  EXPECT_EQ(LogMessages().back(), "Transfert FTP : Erreur Connexion au serveur. Fichier VO actualisé sur site FTP : "
                                  "PARUVENDU - C:\\WINDOWS\\TEMP\\Quorlix\\" + DeliveredName());
}

TEST_F(ParuVenduFeed, AMissingExportDataFileEndsWithStatus1AndUploadsNothing) {
  WriteSettings("PARUVENDU");
  fs::remove(NativePath(kDataDir + "ExpDatasPARUVENDU.xml"));
  const test::ConsoleRun console = test::RunConsole(box, "paruvendu");
  EXPECT_EQ(console.status, 1);
  EXPECT_NE(console.err.find("ExpDatasPARUVENDU.xml] does not exists"), std::string::npos) << console.err;
  EXPECT_TRUE(portal.Commands("STOR").empty());
  EXPECT_TRUE(fs::is_empty(portal.Home()));
}

}  // namespace
}  // namespace quorlix
