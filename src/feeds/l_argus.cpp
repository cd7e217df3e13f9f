// The LArgus delivery: one quoted, semicolon-separated file per dealer account
// (the record's "id-Client") in the feed's work folder, one line per vehicle,
// each file uploaded to the portal's drop box. The portal fetches the photos
// from the image server itself; this feed only gives their addresses.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/error.h"
#include "app/frame.h"
#include "app/run_log.h"
#include "data/id_index.h"
#include "data/xml_cursor.h"
#include "delivery/feed_upload.h"
#include "feeds/feeds.h"
#include "feeds/l_argus_codes.h"
#include "fields/delimited_line.h"
#include "fields/equipment_labels.h"
#include "fields/file_utils.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

constexpr char kSection[] = "LARGUS";
constexpr char kDataFile[] = "c:\\projects\\morvane\\data\\quorlix\\ExpDatasLArgus.xml";
constexpr int kPhotoFields = 8;

// The portal's drop box when the settings name none (deployment data).
const ConnectionFields kPortalDefaults{"ftp.largus.fr", "brindleoccasions", "Lg7Brn2026", ""};

// The account's file name: an "id-Client" is data, so the characters that
// would reach another folder ("/", "\", ":" and "..") become "_", and so do
// control characters (a line end cannot be sent in an FTP command).
std::string AccountFileName(std::string_view account) {
  std::string name;
  for (std::size_t i = 0; i < account.size(); ++i) {
    const char c = account[i];
    if (c == '.' && i + 1 < account.size() && account[i + 1] == '.') {
      name += '_';
      ++i;
    } else if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) {
      name += '_';
    } else {
      name += c;
    }
  }
  return name + ".csv";
}

// Joins a raw equipment list to the code list that the safety and option
// codes are read from.
void AddToCodeList(std::string& codeList, const std::string& list) {
  if (!codeList.empty()) codeList += ", ";
  codeList += list;
}

// The account files of the run, in the order of their first line. Windows
// file names ignore letter case, so "ac-nord" and "AC-NORD" share one file.
// Where the folder and each file lie on disk is worked out once, not for
// every line: the folder is only looked for again when it has gone.
class AccountFiles {
 public:
  explicit AccountFiles(std::string workDir) : workDir_(std::move(workDir)) {}

  void Append(const std::string& account, const std::string& line) {
    std::error_code ec;
    if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) {
      if (!DirectoryExists(workDir_)) ForceDirectories(workDir_);
      folder_ = NativePath(workDir_);
      files_.clear();
    }
    const std::string path = workDir_ + "\\" + AccountFileName(account);
    auto [file, added] = files_.try_emplace(path);
    if (added) file->second = NativePath(path);
    AppendLine(file->second, path, line);
    if (seen_.insert(AnsiUpperCase(path)).second) written_.push_back(path);
  }
  const std::vector<std::string>& Written() const { return written_; }

 private:
  std::string workDir_;
  std::filesystem::path folder_;
  std::unordered_map<std::string, std::filesystem::path> files_;
  std::unordered_set<std::string> seen_;
  std::vector<std::string> written_;
};

}  // namespace

