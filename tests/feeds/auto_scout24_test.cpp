// The AutoScout24 / VPN feed end to end: RunExport in a private prefix, a
// loopback image server and portal, the real convert for the tagged first
// photos, and the delivered archive read back with libzip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/error.h"
#include "app/run.h"
#include "app/run_export.h"
#include "app/run_log.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/run_script.h"
#include "platform/win_path.h"
#include "support/delivered_files.h"
#include "support/ftp_server.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

using Lines = std::vector<std::string>;
using Fields = std::vector<std::string>;
using FieldValues = std::map<int, std::string>;  // field number (from 1) -> text

const char* const kStore = "c:\\projects\\morvane\\images\\";
const char* const kAccount = "4401735926";
const char* const kVpnAccount = "VPN0042";

// A DataVO record: the fields of an ordinary car, with some replaced or added.
std::string Vehicle(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"idVO", "1"},
      {"idNVO", "501"},
      {"TypeVO", "2"},
      {"IMarque", "Renault"},
      {"IModele", "Clio"},
      {"IVersion", "Clio 1.2 16V"},
      {"RefSite", "Marlow"},
      {"RefExpo", "Dunmore"},
      {"PrixDuBien", "14000"},
      {"PrixConstructeur", "15000"},
      {"InfoEquiInterieur", ";Clim;GPS;RadCD;OrdiBord;RegVit;"},
      {"InfoEquiExterieur", ";PMat;Tuning;AttRem;"},
      {"InfoEquiSecurite", ";ABS;ESP;AntiBrou;"},
      {"TypeBoiteVitesse", "Manuelle"},
      {"TypeCarrosserie", "Berline"},
      {"Couleur", "Rouge Flamme"},
      {"Energie", "Essence"},
      {"MoisMEC", "3"},
      {"AnneeMEC", "2008"},
      {"Kilometrage", "85000"},
      {"NombreDePortes", "5 portes"},
      {"NbPlaces", "5"},
      {"Puissance", "75"},
      {"Garantie", "12 mois"},
      {"CO2", "120"},
      {"NChassis", "VF15R000012345678"},
      {"Immatriculation", "AB-123-CD"},
      {"InfoVR", ""},
      {"pPromo", "0"},
      {"pFlash", "0"},
  };
  for (const auto& [name, value] : changes) {
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    if (it == fields.end()) fields.emplace_back(name, value);
    else it->second = value;
  }
  std::string xml = "<DataVO>";
  for (const auto& [name, value] : fields) {
    xml += "<" + name + ">";
    for (const char c : value) {
      switch (c) {
        case '&': xml += "&amp;"; break;
        case '<': xml += "&lt;"; break;
        case '\r': xml += "&#13;"; break;
        case '\n': xml += "&#10;"; break;
        case '\t': xml += "&#9;"; break;
        default: xml += c;
      }
    }
    xml += "</" + name + ">";
  }
  return xml + "</DataVO>\n";
}

struct PhotoLink {
  std::string idVO, nomImage;
};

std::string Document(const std::vector<std::string>& vehicles, const std::vector<PhotoLink>& photos) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<document>\n";
  if (vehicles.empty()) {
    xml += "<DataVOS EOF=\"True\" RecordName=\"DataVO\"/>\n";
  } else {
    xml += "<DataVOS EOF=\"False\" RecordName=\"DataVO\">\n";
    for (const std::string& v : vehicles) xml += v;
    xml += "</DataVOS>\n";
  }
  xml += "<LiensImagesS EOF=\"False\" RecordName=\"LiensImages\">\n";
  for (const PhotoLink& p : photos)
    xml += "<LiensImages><idVO>" + p.idVO + "</idVO><NomImage>" + p.nomImage + "</NomImage></LiensImages>\n";
  return xml + "</LiensImagesS>\n<LiensEquipementsS EOF=\"True\" RecordName=\"LiensEquipements\"/>\n</document>\n";
}

