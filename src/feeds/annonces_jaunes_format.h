// The quoted feed of AnnoncesJaunes, which AxeCibles shares: a header row of
// column titles and one row per vehicle, every field between double quotes,
// ";" between fields, CR LF after each line; and the value rules both feeds
// apply to a vehicle record (code flags, the warranty codes, the discount,
// the photos of a vehicle, the dated and undated files, the delivery).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "data/id_index.h"
#include "data/xml_cursor.h"
#include "fields/delimited_line.h"
#include "platform/date_time.h"

namespace quorlix {

// The feed text, built column by column. The header row is written while
// the first record is (so a file without records has no header); a value
// loses its double quotes and its ";" become ".", a title is written as it
// is. Line breaks inside a value stay inside its quotes.
class QuotedFeedText {
 public:
  // Starts the row of a record; `first` also builds the header.
  void BeginRecord(bool first);
  void AddColumn(std::string_view value, std::string_view title);
  // Ends the row: the line and CR LF go to the body.
  void EndRecord();
  // The header, CR LF, then the body: "\r\n" alone when no record was written.
  std::string Text() const;

 private:
  DelimitedLine header_{kQuotedSemicolon};
  DelimitedLine line_{kQuotedSemicolon};
  bool first_ = false;
  std::string body_;
};

// A vehicle's values that a column reads: the record itself and what the
// feed derived from it before the columns are written.
struct QuotedRecord {
  explicit QuotedRecord(IXMLCursor& record) : Record(record) {}

  IXMLCursor& Record;
  std::string AdReference;
  std::string I, E, S, C;  // interior, exterior, safety and complementary codes
  std::int32_t WarrantyMonths = 0;
  std::string ContactLeadIn;
  std::string FirstPhotoUrl;  // AnnoncesJaunes' "Url" column
  std::string WarrantyEnd;    // AnnoncesJaunes' "Date limite garantie"
  std::string ClientName;

  std::string Field(const std::string& name) const { return Record.GetValue(name); }
};

// One column of a feed's table: its title and how its value is made.
struct QuotedColumn {
  const char* Title;
  std::function<std::string(const QuotedRecord&)> Value;
};

// Column value makers for the tables.
using CodeListOf = std::string QuotedRecord::*;
QuotedColumn Field(const char* title, const char* field);
QuotedColumn Fixed(const char* title, const char* value);
QuotedColumn Empty(const char* title);
// "O"/"N" (AnnoncesJaunes) or "1"/"0" (AxeCibles) for a code in a list.
QuotedColumn OnOff(const char* title, CodeListOf list, const char* code);
QuotedColumn OneZero(const char* title, CodeListOf list, const char* code);
// The equipment labels of the codes that the list holds, in the given order.
QuotedColumn Labels(const char* title, CodeListOf list, std::initializer_list<const char*> codes);
QuotedColumn Computed(const char* title, std::function<std::string(const QuotedRecord&)> value);
// "NomContact", empty when it is STANDARD in any letter case.
QuotedColumn ContactName(const char* title);

// "1" when ";" + code + ";" occurs in the list (letter case counting), "0"
// when it does not, empty for an empty list.
std::string CodeFlag(std::string_view list, std::string_view code);

// The complementary codes after the warranty rule: a vehicle with a warranty
// text carries ";Gar;", except that a manufacturer warranty (";GarCons;")
// takes its place.
std::string NormalizeWarrantyCodes(std::string complement, std::string_view warranty);

// The whole percentage by which the price lies below the catalogue price, for
// a vehicle of type "2" with a discount of 10 to under 50 per cent; empty
// otherwise. A price of 0 counts as the catalogue price.
std::string DiscountText(std::string_view typeVO, std::string_view catalogue, std::string_view price);

// Today plus the warranty months, the day held at 28 at most, as
// "dd/mm/yyyy"; empty without a garage warranty (";Gar;" in the codes) or
// with a month count below 1 or above 1200.
std::string WarrantyEndDate(TDateTime today, std::int32_t months, std::string_view complement);

// The reference brand: the brand, except for a vehicle of type 1.
std::string ReferenceBrand(std::string_view brand, std::string_view typeVO);

// The photo names (NomImage + ".jpg") of each vehicle, in document order,
// found through an index of the photo dataset built once per run.
class VehiclePhotos {
 public:
  explicit VehiclePhotos(IXMLCursor& document);
  // At most `limit` names of the vehicle's photos.
  std::vector<std::string> Names(std::string_view idVO, std::size_t limit);

 private:
  XMLCursorPtr photos_;
  IdIndex index_;
};

// The feed text written to ClientName + "-" + yyyymmddhhnn + ".csv" and then
// to ClientName + ".csv" in the work folder; returns the undated file.
std::string WriteFeedFiles(Run& run, const std::string& text);

// The end of both feeds: the archive of the undated file at
// %WINDIR%\TEMP\Quorlix\ClientName.zip, the log reset, the upload and the
// summary line with `summary` appended, then the finished flag.
void DeliverFeedArchive(Run& run, const std::string& csvFile, const std::string& summary);

}  // namespace quorlix
