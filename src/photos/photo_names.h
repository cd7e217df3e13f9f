// Photo names (AAA/BB/file.jpg) and the paths derived from them: the local
// copy under PathImages, the image server directory and file name.
#pragma once

#include <string>

#include "app/run.h"

namespace quorlix {

// PathImages + "\" + the name with every "/" turned into "\".
std::string PhotoLocalPath(const Run& run, const std::string& photoName);
// "/" + PathFTP + "/" + characters 1-3 + "/" + characters 5-6 + "/"; the
// levels are taken by position. PathFTP is the image server root shown in
// the window (`paramRepertSardane`).
std::string PhotoRemoteDir(const Run& run, const std::string& photoName);
// Characters 8 onwards, at most 200.
std::string PhotoRemoteFileName(const std::string& photoName);
// Every ".jpg" (any letter case) replaced by "m.jpg".
std::string ThumbnailName(const std::string& photoName);

// A photo name names a file inside the photo store (and a directory inside
// the image server root): not empty, not absolute, no ".." component.
// Anything else is treated as a missing photo.
bool IsSafePhotoName(const std::string& photoName);
// True when a path (either separator) has a ".." component.
bool HasParentComponent(const std::string& path);

}  // namespace quorlix