std::vector<std::string> Names(const std::map<std::string, std::string>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  return names;
}

// The feed's text file as the portal reads it: lines ended by CR LF, each
// field followed by ";".
std::vector<Fields> ParseText(const std::string& text) {
  std::vector<Fields> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_TRUE(!line.empty() && line.back() == ';') << line;
    Fields fields;
    std::size_t at = 0;
    for (std::size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
      fields.push_back(line.substr(at, semi - at));
    lines.push_back(fields);
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

// Every field of the line: the listed ones hold their text, all others none.
void ExpectFields(const Fields& line, const FieldValues& expected, std::size_t count) {
  ASSERT_EQ(line.size(), count);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto it = expected.find(static_cast<int>(i + 1));
    EXPECT_EQ(line[i], it == expected.end() ? "" : it->second) << "field " << i + 1;
  }
}

class AutoScout24Test : public ::testing::Test {
 public:
  AutoScout24Test() {
    fs::create_directories(images.Home() / "www" / "sardane");
    NewRun("autoscout24");
  }
  ~AutoScout24Test() override {
    if (savedPath) ::setenv("PATH", savedPath->c_str(), 1);
  }

  // A fresh run state and front end, as a new process has them.
  void NewRun(const std::string& argument) {
    run.reset();
    view = RecordingView{};
    run.emplace(view, sandbox.ExeDir(), std::vector<std::string>{"Quorlix", argument});
  }

  // Quorlix.ini: the loopback servers, the accounts, and lines added to
  // both feed sections and to [Options].
  void Settings(const std::string& feedLines = "", const std::string& options = "") {
    const std::string portalLines = portal.SettingsLines();
    sandbox.WriteSettings("[Options]\r\n" + options + "[Sardane]\r\n" + images.SettingsLines() + "PathFTP=www/sardane\r\n" +
                          "[AUTOSCOUT24]\r\n" + feedLines + portalLines + "idClient=" + kAccount + "\r\n" +
                          "[VPN]\r\n" + feedLines + portalLines + "idClient=" + kVpnAccount + "\r\n");
  }
  void Data(const std::string& file, const std::string& xml) {
    Sandbox::WriteWin("c:\\projects\\morvane\\data\\Quorlix\\" + file, xml);
  }

  void StorePhoto(const std::string& name, const std::string& bytes) { Sandbox::WriteWin(kStore + name, bytes); }
  void ServerPhoto(const std::string& name, const std::string& bytes) {
    fs::create_directories((images.Home() / "www" / "sardane" / name).parent_path());
    WriteFile(images.Home() / "www" / "sardane" / name, bytes);
  }
  // A real JPEG in the store, for the tagging.
  void StoreJpeg(const std::string& name, const std::string& colour) {
    const fs::path file = NativePath(kStore + name);
    fs::create_directories(file.parent_path());
    ASSERT_EQ(std::system(("/usr/bin/convert -size 800x600 xc:" + colour + " " + ShellQuote(file.string())).c_str()),
              0);
  }
  // The overlays beside the executable and ImageMagick on the search path.
  void EnableTagging() {
    sandbox.PlaceOverlays();
    savedPath = GetEnv("PATH");
    ::setenv("PATH", "/usr/bin:/bin", 1);
  }

  void Export(const std::string& name) { RunExport(*run, name); }

  std::map<std::string, std::string> Delivered(const std::string& account = kAccount) const {
    return ZipEntries(portal.Home() / (account + ".zip"));
  }
  std::vector<Fields> DeliveredLines(const std::string& account = kAccount) const {
    return ParseText(Delivered(account).at(account + ".csv"));
  }

  // The messages of the memo's log lines ("-> date time - message").
  Lines MemoMessages(const std::string& prefix = "") const {
    Lines messages;
    for (const std::string& line : view.memo) {
      const std::size_t dash = line.find(" - ");
      if (line.rfind("-> ", 0) != 0 || dash == std::string::npos) continue;
      const std::string message = line.substr(dash + 3);
      if (message.rfind(prefix, 0) == 0) messages.push_back(message);
    }
    return messages;
  }
  Lines LogMessages() const {
    Lines lines;
    const std::string text = Sandbox::ReadWin(LogFilePath(*run));
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = text.substr(at, end - at);
      lines.push_back(line.substr(line.find(" - ") + 3));
    }
    return lines;
  }

  static std::string Week() { return WeekNumber(Now()); }

  Sandbox sandbox;
  FtpServer images, portal;
  RecordingView view;
  std::optional<quorlix::Run> run;
  std::optional<std::string> savedPath;
};

