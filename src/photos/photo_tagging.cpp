/*
 * Builds a tagged copy of a photo by writing a shell script of ImageMagick `convert` steps into a
 * per-feed work directory, running it with a time limit, and publishing the result. `TagPhoto`
 * first checks overlays, name, site and feed lists and ImageMagick, and returns the name unchanged
 * if any check fails. It then chains steps through `current`, where each step reads the previous
 * output. The suffix letters record the marks applied and form the tagged name. `JpegSize` places
 * the discount badge, `FileAgeHours` lets a recent tagged file be reused, and `RunAndWait` runs
 * the script while serving the front end.
 */
#include "photos/photo_tagging.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/error.h"
#include "app/run_log.h"
#include "fields/file_utils.h"
#include "fields/text.h"
#include "photos/image_server.h"
#include "photos/photo_names.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/run_script.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

// The work files of the script, in W: every one is deleted before a run so
// that a failing step can never pick up another vehicle's picture.
const char* const kWorkFiles[] = {"step1.jpg", "step2.jpg", "step3.jpg", "step4.jpg",
                                  "step5.jpg", "step1.png", "step2.png"};

using Command = std::vector<std::string>;

std::string ScriptLine(const Command& command) {
  std::string line;
  // Each argument is quoted, so paths with blanks stay one argument in the script.
  for (const std::string& arg : command) line += (line.empty() ? "" : " ") + ShellQuote(arg);
  return line + "\n";
}

// Splits on blanks and skips runs of them: "a  b" gives {"a", "b"}. When no blank follows, `end`
// is npos and the next search ends the loop.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
    const std::size_t end = text.find(' ', start);
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Big-endian 16-bit number, false at the end of the file.
bool ReadWord(std::FILE* f, std::uint16_t& value) {
  // The low byte is read only when the high one exists. Either one missing means the end of the
  // file.
  const int hi = std::fgetc(f), lo = hi == EOF ? EOF : std::fgetc(f);
  if (lo == EOF) return false;
  value = static_cast<std::uint16_t>((hi << 8) | lo);
  return true;
}

}  // namespace

JpegDimensions JpegSize(const std::string& file) {
  JpegDimensions size;
  std::FILE* f = std::fopen(NativePath(file).c_str(), "rb");
  if (!f) throw Error("Cannot open the file \"" + file + "\": " + std::strerror(errno));
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  // A file not starting with the JPEG start-of-image marker bytes gives 0 x 0.
  if (std::fgetc(f) != 0xFF || std::fgetc(f) != 0xD8) return size;
  int b = std::fgetc(f);
  // Any byte other than a marker prefix ends the scan with the size still unknown.
  while (b == 0xFF) {
    const int m = std::fgetc(f);
    if (m == EOF) break;
    // `b` is still 0xFF, so the loop reads the next byte as the marker.
    if (m == 0xFF) continue;  // fill byte
    if (m == 0xC0 || m == 0xC1) {
      std::uint16_t height = 0, width = 0;
      // Skips the two length bytes and the one precision byte. The frame header stores height
      // before width.
      if (std::fseek(f, 3, SEEK_CUR) == 0 && ReadWord(f, height) && ReadWord(f, width)) {
        size.Height = height;
        size.Width = width;
      }
      break;
    }
    // Standalone markers have no length field, so only the next prefix byte is read.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // no segment follows
      b = std::fgetc(f);
      continue;
    }
    std::uint16_t length = 0;
    // The segment length counts its own two bytes, so length - 2 bytes are skipped. A length under
    // 2 stops the scan.
    if (!ReadWord(f, length) || length < 2 || std::fseek(f, length - 2, SEEK_CUR) != 0) break;
    b = std::fgetc(f);
  }
  return size;
}

std::int32_t FileAgeHours(const std::string& file) {
  struct stat st {};
  // A missing file or a future time stamp gives 2327, far above TagPhoto's reuse limit of 4, so
  // the tagged photo is rebuilt.
  if (::stat(NativePath(file).c_str(), &st) != 0) return 2327;
  const std::time_t now = std::time(nullptr);
  if (st.st_mtime >= now) return 2327;
  // Division truncates: a file 4 h 59 min old gives 4 and is still reused.
  return static_cast<std::int32_t>((now - st.st_mtime) / 3600);
}

