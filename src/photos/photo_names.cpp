/*
 * Derives local and remote locations from photo names purely by character position: the first
 * level from characters 0-2, the second from 4-5, and the file name from 7 on.
 * `HasParentComponent` and `IsSafePhotoName` guard these derived paths against leaving the store
 * or the server root.
 */
#include "photos/photo_names.h"

#include "fields/text_rewrite.h"

namespace quorlix {

std::string PhotoLocalPath(const Run& run, const std::string& photoName) {
  std::string relative = photoName;
  for (char& c : relative)
    if (c == '/') c = '\\';
  return run.state.PathImages + "\\" + relative;
}

std::string PhotoRemoteDir(const Run& run, const std::string& photoName) {
  const std::string first = photoName.substr(0, 3);
  // A name of five characters or fewer gets an empty second level, so the path ends in "//".
  // "ABC/DE/4711.jpg" gives "/root/ABC/DE/".
  const std::string second = photoName.size() > 4 ? photoName.substr(4, 2) : "";
  return "/" + run.view.ImageServerFields().Repert + "/" + first + "/" + second + "/";
}

std::string PhotoRemoteFileName(const std::string& photoName) {
  // "ABC/DE/4711.jpg" gives "4711.jpg". A name of seven characters or fewer gives an empty name.
  return photoName.size() > 7 ? photoName.substr(7, 200) : "";
}

std::string ThumbnailName(const std::string& photoName) { return ReplaceText(photoName, ".jpg", "m.jpg"); }

bool HasParentComponent(const std::string& path) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find_first_of("/\\", start);
    // The whole component must be exactly "..", so "..." or "a.." do not match. Empty components
    // between doubled separators are fine.
    if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

bool IsSafePhotoName(const std::string& photoName) {
  if (photoName.empty() || photoName[0] == '/' || photoName[0] == '\\') return false;
  // A second character ":" marks a drive letter as in "C:".
  if (photoName.size() >= 2 && photoName[1] == ':') return false;  // a drive
  return !HasParentComponent(photoName);
}

}  // namespace quorlix
