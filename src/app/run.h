// The context of one run: the run state that every step shares, the front
// end, the settings reader and the two FTP connections. One process runs one
// feed; the front end owns the Run and hands it to the run logic.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/view.h"
#include "delivery/ftp_client.h"

namespace quorlix {

struct RunState {
  // Set by RunExport.
  std::string SettingsPath;   // executable's folder + "Quorlix.ini" (native)
  std::string FeedName;       // upper-case working name; empty until recognised
  std::string FeedNameLower;  // lower-case working name, for the list tests
  std::string FeedPrefix;     // work-file prefix ("A24", "LBC", "AXE", "AJ_" or empty)
  // [Options], normalised.
  std::string PathImages;
  std::string URLImages;
  std::string FiligraneListExport;
  std::string FiligraneListTag;
  std::string FiligraneListTagAll;
  std::string SiteListExport;

  // The feed run frame.
  bool TestFTPSardane = false;
  std::int32_t NbVO = 0;
  std::int32_t NbPhotos = 0;
  std::int32_t NbPhotosMaj = 0;
  std::string ClientName;
  std::string WorkDir;
  std::string ZipPath;
  std::string ClientSuffix;
  std::string RunSummary;

  // The image server directory the client was last moved to.
  std::string CurrentRemoteDir;
  // After a failed connection to the image server, no new attempt before
  // this moment; the failures in a row lengthen the wait.
  std::chrono::steady_clock::time_point ImageServerRetryAt{};
  std::int32_t ImageServerFailures = 0;

  bool RunFinished = false;
  std::int32_t CloseTicks = 0;
  // A delivery step (upload or mail) reported an error: the run finished,
  // but the console ends with status 3.
  bool DeliveryFailed = false;
};

struct Run {
  Run(View& view, std::filesystem::path exeDir, std::vector<std::string> args);

  View& view;
  std::filesystem::path ExeDir;   // native folder of the executable
  std::vector<std::string> Args;  // the command line, Args[0] the program
  RunState state;
  Settings settings;              // opened by RunExport on SettingsPath
  FtpClient IdFTP1;               // the image server
  FtpClient IdFTP2;               // the portal drop box

  // Serves the front end's pending messages (between records, photos, ...).
  void ProcessMessages() { view.ProcessMessages(); }
};

// The exit status of a run, as a scheduler reads it: 0 finished, 3 finished
// but a delivery step reported an error, 1 an uncaught error ended it (or the
// feed stopped without finishing), 2 nothing ran (usage line, unknown feed).
int ExitStatus(const RunState& state, bool uncaughtError);

}  // namespace quorlix