bool ImageMagickAvailable() {
  // The first test matches any letter case in the search path's text. The second looks for an
  // executable `convert` in each ":"-separated folder.
  if (AnsiLowerCase(GetEnv("Path")).find("imagemagick") != std::string::npos) return true;
  const std::string path = GetEnv("Path");
  std::size_t start = 0;
  // Using `<=` also visits the last entry. Empty entries are skipped.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/convert").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool RunAndWait(Run& run, const std::string& file, const std::string& parameters,
                std::chrono::milliseconds timeLimit) {
  std::vector<std::string> args;
  if (!parameters.empty()) args.push_back(parameters);
  // Non-empty parameters are passed as one argument. The callback lets the front end process
  // messages while the script runs.
  const ScriptResult result = RunScript(NativePath(file), args, timeLimit, [&run] { run.ProcessMessages(); });
  // Only a failed start or a timeout is shown. The script's exit status is not examined.
  if (!result.Started || result.TimedOut) run.view.ShowMessage(Utf8ToAnsi(result.Error));
  return result.Started && !result.TimedOut;
}

std::string TagPhoto(Run& run, const std::string& photoName, const std::string& siteCode,
                     const std::string& cornerFlag, const std::string& overlayName, const std::string& discountText) {
  const RunState& state = run.state;
  // A discount under 10, or text that is not a number (read as 0), adds no badge: "5" gives none
  // and "15" gives "15".
  const std::string discount = StrToIntDef(discountText, 0) < 10 ? "" : discountText;
  const std::string source = PhotoLocalPath(run, photoName);
  std::string current = source;

  // E: the overlays beside the executable; W: the work files.
  auto overlay = [&](const std::string& name) { return (run.ExeDir / AnsiToUtf8(name)).string(); };
  const std::string workDir = WinDir() + "\\TEMP\\Quorlix\\" + state.FeedPrefix;
  auto work = [&](const std::string& name) { return NativePath(workDir + name).string(); };

  // The overlay name must be a bare file name, since it is joined onto the executable's folder.
  const bool overlayNameSafe = overlayName.find_first_of("/\\") == std::string::npos && overlayName != "..";
  // All three base overlays must exist even when this photo would not use them.
  if (!fs::exists(overlay("tz.png")) || !fs::exists(overlay("remise.png")) ||
      !fs::exists(overlay("tagBrindle-h40.png")) || !IsSafePhotoName(photoName) || !FileExists(source))
    return photoName;
  if (!overlayName.empty() &&
      (!overlayNameSafe || !fs::exists(overlay(overlayName + ".png")) || !fs::exists(overlay(overlayName + "-a.png"))))
    return photoName;
  // `Contains` searches the site list for the lower-cased site code, or for ";all;" to accept
  // every site.
  if (!Contains(state.SiteListExport, AnsiLowerCase(siteCode)) && !Contains(state.SiteListExport, ";all;"))
    return photoName;
  if (!Contains(state.FiligraneListExport, state.FeedNameLower) || !ImageMagickAvailable()) return photoName;
  const std::size_t dash = photoName.find('-');
  // The tagged name is the part up to the "-" plus the suffix, so a name without one cannot be
  // tagged.
  if (dash == std::string::npos) return photoName;

  // The script: one convert per mark, each reading the previous step.
  const std::string sourceNative = NativePath(source).string();
  std::string currentNative = sourceNative;
  std::string script, suffix;
  if (!cornerFlag.empty()) {
    suffix += "TZ";
    script += ScriptLine({"convert", currentNative, "(", overlay("tz.png"), ")", "-geometry", "+5+5", "-composite",
                          work("step1.jpg")});
    // `current` holds the path in its store form, and each later step converts it to a native path
    // when it reads it.
    current = workDir + "step1.jpg";
  }
  if (!overlayName.empty()) {
    // The overlay's first letter, upper-cased, enters the suffix.
    suffix += AnsiUpperChar(overlayName[0]);
    currentNative = NativePath(current).string();
    script += ScriptLine({"convert", currentNative, "(", overlay(overlayName + ".png"), ")", "-alpha", "on",
                          "-compose", "dissolve", "-define", "compose:args=20", "-gravity", "Center", "-composite",
                          work("step2.jpg")});
    script += ScriptLine({"convert", work("step2.jpg"), "(", overlay(overlayName + "-a.png"), ")", "-gravity",
                          "Center", "-composite", work("step3.jpg")});
    current = workDir + "step3.jpg";
  }
  const bool groupTag = Contains(state.FiligraneListTag, state.FeedNameLower);
  if (!discount.empty()) {
    // The size comes from the untagged source. At 800 x 600 the normal badge goes at x =
    // (800-200)/2 = 300, y = 520. The group badge goes at x = (800-165)/2 = 317, y = 534.
    const JpegDimensions size = JpegSize(source);
    suffix += "T";
    const int width = size.Width, height = size.Height;
    const std::string command =
        groupTag ? "convert -size 90x50 -gravity center -background white -font Tahoma-Bold -pointsize 50 -fill red "
                   "-transparent white "
                 : "convert -size 100x60 -gravity center -background white -font Tahoma-Bold -pointsize 60 -fill red "
                   "-transparent white ";
    const std::string badge = overlay(groupTag ? "remise_p66.png" : "remise.png");
    const std::string offset = groupTag ? "+25+5" : "+30+10";
    const int x = groupTag ? (width - 165) / 2 : (width - 200) / 2;
    const int y = groupTag ? height - 66 : height - 80;
    // The fixed options are split into single words so that each one is quoted on its own.
    Command caption = Words(command);
    // A discount of "15" is rendered as the caption "-15".
    caption.push_back("caption:-" + discount);
    caption.push_back(work("step1.png"));
    script += ScriptLine(caption);
    script += ScriptLine(
        {"convert", badge, "(", work("step1.png"), ")", "-geometry", offset, "-composite", work("step2.png")});
    script += ScriptLine({"convert", NativePath(current).string(), "(", work("step2.png"), ")", "-geometry",
                          "+" + std::to_string(x) + "+" + std::to_string(y), "-composite", work("step4.jpg")});
    current = workDir + "step4.jpg";
  }
  if (groupTag) {
    suffix += "T";
    script += ScriptLine({"convert", NativePath(current).string(), "(", overlay("tagBrindle-h40.png"), ")",
                          "-geometry", "+20+0", "-composite", work("step5.jpg")});
    current = workDir + "step5.jpg";
  }

  // Example: "ABC/DE/4711-1.jpg" with the corner flag and a discount but no group tag gives suffix
  // "TZT" and "ABC/DE/4711-TZT.jpg".
  const std::string taggedName = photoName.substr(0, dash + 1) + suffix + ".jpg";
  const std::string target = PhotoLocalPath(run, taggedName);
  // A recent tagged file is returned before any script is written or run.
  if (FileAgeHours(target) <= 4) return taggedName;

  run.view.SetLabel2("Tag sur : " + target);
  for (const char* name : kWorkFiles) DeleteFile(workDir + name);
  // The script is saved and run between two message passes, so the front end shows the label and
  // stays responsive.
  SaveTextFile(workDir + "goMagick.bat", script);
  run.ProcessMessages();
  RunAndWait(run, workDir + "goMagick.bat", "");
  run.ProcessMessages();

  // No result: the tagged photo already in the store stays as it is.
  if (FileSizeOf(current) <= 0) {
    WriteLog(run, "Pb Tag : " + photoName);
    return FileExists(target) ? taggedName : photoName;
  }
  // Only the sizes are compared: a new result of the same size as the stored file is not
  // published.
  const bool changed = !FileExists(target) || FileSizeOf(target) != FileSizeOf(current);
  if (changed) {
    // The server copy is made first, under the target's name, and then the store copy.
    UploadPhoto(run, current, target);
    CopyFileStream(current, target);  // written beside the target, renamed over it
  }
  return taggedName;
}

}  // namespace quorlix
