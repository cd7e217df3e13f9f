// Hostile values in the export data, over the ten feed procedures: each feed
// runs on its demo sample once as it is and once edited, and what reaches the
// portals must still parse with the real readers and keep its records, each
// record its elements or fields, whatever the values hold.
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "faults/data_scene.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

using test::FeedScene;
using test::FileShape;

// The element nodes an XPath expression yields.
std::vector<xmlNode*> Nodes(xmlDoc* doc, const char* xpath) {
  std::vector<xmlNode*> nodes;
  xmlXPathContext* ctx = xmlXPathNewContext(doc);
  xmlXPathObject* result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), ctx);
  if (result && result->nodesetval)
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) nodes.push_back(result->nodesetval->nodeTab[i]);
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
  return nodes;
}

std::string TextOf(xmlNode* node) {
  xmlChar* c = xmlNodeGetContent(node);
  std::string text = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return text;
}

// Replaces the element's content by this UTF-8 text, taken literally.
void SetText(xmlNode* node, const std::string& utf8) {
  xmlNodeSetContent(node, nullptr);
  xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(utf8.c_str()));
}

// Every value of the vehicles, their photo links and the sites' contacts
// that is not empty (empty ones stay empty: a feed may treat them apart).
// Ids keep their numbers (a photo link finds its vehicle by number; the
// crafted ids have their own case), and the per-account feeds keep the site
// and type that tie a vehicle to its account: altered, they match no
// account, and nothing is due.
std::string ValuesOf(const std::string& feed) {
  const std::string keep = std::string(" and not(self::idVO)") +
                           (feed == "SITAUTOPRO" ? " and not(self::InfoVille) and not(self::TypeVO)" : "");
  return "/document/DataVOS/DataVO/*[not(*) and string-length(.) > 0" + keep + "]" +
         " | /document/LiensImagesS/LiensImages/*[not(*) and string-length(.) > 0" + keep + "]" +
         " | /document/InfosSRS/InfosSR/*[not(*) and string-length(.) > 0]";
}

// Appends the text to every value; the photos named by the photo links are
// copied under their new names, in the store and on the image server.
void AppendToEveryValue(xmlDoc* doc, const std::string& utf8, const FeedScene& scene) {
  for (xmlNode* n : Nodes(doc, ValuesOf(scene.Feed()).c_str())) {
    const std::string old = TextOf(n);
    SetText(n, old + utf8);
    if (!xmlStrEqual(n->name, BAD_CAST "NomImage")) continue;
    // The name as the program holds it (Windows-1252), then on disk.
    const std::string renamed = AnsiToUtf8(Utf8ToAnsi(old + utf8));
    for (const std::filesystem::path& root :
         {NativePath(test::kStoreDir), scene.images.Home() / "www" / "sardane"})
      for (const char* ext : {".jpg", "m.jpg"})
        if (std::filesystem::exists(root / (old + ext)))
          std::filesystem::copy_file(root / (old + ext), root / (renamed + ext),
                                     std::filesystem::copy_options::overwrite_existing);
  }
}

// Apostrophes, quotes, both separators, line breaks and markup in every kind
// of value: ids, references, texts, prices, site codes, photo names.
const std::string kPunctuation = " l'a \"b\";c\td\re\nf <g&h>";
// Windows-1252 has the euro sign; the Greek capital omega, the CJK ideograph
// and the emoji are outside it.
const std::string kBeyond = " \xE2\x82\xAC\xCE\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";

// Ids of vehicles (and of their photo links, so the pairs stay together)
// that are empty, not numbers, or crafted to escape an XPath literal. A
// vehicle on the exclusion list keeps its id: ids are numbers, and one that
// is not excludes nothing.
void CraftIds(xmlDoc* doc) {
  static const std::vector<std::string> crafted{"", "abc", "1 or 1=1", "']|//*|x['", "\"]|//*|x[\"", "12'", " 7 "};
  std::vector<std::string> originals;
  for (xmlNode* id : Nodes(doc, "/document/DataVOS/DataVO/idVO[not(. = /document/ListExclusionsS/ListExclusions/idtVO)]"))
    originals.push_back(TextOf(id));
  auto craftedFor = [&](const std::string& original) -> std::optional<std::string> {
    for (std::size_t i = 0; i < originals.size(); ++i)
      if (originals[i] == original) return crafted[i % crafted.size()];
    return std::nullopt;
  };
  for (xmlNode* id : Nodes(doc, "/document/DataVOS/DataVO/idVO | /document/LiensImagesS/LiensImages/idVO"))
    if (auto c = craftedFor(TextOf(id))) SetText(id, *c);
}

// The first vehicle with photos gets 500 photo links; each photo and its
// thumbnail is in the local store and on the image server.
void ManyPhotos(xmlDoc* doc, FeedScene& scene) {
  const auto links = Nodes(doc, "/document/LiensImagesS/LiensImages");
  ASSERT_FALSE(links.empty());
  xmlNode* first = links.front();
  const std::string name = TextOf(Nodes(doc, "/document/LiensImagesS/LiensImages[1]/NomImage").front());
  const std::filesystem::path store = NativePath(test::kStoreDir) / name;
  const std::filesystem::path server = scene.images.Home() / "www" / "sardane" / name;
  for (int i = 1; i <= 500; ++i) {
    const std::string suffix = "-x" + std::to_string(i);
    for (const char* ext : {".jpg", "m.jpg"}) {
      for (const auto& base : {store.string(), server.string()})
        if (std::filesystem::exists(base + ext)) std::filesystem::copy_file(base + ext, base + suffix + ext);
    }
    xmlNode* copy = xmlCopyNode(first, 1);
    for (xmlNode* f = copy->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE && xmlStrEqual(f->name, BAD_CAST "NomImage")) SetText(f, name + suffix);
    xmlAddChild(first->parent, copy);
  }
}

