/*
 * Tests photo tagging with the real ImageMagick convert. TagPhoto writes a goMagick.bat script of
 * convert steps in the feed's work folder and runs it. It then stores the result beside the
 * untagged photo under a name marked after the dash, and uploads it to the image server. The
 * fixture sets up a group-tag feed, allowed feed and site lists, overlays, a server and a 2000 x
 * 1500 photo; tests compare the script line by line with placeholders expanded. JpegSize,
 * FileAgeHours, RunScript's time limit, RunAndWait and ShellQuote are tested as well.
 */
#include "photos/photo_tagging.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/run_log.h"
#include "photos/photo_fixture.h"
#include "platform/env.h"
#include "platform/run_script.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace quorlix::test {
namespace {

using Lines = std::vector<std::string>;

// Tagged results replace the text after the dash, giving 4711-TT.jpg, 4711-T.jpg, 4711-TZV.jpg or
// 4711-.jpg in the tests below.
const char* const kPhoto = "AAA/BB/4711-1.jpg";

void Convert(const std::string& args) {
  // Runs the real convert through the shell with its error output discarded; a non-zero status
  // fails with the arguments shown.
  ASSERT_EQ(std::system(("/usr/bin/convert " + args + " 2>/dev/null").c_str()), 0) << args;
}

void SetAge(const fs::path& file, std::chrono::seconds age) {
  // Moves the file's time back by age; a negative age puts it in the future.
  ASSERT_TRUE(SetFileTime(file, std::time(nullptr) - age.count()));
}

// A run with the project's overlays beside the "executable", the real
// convert on the search path, an image server and a 2000 x 1500 photo.
class TagPhotoTest : public PhotoRunTest {
 public:
  // PATH is narrowed so convert comes from /usr/bin, and the destructor restores the saved value.
  TagPhotoTest() : savedPath(GetEnv("PATH")) {
    ::setenv("PATH", "/usr/bin:/bin", 1);
    sandbox.PlaceOverlays();
    ForceDirectories("C:\\WINDOWS\\TEMP\\Quorlix");
    run.state.FeedName = "ANNONCESJAUNES";
    run.state.FeedNameLower = "annoncesjaunes";
    run.state.FeedPrefix = "AJ_";
    // ANNONCESJAUNES may tag and is also in the group-tag list.
    run.state.FiligraneListExport = ";autoscout24;leboncoin;annoncesjaunes;axecibles;";
    run.state.FiligraneListTag = ";leboncoin;annoncesjaunes;";
    // The site list holds lower-case codes while the tests pass "S01", so a site matches in any
    // letter case.
    run.state.SiteListExport = ";s01;s02;";
    StartServer();
    fs::create_directories(Remote("AAA/BB"));
    fs::create_directories(Local("AAA/BB"));
    Photo(kPhoto, "-size 2000x1500 xc:skyblue");
  }
  ~TagPhotoTest() override { ::setenv("PATH", savedPath.c_str(), 1); }

  // Makes a photo in the store with convert, quoting its path for the shell.
  void Photo(const std::string& name, const std::string& how) { Convert(how + " " + ShellQuote(Local(name).string())); }
  // AUTOSCOUT24 may tag but is not in the group-tag list.
  void AsOtherFeed() {
    run.state.FeedName = "AUTOSCOUT24";
    run.state.FeedNameLower = "autoscout24";
    run.state.FeedPrefix = "A24";
  }
  std::string Work(const std::string& name) const {
    // Work files share one temporary folder, each name prefixed with the feed's prefix.
    return NativePath("C:\\WINDOWS\\TEMP\\Quorlix\\" + run.state.FeedPrefix + name).string();
  }
  std::string Script() const { return ReadFile(Work("goMagick.bat")); }
  // The expected script line, "{E}", "{W}" and "{S}" standing for the
  // overlay folder, the work files and the store's AAA/BB folder.
  std::string Line(std::string text) const {
    const std::pair<std::string, std::string> names[] = {
        {"{E}", (sandbox.ExeDir() / "").string()}, {"{W}", Work("")}, {"{S}", (Local("AAA/BB") / "").string()}};
    for (const auto& [from, to] : names)
      for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text + "\n";
  }

