/*
 * Runs the frame functions of a feed run against a sandbox. Opening a feed reads the settings into
 * the view's connection fields and loads the XML data file; vehicles are then selected and walked,
 * site contacts substituted, auxiliary datasets pruned, and the run ends with a summary in the
 * log. Each test gets a fresh PARUVENDU run whose data file is the export fixture. Tests check the
 * recording view, the run state or the log file's messages.
 */
#include "app/frame.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/error.h"
#include "app/run_log.h"
#include "platform/win_path.h"
#include "support/recording_view.h"
#include "support/sandbox.h"

namespace quorlix {
namespace {

using test::RecordingView;
using test::Sandbox;

// The Windows path the run derives for the PARUVENDU data file, following the same pattern
// DataFilePath("LEBONCOIN") shows; the fixture writes the export fixture there.
const std::string kDataFile = "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPARUVENDU.xml";

// A run of the PARUVENDU feed in a private prefix, with the export fixture
// as its data file.
struct FrameTest : ::testing::Test {
  // box and view are declared before run, so both are already built when run's constructor
  // receives them.
  FrameTest() : run(view, box.ExeDir(), {"Quorlix", "paruvendu"}) {
    run.state.FeedName = "PARUVENDU";
    run.settings = Settings(box.ExeDir() / "Quorlix.ini");
    Sandbox::WriteWin(kDataFile, test::ReadFile(std::string(QUORLIX_TEST_SOURCE_DIR) + "/frame/export_fixture.xml"));
  }

  // The log file's messages, without their time stamps.
  std::vector<std::string> LogMessages() const {
    std::vector<std::string> lines;
    const std::string text = Sandbox::ReadWin(LogFilePath(run));
    // Each CRLF-terminated line is kept with its text after the first " - ", dropping the time
    // stamp; a last line without CRLF is not collected.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = text.substr(at, end - at);
      const std::size_t dash = line.find(" - ");
      lines.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
    }
    return lines;
  }

