/*
 * Builds the quoted feed text and supplies the value rules that the column tables apply to a
 * vehicle record. For each vehicle a feed calls BeginRecord, then AddColumn once per column, then
 * EndRecord; it calls Text once at the end. The column makers return lambdas that read a
 * QuotedRecord, whose code lists the caller fills before the columns run. VehiclePhotos indexes
 * the photo links once per run. WriteFeedFiles returns the path that DeliverFeedArchive zips and
 * uploads.
 */
#include "feeds/annonces_jaunes_format.h"

#include "app/frame.h"
#include "delivery/feed_upload.h"
#include "delivery/zip_archive.h"
#include "fields/equipment_labels.h"
#include "fields/file_utils.h"
#include "fields/money.h"
#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "fields/value_helpers.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#include "platform/number_format.h"

namespace quorlix {

// line_ is cleared here, so each record starts from an empty row.
void QuotedFeedText::BeginRecord(bool first) {
  first_ = first;
  line_.Clear();
}

// Titles are taken only during the first record, so every record must add the same columns in the
// same order for the header to match the rows.
void QuotedFeedText::AddColumn(std::string_view value, std::string_view title) {
  if (first_) header_.AddAsIs(title);
  line_.Add(value);
}

void QuotedFeedText::EndRecord() { line_.AppendTo(body_); }

std::string QuotedFeedText::Text() const { return header_.Fields() + "\r\n" + body_; }

// The field name is copied into the lambda, so the caller's buffer may go. The title pointer is
// kept as is and must outlive the column.
QuotedColumn Field(const char* title, const char* field) {
  const std::string name = field;
  return {title, [name](const QuotedRecord& r) { return r.Field(name); }};
}

// Unlike the field name in Field, value is captured as a pointer and turned into a string at each
// call, so it must stay valid as long as the column.
QuotedColumn Fixed(const char* title, const char* value) {
  return {title, [value](const QuotedRecord&) { return std::string(value); }};
}

QuotedColumn Empty(const char* title) {
  return {title, [](const QuotedRecord&) { return std::string(); }};
}

QuotedColumn OnOff(const char* title, CodeListOf list, const char* code) {
  return {title, [list, code](const QuotedRecord& r) { return std::string(InCodeList(r.*list, code) ? "O" : "N"); }};
}

QuotedColumn OneZero(const char* title, CodeListOf list, const char* code) {
  return {title, [list, code](const QuotedRecord& r) { return std::string(InCodeList(r.*list, code) ? "1" : "0"); }};
}

QuotedColumn Labels(const char* title, CodeListOf list, std::initializer_list<const char*> codes) {
  std::vector<std::string> wanted(codes.begin(), codes.end());
  return {title, [list, wanted](const QuotedRecord& r) {
            std::string selection = ";";
            for (const std::string& code : wanted)
              if (InCodeList(r.*list, code)) selection += code + ";";
            return EquipmentLabels(r.Record, selection);
          }};
}

QuotedColumn Computed(const char* title, std::function<std::string(const QuotedRecord&)> value) {
  return {title, std::move(value)};
}

QuotedColumn ContactName(const char* title) {
  return {title, [](const QuotedRecord& r) {
            const std::string name = r.Field("NomContact");
            return AnsiUpperCase(name) == "STANDARD" ? std::string() : name;
          }};
}

std::string CodeFlag(std::string_view list, std::string_view code) {
  // An empty list gives an empty field rather than "0", so a vehicle with no codes is left blank.
  if (list.empty()) return {};
  return InCodeList(list, code) ? "1" : "0";
}

std::string NormalizeWarrantyCodes(std::string complement, std::string_view warranty) {
  // With complement ";GarCons;" and a warranty text, ";Gar;" is appended to give ";GarCons;;Gar;".
  // The second rule then turns this into ";GarCons;;".
  if (!warranty.empty() && !Contains(complement, ";Gar;")) complement += ";Gar;";
  if (Contains(complement, ";Gar;") && Contains(complement, ";GarCons;"))
    complement = ReplaceText(complement, ";Gar;", ";");
  return complement;
}

std::string DiscountText(std::string_view typeVO, std::string_view catalogue, std::string_view price) {
  if (typeVO != "2") return {};
  // Whole cents, so that the band limits hold exactly (18 000 of 20 000 is
  // 10 per cent, not a hair below).
  const std::int64_t list = CentsOf(catalogue);
  std::int64_t sale = CentsOf(price);
  if (sale == 0) sale = list;
  // A sale price of 0 takes the catalogue price and so returns empty here, as does a price at or
  // above the catalogue price.
  if (sale <= 0 || sale >= list) return {};
  const long double off = static_cast<long double>(list - sale);
  // The value is kept only when 10 * off >= list and 2 * off < list. With list 2 000 000 and sale
  // 1 800 000, off is 200 000 and 200 000 * 100 / 2 000 000 gives "10". A sale of 1 000 000 (50
  // per cent) is dropped.
  if (off * 10 < list || off * 2 >= list) return {};
  return FormatFloat("0", static_cast<double>(off * 100 / list));
}

std::string WarrantyEndDate(TDateTime today, std::int32_t months, std::string_view complement) {
  // A negative or absurd count would make no date at all.
  if (months < 1 || months > 1200 || !Contains(complement, ";Gar;")) return {};
  int year, month, day;
  DecodeDate(today, year, month, day);
  // Months past 12 roll into years. Month 11 plus 14 gives 25, which the loop brings to month 1 of
  // the year after next.
  month += months;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  // Day 28 exists in every month, so a start on day 31 still encodes a valid date.
  if (day > 28) day = 28;
  return FormatDateTime("ddddd", EncodeDate(year, month, day));
}

std::string ReferenceBrand(std::string_view brand, std::string_view typeVO) {
  // A typeVO that does not parse counts as 0 and keeps the brand.
  return StrToIntDef(typeVO, 0) == 1 ? std::string() : std::string(brand);
}

VehiclePhotos::VehiclePhotos(IXMLCursor& document)
    : photos_(document.Select("/document/LiensImagesS/LiensImages")), index_(IdIndex::Of(*photos_, "idVO")) {}

std::vector<std::string> VehiclePhotos::Names(std::string_view idVO, std::size_t limit) {
  std::vector<std::string> names;
  // The shared photo cursor is moved to each indexed position, so a call leaves it moved. A limit
  // of 0 returns no names.
  for (const int position : index_.Find(idVO)) {
    if (names.size() == limit) break;
    photos_->MoveTo(position);
    names.push_back(photos_->GetValue("NomImage") + ".jpg");
  }
  return names;
}

std::string WriteFeedFiles(Run& run, const std::string& text) {
  const std::string base = WinDir() + "\\Temp\\Quorlix\\" + run.state.ClientName;
  // Both files get the same text. The dated name has minute resolution, so two runs in the same
  // minute write the same dated file.
  WriteAnsiStringToFile(text, base + "-" + FormatDateTime("yyyymmddhhnn", Now()) + ".csv");
  WriteAnsiStringToFile(text, base + ".csv");
  return base + ".csv";
}

void DeliverFeedArchive(Run& run, const std::string& csvFile, const std::string& summary) {
  // The archive path goes into the run state before the archive is built, and the same path is the
  // one uploaded.
  run.state.ZipPath = WinDir() + "\\TEMP\\Quorlix\\" + run.state.ClientName + ".zip";
  BuildFeedArchive(run, {csvFile});
  BeginSummary(run);
  // RunSummary is set after BeginSummary and before LogSummary writes the line.
  run.state.RunSummary = summary;
  const std::string status = UploadFeed(run, run.state.ZipPath, true);
  LogSummary(run, status, run.state.ClientName + ".zip");
  FinishRun(run);
}

}  // namespace quorlix
