/*
 * Turns file patterns into a zip archive with libzip. TZip::OpenArchive records the path, writes
 * an empty archive when no file exists and checks that the file opens as a zip. AddFiles then
 * expands FileSpecs through MatchingFiles and WildcardMatch, maps each entry name to one file, and
 * reopens the archive to add and deflate them all in a single write; it needs path_, so
 * OpenArchive must come first. CreateArchive runs both on a temporary name and renames the result,
 * and BuildFeedArchive adds the log and memo lines.
 */
#include "delivery/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>

#include "app/error.h"
#include "app/run_log.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace quorlix {
namespace {

// The end-of-central-directory record of an archive without entries.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// For errors on an open archive; the int overload serves zip_open, which gives only a code.
std::string ZipMessage(zip_t* za) { return zip_error_strerror(zip_get_error(za)); }

std::string ZipMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  return message;
}

// "*" any run of characters, "?" one character; letter case ignored as
// Windows does. "*.*" takes every name, with or without an extension.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  // Both sides are uppercased, so the comparison ignores case.
  const std::string p = AnsiUpperCase(pattern), n = AnsiUpperCase(name);
  // star is the index of the last "*" seen; resume is the name index where that star's match
  // currently ends.
  std::size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi, ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      resume = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// The error_code form returns false for an unreadable path instead of throwing.
bool IsRegularFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// The files one file pattern stands for, in a stable order.
std::vector<fs::path> MatchingFiles(const std::string& pattern) {
  const std::string name = ExtractFileName(pattern);
  // Wildcards count only in the last component; without one, the pattern names a single file,
  // returned only if it is a regular file.
  if (name.find_first_of("*?") == std::string::npos) {
    const fs::path file = NativePath(pattern);
    if (IsRegularFile(file)) return {file};
    return {};
  }
  std::vector<fs::path> files;
  std::error_code ec;
  const std::string dir = ExtractFilePath(pattern);
  // An unreadable folder yields no files, and iteration stops at the first error.
  for (fs::directory_iterator it(NativePath(dir.empty() ? "." : dir), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.front() == '.') continue;  // hidden
    if (!IsRegularFile(it->path())) continue;
    // Names are converted to Windows-1252 so they compare with the pattern's text.
    if (WildcardMatch(name, Utf8ToAnsi(entry))) files.push_back(it->path());
  }
  // Sorting gives the same order whatever order the directory listing returns.
  std::sort(files.begin(), files.end());
  return files;
}

// On failure the partial file is removed before raising.
void WriteEmptyArchive(const std::string& path, const fs::path& native) {
  std::FILE* f = std::fopen(native.c_str(), "wb");
  bool ok = f && std::fwrite(kEmptyArchive, 1, sizeof kEmptyArchive, f) == sizeof kEmptyArchive;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::error_code ec;
    fs::remove(native, ec);
    throw Error("Unable to create \n" + Quoted(path));
  }
}

// Serves the front end while libzip compresses.
void ServeView(zip_t*, double, void* view) { static_cast<View*>(view)->ProcessMessages(); }

}  // namespace

void TZip::OpenArchive(const std::string& path) {
  path_ = path;
  // For "X:" paths the drive root must exist, e.g. "Q:\feeds\a.zip" checks "Q:\".
  if (path.size() >= 2 && path[1] == ':' && !DirectoryExists(path.substr(0, 2) + "\\"))
    throw Error("Unable to access the selected drive!");
  const fs::path native = NativePath(path);
  std::error_code ec;
  // The empty archive lets zip_open succeed below without ZIP_CREATE.
  if (!fs::exists(native, ec)) WriteEmptyArchive(path, native);

  int code = 0;
  zip_t* za = zip_open(native.c_str(), ZIP_RDONLY, &code);
  if (!za) throw Error("Unable to open the archive " + Quoted(path) + ": " + ZipMessage(code));
  // Opened read-only just to validate; discarding closes without writing.
  zip_discard(za);
}

