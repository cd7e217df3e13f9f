// Tagged variants of first photos: ImageMagick's `convert` composes the
// corner badge, a watermark, the discount badge and the group tag onto a
// photo; the result is stored beside the untagged photo and published on
// the image server.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/run.h"

namespace quorlix {

// Returns the tagged photo name (AAA/BB/4711-TT.jpg), or the photo name
// unchanged when a precondition fails (overlays, lists, ImageMagick, a "-"
// in the name). A tagged photo at most 4 whole hours old is reused.
std::string TagPhoto(Run& run, const std::string& photoName, const std::string& siteCode,
                     const std::string& cornerFlag, const std::string& overlayName, const std::string& discount);

struct JpegDimensions {
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
};
// The size in the JPEG's baseline or extended frame header; 0 x 0 when
// there is none (progressive files, other formats). Raises when the file
// cannot be read.
JpegDimensions JpegSize(const std::string& file);

// Whole hours since the file's time stamp; 2327 when the file is missing
// or its time stamp is not earlier than now.
std::int32_t FileAgeHours(const std::string& file);

// ImageMagick can run: "Path" mentions it, or a folder of the search path
// holds a `convert`.
bool ImageMagickAvailable();

inline constexpr std::chrono::minutes kTagScriptTimeLimit{5};

// Runs a script file with /bin/sh and waits for it, serving the front end
// every 50 ms. A script that cannot start or outlives the time limit (its
// process group is ended) is reported through the front end; the run goes
// on. True when the script ended by itself.
bool RunAndWait(Run& run, const std::string& file, const std::string& parameters,
                std::chrono::milliseconds timeLimit = kTagScriptTimeLimit);

}  // namespace quorlix