TEST_F(AutoScout24Test, DeliversTheLinesAndThePhotosOfEveryVehicle) {
  Settings();
  Data("ExpDatasAutoScout24.xml",
       Document({Vehicle({}), Vehicle({{"idVO", "2"}, {"idNVO", "502"}, {"TypeVO", "1"}, {"RefExpo", "Marlow"}})},
                {{"1", "AAA/01/501-1"}, {"3", "AAA/01/other-1"}, {"1", "AAA/01/501-2"}}));
  StorePhoto("AAA\\01\\501-1.jpg", "first photo");
  StorePhoto("AAA\\01\\501-2.jpg", "second photo");
  StorePhoto("AAA\\01\\501-1m.jpg", "thumbnail");
  StorePhoto("AAA\\01\\501-2m.jpg", "thumbnail");
  Export("AutoScout24");

  const std::string reference = "ReMwDe" + Week() + "-501";
  const auto archive = Delivered();
  EXPECT_EQ(Names(archive), (Lines{"4401735926.csv", reference + "_1.jpg", reference + "_2.jpg"}));
  EXPECT_EQ(archive.at(reference + "_1.jpg"), "first photo");
  EXPECT_EQ(archive.at(reference + "_2.jpg"), "second photo");

  const auto lines = DeliveredLines();
  ASSERT_EQ(lines.size(), 2u);
  ExpectFields(lines[0],
               {{1, kAccount},      {2, reference},     {3, reference + "_1.jpg"},
                {4, "Renault"},     {5, "Clio"},        {6, "1.2 16V"},
                {7, "Voiture d’occasion"},              {8, "Manuelle"},
                {9, "Berline"},     {10, "Rouge Flamme"}, {11, "1"},
                {13, "Essence"},    {14, "03.2008"},    {15, "85000"},
                {16, "14000"},      {17, "5"},          {18, "5"},
                {20, "75"},         {28, "15000"},      {29, "12"},
                {32, "1"},          {33, "0"},          {34, "0"},
                {35, "0"},          {36, "1"},          {37, "0"},
                {38, "0"},          {39, "0"},          {40, "1"},
                {41, "1"},          {42, "0"},          {43, "0"},
                {44, "0"},          {45, "0"},          {46, "0"},
                {47, "0"},          {48, "0"},          {49, "0"},
                {51, "1"},          {52, "0"},          {53, "0"},
                {54, "1"},          {55, "0"},          {56, "1"},
                {57, "0"},          {58, "0"},          {62, "0"},
                {64, "1"},          {65, "1"},          {66, "1"},
                {67, "0"},          {72, "120"},        {73, "1"},
                {82, "VF15R000012345678"},              {86, "0"},
                {90, "75"},         {91, "AB-123-CD"}},
               92);
  // TypeVO 1 at its own site: no brand letters, no place code, no photo.
  EXPECT_EQ(lines[1][1], "Mw" + Week() + "-502");
  EXPECT_EQ(lines[1][2], "");

  EXPECT_EQ(LogMessages().back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : 4401735926.zip - 2 VO");
  EXPECT_EQ(MemoMessages("Pb Existence"), Lines{});
  EXPECT_TRUE(view.MemoHas("Fichier C:\\WINDOWS\\TEMP\\Quorlix\\4401735926.zip créé"));
  EXPECT_EQ(run->state.WorkDir, "C:\\WINDOWS\\Temp\\AS24");
  EXPECT_EQ(run->state.NbPhotos, 2);
  EXPECT_TRUE(run->state.RunFinished);

  // The data document, unchanged, in a copy named after the minute.
  int copies = 0;
  for (const auto& e : fs::directory_iterator(NativePath("C:\\WINDOWS\\TEMP\\Quorlix"))) {
    const std::string name = e.path().filename().string();
    if (name.size() == 16 && name.substr(12) == ".xml") {
      ++copies;
      EXPECT_NE(ReadFile(e.path()).find("<idNVO>502</idNVO>"), std::string::npos);
    }
  }
  EXPECT_EQ(copies, 1);
}

TEST_F(AutoScout24Test, VpnLinesCarryTheBareReferenceAndFourMoreFields) {
  NewRun("vpn");
  Settings();
  Data("ExpDatasVPN.xml",
       Document({Vehicle({{"idNVO", "VPN-3311"}, {"InfoVR", "res"}, {"pFlash", "11490"}}),
                 Vehicle({{"idVO", "2"}, {"idNVO", "VPN-3318"}, {"InfoVR", "VEN"}, {"pPromo", "17900"}}),
                 Vehicle({{"idVO", "3"}, {"idNVO", "VPN-3325"}, {"InfoVR", "ARR"}, {"PrixConstructeur", ""}})},
                {{"1", "VPN/01/3311-1"}}));
  StorePhoto("VPN\\01\\3311-1.jpg", "photo");
  // The AutoScout24 work folder is not VPN's: its files stay.
  Sandbox::WriteWin("C:\\WINDOWS\\TEMP\\AS24\\4401735926.csv", "AutoScout24's file");
  Export("vpn");

  EXPECT_EQ(run->state.WorkDir, "C:\\WINDOWS\\Temp\\VPN");
  EXPECT_EQ(Names(Delivered(kVpnAccount)), (Lines{"VPN-3311_1.jpg", "VPN0042.csv"}));
  EXPECT_EQ(Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\AS24\\4401735926.csv"), "AutoScout24's file");

  const auto lines = DeliveredLines(kVpnAccount);
  ASSERT_EQ(lines.size(), 3u);
  struct Expected {
    const char* reference;
    const char* photo;
    const char* catalogue;
    const char* status;
    const char* promo;
    const char* flash;
  } expected[] = {
      {"VPN-3311", "VPN-3311_1.jpg", "15000", "Réservé", "", "11490"},
      {"VPN-3318", "", "15000", "Vendu", "17900", ""},
      {"VPN-3325", "", "", "ARR", "", ""},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Fields& line = lines[i];
    ASSERT_EQ(line.size(), 96u);
    EXPECT_EQ(line[0], kVpnAccount);
    EXPECT_EQ(line[1], expected[i].reference);
    EXPECT_EQ(line[2], expected[i].photo);
    EXPECT_EQ(line[27], expected[i].catalogue);
    EXPECT_EQ(line[92], expected[i].catalogue);
    EXPECT_EQ(line[93], expected[i].status);
    EXPECT_EQ(line[94], expected[i].promo);
    EXPECT_EQ(line[95], expected[i].flash);
  }
  EXPECT_EQ(LogMessages().back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : VPN0042.zip - 3 VO");
}

TEST_F(AutoScout24Test, ReferencesAndTheFileNamesMadeOfThem) {
  Settings();
  Data("ExpDatasAutoScout24.xml",
       Document({Vehicle({{"idVO", "1"}, {"TypeVO", "1"}, {"idNVO", "11"}}),
                 Vehicle({{"idVO", "2"}, {"TypeVO", "2"}, {"idNVO", "12"}}),
                 Vehicle({{"idVO", "3"}, {"TypeVO", ""}, {"IMarque", "Utilitaire"}, {"idNVO", "13"}}),
                 Vehicle({{"idVO", "4"}, {"TypeVO", "1"}, {"RefExpo", ""}, {"idNVO", "14"}}),
                 Vehicle({{"idVO", "5"}, {"TypeVO", "1"}, {"RefExpo", "Port-Elise"}, {"idNVO", "../x/..\\15"}})},
                {{"5", "AAA/01/15-1"}}));
  StorePhoto("AAA\\01\\15-1.jpg", "photo");
  Export("autoscout24");

  const std::string w = Week();
  const Lines references = {"MwDe" + w + "-11", "ReMwDe" + w + "-12", "UtMwDe" + w + "-13", "Mw" + w + "-14",
                            "MwPE" + w + "-../x/..\\15"};
  const auto lines = DeliveredLines();
  ASSERT_EQ(lines.size(), references.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i][1], references[i]);
  // Separators in a reference never lead out of the work folder.
  const std::string photo = "MwPE" + w + "-.._x_.._15_1.jpg";
  EXPECT_EQ(lines[4][2], photo);
  EXPECT_EQ(Names(Delivered()), (Lines{"4401735926.csv", photo}));
}

TEST_F(AutoScout24Test, PricesGiveTheCatalogueFieldAndTheDiscountThatTagsTheFirstPhoto) {
  EnableTagging();
  Settings();
  struct Case {
    const char* price;
    const char* catalogue;
    const char* field28;
    bool tagged;
  } cases[] = {
      {"", "15000", "15000", false},      // the catalogue stands for the price: no discount
      {"12000", "15000", "15000", true},  // 20 %
      {"9000", "20000", "20000", false},  // 55 %: too much to show
      {"13500", "15000", "15000", true},  // 10 %, the lowest shown
      {"16000", "15000", "", false},      // catalogue below the price
      {"abc", "", "", false},
      {"10080", "20000", "20000", true},  // 49.6 % shows as 50
  };
  std::vector<std::string> vehicles;
  std::vector<PhotoLink> photos;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = std::to_string(i + 1);
    vehicles.push_back(
        Vehicle({{"idVO", id}, {"idNVO", id}, {"PrixDuBien", cases[i].price}, {"PrixConstructeur", cases[i].catalogue}}));
    photos.push_back({id, "PRX/01/" + id + "-1"});
    StoreJpeg("PRX/01/" + id + "-1.jpg", "skyblue");
  }
  Data("ExpDatasAutoScout24.xml", Document(vehicles, photos));
  Export("autoscout24");

  const auto archive = Delivered();
  const auto lines = DeliveredLines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = std::to_string(i + 1);
    EXPECT_EQ(lines[i][15], cases[i].price) << id;
    EXPECT_EQ(lines[i][27], cases[i].field28) << id;
    const std::string copy = archive.at("ReMwDe" + Week() + "-" + id + "_1.jpg");
    EXPECT_EQ(FileExists(kStore + ("PRX\\01\\" + id + "-T.jpg")), cases[i].tagged) << id;
    EXPECT_EQ(copy != Sandbox::ReadWin(kStore + ("PRX\\01\\" + id + "-1.jpg")), cases[i].tagged) << id;
  }
  // The last tagged vehicle's badge.
  EXPECT_NE(Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Quorlix\\A24goMagick.bat").find("caption:-50 "), std::string::npos);
}

TEST_F(AutoScout24Test, TaggedFirstPhotoIsCopiedAndItsThumbnailLeftAlone) {
  EnableTagging();
  Settings("TestFTPSardane=1\r\n");
  Data("ExpDatasAutoScout24.xml",
       Document({Vehicle({{"PrixDuBien", "12000"}})}, {{"1", "T01/01/5001-1"}, {"1", "T01/01/5001-2"}}));
  StoreJpeg("T01/01/5001-1.jpg", "skyblue");
  StoreJpeg("T01/01/5001-2.jpg", "orange");
  fs::create_directories(images.Home() / "www/sardane/T01/01");
  Export("autoscout24");

  const std::string reference = "ReMwDe" + Week() + "-501";
  const std::string tagged = Sandbox::ReadWin(std::string(kStore) + "T01\\01\\5001-T.jpg");
  const auto archive = Delivered();
  EXPECT_EQ(archive.at(reference + "_1.jpg"), tagged);
  EXPECT_NE(tagged, Sandbox::ReadWin(std::string(kStore) + "T01\\01\\5001-1.jpg"));
  EXPECT_EQ(archive.at(reference + "_2.jpg"), Sandbox::ReadWin(std::string(kStore) + "T01\\01\\5001-2.jpg"));
  EXPECT_NE(Sandbox::ReadWin("C:\\WINDOWS\\TEMP\\Quorlix\\A24goMagick.bat").find("caption:-20 "), std::string::npos);
  // The tagging published the tagged photo; the second photo and its
  // thumbnail are reported, the first photo's thumbnail is not looked at.
  EXPECT_EQ(ReadFile(images.Home() / "www/sardane/T01/01/5001-T.jpg"), tagged);
  EXPECT_EQ(MemoMessages("Update "), (Lines{"Update 1 : T01/01/5001-2.jpg"}));
  EXPECT_EQ(MemoMessages("Pb Existence"), (Lines{"Pb Existence : T01/01/5001-2m.jpg"}));
  EXPECT_EQ(images.Commands("STOR"), (Lines{"STOR 5001-T.jpg"}));
}

TEST_F(AutoScout24Test, PhotoPresenceIsReportedWithoutTransfers) {
  // The store has photos 1, 2 and 4 and the first thumbnail; the image
  // server photo 1 alone. Photo 5 and 6 lead out of the store.
  Sandbox::WriteWin("c:\\projects\\secret.jpg", "not a photo of the store");
  const std::vector<PhotoLink> photos = {{"1", "AAA/01/1-1"}, {"1", "AAA/01/1-2"},
                                         {"1", "AAA/01/1-3"}, {"1", "HTTP://WWW.photos.example/AAA/01/1-4"},
                                         {"1", "../../secret"}, {"1", "/projects/secret"}};
  struct Case {
    const char* flag;
    Lines updates;
    Lines missing;
  } cases[] = {
      {"1",
       {"Update 1 : AAA/01/1-2.jpg", "Update 2 : AAA/01/1-4.jpg"},
       {"Pb Existence : AAA/01/1-1m.jpg", "Pb Existence : AAA/01/1-2m.jpg", "Pb Existence : AAA/01/1-3.jpg",
        "Pb Existence : AAA/01/1-3m.jpg", "Pb Existence : AAA/01/1-4m.jpg", "Pb Existence : ../../secret.jpg",
        "Pb Existence : ../../secretm.jpg", "Pb Existence : /projects/secret.jpg",
        "Pb Existence : /projects/secretm.jpg"}},
      {"0",
       {},
       {"Pb Existence : AAA/01/1-2m.jpg", "Pb Existence : AAA/01/1-3.jpg", "Pb Existence : AAA/01/1-3m.jpg",
        "Pb Existence : AAA/01/1-4m.jpg", "Pb Existence : ../../secret.jpg", "Pb Existence : ../../secretm.jpg",
        "Pb Existence : /projects/secret.jpg", "Pb Existence : /projects/secretm.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TestFTPSardane=") + c.flag);
    NewRun("autoscout24");
    Settings(std::string("TestFTPSardane=") + c.flag + "\r\n");
    Data("ExpDatasAutoScout24.xml", Document({Vehicle({{"PrixDuBien", "15000"}})}, photos));
    for (const char* name : {"AAA\\01\\1-1.jpg", "AAA\\01\\1-2.jpg", "AAA\\01\\1-4.jpg"}) StorePhoto(name, name);
    if (c.flag == std::string("0")) StorePhoto("AAA\\01\\1-1m.jpg", "thumbnail");
    ServerPhoto("AAA/01/1-1.jpg", "on the server");
    images.ClearCommands();
    Export("autoscout24");

    const std::string reference = "ReMwDe" + Week() + "-501";
    EXPECT_EQ(Names(Delivered()),
              (Lines{"4401735926.csv", reference + "_1.jpg", reference + "_2.jpg", reference + "_4.jpg"}));
    EXPECT_EQ(DeliveredLines()[0][2], reference + "_1.jpg");
    EXPECT_EQ(MemoMessages("Update "), c.updates);
    EXPECT_EQ(MemoMessages("Pb Existence"), c.missing);
    EXPECT_EQ(run->state.NbPhotos, 6);
    EXPECT_EQ(run->state.NbPhotosMaj, static_cast<int>(c.updates.size()));
    EXPECT_EQ(images.Commands("STOR"), Lines{});
    EXPECT_EQ(images.Commands("RETR"), Lines{});
  }
}

TEST_F(AutoScout24Test, FieldRulesForDatesEquipmentAndValues) {
  Settings();
  struct Case {
    std::vector<std::pair<std::string, std::string>> changes;
    FieldValues expected;
  } cases[] = {
      {{{"MoisMEC", "11"}, {"AnneeMEC", "2010"}}, {{14, "11.2010"}}},
      {{{"MoisMEC", ""}, {"AnneeMEC", ""}}, {{14, "0."}}},
      {{{"InfoEquiExterieur", ""}}, {{11, ""}, {51, ""}, {64, ""}, {86, ""}}},
      {{{"InfoEquiExterieur", ";JantAll;"}}, {{11, "0"}, {52, "1"}, {86, "0"}}},
      {{{"InfoEquiExterieur", ";PMat;;"}}, {{11, "1"}, {86, "1"}}},
      {{{"InfoEquiExterieur", ";pmat;"}}, {{11, "0"}}},
      {{{"InfoEquiInterieur", ""}, {"InfoEquiSecurite", ""}}, {{32, ""}, {41, ""}, {54, ""}, {56, ""}, {65, ""}}},
      {{{"CO2", "0"}, {"Garantie", ""}}, {{29, "0"}, {72, ""}, {73, "0"}}},
      {{{"Garantie", "mois"}, {"NombreDePortes", "p5"}}, {{17, "0"}, {29, "0"}, {73, "1"}}},
      {{{"NombreDePortes", "3p"}}, {{17, "3"}}},
      {{{"IVersion", " clio Estate "}, {"IModele", "Clio"}}, {{6, "Estate"}}},
      {{{"Couleur", "Bleu; nuit\r\nmétal\tlisé"}, {"NChassis", "A;B"}}, {{10, "Bleu. nuit  métal lisé"}, {82, "A.B"}}},
  };
  std::vector<std::string> vehicles;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto changes = cases[i].changes;
    changes.emplace_back("idVO", std::to_string(i + 1));
    vehicles.push_back(Vehicle(changes));
  }
  Data("ExpDatasAutoScout24.xml", Document(vehicles, {}));
  Export("autoscout24");

  const auto lines = DeliveredLines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 92u) << "vehicle " << i + 1;
    for (const auto& [field, text] : cases[i].expected)
      EXPECT_EQ(lines[i][field - 1], text) << "vehicle " << i + 1 << ", field " << field;
  }
}