  std::string savedPath;
};

TEST_F(TagPhotoTest, FeedWithTheGroupTagGetsTheSmallBadgeAndTheTag) {
  // The discount "20" is drawn as "-20" in a 90 x 50 caption, laid on the small badge and set at
  // the bottom of the photo; the group tag then goes on at +20+0.
  EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "", "", "20"), "AAA/BB/4711-TT.jpg");
  EXPECT_EQ(Script(),
            Line("convert -size 90x50 -gravity center -background white -font Tahoma-Bold -pointsize 50 -fill red "
                 "-transparent white caption:-20 {W}step1.png") +
                Line("convert {E}remise_p66.png '(' {W}step1.png ')' -geometry +25+5 -composite {W}step2.png") +
                Line("convert {S}4711-1.jpg '(' {W}step2.png ')' -geometry +917+1434 -composite {W}step4.jpg") +
                Line("convert {W}step4.jpg '(' {E}tagBrindle-h40.png ')' -geometry +20+0 -composite {W}step5.jpg"));
  // Stored beside the untagged photo and published in its directory.
  const std::string tagged = ReadFile(Local("AAA/BB/4711-TT.jpg"));
  EXPECT_EQ(tagged, ReadFile(Work("step5.jpg")));
  EXPECT_GT(tagged.size(), 1000u);
  EXPECT_EQ(ReadFile(Remote("AAA/BB/4711-TT.jpg")), tagged);
  EXPECT_EQ(view.label2, "c:\\projects\\morvane\\images\\AAA\\BB\\4711-TT.jpg - on transfer");
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(TagPhotoTest, OtherFeedsGetTheLargeBadgeAndNoTag) {
  AsOtherFeed();
  // Other feeds draw a 100 x 60 caption at point size 60 on remise.png at +30+10, and add no tag
  // step.
  EXPECT_EQ(TagPhoto(run, kPhoto, "s02", "", "", "20"), "AAA/BB/4711-T.jpg");
  EXPECT_EQ(Script(),
            Line("convert -size 100x60 -gravity center -background white -font Tahoma-Bold -pointsize 60 -fill red "
                 "-transparent white caption:-20 {W}step1.png") +
                Line("convert {E}remise.png '(' {W}step1.png ')' -geometry +30+10 -composite {W}step2.png") +
                Line("convert {S}4711-1.jpg '(' {W}step2.png ')' -geometry +900+1420 -composite {W}step4.jpg"));
  EXPECT_EQ(ReadFile(Local("AAA/BB/4711-T.jpg")), ReadFile(Work("step4.jpg")));
}

TEST_F(TagPhotoTest, CornerBadgeAndWatermarkComeFirst) {
  AsOtherFeed();
  // A non-empty fourth argument puts tz.png in the corner at +5+5. The watermark is dissolved at
  // 20 over the centre and its "-a" half composed on top. With no discount, no badge steps follow.
  EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "x", "vendu", ""), "AAA/BB/4711-TZV.jpg");
  EXPECT_EQ(Script(),
            Line("convert {S}4711-1.jpg '(' {E}tz.png ')' -geometry +5+5 -composite {W}step1.jpg") +
                Line("convert {W}step1.jpg '(' {E}vendu.png ')' -alpha on -compose dissolve -define compose:args=20 "
                     "-gravity Center -composite {W}step2.jpg") +
                Line("convert {W}step2.jpg '(' {E}vendu-a.png ')' -gravity Center -composite {W}step3.jpg"));
  EXPECT_EQ(ReadFile(Local("AAA/BB/4711-TZV.jpg")), ReadFile(Work("step3.jpg")));
}

TEST_F(TagPhotoTest, NoMarkPublishesAnUntaggedCopy) {
  AsOtherFeed();
  EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "", "", "5"), "AAA/BB/4711-.jpg");  // a discount of 5 counts as none
  // With nothing to draw no script is written, and the stored and published copy is the untagged
  // photo.
  EXPECT_EQ(Script(), "");
  EXPECT_EQ(ReadFile(Local("AAA/BB/4711-.jpg")), ReadFile(Local(kPhoto)));
  EXPECT_EQ(ReadFile(Remote("AAA/BB/4711-.jpg")), ReadFile(Local(kPhoto)));
}