void ExportLArgus(Run& run) {
  RunState& s = run.state;

  PrepareWorkDir();
  ReadImageServerFields(run);
  ReadPortalFields(run, kPortalDefaults);
  s.WorkDir = FeedWorkFolder(run, "\\Temp\\Argus");
  ForceDirectories(s.WorkDir);
  DeleteTree(s.WorkDir);

  const ConnectionFields portal = run.view.PortalFields();
  WriteLog(run, "Param Serveur : " + portal.Server);
  WriteLog(run, "Param Utilisateur : " + portal.User);
  WriteLog(run, "Param MDP : " + std::string(portal.Password.size(), '*'));
  WriteLog(run, "Param Répertoire : " + portal.Repert);

  ReadTestFlag(run);
  const XMLCursorPtr document = OpenDataFile(kDataFile);
  ResetCounters(run);
  const XMLCursorPtr records = document->Select("/document/DataVOS/DataVO");
  WriteLog(run, "avant boucle");

  // The photo links joined to their vehicles once, not by an XPath over all
  // links per vehicle.
  const XMLCursorPtr links = document->Select("/document/LiensImagesS/LiensImages");
  const IdIndex photos = IdIndex::Of(*links, "idVO");
  AccountFiles files(s.WorkDir);
  ForEachVehicle(run, *records, [&](IXMLCursor& vo) {
    const std::string brand = NormalizeBrand(vo.GetValue("Marque"));
    vo.SetValue("Marque", brand);
    SubstituteSiteContact(vo, SiteContactFields{});

    const std::string account = vo.GetValue("id-Client");
    const std::string model = vo.GetValue("Modele");
    const std::string seller = vo.GetValue("nomvendeur");
    const std::string telephone = vo.GetValue("telephone");
    const bool standardSeller = AnsiUpperCase(seller) == "STANDARD";
    const std::string category = StrToIntDef(vo.GetValue("TypeVO"), 0) != 1 ? brand : std::string();
    const std::int32_t warranty = LeadingInteger(vo.GetValue("Garantie"), 0);

    DelimitedLine line(kQuotedBlanked);
    line.Add("Brindle")
        .Add(LArgusCategory(vo.GetValue("TypeCarrosserie")))
        .Add(BuildAdReference(s.FeedName, category, vo.GetValue("RefSite"), vo.GetValue("RefExpo")) + "-" +
             vo.GetValue("idNVO"))
        .Add(account)
        .Add(brand)
        .Add(model)
        .Add(CleanModelVersion(vo.GetValue("Version"), model))
        .AddEmpty()
        .Add(vo.GetValue("Energie"))
        .AddEmpty()
        .Add(vo.GetValue("Puissance"))
        .Add(vo.GetValue("Immatriculation"))
        .Add(vo.GetValue("Chassis"))
        .AddEmpty()
        .Add(vo.GetValue("MEC"))
        .AddEmpty()
        .Add(vo.GetValue("Kilometrage"))
        .Add(vo.GetValue("Couleur"))
        .Add(LArgusGearbox(vo.GetValue("TypeBoiteVitesse")))
        .Add(LArgusAirCon(vo.GetValue("EqutInterieur")))
        .Add(std::to_string(LeadingInteger(vo.GetValue("NombreDePortes"), 0)))
        .AddEmpty()
        .Add(warranty == 0 ? std::string() : std::to_string(warranty))
        .AddEmpty();

    // The description: the seller's contact, then the labels of each
    // equipment group that has any; the raw lists of those groups make up
    // the code list of the safety and option codes.
    std::string description = (standardSeller ? "Tél : " : "Contactez " + seller + " au ") + telephone;
    std::string codeList;
    static const struct {
      const char* field;
      const char* heading;
    } kGroups[] = {{"EqutInterieur", " - Equipements Intérieurs : "},
                   {"EqutExterieur", " - Equipements Extérieurs : "},
                   {"EqutSecurite", " - Equipements Sécurité : "}};
    for (const auto& group : kGroups) {
      const std::string list = vo.GetValue(group.field);
      const std::string labels = EquipmentLabels(vo, list);
      if (labels.empty()) continue;
      description += group.heading + labels;
      AddToCodeList(codeList, list);
    }
    const std::string further = vo.GetValue("InfoComplement");
    line.Add(description).AddEmpty().Add(EquipmentLabels(vo, further));
    if (!further.empty()) AddToCodeList(codeList, further);

    line.Add(LArgusSafety(codeList))
        .Add(LArgusOptions(codeList))
        .Add(vo.GetValue("CodePostal"))
        .Add(vo.GetValue("Ville"))
        .Add("France")
        .Add(standardSeller ? std::string() : seller)
        .Add(telephone)
        .AddEmpty()
        .Add(vo.GetValue("email"))
        .Add(vo.GetValue("PrixDuBien"))
        .AddEmpty(6);
    int photoFields = 0;
    for (const int position : photos.Find(vo.GetValue("idVO"))) {
      if (photoFields == kPhotoFields) break;
      links->MoveTo(position);
      line.Add(s.URLImages + "/" + links->GetValue("NomImage") + ".jpg");
      ++photoFields;
    }
    line.AddEmpty(kPhotoFields - photoFields + 1);

    files.Append(account, line.Fields());
  });

  WriteLog(run, "après boucle " + std::to_string(s.NbVO) + " VO traités");
  // Every account file of this run goes up, even after a failed one; the
  // summary then carries the first failure, so it never reads as a success.
  s.RunSummary.clear();
  std::string failure;
  for (const std::string& path : files.Written()) {
    WriteLog(run, "envoi fichier : " + path);
    const std::string status = UploadFeed(run, path, true);
    if (status != kUploadOk && failure.empty()) failure = status;
    s.RunSummary = failure.empty() ? status : failure;
  }
  document->Save(WinDir() + "\\Temp\\Quorlix\\" + FormatDateTime("yyyymmddhhnn", Now()) + ".xml");

  ResetLog(run);
  LogPhotoUpdates(run);
  WriteLog(run, "Fichier VO actualisé sur site FTP - " + std::to_string(s.NbVO) + " VO - " + s.RunSummary);
  FinishRun(run);
}

}  // namespace quorlix
