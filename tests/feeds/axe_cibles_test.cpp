// The AxeCibles feed end to end: the quoted file of 59 columns, the first
// photos of sold, reserved, discounted and zone vehicles tagged by the real
// convert with the project's overlays, the archive uploaded to a loopback
// drop box and the tallies in the summary.
#include <gtest/gtest.h>

#include "feeds/axe_cibles_columns.h"
#include "feeds/quoted_feed_run.h"
#include "fields/value_helpers.h"
#include "platform/date_time.h"

namespace fs = std::filesystem;

namespace quorlix::test {
namespace {

constexpr char kDataFile[] = "ExpDatasAxeCibles.xml";

class AxeCiblesFeed : public QuotedFeedRun {
 public:
  AxeCiblesFeed() : QuotedFeedRun("AXECIBLES") {}

  void Stock() {
    Settings("", "");
    Data(kDataFile, Fixture("axe_cibles/ExpDatasAxeCibles.xml"));
    Photo("AXT/01/6001-1.jpg", "1024x768");
    Photo("AXT/01/6001-2.jpg", "1024x768");
    Photo("AXT/01/6002-1.jpg", "640x480");
    Photo("AXT/01/6003-1.jpg", "320x240");
    for (int n = 1; n <= 7; ++n) Photo("AXT/02/6004-" + std::to_string(n) + ".jpg", "200x150");
  }
  std::string Url(const std::string& photo) const { return std::string(kUrl) + "/" + photo; }
  static Row Photos(const Row& row) { return Row(row.begin() + 52, row.begin() + 58); }
};

TEST_F(AxeCiblesFeed, WritesTagsCountsAndUploads) {
  Stock();
  RunFeed();
  ASSERT_TRUE(run.state.RunFinished);

  const std::string text = ReadFile(Work("AxeCibles.csv"));
  const Rows rows = ReadQuotedCsv(Work("AxeCibles.csv"));
  ASSERT_EQ(rows.size(), 5u);
  for (const Row& row : rows) EXPECT_EQ(row.size(), 59u);
  EXPECT_TRUE(text.starts_with("\"Référence\";\"Site\";\"Nom contact\";"));
  EXPECT_EQ(text.find(";\r\n"), std::string::npos);
  const Row& header = rows[0];
  EXPECT_EQ(Col(header, 7), "Type de Vente");
  EXPECT_EQ(Col(header, 52), "Jantes alu");
  EXPECT_EQ(Col(header, 53), "Photo1");
  EXPECT_EQ(Col(header, 58), "Photo6");
  EXPECT_EQ(Col(header, 59), "idSite");

  const std::string week = WeekNumber(Now());
  const std::string day(1, static_cast<char>('A' + DayOfWeek(Now()) - 1));

  // A discounted VD flagged for its zone: corner badge and discount badge.
  const Row& zone = rows[1];
  EXPECT_EQ(Col(zone, 1), "PeMw" + week + day + "-77201");
  EXPECT_EQ(Col(zone, 2), "Mantes-la-Jolie");
  EXPECT_EQ(Col(zone, 3), "Hugo Lefèvre");
  EXPECT_EQ(Col(zone, 4), "01 30 41 77 00");
  EXPECT_EQ(Col(zone, 5), "vente@garage-ardel.fr");
  EXPECT_EQ(Col(zone, 7), "3");
  EXPECT_EQ(Col(zone, 11), "Contactez Hugo Lefèvre au 01 30 41 77 00");
  EXPECT_EQ(Col(zone, 17), "0");
  EXPECT_EQ(Col(zone, 19), "1");
  EXPECT_EQ(Col(zone, 20), "24");
  EXPECT_EQ(Col(zone, 24), "Tissu. gris");
  EXPECT_EQ(Col(zone, 27), "5");
  EXPECT_EQ(Col(zone, 28), "1");
  EXPECT_EQ(Col(zone, 29), "Climatisation, Climatisation automatique");
  EXPECT_EQ(Col(zone, 31), "Radio MP3");
  EXPECT_EQ(Col(zone, 32), "1");
  EXPECT_EQ(Col(zone, 33), "0");
  EXPECT_EQ(Col(zone, 40), "Airbag conducteur, Airbags latéraux");
  EXPECT_EQ(Col(zone, 48), "1");
  EXPECT_EQ(Col(zone, 51), "1");
  EXPECT_EQ(Col(zone, 52), "0");
  EXPECT_EQ(Photos(zone), (Row{Url("AXT/01/6001-TZT.jpg"), Url("AXT/01/6001-2.jpg"), "", "", "", ""}));
  EXPECT_EQ(Col(zone, 59), "AX-78");

  // A sold and reserved VO at another place: the sold overlay wins.
  const Row& sold = rows[2];
  EXPECT_EQ(Col(sold, 1), "MwDe" + week + day + "-77202");
  EXPECT_EQ(Col(sold, 3), "");
  EXPECT_EQ(Col(sold, 7), "2");
  EXPECT_EQ(Col(sold, 8), "Volkswagen");
  EXPECT_EQ(Col(sold, 11), "Tél : 01 30 41 22 11");
  EXPECT_EQ(Col(sold, 16), "03/12/2026");
  EXPECT_EQ(Col(sold, 17), "1");
  EXPECT_EQ(Col(sold, 18), "1");
  EXPECT_EQ(Col(sold, 19), "0");
  EXPECT_EQ(Col(sold, 20), "0");
  EXPECT_EQ(Col(sold, 27), "0");
  EXPECT_EQ(Col(sold, 53), Url("AXT/01/6002-V.jpg"));

  // A VO sold as VDZ with two reservations: sale type 5, reserve overlay.
  const Row& reserved = rows[3];
  EXPECT_EQ(Col(reserved, 7), "5");
  EXPECT_EQ(Col(reserved, 11), "Contactez Inès au 01 30 41 22 12");
  EXPECT_EQ(Col(reserved, 17), "0");
  EXPECT_EQ(Col(reserved, 18), "0");  // "va" is not "VA"
  EXPECT_EQ(Col(reserved, 53), Url("AXT/01/6003-R.jpg"));

  // A VDZ at 9 per cent without a zone brand: nothing to tag, six of seven photos.
  const Row& plain = rows[4];
  EXPECT_EQ(Col(plain, 7), "5");
  EXPECT_EQ(Col(plain, 19), "1");
  EXPECT_EQ(Photos(plain), (Row{Url("AXT/02/6004-1.jpg"), Url("AXT/02/6004-2.jpg"), Url("AXT/02/6004-3.jpg"),
                                Url("AXT/02/6004-4.jpg"), Url("AXT/02/6004-5.jpg"), Url("AXT/02/6004-6.jpg")}));
  EXPECT_FALSE(fs::exists(Store("AXT/02/6004-.jpg")));

  const std::pair<const char*, const char*> tagged[] = {
      {"AXT/01/6001-TZT.jpg", "JPEG 1024x768"}, {"AXT/01/6002-V.jpg", "JPEG 640x480"}, {"AXT/01/6003-R.jpg", "JPEG 320x240"}};
  for (const auto& [photo, kind] : tagged) {
    SCOPED_TRACE(photo);
    EXPECT_EQ(ImageKind(Store(photo)), kind);
    EXPECT_TRUE(SameBytes(Store(photo), Published(photo)));
  }

  EXPECT_EQ(ZipEntries(portal.Home() / "depot" / "AxeCibles.zip"),
            (std::map<std::string, std::string>{{"AxeCibles.csv", text}}));
  const auto log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(),
            "Transfert FTP OK : Fichier VO actualisé sur site FTP : AxeCibles.zip - 4 VO - 1 Remisés - 1 Affaires - "
            "1 Réservés - 1 Vendus - 2 VO - 1 VD - 1 VDZ");
}

TEST_F(AxeCiblesFeed, WithoutConvertOnTheSearchPathNothingIsTagged) {
  Stock();
  ::setenv("PATH", "/nonexistent", 1);
  RunFeed();
  ASSERT_TRUE(run.state.RunFinished);
  const Rows rows = ReadQuotedCsv(Work("AxeCibles.csv"));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(Col(rows[1], 53), Url("AXT/01/6001-1.jpg"));
  EXPECT_EQ(Col(rows[2], 53), Url("AXT/01/6002-1.jpg"));
  EXPECT_EQ(Col(rows[3], 53), Url("AXT/01/6003-1.jpg"));
  EXPECT_FALSE(fs::exists(Store("AXT/01/6001-TZT.jpg")));
  EXPECT_FALSE(fs::exists(Published("AXT/01/6001-TZT.jpg")));
  // The tallies do not depend on the tagging.
  EXPECT_NE(LogLines().back().find(" - 1 Remisés - 1 Affaires"), std::string::npos);
}

TEST_F(AxeCiblesFeed, AnUnreachablePortalStillFinishesTheRun) {
  box.WriteSettings("[Sardane]\r\nServeurFTP=" + images.Address() + "\r\n[AXECIBLES]\r\nServeurFTP=127.0.0.1:" +
                    std::to_string(ClosedLoopbackPort()) + "\r\n");
  Data(kDataFile, "<document><DataVOS EOF=\"True\" RecordName=\"DataVO\"/></document>");
  RunFeed();
  EXPECT_TRUE(run.state.RunFinished);
  EXPECT_TRUE(run.state.DeliveryFailed);
  EXPECT_EQ(ReadFile(Work("AxeCibles.csv")), "\r\n");
  EXPECT_EQ(LogLines().back(),
            "Transfert FTP : Erreur Connexion au serveur. Fichier VO actualisé sur site FTP : AxeCibles.zip - 0 VO - "
            "0 Remisés - 0 Affaires - 0 Réservés - 0 Vendus - 0 VO - 0 VD - 0 VDZ");
}

TEST(AxeCiblesValues, ColumnTableHasTheTitlesInOrder) {
  const auto& columns = AxeCiblesColumns();
  ASSERT_EQ(columns.size(), 52u);
  const std::pair<std::size_t, std::string> samples[] = {
      {1, "Référence"},  {11, "Description véhicule"}, {19, "Garantie constructeur"}, {28, "Anti-démarrage"},
      {40, "Airbags"},   {48, "Vitres électriques"},   {52, "Jantes alu"}};
  for (const auto& [n, title] : samples) EXPECT_EQ(columns[n - 1].Title, title) << n;
}

}  // namespace
}  // namespace quorlix::test
