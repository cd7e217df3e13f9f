// The feed upload: one finished file to the portal's FTP drop box over the
// portal client (IdFTP2), with the connection settings of the window's
// portal fields, reported as a French status text.
#pragma once

#include <string>

#include "app/run.h"

namespace quorlix {

// The three outcomes; each ends with a blank so the summary line reads on.
inline constexpr const char* kUploadOk = "Transfert FTP OK : ";
inline constexpr const char* kUploadConnectionError = "Transfert FTP : Erreur Connexion au serveur. ";
inline constexpr const char* kUploadTransferError = "Transfert FTP : Erreur lors du transfert. ";

// Stores the file (a Windows path text) under its own file name in the
// portal directory and returns one of the status texts above; any status but
// kUploadOk marks the run's delivery as failed. Connecting logs in and moves
// to the portal directory ("PathFTP"); with keepOpen the connection stays
// open and a later upload of the run reuses it, server and directory alike.
// Network and file failures never raise: they become the status text, and
// their cause goes to the memo. With "Debug" 1 the connection settings are
// logged first, the password masked.
std::string UploadFeed(Run& run, const std::string& localPath, bool keepOpen);

}  // namespace quorlix
