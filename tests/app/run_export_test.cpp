#include <gtest/gtest.h>

#include <filesystem>

#include "app/error.h"
#include "app/run.h"
#include "app/run_export.h"
#include "platform/cp1252.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

class Dispatch : public ::testing::Test {
 protected:
  void Start(const std::string& name) {
    try {
      RunExport(run, name);
    } catch (const Error&) {
      // Feeds without their export data end here; the dispatch is done by then.
    }
  }
  fs::path LogFile(const std::string& feed) const {
    return box.Prefix() / "drive_c/WINDOWS/TEMP" / ("Felgrave" + feed + ".log");
  }
  test::Sandbox box;
  test::RecordingView view;
  quorlix::Run run{view, box.ExeDir(), {"Quorlix"}};
};

TEST_F(Dispatch, RecognisesTheFourteenFeedsInAnyLetterCase) {
  struct Case {
    const char* argument;
    const char* feedName;
    const char* prefix;
    const char* procedure;
  } cases[] = {
      {"paruvendu", "PARUVENDU", "", "ExportParuVendu"},
      {"AutoReflex", "AUTOREFLEX", "", "ExportParuVendu"},
      {"rad1", "RAD1", "", "ExportInfoPress"},
      {"InfoPress", "INFOPRESS", "", "ExportInfoPress"},
      {"axecibles", "AXECIBLES", "AXE", "ExportAxeCibles"},
      {"LArgus", "LARGUS", "", "ExportLArgus"},
      {"autoscout24", "AUTOSCOUT24", "A24", "ExportAutoScout24"},
      {"vpn", "VPN", "", "ExportAutoScout24"},
      {"Pvo", "PVO", "", "ExportPVO"},
      {"NeoWebCar", "NEOWEBCAR", "", "ExportNeoWebCar"},
      {"sitautopro", "SITAUTOPRO", "", "ExportSitAutoPro"},
      {"leboncoin", "LEBONCOIN", "LBC", "ExportSitAutoPro"},
      {"TOPANNONCES", "TOPANNONCES", "", "ExportTopAnnonces"},
      {"annoncesjaunes", "ANNONCESJAUNES", "AJ_", "ExportAnnoncesJaunes"},
  };
  box.WriteSettings("[Options]\r\n");
  for (const auto& c : cases) {
    Start(c.argument);
    EXPECT_EQ(run.state.FeedName, c.feedName);
    EXPECT_EQ(run.state.FeedPrefix, c.prefix) << c.argument;
    EXPECT_EQ(run.state.FeedNameLower, AnsiLowerCase(c.feedName));
    ASSERT_NE(FindFeed(c.feedName), nullptr);
    EXPECT_STREQ(FindFeed(c.feedName)->procedureName, c.procedure);
    EXPECT_FALSE(view.chooserVisible);
    EXPECT_EQ(view.caption, std::string("Export des données pour ") + c.feedName);
    EXPECT_EQ(view.serverBoxCaption, std::string("Connexion FTP pour ") + c.feedName + " : ");
    EXPECT_TRUE(fs::exists(LogFile(c.feedName))) << c.argument;
  }
  EXPECT_EQ(FeedListItems().size(), 14u);
}

TEST_F(Dispatch, NameWithOneExtraLetterRunsNothingAndTouchesNoLog) {
  box.WriteSettings("[Options]\r\n");
  RunExport(run, "paruvendux");
  EXPECT_EQ(run.state.FeedName, "");
  EXPECT_TRUE(view.chooserVisible);
  EXPECT_EQ(view.caption, "Export des données pour PARUVENDUX");
  EXPECT_FALSE(run.state.RunFinished);
  EXPECT_TRUE(fs::is_empty(box.Prefix() / "drive_c/WINDOWS/TEMP"));
  EXPECT_TRUE(view.memo.empty());
}

TEST_F(Dispatch, MissingSettingsFileIsLoggedWithoutFeedNameAndDefaultsApply) {
  Start("pvo");
  const std::string ini = (box.ExeDir() / "Quorlix.ini").string();
  EXPECT_NE(test::ReadFile(LogFile("")).find("Fichier INI non trouvé : " + ini), std::string::npos);
  EXPECT_EQ(run.state.PathImages, "c:\\projects\\morvane\\images");
  EXPECT_EQ(run.state.FiligraneListExport, ";leboncoin;autoscout24;axecibles;");
  EXPECT_EQ(run.state.SiteListExport, ";all;ardel;brevin;");
}

TEST_F(Dispatch, OptionsListsAreLowerCased) {
  box.WriteSettings("[OPTIONS]\r\nFiligraneListExport=;LeBonCoin;\r\nSiteListExport=BREVIN\r\nPathImages=/srv/Photos\r\n");
  Start("leboncoin");
  EXPECT_EQ(run.state.FiligraneListExport, ";leboncoin;");
  EXPECT_NE(run.state.FiligraneListExport.find(run.state.FeedNameLower), std::string::npos);
  EXPECT_EQ(run.state.SiteListExport, "brevin");
  EXPECT_EQ(run.state.PathImages, "/srv/Photos");
  EXPECT_EQ(run.state.FiligraneListTag, ";annoncesjaunes;");
}

TEST_F(Dispatch, OnlyExactlyOneArgumentStartsARun) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"Quorlix"}, std::vector<std::string>{"Quorlix", "paruvendu", "x"}}) {
    test::RecordingView v;
    quorlix::Run r(v, box.ExeDir(), args);
    FormCreate(r);
    EXPECT_EQ(v.memo, std::vector<std::string>{"Syntax : Quorlix \"option\""});
    EXPECT_EQ(r.state.FeedName, "");
  }
  EXPECT_TRUE(fs::is_empty(box.Prefix() / "drive_c/WINDOWS/TEMP"));
}

}  // namespace
}  // namespace quorlix
