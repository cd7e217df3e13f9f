// The feed run frame: the steps that every feed procedure takes before and
// after its own work, and the two record-level mechanisms several feeds
// share (site contact substitution, document pruning). Each feed calls the
// steps it uses, in its own order; OpenFeed and BeginSummary are the usual
// sequences. The archive and the upload live in delivery/.
#pragma once

#include <functional>
#include <string>

#include "app/run.h"
#include "app/view.h"
#include "data/xml_cursor.h"

namespace quorlix {

// --- Prologue ---------------------------------------------------------------

// %WINDIR% + "\TEMP\Quorlix", the work folder of most feeds.
std::string QuorlixTempDir();
// Creates the work folder (one level) when it is missing; a failure is not
// reported: the writes into it fail later, loudly.
void PrepareWorkDir();

// %WINDIR% + the feed section's "PathTemp" (default `defaultValue`), the own
// work folder of a feed that empties it at every run. Raises unless it is a
// real folder of its own below the Windows folder.
std::string FeedWorkFolder(const Run& run, const std::string& defaultValue);

// Built-in [Sardane] defaults: the group's image server, which most feeds
// use, and the operator's own server, which NeoWebCar and AxeCibles use
// (also as their portal defaults). "PathFTP" is "www/sardane" for both.
const ConnectionFields& ImageServerDefaults();
const ConnectionFields& OperatorServerDefaults();

// "ServeurFTP", "User", "PassWord", "PathFTP" of [Sardane] into the image
// server fields of the window.
void ReadImageServerFields(Run& run, const ConnectionFields& defaults = ImageServerDefaults());
// The same keys of the feed's section [FeedName] into the portal fields;
// each feed passes its own defaults ("PathFTP" usually empty).
void ReadPortalFields(Run& run, const ConnectionFields& defaults);
// TestFTPSardane from the feed's section (default "0").
void ReadTestFlag(Run& run);

// "c:\projects\morvane\data\Quorlix\ExpDatas" + name + ".xml".
std::string DataFilePath(const std::string& name);
// A new cursor on the loaded data file; a missing or broken file raises.
XMLCursorPtr OpenDataFile(const std::string& path);
// NbPhotos, NbPhotosMaj and NbVO to 0.
void ResetCounters(Run& run);
// Selects "/document/DataVOS/DataVO" and logs "Après premier Select DataVO".
XMLCursorPtr SelectVehicles(Run& run, IXMLCursor& document);

// The usual prologue, steps in order: work folder, image server fields,
// portal fields, test flag, data file "ExpDatas" + FeedName (or dataFile
// when given), load, counters. Returns the document cursor. The feed reads
// its further keys itself.
struct FeedDefaults {
  ConnectionFields Portal = {};
  ConnectionFields ImageServer = ImageServerDefaults();
  std::string DataFile = {};  // empty: DataFilePath(FeedName)
};
XMLCursorPtr OpenFeed(Run& run, const FeedDefaults& defaults);

// The main loop over a record selection: for each record, NbVO += 1, the
// feed's work on the record, Next, and the message queue served.
void ForEachVehicle(Run& run, IXMLCursor& vehicles, const std::function<void(IXMLCursor&)>& work);

// --- Epilogue ---------------------------------------------------------------

// Empties the log: from here on the log file holds only the summary.
void ResetLog(Run& run);
// "Nb Photos Mises à jour : " + NbPhotosMaj + " photos --- ", when not 0.
void LogPhotoUpdates(Run& run);
// The usual start of the summary: reset the log, clear RunSummary, log the
// photo updates.
void BeginSummary(Run& run);
// The summary line: the upload's status text + "Fichier VO actualisé sur
// site FTP : " + deliveredName + " - " + NbVO + " VO" + RunSummary.
void LogSummary(Run& run, const std::string& status, const std::string& deliveredName);
// Sets RunFinished; always a feed's last action.
void FinishRun(Run& run);

// --- Record-level mechanisms ------------------------------------------------

// The record fields that a feed names for the site contact substitution.
struct SiteContactFields {
  std::string SiteKey = "id_Track";  // compared upper-cased with the site element
  std::string Phone = "telephone";
  std::string Mail = "email";
};

// Replaces the record's phone and mail by a site's SRTel / SRMail where an
// InfosSR element of the site (idSite = upper-cased site key) carries them
// as Telephone / Mail. Every element of the site is compared with the
// values as read, in document order, so the last match wins.
void SubstituteSiteContact(IXMLCursor& record, const SiteContactFields& fields);
// The TopAnnonces form: the site is found by its town (Site = upper-cased
// site key, usually "InfoVille") and only its first element is compared.
void SubstituteSiteContactByTown(IXMLCursor& record, const SiteContactFields& fields);

// Deletes the datasets LiensImagesS and LiensEquipementsS and the Aliases
// block from the loaded document, with their four log lines.
void PruneDocument(Run& run, IXMLCursor& document);

}  // namespace quorlix