TEST_F(TagPhotoTest, PositionsFollowThePhotoSize) {
  struct Case {
    std::string how;  // convert arguments making the photo
    bool groupTag;
    std::string geometry;
  };
  // The expected geometries for other feeds fit x = (width - 200) / 2 cut toward zero and y =
  // height - 80. So 150 wide gives -25, 151 gives -24.5 cut to -24, and a progressive JPEG, read
  // as 0 x 0, gives -100 and -80.
  const Case cases[] = {
      {"-size 150x120 xc:white", false, "+-25+40"},
      {"-size 151x120 xc:white", false, "+-24+40"},
      {"-size 800x600 xc:white -interlace JPEG", false, "+-100+-80"},  // progressive: 0 x 0
      {"-size 800x600 xc:white -interlace JPEG", true, "+-82+-66"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.groupTag) {
      run.state.FeedNameLower = "annoncesjaunes";
      run.state.FeedPrefix = "AJ_";
    } else {
      AsOtherFeed();
    }
    // Removing the photo and the last tagged result makes each case build from its new photo
    // rather than reuse a recent tagged file.
    fs::remove(Local(kPhoto));
    fs::remove(Local(c.groupTag ? "AAA/BB/4711-TT.jpg" : "AAA/BB/4711-T.jpg"));
    Photo(kPhoto, c.how);
    TagPhoto(run, kPhoto, "S01", "", "", "30");
    EXPECT_NE(Script().find(" -geometry " + c.geometry + " -composite"), std::string::npos) << Script();
  }
}

TEST_F(TagPhotoTest, ARecentTaggedPhotoIsReused) {
  // A stored tagged photo under five whole hours old is returned as is with no script; at five
  // hours or more it is made again.
  const struct {
    std::chrono::seconds age;
    bool regenerated;
  } cases[] = {{2h, false}, {4h + 59min, false}, {5h, true}, {6h, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.age.count()) + " s");
    WriteFile(Local("AAA/BB/4711-TT.jpg"), "older tagged photo");
    SetAge(Local("AAA/BB/4711-TT.jpg"), c.age);
    // Removing the script shows whether this call wrote a new one.
    fs::remove(Work("goMagick.bat"));
    EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "", "", "20"), "AAA/BB/4711-TT.jpg");
    EXPECT_EQ(fs::exists(Work("goMagick.bat")), c.regenerated);
    EXPECT_EQ(ReadFile(Local("AAA/BB/4711-TT.jpg")) != "older tagged photo", c.regenerated);
  }
}

TEST_F(TagPhotoTest, AResultOfTheSameSizeLeavesTheStoredPhotoAlone) {
  TagPhoto(run, kPhoto, "S01", "", "", "20");
  const fs::path tagged = Local("AAA/BB/4711-TT.jpg");
  // Aging past five hours makes the next call run the script again.
  SetAge(tagged, 6h);
  const auto before = fs::last_write_time(tagged);
  server->ClearCommands();
  TagPhoto(run, kPhoto, "S01", "", "", "20");  // the same result again
  EXPECT_TRUE(fs::exists(Work("goMagick.bat")));
  // The new result has the stored one's size, so the stored file keeps its time and nothing is
  // uploaded.
  EXPECT_EQ(fs::last_write_time(tagged), before);
  EXPECT_TRUE(server->Commands("STOR").empty());
}

