// Zip archives of finished feed files, on libzip.
//
// The feeds use the component in one order: delete any file at the archive
// path, OpenArchive, fill FileSpecs, AddFiles. Every entry is stored under its
// bare file name, deflated at level 9, without directory entries.
#pragma once

#include <string>
#include <vector>

#include "app/run.h"
#include "app/view.h"

namespace quorlix {

class TZip {
 public:
  // The view shows the notice of an empty FileSpecs list and is served
  // while files are compressed.
  explicit TZip(View& view) : view_(view) {}

  // Remembers the archive path; when no file is there, writes the empty
  // archive (the 22-byte end-of-central-directory record). Then reads the
  // archive's directory, so a file that is not a zip archive is refused here.
  void OpenArchive(const std::string& path);

  // Full paths of single files, or a folder followed by "\*.*" (any
  // "*"/"?" pattern in the last component) for the regular files directly in
  // that folder, hidden ones left out and subfolders not entered.
  std::vector<std::string> FileSpecs;

  // Compresses every file that matches FileSpecs into the archive, each
  // once, replacing an entry of the same name; returns the number of files
  // added and empties FileSpecs. A pattern that matches nothing adds
  // nothing. An empty list shows "No files have been selected." and adds
  // nothing. Raises when a file cannot be read or the archive written; the
  // archive is then left as it was.
  int AddFiles();

  const std::string& ArchivePath() const { return path_; }

 private:
  View& view_;
  std::string path_;
};

// Builds the archive at zipPath from the file patterns, as a new file: the
// archive is written under a temporary name and renamed once complete, so a
// failed build leaves no archive at zipPath (an older one is deleted first).
// Returns the number of files added.
int CreateArchive(View& view, const std::string& zipPath, const std::vector<std::string>& fileSpecs);

// The archive step of the feed run frame, on run.state.ZipPath: logs
// "Zip File : ", builds the archive, tells the memo (only) that the file was
// created, and logs "Début Transfert : ".
void BuildFeedArchive(Run& run, const std::vector<std::string>& fileSpecs);

}  // namespace quorlix