TEST_F(AutoScout24Test, WorkFolderHoldsOnlyThisRunsFiles) {
  // A stale photo, a file in a subfolder and links to a folder and a file
  // outside the work folder.
  const std::string work = "C:\\WINDOWS\\Temp\\AS24\\";
  Sandbox::WriteWin(work + "Old-1_1.jpg", "last week's photo");
  Sandbox::WriteWin(work + "sub\\old.txt", "old");
  Sandbox::WriteWin("c:\\keep\\kept.txt", "kept");
  fs::create_directory_symlink(NativePath("c:\\keep"), NativePath(work) / "linked");
  fs::create_symlink(NativePath("c:\\keep\\kept.txt"), NativePath(work) / "kept.txt");
  Settings();
  Data("ExpDatasAutoScout24.xml", Document({Vehicle({})}, {}));
  Export("autoscout24");

  EXPECT_EQ(Names(Delivered()), Lines{"4401735926.csv"});
  EXPECT_FALSE(FileExists(work + "Old-1_1.jpg"));
  EXPECT_FALSE(FileExists(work + "sub\\old.txt"));
  EXPECT_TRUE(DirectoryExists(work + "sub"));
  EXPECT_EQ(Sandbox::ReadWin("c:\\keep\\kept.txt"), "kept");
}