// The longest value of the first vehicle becomes a 10 MB text of words,
// accented letters and line breaks.
void HugeText(xmlDoc* doc) {
  xmlNode* longest = nullptr;
  std::size_t best = 0;
  for (xmlNode* n : Nodes(doc, "/document/DataVOS/DataVO[1]/*[not(*)]"))
    if (TextOf(n).size() > best) best = TextOf(n).size(), longest = n;
  ASSERT_NE(longest, nullptr);
  std::string text;
  text.reserve(10u << 20);
  while (text.size() < (10u << 20)) text += "V\xC3\xA9hicule r\xC3\xA9vis\xC3\xA9, garantie 12 mois.\n";
  SetText(longest, text);
}

enum class Edit { Punctuation, BeyondWindows1252, CraftedIds, FiveHundredPhotos, TenMegabyteText };

const char* EditName(Edit e) {
  switch (e) {
    case Edit::Punctuation: return "Punctuation";
    case Edit::BeyondWindows1252: return "BeyondWindows1252";
    case Edit::CraftedIds: return "CraftedIds";
    case Edit::FiveHundredPhotos: return "FiveHundredPhotos";
    case Edit::TenMegabyteText: return "TenMegabyteText";
  }
  return "";
}

struct Outcome {
  int status = -1;
  std::string error;
  std::vector<FileShape> shapes;
  std::vector<std::string> log;
  std::string memo;  // the whole memo, for a failure's message
};

Outcome RunFeed(const std::string& feed, std::optional<Edit> edit) {
  FeedScene scene(feed);
  if (edit) {
    scene.WriteData([&](xmlDoc* doc) {
      switch (*edit) {
        case Edit::Punctuation: AppendToEveryValue(doc, kPunctuation, scene); break;
        case Edit::BeyondWindows1252: AppendToEveryValue(doc, kBeyond, scene); break;
        case Edit::CraftedIds: CraftIds(doc); break;
        case Edit::FiveHundredPhotos: ManyPhotos(doc, scene); break;
        case Edit::TenMegabyteText: HugeText(doc); break;
      }
    });
  }
  Outcome o;
  o.status = scene.RunInProcess();
  o.error = scene.error;
  o.shapes = scene.DeliveredShapes();
  o.log = scene.LogMessages();
  for (const std::string& line : scene.view.memo) o.memo += line + "\n";
  return o;
}

bool AnyText(const std::vector<FileShape>& shapes, const std::string& part) {
  for (const FileShape& s : shapes)
    for (const std::string& t : s.texts)
      if (t.find(part) != std::string::npos) return true;
  return false;
}

std::size_t Count(const std::vector<FileShape>& shapes, const std::string& part) {
  std::size_t n = 0;
  for (const FileShape& s : shapes)
    for (const std::string& t : s.texts)
      for (std::size_t at = 0; (at = t.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

class HostileValues : public ::testing::TestWithParam<std::tuple<std::string, Edit>> {};

TEST_P(HostileValues, DeliveredFilesParseAndKeepTheirRecords) {
  const auto& [feed, edit] = GetParam();
  const Outcome plain = RunFeed(feed, std::nullopt);
  ASSERT_EQ(plain.status, 0) << plain.error << plain.memo;
  ASSERT_FALSE(plain.shapes.empty());

  const Outcome hostile = RunFeed(feed, edit);
  ASSERT_EQ(hostile.status, 0) << hostile.error << hostile.memo;
  ASSERT_EQ(hostile.shapes.size(), plain.shapes.size()) << hostile.memo;
  for (std::size_t i = 0; i < plain.shapes.size(); ++i) {
    SCOPED_TRACE(hostile.shapes[i].name);
    ASSERT_TRUE(hostile.shapes[i].parsed);
    EXPECT_EQ(hostile.shapes[i].records, plain.shapes[i].records);
    // Each record keeps its elements or fields. More photos may fill more
    // photo elements; ids that are not numbers find no photos, and a
    // rewriting feed keeps an empty id element it would have removed.
    if (edit != Edit::FiveHundredPhotos && edit != Edit::CraftedIds) {
      EXPECT_EQ(hostile.shapes[i].widths, plain.shapes[i].widths);
    }
  }
  // No value was escaped twice, nor written as UTF-8 into a Windows-1252 or
  // ISO-8859-15 text.
  EXPECT_FALSE(AnyText(hostile.shapes, "&amp;") || AnyText(hostile.shapes, "&lt;"));
  EXPECT_FALSE(AnyText(hostile.shapes, "\xE2\x82\xAC"));
  // A crafted id never gives a vehicle the photos of others.
  if (edit == Edit::CraftedIds) {
    EXPECT_LE(Count(hostile.shapes, "http://photos.test/sardane/"), Count(plain.shapes, "http://photos.test/sardane/"));
  }
  // The markup characters reach the portal as the values held them.
  if (edit == Edit::Punctuation) {
    EXPECT_TRUE(AnyText(hostile.shapes, "<g&h>"));
  }
  if (edit == Edit::BeyondWindows1252) {
    EXPECT_TRUE(AnyText(hostile.shapes, "\x80??"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    TenProcedures, HostileValues,
    ::testing::Combine(::testing::ValuesIn(test::TenProcedures()),
                       ::testing::Values(Edit::Punctuation, Edit::BeyondWindows1252, Edit::CraftedIds,
                                         Edit::FiveHundredPhotos, Edit::TenMegabyteText)),
    [](const auto& info) { return std::get<0>(info.param) + "_" + EditName(std::get<1>(info.param)); });

}  // namespace
}  // namespace quorlix
