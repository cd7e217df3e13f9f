// File utilities of the feeds and the photo tagging. Paths are Windows path
// texts, mapped with NativePath. A file is written completely beside its
// target and then put in its place, so a failed write never leaves a truncated
// or empty file where the last good one stood; failures raise an Error naming
// the file and the cause.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorlix {

// Empties a directory tree of its files: every file is deleted (read-only ones
// too), every subdirectory is emptied in turn and left in place. A symbolic
// link inside the tree is deleted itself, never followed (the directory named
// may itself be a link: an administrator may place a work folder elsewhere). A
// missing directory and entries that cannot be deleted are passed over; the
// result is always true.
bool DeleteTree(std::string_view directory);

// Copies all bytes of `source` to `destination`, replacing it. Raises when the
// source cannot be read or the destination cannot be written (its folder is
// not created).
void CopyFileStream(std::string_view source, std::string_view destination);

// Writes `text` to the file, unchanged, replacing it. Raises like CopyFileStream.
void SaveTextFile(std::string_view path, std::string_view text);

// Size in bytes of the first directory entry that the name matches (the file
// name may hold the wildcards "*" and "?"); a directory counts 0; -1 when
// nothing matches or the lookup fails. Never raises.
std::int64_t FileSizeOf(std::string_view name);

// Writes the bytes unchanged to the file, creating its folder and missing
// parents. Raises when the folder or the file cannot be written, so that a
// feed never delivers a missing, stale or truncated file.
void WriteAnsiStringToFile(std::string_view bytes, std::string_view name);

}  // namespace quorlix
