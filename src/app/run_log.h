// The run log: a time-stamped line to the feed's log file and to the memo.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/run.h"

namespace quorlix {

// %WINDIR% + "\TEMP\Felgrave" + FeedName + ".log", computed at each call.
std::string LogFilePath(const Run& run);
// A non-empty message appends "dd/mm/yyyy hh:nn:ss - message" + CR LF to the
// log file and "-> " + that line to the memo; an empty one empties the file
// and adds "-> " to the memo. A log file that cannot be written raises.
// `more` follows the message on the same line: a whole document's text is
// logged after its lead-in without first being joined to it.
void WriteLog(Run& run, std::string_view message, std::string_view more = {});
// Appends the line and CR LF to the file `path`, found on disk at `native`,
// creating it when missing; raises, naming `path`, when the file cannot be
// written.
void AppendLine(const std::filesystem::path& native, const std::string& path, const std::string& line);

}  // namespace quorlix