int TZip::AddFiles() {
  // Moved out and then cleared, since a moved-from vector is not guaranteed to be empty; FileSpecs
  // ends empty even when this call raises.
  const std::vector<std::string> patterns = std::move(FileSpecs);
  FileSpecs.clear();
  if (patterns.empty()) {
    view_.ShowMessage("No files have been selected.");
    return 0;
  }
  if (path_.empty()) throw Error("No archive has been opened.");
  const fs::path archive = NativePath(path_);
  std::error_code ec;
  // Canonical paths compare equal whichever spelling named the file; ec is ignored.
  const fs::path archiveId = fs::weakly_canonical(archive, ec);

  // Entry name -> file; the same file named twice is added once, and two
  // different files that would share an entry name are refused rather than
  // one of them being lost.
  std::map<std::string, fs::path> entries;
  // Entries are added in first-seen order; the map only detects repeats.
  std::vector<std::string> order;
  for (const std::string& pattern : patterns) {
    for (const fs::path& file : MatchingFiles(pattern)) {
      const fs::path id = fs::weakly_canonical(file, ec);
      if (id == archiveId) continue;  // a folder pattern over the archive's own folder
      const std::string entry = file.filename().string();
      const auto [it, added] = entries.emplace(entry, id);
      if (added) order.push_back(entry);
      else if (it->second != id)
        throw Error("Two files would be stored as " + Quoted(Utf8ToAnsi(entry)) + " in " + Quoted(path_) + ": " +
                    Quoted(AnsiPath(it->second)) + " and " + Quoted(AnsiPath(id)));
    }
  }
  if (order.empty()) return 0;  // libzip would delete an archive left without entries

  int code = 0;
  // Flags 0 open the existing file without creating one; OpenArchive has already put it there.
  zip_t* za = zip_open(archive.c_str(), 0, &code);
  if (!za) throw Error("Unable to open the archive " + Quoted(path_) + ": " + ZipMessage(code));
  // Discarding drops every change made through za, so each failure below leaves the archive
  // untouched.
  const auto fail = [&](const std::string& message) {
    zip_discard(za);
    throw Error(message);
  };
  for (const std::string& entry : order) {
    const fs::path& file = entries[entry];
    zip_source_t* source = zip_source_file(za, file.c_str(), 0, 0);
    if (!source) fail("Unable to read " + Quoted(AnsiPath(file)) + ": " + ZipMessage(za));
    const zip_int64_t index = zip_file_add(za, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // After a failed add the source still belongs to this code; after a successful add the
      // archive owns it.
      zip_source_free(source);
      fail("Unable to add " + Quoted(AnsiPath(file)) + " to " + Quoted(path_) + ": " + ZipMessage(za));
    }
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0)
      fail("Unable to compress " + Quoted(AnsiPath(file)) + ": " + ZipMessage(za));
  }
  // At every 1% of progress, the view processes its pending messages.
  zip_register_progress_callback_with_state(za, 0.01, ServeView, nullptr, &view_);
  // libzip writes a temporary file beside the archive and renames it when
  // complete, so a failure here leaves the archive as it was.
  if (zip_close(za) != 0) fail("Unable to write the archive " + Quoted(path_) + ": " + ZipMessage(za));
  return static_cast<int>(order.size());
}

int CreateArchive(View& view, const std::string& zipPath, const std::vector<std::string>& fileSpecs) {
  // Any older archive is deleted first, so a failed build leaves none at zipPath.
  DeleteFile(zipPath);
  const std::string building = zipPath + ".tmp";
  // A leftover temporary file is removed, so OpenArchive starts from a new empty archive.
  DeleteFile(building);
  int count = 0;
  try {
    TZip zip(view);
    zip.OpenArchive(building);
    zip.FileSpecs = fileSpecs;
    count = zip.AddFiles();
    std::error_code ec;
    // When AddFiles added nothing, the temporary file still holds the empty archive, and that is
    // what gets renamed into place.
    fs::rename(NativePath(building), NativePath(zipPath), ec);
    if (ec) throw Error("Unable to create \n" + Quoted(zipPath) + "\n" + Utf8ToAnsi(ec.message()));
  } catch (...) {
    DeleteFile(building);
    throw;
  }
  return count;
}

void BuildFeedArchive(Run& run, const std::vector<std::string>& fileSpecs) {
  const std::string& zipPath = run.state.ZipPath;
  WriteLog(run, "Zip File : " + zipPath);
  // The returned count is not used here.
  CreateArchive(run.view, zipPath, fileSpecs);
  run.view.AddMemoLine("Fichier " + zipPath + " créé");
  WriteLog(run, "Début Transfert : " + zipPath);
}

}  // namespace quorlix