TEST_F(TagPhotoTest, PreconditionsReturnTheNameUntouched) {
  // Each case returns the photo name unchanged, writes no script and leaves the second label
  // empty; changes made by arrange stay in place for later cases.
  const struct {
    const char* what;
    std::function<void(TagPhotoTest&)> arrange;
    std::string photo, site, overlay;
  } cases[] = {
      {"feed not allowed", [](TagPhotoTest& t) { t.run.state.FiligraneListExport = ";leboncoin;"; }, kPhoto, "S01", ""},
      {"no ImageMagick", [](TagPhotoTest&) { ::setenv("PATH", "/nonexistent", 1); }, kPhoto, "S01", ""},
      {"no dash", [](TagPhotoTest& t) { t.Photo("AAA/BB/4711.jpg", "-size 20x20 xc:red"); }, "AAA/BB/4711.jpg", "S01", ""},
      {"site not allowed", [](TagPhotoTest&) {}, kPhoto, "S03", ""},
      {"empty site", [](TagPhotoTest&) {}, kPhoto, "", ""},
      {"missing photo", [](TagPhotoTest&) {}, "AAA/BB/4712-1.jpg", "S01", ""},
      {"unsafe photo name", [](TagPhotoTest&) {}, "AAA/../BB/4711-1.jpg", "S01", ""},
      {"missing tz.png", [](TagPhotoTest& t) { fs::remove(t.sandbox.ExeDir() / "tz.png"); }, kPhoto, "S01", ""},
      {"missing watermark half", [](TagPhotoTest& t) { fs::remove(t.sandbox.ExeDir() / "vendu-a.png"); }, kPhoto,
       "S01", "vendu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    EXPECT_EQ(TagPhoto(run, c.photo, c.site, "x", c.overlay, "20"), c.photo);
    EXPECT_FALSE(fs::exists(Work("goMagick.bat")));
    EXPECT_EQ(view.label2, "");
  }
  run.state.SiteListExport = ";all;";  // every site, even an empty code
  ::setenv("PATH", "/usr/bin:/bin", 1);
  run.state.FiligraneListExport = ";annoncesjaunes;";
  // The "missing tz.png" case removed the corner overlay, so it is copied back from the deploy
  // folder before the final call.
  fs::copy_file(fs::path(QUORLIX_TEST_SOURCE_DIR) / ".." / "deploy" / "tz.png", sandbox.ExeDir() / "tz.png");
  EXPECT_EQ(TagPhoto(run, kPhoto, "", "", "", ""), "AAA/BB/4711-T.jpg");
}

TEST_F(TagPhotoTest, NoResultKeepsTheStoredTaggedPhoto) {
  // A photo convert cannot read, and another vehicle's work files left over.
  WriteFile(Local(kPhoto), std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x05\xDC\x07\xD0", 11) + "not a picture");
  // These stale work files must not be taken as this photo's result.
  for (const char* name : {"step1.png", "step2.png", "step4.jpg", "step5.jpg"})
    fs::copy_file(sandbox.ExeDir() / "tz.png", Work(name));
  EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "", "", "20"), kPhoto);  // nothing stored yet
  WriteFile(Local("AAA/BB/4711-TT.jpg"), "older tagged photo");
  SetAge(Local("AAA/BB/4711-TT.jpg"), 6h);
  // An older stored tagged photo is returned unchanged and not uploaded; each failed attempt logs
  // a "Pb Tag" line with the photo name.
  EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "", "", "20"), "AAA/BB/4711-TT.jpg");
  EXPECT_EQ(ReadFile(Local("AAA/BB/4711-TT.jpg")), "older tagged photo");
  EXPECT_FALSE(fs::exists(Remote("AAA/BB/4711-TT.jpg")));
  EXPECT_EQ(LogLines(), (Lines{"Pb Tag : AAA/BB/4711-1.jpg", "Pb Tag : AAA/BB/4711-1.jpg"}));
}

TEST_F(TagPhotoTest, PathsReachConvertExactlyAsTheyAre) {
  AsOtherFeed();
  // The store path holds a blank, a semicolon, a command substitution and single quotes; if a
  // shell expanded it, touch would create "pwned" in the working directory.
  run.state.PathImages = "c:\\photo store; $(touch pwned) 'it's'";
  fs::create_directories(Local("AAA/BB"));
  Photo(kPhoto, "-size 400x300 xc:skyblue");
  const std::string script = (fs::current_path() / "pwned").string();
  EXPECT_EQ(TagPhoto(run, kPhoto, "S01", "", "", "20"), "AAA/BB/4711-T.jpg");
  EXPECT_GT(fs::file_size(Local("AAA/BB/4711-T.jpg")), 1000u);
  EXPECT_FALSE(fs::exists(script));
  EXPECT_EQ(Script().find('\r'), std::string::npos);  // lines end with LF for /bin/sh
}