TEST_F(AutoScout24Test, MissingWorkFolderIsCreatedWithItsParents) {
  Settings("PathTemp=\\Temp\\Portails\\Scout\r\n");
  Data("ExpDatasAutoScout24.xml", Document({Vehicle({})}, {{"1", "AAA/01/501-1"}}));
  StorePhoto("AAA\\01\\501-1.jpg", "photo");
  Export("autoscout24");

  EXPECT_EQ(run->state.WorkDir, "C:\\WINDOWS\\Temp\\Portails\\Scout");
  const auto archive = Delivered();
  EXPECT_EQ(archive.at("ReMwDe" + Week() + "-501_1.jpg"), "photo");
  EXPECT_TRUE(FileExists("C:\\WINDOWS\\Temp\\Portails\\Scout\\4401735926.csv"));
}

TEST_F(AutoScout24Test, DocumentWithoutVehiclesDeliversAnEmptyFile) {
  Settings();
  Data("ExpDatasAutoScout24.xml", Document({}, {{"1", "AAA/01/501-1"}}));
  Export("autoscout24");

  const auto archive = Delivered();
  EXPECT_EQ(Names(archive), Lines{"4401735926.csv"});
  EXPECT_EQ(archive.at("4401735926.csv"), "");
  EXPECT_EQ(LogMessages().back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : 4401735926.zip - 0 VO");
}

TEST_F(AutoScout24Test, WorkFolderOutsideItsOwnPlaceIsRefusedBeforeAnythingIsDeleted) {
  const Lines kept = {"C:\\WINDOWS\\win.ini", "C:\\WINDOWS\\TEMP\\FelgravePVO.log",
                      "C:\\WINDOWS\\TEMP\\Quorlix\\BrindleDatasVO-20261212.xml", "C:\\boot.ini"};
  for (const std::string& file : kept) Sandbox::WriteWin(file, "kept");
  Data("ExpDatasAutoScout24.xml", Document({Vehicle({})}, {}));
  fs::create_directory_symlink(NativePath("C:\\"), NativePath("C:\\WINDOWS\\Temp\\Linked"));
  for (const char* value : {"", "\\", "\\.", "\\..", "\\Temp\\..\\..", "\\Temp\\AS24\\..\\..\\..", "Temp\\AS24",
                            "\\TEMP", "\\temp\\quorlix\\", "/Temp/./", "\\Temp\\. .", "\\Temp\\c:x", "\\Temp\\Linked"}) {
    SCOPED_TRACE(value);
    NewRun("autoscout24");
    Settings(std::string("PathTemp=") + value + "\r\n");
    try {
      Export("autoscout24");
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"PathTemp\""), std::string::npos) << message;
      EXPECT_NE(message.find("\"" + std::string(value) + "\""), std::string::npos) << message;
    }
    EXPECT_FALSE(run->state.RunFinished);
    for (const std::string& file : kept) EXPECT_EQ(Sandbox::ReadWin(file), "kept") << file;
  }
  EXPECT_FALSE(fs::exists(portal.Home() / "4401735926.zip"));
}

}  // namespace
}  // namespace quorlix::test
