/*
 * Keeps the local photo store and the image server in step through the client `IdFTP1` in `Run`.
 * The connection, its retry backoff and the current remote directory are kept in `RunState`.
 * `ConnectImageServer` connects lazily and waits longer after each failure. `MoveToRemoteDir`
 * skips directory changes already made, and every new connection clears that record. `SyncPhoto`
 * handles a photo and then its thumbnail, asking `RemotePhotoExists` and then calling
 * `UploadPhoto` or `RestorePhoto`. These functions check the photo name before any lookup or
 * transfer and catch the client's exceptions themselves.
 */
#include "photos/image_server.h"

#include <algorithm>
#include <exception>

#include "app/run_log.h"
#include "fields/text_rewrite.h"
#include "photos/photo_names.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"

namespace quorlix {

bool ConnectImageServer(Run& run, const std::string& marker) {
  if (run.IdFTP1.Connected()) return true;
  RunState& state = run.state;
  const auto now = std::chrono::steady_clock::now();
  // While inside the backoff window, nothing is attempted. After a success `ImageServerRetryAt` is
  // the clock's epoch, so this check passes.
  if (now < state.ImageServerRetryAt) return false;
  run.view.SetLabel1(run.view.Label1() + marker);
  const ConnectionFields fields = run.view.ImageServerFields();
  try {
    run.IdFTP1.Connect(fields.Server, fields.User, fields.Password);
  } catch (const std::exception&) {
    // The wait before the next try is 60 s after the first failure, then 120, 240 and 480. A fifth
    // failure would give 960, which is capped at 900. Capping the doublings at 4 keeps the shift
    // from growing with the failure count.
    const int doublings = std::min(state.ImageServerFailures, 4);
    ++state.ImageServerFailures;
    state.ImageServerRetryAt = std::chrono::steady_clock::now() +
                               std::min(kImageServerRetryWait * (1 << doublings), kImageServerLongestWait);
    return false;
  }
  state.ImageServerFailures = 0;
  state.ImageServerRetryAt = {};
  // A new connection starts in the login directory, whatever happens next.
  state.CurrentRemoteDir.clear();
  try {
    // A failed change of directory reports false, but the connection stays open, so the next call
    // returns true at once.
    if (!fields.Repert.empty()) run.IdFTP1.ChangeDir("/" + fields.Repert);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void MoveToRemoteDir(Run& run, const std::string& dir) {
  // The record is updated only after `ChangeDir` returns. A throw leaves the old directory
  // recorded.
  if (dir != run.state.CurrentRemoteDir) run.IdFTP1.ChangeDir(dir);
  run.state.CurrentRemoteDir = dir;
}

bool RemotePhotoExists(Run& run, const std::string& photoName) {
  const bool test = run.state.TestFTPSardane;
  if (!IsSafePhotoName(photoName)) return false;
  const std::string dir = PhotoRemoteDir(run, photoName);
  if (HasParentComponent(dir)) return false;
  try {
    // With TestFTPSardane off, an unreachable server counts as having the photo, so `SyncPhoto`
    // neither uploads nor logs it as missing.
    if (!ConnectImageServer(run, " - on connection " + photoName)) return !test;
    MoveToRemoteDir(run, dir);
    const TDateTime date = run.IdFTP1.FileDate(PhotoRemoteFileName(photoName));
    // A date of 0 is taken to mean the server gave no date for the file.
    return test ? date != 0 : true;
  } catch (const std::exception&) {
    return !test;
  }
}

void SyncPhoto(Run& run, const std::string& photoName) {
  RunState& state = run.state;
  std::string name = photoName;
  std::string local = PhotoLocalPath(run, photoName);
  // Pass 0 handles the photo and pass 1 its thumbnail. `ThumbnailName` turns "ABC/DE/4711.jpg"
  // into "ABC/DE/4711m.jpg" for both the name and the local path.
  for (int pass = 0; pass < 2; ++pass) {
    run.view.SetLabel1("Image " + std::to_string(state.NbPhotos) + " : " + local);
    // An unsafe name counts as absent from the store.
    const bool inStore = IsSafePhotoName(name) && FileExists(local);
    const bool onServer = RemotePhotoExists(run, name);
    if (!inStore && !onServer) {
      // A photo and thumbnail present on both sides need nothing, so there is no fourth branch.
      WriteLog(run, "Pb Existence : " + (pass == 0 ? name : ExtractFileName(local)));
    } else if (inStore && !onServer) {
      ++state.NbPhotosMaj;
      WriteLog(run, "Update " + std::to_string(state.NbPhotosMaj) + " : " + ExtractFileName(local));
      run.view.SetLabel2("Update " + std::to_string(state.NbPhotosMaj) + " : " + local);
      UploadPhoto(run, local, local);
    } else if (onServer && !inStore) {
      ++state.NbPhotosMaj;
      WriteLog(run, "Restore " + std::to_string(state.NbPhotosMaj) + " : " + ExtractFileName(local));
      run.view.SetLabel2("Restore " + std::to_string(state.NbPhotosMaj) + " : " + local);
      RestorePhoto(run, name);
    }
    name = ThumbnailName(name);
    local = ThumbnailName(local);
  }
}

void RestorePhoto(Run& run, const std::string& photoName) {
  if (!IsSafePhotoName(photoName)) return;
  const std::string dir = PhotoRemoteDir(run, photoName);
  if (HasParentComponent(dir)) return;
  if (!ConnectImageServer(run, " - on connection")) return;
  try {
    run.view.SetLabel2(run.view.Label2() + " - on restore");
    // The levels are taken by position: "ABC/DE/x.jpg" creates "ABC" and then "ABC\DE" under
    // PathImages before the download.
    const std::string first = run.state.PathImages + "\\" + photoName.substr(0, 3);
    CreateDir(first);
    CreateDir(first + "\\" + (photoName.size() > 4 ? photoName.substr(4, 2) : ""));
    MoveToRemoteDir(run, dir);
    run.IdFTP1.Get(PhotoRemoteFileName(photoName), NativePath(PhotoLocalPath(run, photoName)));
  } catch (const std::exception&) {
  }
}

void UploadPhoto(Run& run, const std::string& sourceFile, const std::string& targetPath) {
  // Only a target inside the photo store names an image server directory.
  const std::string relative = ReplaceText(targetPath, run.state.PathImages + "\\", "");
  const std::string dir = PhotoRemoteDir(run, relative);
  if (!IsSafePhotoName(relative) || HasParentComponent(dir)) return;
  if (!ConnectImageServer(run, " - on connection")) return;
  try {
    run.view.SetLabel2(targetPath + " - on transfer");
    MoveToRemoteDir(run, dir);
    // The server file takes the target's name, not the source's, so a work file is published under
    // the tagged photo name.
    run.IdFTP1.Put(NativePath(sourceFile), ExtractFileName(targetPath));
  } catch (const std::exception&) {
  }
}

std::string StripImageHost(const std::string& name) {
  if (UpperCase(name.substr(0, 10)) != "HTTP://WWW") return name;
  const std::string rest = name.substr(10);
  const std::size_t slash = rest.find('/');
  return slash == std::string::npos ? rest : rest.substr(slash + 1);
}

}  // namespace quorlix
