// Keeping the local photo store and the image server in line, through the
// image server client `IdFTP1`, connected on first need and kept for the
// run. No operation raises: connection, directory, transfer and parsing
// failures are absorbed where they happen.
#pragma once

#include <chrono>
#include <string>

#include "app/run.h"

namespace quorlix {

// After a failed connection the image server is not tried again before
// this wait, doubled at each further failure up to the longest: a run with
// a dead image server finishes instead of waiting on every photo.
inline constexpr std::chrono::seconds kImageServerRetryWait{60};
inline constexpr std::chrono::seconds kImageServerLongestWait{900};

// Connects when not connected, from the window's four image server fields,
// with `marker` appended to Label1; true when connected.
bool ConnectImageServer(Run& run, const std::string& marker);
// Moves the client to a remote directory unless it is there already.
void MoveToRemoteDir(Run& run, const std::string& dir);

// Whether the photo counts as present on the image server: with
// TestFTPSardane off, always (the server is still asked); with it on, when
// MDTM gives a date. On any failure: not TestFTPSardane.
bool RemotePhotoExists(Run& run, const std::string& photoName);
// Brings the photo and then its thumbnail into line: uploads what exists
// only locally, restores what exists only on the server, logs what exists
// nowhere.
void SyncPhoto(Run& run, const std::string& photoName);
// Downloads the photo into the store (creating AAA and AAA\BB), never
// over an existing file.
void RestorePhoto(Run& run, const std::string& photoName);
// Stores `sourceFile` on the image server in the AAA/BB directory of
// `targetPath` (a path under PathImages), under its file name.
void UploadPhoto(Run& run, const std::string& sourceFile, const std::string& targetPath);
// "http://www.host/AAA/BB/x.jpg" (prefix in any case) -> "AAA/BB/x.jpg";
// any other name unchanged.
std::string StripImageHost(const std::string& name);

}  // namespace quorlix