TEST(TaggingHelpers, JpegSizeAndFileAge) {
  Sandbox sandbox;
  const std::string dir = "c:\\img\\";
  ForceDirectories(dir);
  Convert("-size 321x123 xc:white " + NativePath(dir + "base.jpg").string());
  Convert("-size 321x123 xc:white -interlace JPEG " + NativePath(dir + "prog.jpg").string());
  Convert("-size 321x123 xc:white " + NativePath(dir + "x.png").string());
  // JpegSize reads the size of a baseline JPEG; a progressive JPEG and a PNG give 0, and a missing
  // file throws.
  EXPECT_EQ(JpegSize(dir + "base.jpg").Width, 321);
  EXPECT_EQ(JpegSize(dir + "base.jpg").Height, 123);
  EXPECT_EQ(JpegSize(dir + "prog.jpg").Width, 0);
  EXPECT_EQ(JpegSize(dir + "x.png").Height, 0);
  EXPECT_THROW(JpegSize(dir + "missing.jpg"), Error);

  // A missing file and a time in the future both give 2327; only whole hours count, so 5 h 30
  // gives 5.
  EXPECT_EQ(FileAgeHours(dir + "missing.jpg"), 2327);
  SetAge(NativePath(dir + "base.jpg"), 5h + 30min);
  EXPECT_EQ(FileAgeHours(dir + "base.jpg"), 5);
  SetAge(NativePath(dir + "base.jpg"), -1h);  // in the future
  EXPECT_EQ(FileAgeHours(dir + "base.jpg"), 2327);
}

TEST(RunScript, AScriptPastItsTimeLimitIsEndedWithItsGroup) {
  Sandbox sandbox;
  const fs::path script = sandbox.Root() / "slow.sh", pidFile = sandbox.Root() / "child.pid";
  // The script starts a background sleep, records its PID, then sleeps in the foreground, so the
  // time limit must end both.
  WriteFile(script, "sleep 30 &\necho $! > '" + pidFile.string() + "'\nsleep 30\n");
  int idles = 0;
  const auto start = std::chrono::steady_clock::now();
  // The idle callback runs while waiting, at least five times within the 500 ms limit.
  const ScriptResult result = RunScript(script, {}, 500ms, [&] { ++idles; });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(result.Started);
  EXPECT_TRUE(result.TimedOut);
  EXPECT_GE(idles, 5);
  // The background child went with the group (gone, or a zombie awaiting its new parent).
  const std::string statFile = "/proc/" + std::to_string(std::stoi(ReadFile(pidFile))) + "/stat";
  auto ended = [&] {
    const std::string stat = ReadFile(statFile);
    return stat.empty() || stat.find(") Z ") != std::string::npos;
  };
  // Polls for up to 2 s, 100 times 20 ms.
  for (int i = 0; i < 100 && !ended(); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(ended()) << ReadFile(statFile);

  WriteFile(script, "exit 3\n");
  // The script's exit status is passed back, and a missing script is reported as not started.
  EXPECT_EQ(RunScript(script, {}, 5s).ExitStatus, 3);
  EXPECT_FALSE(RunScript(sandbox.Root() / "missing.sh", {}, 5s).Started);
}

TEST_F(PhotoRunTest, RunAndWaitReportsAStoppedScriptAndGoesOn) {
  Sandbox::WriteWin("c:\\slow.sh", "sleep 30\n");
  // A script past its limit gives false and one message saying it stopped, with messages pumped
  // while waiting; a missing script also gives false and a second message.
  EXPECT_FALSE(RunAndWait(run, "c:\\slow.sh", "", 300ms));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("stopped"), std::string::npos);
  EXPECT_GT(view.messagePumps, 0);
  EXPECT_FALSE(RunAndWait(run, "c:\\missing.sh", ""));
  EXPECT_EQ(view.messages.size(), 2u);
}

TEST(ShellQuote, ArgumentsSurviveTheShell) {
  // Arguments of plain characters stay bare. Anything else is wrapped in single quotes, with an
  // embedded quote closed, escaped and reopened; an empty argument becomes ''.
  EXPECT_EQ(ShellQuote("+-25+40"), "+-25+40");
  EXPECT_EQ(ShellQuote("("), "'('");
  EXPECT_EQ(ShellQuote(""), "''");
  EXPECT_EQ(ShellQuote("it's $(x); a"), "'it'\\''s $(x); a'");
}

}  // namespace
}  // namespace quorlix::test
