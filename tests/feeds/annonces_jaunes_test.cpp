// The AnnoncesJaunes feed end to end: export data in, the quoted file of 115
// columns out (dated copy, archive, upload to a loopback drop box), the
// first photos tagged by the real convert and published on a loopback image
// server; and the value rules the file depends on.
#include <gtest/gtest.h>

#include "feeds/annonces_jaunes_columns.h"
#include "feeds/annonces_jaunes_format.h"
#include "feeds/quoted_feed_run.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

constexpr char kDataFile[] = "ExpDatasAnnoncesJaunes.xml";

class AnnoncesJaunesFeed : public QuotedFeedRun {
 public:
  AnnoncesJaunesFeed() : QuotedFeedRun("ANNONCESJAUNES") {}

  // The fixture's vehicles with their photos in the store; 5001 has eight.
  void Stock(const std::string& options = "FiligraneListExport=;annoncesjaunes;\r\n") {
    Settings(options, "idClient=512347\r\n");
    Data(kDataFile, Fixture("annonces_jaunes/ExpDatasAnnoncesJaunes.xml"));
    for (int n = 1; n <= 8; ++n) Photo("AJT/01/5001-" + std::to_string(n) + ".jpg", "640x480");
    Photo("AJT/01/5002-1.jpg", "800x600");
  }
  std::string Url(const std::string& photo) const { return std::string(kUrl) + "/" + photo; }
};

