// PVO takes the whole stock as one tab-separated text file of 167 columns
// per vehicle, in a zip archive. The feed only reads the export: it neither
// edits the document nor touches the image server.
#include <string>

#include "app/frame.h"
#include "delivery/feed_upload.h"
#include "delivery/zip_archive.h"
#include "feeds/feeds.h"
#include "feeds/pvo_columns.h"
#include "fields/file_utils.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

// The portal account unless the feed section names another.
constexpr const char* kDefaultClient = "BRINDLE";

}  // namespace

void ExportPVO(Run& run) {
  // The portal defaults are the image server's own, in the login directory.
  ConnectionFields portal = ImageServerDefaults();
  portal.Repert.clear();
  ReadImageServerFields(run);
  ReadPortalFields(run, portal);
  const std::string pvoDir = WinDir() + "\\TEMP\\PVO";
  if (!DirectoryExists(pvoDir)) CreateDir(pvoDir);
  // The archive is built in the common work folder, which this feed may be
  // the first to need.
  PrepareWorkDir();
  run.state.ClientName = run.settings.Read(run.state.FeedName, "idClient", kDefaultClient);
  ReadTestFlag(run);
  XMLCursorPtr document = OpenDataFile(DataFilePath(run.state.FeedName));
  XMLCursorPtr vehicles = document->Select("/document/DataVOS/DataVO");
  ResetCounters(run);

  PvoPhotoLinks photos(*document, run.state.URLImages);
  std::string body;
  ForEachVehicle(run, *vehicles, [&](IXMLCursor& vehicle) { AppendPvoLine(body, vehicle, photos); });
  const std::string text = "??\t1.0\t" + FormatDateTime("yyyymmddhhnnss", Now()) + "\r\n" + body;

  // A file that cannot be written ends the run here, before any archive.
  const std::string textFile = TempDir() + "\\" + run.state.ClientName + ".txt";
  WriteAnsiStringToFile(text, textFile);
  run.state.ZipPath = QuorlixTempDir() + "\\" + run.state.ClientName + ".zip";
  BuildFeedArchive(run, {textFile});

  BeginSummary(run);
  const std::string status = UploadFeed(run, run.state.ZipPath, true);
  LogSummary(run, status, ExtractFileName(run.state.ZipPath));
  FinishRun(run);
}

}  // namespace quorlix