  Sandbox box;
  RecordingView view;
  quorlix::Run run;
};

TEST_F(FrameTest, OpenFeedFillsTheFieldsAndLoadsTheDataFile) {
  // The image server section has an empty User and no password. The feed section overrides server
  // and password but not the user, and sets TestFTPSardane to an empty value.
  box.WriteSettings(
      "[Sardane]\r\nServeurFTP=images.example:2121\r\nUser=\r\n"
      "[paruvendu]\r\nServeurFTP=ftp.portal.example\r\nPassWord=secret\r\nTestFTPSardane=\r\n");
  // Non-zero counters show that opening the feed zeroes them.
  run.state.NbVO = run.state.NbPhotos = run.state.NbPhotosMaj = 7;
  auto document = OpenFeed(run, {{"ftp.paruvendu.example", "pv", "pvpass", ""}});

  EXPECT_TRUE(DirectoryExists(QuorlixTempDir()));
  const ConnectionFields image = view.imageServer;
  EXPECT_EQ(image.Server, "images.example:2121");
  EXPECT_EQ(image.User, "");  // present and empty is not the default
  // A key absent from the settings keeps its default.
  EXPECT_EQ(image.Password, ImageServerDefaults().Password);
  EXPECT_EQ(image.Repert, "www/sardane");
  // The feed's server and password come from the settings, its user from the defaults passed to
  // OpenFeed.
  EXPECT_EQ(view.portal.Server, "ftp.portal.example");
  EXPECT_EQ(view.portal.User, "pv");
  EXPECT_EQ(view.portal.Password, "secret");
  EXPECT_EQ(view.portal.Repert, "");
  // The key being present, even with an empty value, turns the test configuration on.
  EXPECT_TRUE(run.state.TestFTPSardane);
  EXPECT_EQ(run.state.NbVO + run.state.NbPhotos + run.state.NbPhotosMaj, 0);

  auto vehicles = SelectVehicles(run, *document);
  EXPECT_EQ(vehicles->Count(), 4);
  EXPECT_TRUE(view.MemoHas(" - Après premier Select DataVO"));
  std::string ids;
  // ForEachVehicle visits records in document order, giving "1234", and pumps messages once per
  // vehicle.
  ForEachVehicle(run, *vehicles, [&](IXMLCursor& record) { ids += record.GetValue("idVO"); });
  EXPECT_EQ(ids, "1234");
  EXPECT_EQ(run.state.NbVO, 4);
  EXPECT_EQ(view.messagePumps, 4);
}

TEST_F(FrameTest, DefaultsAndTheOperatorServer) {
  // The image server defaults come from the second field and the data file from the third; with no
  // settings file the test configuration stays off.
  OpenFeed(run, {{}, OperatorServerDefaults(), kDataFile});
  EXPECT_EQ(view.imageServer.Server, OperatorServerDefaults().Server);
  EXPECT_NE(OperatorServerDefaults().Server, ImageServerDefaults().Server);
  EXPECT_FALSE(run.state.TestFTPSardane);
  for (const ConnectionFields* d : {&ImageServerDefaults(), &OperatorServerDefaults()}) {
    // Both default sets carry an eight-character password and the same remote folder.
    EXPECT_EQ(d->Password.size(), 8u);
    EXPECT_EQ(d->Repert, "www/sardane");
  }
  EXPECT_EQ(DataFilePath("LEBONCOIN"), "c:\\projects\\morvane\\data\\Quorlix\\ExpDatasLEBONCOIN.xml");
}

TEST_F(FrameTest, MissingDataFileEndsTheRunBeforeTheCounters) {
  run.state.FeedName = "PVO";
  run.state.NbVO = 3;
  try {
    // With no data file given, the path is derived from the feed name, here PVO's, which the
    // sandbox does not hold.
    OpenFeed(run, {});
    FAIL() << "no error";
  } catch (const Error& e) {
    // rfind at position 0 checks that the message starts with the load error.
    EXPECT_EQ(std::string(e.what()).rfind("TXMLCursor.Load FileName[c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPVO.xml] "
                                          "does not exists\r\n", 0),
              0u);
  }
  // The error leaves the counter and the finished flag as they were, so loading comes before both.
  EXPECT_EQ(run.state.NbVO, 3);
  EXPECT_FALSE(run.state.RunFinished);
}

// Runs a substitution over every vehicle and returns "phone|mail" per record.
std::vector<std::string> Substituted(IXMLCursor& document,
                                     const std::function<void(IXMLCursor&)>& substitute) {
  // Selects every DataVO, applies the substitution to each record in turn and reads telephone and
  // email back after it.
  std::vector<std::string> out;
  for (auto v = document.Select("/document/DataVOS/DataVO"); !v->Eof(); v->Next()) {
    substitute(*v);
    out.push_back(v->GetValue("telephone") + "|" + v->GetValue("email"));
  }
  return out;
}

TEST_F(FrameTest, SiteContactSubstitutionLaterMatchWins) {
  auto document = OpenDataFile(kDataFile);
  const auto result = Substituted(*document, [](IXMLCursor& r) { SubstituteSiteContact(r, {}); });
  EXPECT_EQ(result, (std::vector<std::string>{
                        // Two elements of the site carry the phone: the later SRTel wins;
                        // the mail matches the first one only. id_Track is upper-cased.
                        "01 99 99 99 02|web@ardel.fr",
                        // A trailing blank is a different number.
                        "01 02 03 04 05 |autre@ardel.fr",
                        // A site key with an apostrophe is a site like any other.
                        "09 11 11 11 11|oneil@brevin.fr",
                        "02 22 22 22 22|web@brevin.fr",
                    }));
}

TEST_F(FrameTest, SiteContactSubstitutionByTownLooksAtTheFirstElementOnly) {
  auto document = OpenDataFile(kDataFile);
  // InfoVille is the key field; telephone and email are the fields substituted.
  const SiteContactFields fields{"InfoVille", "telephone", "email"};
  const auto result = Substituted(*document, [&](IXMLCursor& r) { SubstituteSiteContactByTown(r, fields); });
  EXPECT_EQ(result, (std::vector<std::string>{
                        "01 99 99 99 01|web@ardel.fr",
                        "01 02 03 04 05 |autre@ardel.fr",
                        "09 11 11 11 11|oneil@brevin.fr",
                        // Only the second BREVIN element carries this phone: unchanged.
                        "02 00 00 00 00|vente@brevin.fr",
                    }));
}

TEST_F(FrameTest, PruningDeletesTheAuxiliaryDatasets) {
  auto document = OpenDataFile(kDataFile);
  PruneDocument(run, *document);
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Avant Suppression LiensImages", "Avant Suppression LiensEquipements",
                                                     "Après Suppression LiensImages & LiensEquipements & Aliases",
                                                     "Après Aliases"}));
  // Select("*") walks the document's top-level elements; each element's text is cut before the
  // first blank or '>' to keep its opening tag.
  auto top = document->Select("*");
  std::vector<std::string> left;
  for (; !top->Eof(); top->Next()) left.push_back(top->XMLText().substr(0, top->XMLText().find_first_of(" >")));
  EXPECT_EQ(left, (std::vector<std::string>{"<DataVOS", "<InfosSRS", "<ListExclusionsS"}));
  // A second pruning finds nothing left to delete and still logs its lines.
  PruneDocument(run, *document);
  // The second pruning appends its four lines to the four already logged.
  EXPECT_EQ(LogMessages().size(), 8u);
  EXPECT_EQ(document->Select("*")->Count(), 3);
}

TEST_F(FrameTest, SummaryLeavesOnlyTheSummaryInTheLog) {
  // Written before BeginSummary, this line is gone from the log afterwards but stays in the memo.
  WriteLog(run, "Restore 1 : a.jpg");
  run.state.NbVO = 12;
  run.state.NbPhotosMaj = 3;
  run.state.RunSummary = "stale";
  BeginSummary(run);
  // Set only after BeginSummary, which empties RunSummary, as the stale value shows.
  run.state.RunSummary = " - 2 VDZ";
  LogSummary(run, "Transfert FTP OK : ", "FelgraveX.zip");
  FinishRun(run);
  // The photo line appears because NbPhotosMaj is non-zero. The summary line is the prefix, the
  // fixed text with the file name, the vehicle count and RunSummary.
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                               "Nb Photos Mises à jour : 3 photos --- ",
                               "Transfert FTP OK : Fichier VO actualisé sur site FTP : FelgraveX.zip - 12 VO - 2 VDZ",
                           }));
  EXPECT_TRUE(run.state.RunFinished);
  // The memo keeps every line of the run.
  EXPECT_TRUE(view.MemoHas("Restore 1 : a.jpg"));
}

TEST_F(FrameTest, SummaryWithoutPhotoUpdatesOrVehicles) {
  run.state.RunSummary = "stale";
  BeginSummary(run);
  EXPECT_EQ(run.state.RunSummary, "");
  LogSummary(run, "Transfert FTP : Erreur Connexion au serveur. ", "x.txt");
  // With no photo updates the photo line is left out, and an empty RunSummary adds nothing after
  // "0 VO".
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                               "Transfert FTP : Erreur Connexion au serveur. Fichier VO actualisé sur site FTP : x.txt - 0 VO",
                           }));
}

}  // namespace
}  // namespace quorlix