TEST_F(AnnoncesJaunesFeed, WritesTheQuotedFileZipsAndUploadsIt) {
  Stock();
  RunFeed();
  ASSERT_TRUE(run.state.RunFinished);

  const std::string text = ReadFile(Work("512347.csv"));
  const Rows rows = ReadQuotedCsv(Work("512347.csv"));
  ASSERT_EQ(rows.size(), 4u);
  for (const Row& row : rows) EXPECT_EQ(row.size(), 115u);

  // The header: the titles as they are, Windows-1252, no ";" at the end.
  const Row& header = rows[0];
  EXPECT_EQ(Col(header, 1), "Code agence");
  EXPECT_EQ(Col(header, 2), "Référence annonce");
  EXPECT_EQ(Col(header, 34), "Date limite garantie");
  EXPECT_EQ(Col(header, 85), "Rideaux paresoleil latéreaux");
  EXPECT_EQ(Col(header, 109), "Réfrigéré");
  EXPECT_EQ(Col(header, 110), "Photo1");
  EXPECT_EQ(Col(header, 115), "Photo6");
  EXPECT_TRUE(text.starts_with("\"Code agence\";\"Référence annonce\";\"Type véhicule\";"));
  EXPECT_EQ(text.find(";\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  const std::string week = WeekNumber(Now());
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  const std::string warrantyEnd = FormatDateTime("ddddd", EncodeDate(y + 1, m, std::min(d, 28)));

  // A discounted VD with a site contact, a warranty and eight photos.
  const Row& golf = rows[1];
  EXPECT_EQ(Col(golf, 1), "512347");
  EXPECT_EQ(Col(golf, 2), "VWMw" + week + "-88101");
  EXPECT_EQ(Col(golf, 31), Col(golf, 2));
  EXPECT_EQ(Col(golf, 4), "Golf Confortline. première main\nrévisée");  // quotes gone, ";" a ".", the break kept
  EXPECT_EQ(Col(golf, 5), "Contactez Julie Martin au 01 30 41 99 99");
  EXPECT_EQ(Col(golf, 7), "15000");
  EXPECT_EQ(Col(golf, 12), Url("AJT/01/5001-TT.jpg"));
  EXPECT_EQ(Col(golf, 14), "Julie Martin");
  EXPECT_EQ(Col(golf, 15), "01 30 41 99 99");
  EXPECT_EQ(Col(golf, 17), "occasions@brindle.fr");
  EXPECT_EQ(Col(golf, 20), "Radio CD, Radio K7");  // the table's order, not the list's
  EXPECT_EQ(Col(golf, 23), "");
  EXPECT_EQ(Col(golf, 24), "Climatisation");
  EXPECT_EQ(Col(golf, 25), "Volkswagen");
  EXPECT_EQ(Col(golf, 28), "14/03/2023");
  EXPECT_EQ(Col(golf, 33), "O");
  EXPECT_EQ(Col(golf, 34), warrantyEnd);
  EXPECT_EQ(Col(golf, 35), "N");
  EXPECT_EQ(Col(golf, 36), "12");
  EXPECT_EQ(Col(golf, 39), "N");
  EXPECT_EQ(Col(golf, 41), "O");  // ";VNF" closed by the appended ";Gar;"
  EXPECT_EQ(Col(golf, 44), "O");
  EXPECT_EQ(Col(golf, 49), "N");
  EXPECT_EQ(Col(golf, 51), "4");
  EXPECT_EQ(Col(golf, 58), "5");
  EXPECT_EQ(Col(golf, 59), "O");
  EXPECT_EQ(Col(golf, 75), "O");
  EXPECT_EQ(Col(golf, 89), "O");
  EXPECT_EQ(Col(golf, 103), "O");
  EXPECT_EQ(Col(golf, 108), "N");
  const Row photos(golf.begin() + 109, golf.end());
  EXPECT_EQ(photos, (Row{Url("AJT/01/5001-TT.jpg"), Url("AJT/01/5001-2.jpg"), Url("AJT/01/5001-3.jpg"),
                         Url("AJT/01/5001-4.jpg"), Url("AJT/01/5001-5.jpg"), Url("AJT/01/5001-6.jpg")}));

  // A VO at another place, contact STANDARD, a manufacturer warranty.
  const Row& clio = rows[2];
  EXPECT_EQ(Col(clio, 2), "MwDe" + week + "-88102");
  EXPECT_EQ(Col(clio, 5), "Tél : 01 30 41 22 10");
  EXPECT_EQ(Col(clio, 14), "");
  EXPECT_EQ(Col(clio, 23), "Toit ouvrant électrique");
  EXPECT_EQ(Col(clio, 24), "Climatisation automatique");
  EXPECT_EQ(Col(clio, 34), "");
  EXPECT_EQ(Col(clio, 35), "O");
  EXPECT_EQ(Col(clio, 36), "24");
  EXPECT_EQ(Col(clio, 58), "0");
  EXPECT_EQ(Col(clio, 59), "N");
  EXPECT_EQ(Col(clio, 12), Url("AJT/01/5002-T.jpg"));  // the group tag alone
  EXPECT_EQ(Col(clio, 111), "");

  // A staff car without photos, an empty contact and a negative warranty.
  const Row& staff = rows[3];
  EXPECT_EQ(Col(staff, 5), "Contactez  au 02 99 00 11 22");
  EXPECT_EQ(Col(staff, 34), "");
  EXPECT_EQ(Col(staff, 36), "-6");
  EXPECT_EQ(Col(staff, 39), "O");
  EXPECT_EQ(Col(staff, 12), "");
  EXPECT_EQ(Row(staff.begin() + 109, staff.end()), Row(6, ""));

  // The tagged photos: in the store and on the image server, JPEGs of the
  // source's size.
  for (const char* tagged : {"AJT/01/5001-TT.jpg", "AJT/01/5002-T.jpg"}) {
    SCOPED_TRACE(tagged);
    EXPECT_TRUE(SameBytes(Store(tagged), Published(tagged)));
  }
  EXPECT_EQ(ImageKind(Store("AJT/01/5001-TT.jpg")), "JPEG 640x480");
  EXPECT_EQ(ImageKind(Store("AJT/01/5002-T.jpg")), "JPEG 800x600");

  // The dated copy, the archive, the upload and the summary.
  int dated = 0;
  for (const auto& e : fs::directory_iterator(Work("")))
    if (e.path().filename().string().starts_with("512347-")) {
      ++dated;
      EXPECT_EQ(e.path().filename().string().size(), std::string("512347-202612121630.csv").size());
      EXPECT_EQ(ReadFile(e.path()), text);
    }
  EXPECT_EQ(dated, 1);
  EXPECT_EQ(ZipEntries(portal.Home() / "depot" / "512347.zip"), (std::map<std::string, std::string>{{"512347.csv", text}}));
  EXPECT_TRUE(view.MemoHas("Fichier C:\\WINDOWS\\TEMP\\Quorlix\\512347.zip créé"));
  const auto log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : 512347.zip - 3 VO");
}

TEST_F(AnnoncesJaunesFeed, WithoutConvertOnTheSearchPathNothingIsTagged) {
  Stock();
  ::setenv("PATH", "/nonexistent", 1);
  RunFeed();
  ASSERT_TRUE(run.state.RunFinished);
  const Rows rows = ReadQuotedCsv(Work("512347.csv"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Col(rows[1], 12), Url("AJT/01/5001-1.jpg"));
  EXPECT_EQ(Col(rows[1], 110), Url("AJT/01/5001-1.jpg"));
  EXPECT_EQ(Col(rows[2], 12), Url("AJT/01/5002-1.jpg"));
  EXPECT_FALSE(fs::exists(Store("AJT/01/5001-TT.jpg")));
  EXPECT_FALSE(fs::exists(Published("AJT/01/5001-TT.jpg")));
}

TEST_F(AnnoncesJaunesFeed, DefaultListsOfferThePhotoButDoNotTag) {
  // The feed is not in the default FiligraneListExport: tagging declines.
  Stock("");
  RunFeed();
  const Rows rows = ReadQuotedCsv(Work("512347.csv"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Col(rows[1], 12), Url("AJT/01/5001-1.jpg"));
  EXPECT_FALSE(fs::exists(Store("AJT/01/5001-TT.jpg")));
}

TEST_F(AnnoncesJaunesFeed, PhotoNamesLeavingTheStoreAreNotTagged) {
  Settings("FiligraneListExport=;annoncesjaunes;\r\n", "idClient=512347\r\n");
  Data(kDataFile,
       "<document><DataVOS><DataVO><idVO>7</idVO><TypeVO>2</TypeVO><Prix>15000</Prix><PrixCatalogue>20000</PrixCatalogue>"
       "<RefExpo>Marlow</RefExpo></DataVO></DataVOS><LiensImagesS>"
       "<LiensImages><idVO>7</idVO><NomImage>AJT/../../outside/7-1</NomImage></LiensImages></LiensImagesS></document>");
  // A photo where the name points, outside the store.
  const fs::path outside = Store("AJT/../../outside/7-1.jpg").lexically_normal();
  fs::create_directories(Store("AJT"));
  fs::create_directories(outside.parent_path());
  Photo("AJT/../../outside/7-1.jpg", "64x48");
  RunFeed();
  const Rows rows = ReadQuotedCsv(Work("512347.csv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Col(rows[1], 12), Url("AJT/../../outside/7-1.jpg"));
  EXPECT_FALSE(fs::exists(outside.parent_path() / "7-TT.jpg"));
  EXPECT_FALSE(fs::exists(Published("AJT/../../outside/7-TT.jpg")));
  EXPECT_FALSE(fs::exists(Work("AJ_goMagick.bat")));
}

TEST_F(AnnoncesJaunesFeed, AnEmptyExportDeliversALineEnd) {
  Settings("", "idClient=512347\r\n");
  Data(kDataFile, "<document><DataVOS EOF=\"True\" RecordName=\"DataVO\"/><LiensImagesS/></document>");
  RunFeed();
  ASSERT_TRUE(run.state.RunFinished);
  EXPECT_EQ(ReadFile(Work("512347.csv")), "\r\n");
  EXPECT_EQ(ZipEntries(portal.Home() / "depot" / "512347.zip").at("512347.csv"), "\r\n");
  EXPECT_EQ(LogLines().back(), "Transfert FTP OK : Fichier VO actualisé sur site FTP : 512347.zip - 0 VO");
}

TEST_F(AnnoncesJaunesFeed, AFeedFileThatCannotBeWrittenIsNeverDelivered) {
  Stock();
  fs::create_directories(Work("512347.csv"));  // a folder where the file goes
  EXPECT_ANY_THROW(RunFeed());
  EXPECT_FALSE(run.state.RunFinished);
  EXPECT_FALSE(fs::exists(Work("512347.zip")));
  EXPECT_FALSE(fs::exists(portal.Home() / "depot" / "512347.zip"));
}

TEST_F(AnnoncesJaunesFeed, AMissingExportEndsTheRunWithoutDelivery) {
  Settings("", "idClient=512347\r\n");
  EXPECT_ANY_THROW(RunFeed());
  EXPECT_FALSE(run.state.RunFinished);
  EXPECT_FALSE(fs::exists(Work("512347.csv")));
  EXPECT_FALSE(fs::exists(portal.Home() / "depot" / "512347.zip"));
}

TEST(AnnoncesJaunesValues, ColumnTableHasTheTitlesInOrder) {
  const auto& columns = AnnoncesJaunesColumns();
  ASSERT_EQ(columns.size(), 109u);
  const std::pair<std::size_t, std::string> samples[] = {
      {3, "Type véhicule"},      {20, "Audio"},          {36, "Garantie garage"},   {51, "Nombre airbags"},
      {58, "Nombre portes"},     {75, "Radar recul"},    {86, "Sièges chauffants"}, {102, "Peinture métal"},
      {108, "Chauffage auxiliaire"}};
  for (const auto& [n, title] : samples) EXPECT_EQ(columns[n - 1].Title, title) << n;
}

TEST(AnnoncesJaunesValues, WarrantyEndDate) {
  const TDateTime jan31 = EncodeDate(2026, 1, 31);
  const struct {
    TDateTime today;
    std::int32_t months;
    const char* codes;
    const char* expected;
  } cases[] = {
      {jan31, 12, ";Gar;", "28/01/2027"},
      {EncodeDate(2026, 11, 15), 2, ";VNF;Gar;", "15/01/2027"},
      {EncodeDate(2026, 12, 5), 25, ";Gar;", "05/01/2029"},
      {jan31, 1200, ";Gar;", "28/01/2126"},
      {jan31, 1201, ";Gar;", ""},       // beyond a hundred years: no date
      {jan31, -6, ";Gar;", ""},         // "-6 mois" ended the run once
      {jan31, 0, ";Gar;", ""},
      {jan31, 12, ";GarCons;", ""},      // a manufacturer warranty has no garage end date
      {jan31, 12, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WarrantyEndDate(c.today, c.months, c.codes), c.expected) << c.months << c.codes;
}

TEST(AnnoncesJaunesValues, WarrantyCodesAndDiscount) {
  EXPECT_EQ(NormalizeWarrantyCodes(";VNF", "12 mois"), ";VNF;Gar;");
  EXPECT_EQ(NormalizeWarrantyCodes(";GarCons;", "24"), ";GarCons;;");
  EXPECT_EQ(NormalizeWarrantyCodes(";gar;GarCons;Gar;", ""), ";GarCons;");  // in any letter case
  EXPECT_EQ(NormalizeWarrantyCodes(";VNF;", ""), ";VNF;");

  const struct {
    const char* type;
    const char* catalogue;
    const char* price;
    const char* expected;
  } cases[] = {
      {"2", "20000", "15000", "25"}, {"2", "20000", "18000", "10"}, {"2", "20000", "18200", ""},
      {"2", "20000", "10000", ""},   {"2", "20000", "10001", "50"},  // 49.995 rounds up
      {"2", "20000", "9000", ""},    {"2", "20000", "0", ""},        {"2", "16000", "14000", "13"},  // 12.5
      {"1", "20000", "15000", ""},   {"2", "abc", "15000", ""},      {"2", "20000", "", ""},
      {"2", "1e400", "15000", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(DiscountText(c.type, c.catalogue, c.price), c.expected) << c.type << " " << c.catalogue << " " << c.price;

  EXPECT_EQ(CodeFlag(";ABS;ESP;", "ESP"), "1");
  EXPECT_EQ(CodeFlag(";ABS;ESP;", "esp"), "0");
  EXPECT_EQ(CodeFlag("", "ESP"), "");
}

}  // namespace
}  // namespace quorlix::test
