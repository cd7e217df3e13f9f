// Windows path texts and the native paths they land on.
//
// The program builds and logs Windows path texts ("C:\WINDOWS\TEMP\Quorlix\x.zip")
// as the portals and operators know them; every file operation maps its text
// through NativePath first. A drive "X:" is the folder drive_x of the prefix
// ($QUORLIX_PREFIX, default $HOME/.quorlix), a path rooted with "\" is on drive C,
// a path that starts with "/" is native, and letter case of the components that
// already exist on disk is ignored.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorlix {

// Native root of the Windows drives (UTF-8, no trailing slash).
std::filesystem::path QuorlixPrefix();
// The native path of a Windows path text (Windows-1252).
std::filesystem::path NativePath(std::string_view windowsPath);
// A native path (UTF-8 on disk) back to a program text (Windows-1252).
std::string AnsiPath(const std::filesystem::path& native);

bool FileExists(std::string_view path);       // an existing file that is not a folder
bool DirectoryExists(std::string_view path);  // an existing folder
bool CreateDir(std::string_view path);        // one level; true when created
bool ForceDirectories(std::string_view path); // with parents; true when it exists afterwards
bool DeleteFile(std::string_view path);       // true when a file was removed

// Parts of a path text, split at the last "\", "/" or ":".
std::string ExtractFileName(std::string_view path);  // "x.zip"
std::string ExtractFilePath(std::string_view path);  // "C:\TEMP\" (with the separator)
std::string ExtractFileDir(std::string_view path);   // "C:\TEMP"
// The path with its extension (from the last "." of the file name) replaced.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

}  // namespace quorlix
