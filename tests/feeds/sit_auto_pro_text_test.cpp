// The value rules of the SitAutoPro / LeBonCoin feed and the text rewrites of
// its full file and account files, filled elements and empty ones.
#include <gtest/gtest.h>

#include <string>

#include "feeds/sit_auto_pro.h"
#include "fields/text_rewrite.h"

namespace quorlix {
namespace {

TEST(SitAutoProValues, CategoriesDoorsMonthsAndEquipment) {
  const std::pair<const char*, const char*> categories[] = {
      {"Berline", "11100"}, {"citadine", "11100"}, {"Coupé", "11500"}, {"COUPÉ", "11500"},  {"Société", "11200"},
      {"4x4", "11400"},     {"Pick up", "11400"},  {"Pick-up", "11100"}, {"", "11100"},     {"Fourgon", "12000"},
      {"Break", "11200"},   {"Monospace", "11300"}, {"Cabriolet", "11500"}, {" Berline", "11100"}};
  for (const auto& [type, code] : categories) EXPECT_EQ(CategoryCode(type), code) << type;

  EXPECT_EQ(StripMonths(" 12 mois "), "12");
  EXPECT_EQ(StripMonths("24MOIS"), "24");
  EXPECT_EQ(StripMonths(""), "");
  for (const auto& [text, doors] : {std::pair{"5 portes avec hayon", "5"}, {"3p", "3"}, {"5 Portes", "5"},
                                    {"3 P avec Hayon", "3"}, {"", ""}})
    EXPECT_EQ(DoorCount(text), doors) << text;

  EXPECT_EQ(HasEquipment("", "Clim"), "");
  EXPECT_EQ(HasEquipment(";Clim;GPS;", "GPS"), "O");
  EXPECT_EQ(HasEquipment(";Clim;", "ClimAuto"), "N");
  EXPECT_EQ(HasEquipment(";clim;", "Clim"), "N");
}

// The full file's rewrites as the portals have always received them: every
// element written with a start and an end tag.
std::string FilledElementRewrites(const std::string& text, int maxSlots) {
  TextRewrites rewrites;
  rewrites.RemoveSpan("<NOMPHOTO1>", "</NOMPHOTO6>")
      .Replace("<IDPHOTO1>", "<PHOTOS><PHOTO>")
      .Replace("</DataVO>", "</IDPHOTOS>")
      .Replace("</IDPHOTOS>", "</PHOTOS></DataVO>")
      .Replace("TUNING></PHOTOS>", "TUNING>");
  for (int i = 1; i <= maxSlots; ++i) rewrites.Replace("IDPHOTO" + std::to_string(i) + ">", "PHOTO>");
  rewrites.RemoveSpan("<EQUTINTERIEUR>", "</INFOCOMPLEMENT>").RemoveSpan("<TypeVO ", "</TypeVO>");
  for (const std::string name : {"xMarque", "vMarque", "InfosSRS ", "id_Track", "RefVille", "RefSite", "RefExpo",
                                 "MsgGarCons", "MsgAnnonce", "PrixCatalogue", "HorairesCommercial", "LibelleSociete"}) {
    const std::string end = name.back() == ' ' ? name.substr(0, name.size() - 1) : name;
    rewrites.RemoveSpan("<" + (name.back() == ' ' ? name : name + ">"), "</" + end + ">");
  }
  return rewrites.Apply(text);
}

const char* const kFilledFullFile =
    "<?xml version=\"1.0\"?>\n<document><COORDONNEESS EOF=\"0\" RecordName=\"COORDONNEES\"><COORDONNEES>"
    "<CODECLIENT>C1</CODECLIENT><TypeVO>1</TypeVO><InfoVille>Ardel</InfoVille><LIBELLEVILLE>Ardel</LIBELLEVILLE>"
    "</COORDONNEES></COORDONNEESS><DataVOS EOF=\"0\" RecordName=\"DataVO\">"
    "<DataVO><idVO>1</idVO><TypeVO>1</TypeVO><REFERENCE>Al-1</REFERENCE><RefSite>Ardel</RefSite><RefExpo>Ardel</RefExpo>"
    "<RefVille>A</RefVille><id_Track>ard</id_Track><InfoVille>Ardel</InfoVille><MsgGarCons>g</MsgGarCons>"
    "<MsgAnnonce>m</MsgAnnonce><PrixCatalogue>0</PrixCatalogue><HorairesCommercial>h</HorairesCommercial>"
    "<LibelleSociete>s</LibelleSociete><vMarque>P</vMarque><NOMPHOTO1>a</NOMPHOTO1><NOMPHOTO6>f</NOMPHOTO6>"
    "<EQUTINTERIEUR>;i;</EQUTINTERIEUR><EQUTEXTERIEUR>;e;</EQUTEXTERIEUR><EQUTSECURITE>;s;</EQUTSECURITE>"
    "<INFOCOMPLEMENT>;c;</INFOCOMPLEMENT><ABS>O</ABS><TUNING>N</TUNING><xMarque>P</xMarque><equipements>t</equipements>"
    "<remise>20</remise><IDPHOTO1>u/1.jpg</IDPHOTO1><IDPHOTO2>u/2.jpg</IDPHOTO2></DataVO>"
    "<DataVO><idVO>2</idVO><TypeVO>2</TypeVO><NOMPHOTO1>b</NOMPHOTO1><NOMPHOTO6>g</NOMPHOTO6>"
    "<EQUTINTERIEUR>;i;</EQUTINTERIEUR><INFOCOMPLEMENT>;c;</INFOCOMPLEMENT><vMarque>R</vMarque>"
    "<FlagExclusion>true</FlagExclusion><TUNING>O</TUNING></DataVO></DataVOS>"
    "<InfosSRS EOF=\"0\" RecordName=\"InfosSR\"><InfosSR><idSite>ARD</idSite></InfosSR></InfosSRS>"
    "<Types EOF=\"0\"><TypeVO kind=\"code\">1</TypeVO></Types></document>\n";

TEST(SitAutoProText, FilledElementsRewriteAsTheyAlwaysHave) {
  const std::string full = PostProcessFullFile(kFilledFullFile, 2);
  EXPECT_EQ(full, FilledElementRewrites(kFilledFullFile, 2));
  EXPECT_NE(full.find("<remise>20</remise><PHOTOS><PHOTO>u/1.jpg</PHOTO><PHOTO>u/2.jpg</PHOTO></PHOTOS></DataVO>"),
            std::string::npos);
  EXPECT_NE(full.find("<TUNING>O</TUNING></DataVO></DataVOS><Types EOF=\"0\"></Types>"), std::string::npos);

  // The account rows on the same filled text.
  TextRewrites rows;
  rows.RemoveSpan("<InfosSRS ", "</InfosSRS>")
      .ReplaceSpan("<COORDONNEESS EOF=\"", "RecordName=\"COORDONNEES\"/>", "<CLIENT CODE=\"C1\">")
      .ReplaceSpan("<COORDONNEESS EOF=\"", "RecordName=\"COORDONNEES\">", "<CLIENT CODE=\"C1\">")
      .Replace("</COORDONNEESS>", "")
      .RemoveSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\">")
      .RemoveSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\"/>")
      .Replace("</DataVOS>", "</CLIENT>");
  for (const std::string name : {"CODECLIENT", "TypeVO", "FlagExclusion"}) rows.RemoveSpan("<" + name + ">", "</" + name + ">");
  rows.Replace("<DataVO>", "<ANNONCE>").Replace("</DataVO>", "</ANNONCE>").Replace("<document>", "").Replace("</document>", "");
  rows.Replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?>");
  for (const std::string name : {"idVO", "InfoVille", "RefSite", "RefExpo", "remise"})
    rows.RemoveSpan("<" + name + ">", "</" + name + ">");
  rows.ReplaceCase("LIBELLEVILLE>", "VILLE>");
  const std::string account = full.substr(0, full.find("<Types")) + "</document>\n";
  EXPECT_EQ(PortalText(account, "C1"), rows.Apply(account));
  EXPECT_EQ(PortalText(account, "C1"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?>\n<CLIENT CODE=\"C1\"><COORDONNEES><VILLE>Ardel</VILLE>"
            "</COORDONNEES><ANNONCE><REFERENCE>Al-1</REFERENCE><ABS>O</ABS><TUNING>N</TUNING><equipements>t</equipements>"
            "<PHOTOS><PHOTO>u/1.jpg</PHOTO><PHOTO>u/2.jpg</PHOTO></PHOTOS></ANNONCE><ANNONCE><TUNING>O</TUNING></ANNONCE>"
            "</CLIENT>\n");
}

TEST(SitAutoProText, EmptyElementsNeverLeaveTheirRecord) {
  // Empty boundary elements, a record without photos that does not end with
  // TUNING, an empty photo slot, an attributed TypeVO and an empty InfosSRS.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<document><DataVOS EOF=\"0\" RecordName=\"DataVO\">"
      "<DataVO><idVO>1</idVO><NOMPHOTO1>a</NOMPHOTO1><NOMPHOTO6/><EQUTINTERIEUR/><EQUTEXTERIEUR>;e;</EQUTEXTERIEUR>"
      "<INFOCOMPLEMENT/><TUNING/><xMarque/><IDPHOTO1>u/1.jpg</IDPHOTO1><IDPHOTO2/></DataVO>"
      "<DataVO><idVO>2</idVO><NOMPHOTO1/><NOMPHOTO6>g</NOMPHOTO6><EQUTINTERIEUR>;i;</EQUTINTERIEUR>"
      "<INFOCOMPLEMENT>;c;</INFOCOMPLEMENT><TUNING>N</TUNING><equipements>t</equipements><IDPHOTO1/></DataVO>"
      "<DataVO><idVO>3</idVO><NOMPHOTO1>c</NOMPHOTO1><NOMPHOTO6>h</NOMPHOTO6><TypeVO t=\"1\"/><TypeVO>2</TypeVO>"
      "<vMarque/></DataVO></DataVOS><InfosSRS EOF=\"0\" RecordName=\"InfosSR\"/></document>\n";
  EXPECT_EQ(PostProcessFullFile(text, 1),
            "<?xml version=\"1.0\"?>\n<document><DataVOS EOF=\"0\" RecordName=\"DataVO\">"
            "<DataVO><idVO>1</idVO><TUNING/><PHOTOS><PHOTO>u/1.jpg</PHOTO></PHOTOS></DataVO>"
            "<DataVO><idVO>2</idVO><TUNING>N</TUNING><equipements>t</equipements></DataVO>"
            "<DataVO><idVO>3</idVO><TypeVO>2</TypeVO></DataVO></DataVOS></document>\n");

  // Empty internal elements, an empty town label, an empty account list and
  // an account code that would break the CLIENT tag.
  const std::string account =
      "<?xml version=\"1.0\"?>\n<document><COORDONNEESS EOF=\"0\" RecordName=\"COORDONNEES\"/>"
      "<DataVOS EOF=\"0\" RecordName=\"DataVO\"><DataVO><idVO>5</idVO><TypeVO/><InfoVille>Corlay</InfoVille>"
      "<LIBELLEVILLE/><remise/><FlagExclusion/><RefSite/><REFERENCE>r</REFERENCE></DataVO>"
      "<DataVO><idVO/><CODECLIENT/><InfoVille/><LIBELLEVILLE>Corlay</LIBELLEVILLE></DataVO></DataVOS>"
      "<InfosSRS EOF=\"0\" RecordName=\"InfosSR\"/></document>\n";
  EXPECT_EQ(PortalText(account, "A\"<&"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" ?>\n<CLIENT CODE=\"A&quot;&lt;&amp;\"><ANNONCE><VILLE/>"
            "<REFERENCE>r</REFERENCE></ANNONCE><ANNONCE><VILLE>Corlay</VILLE></ANNONCE></CLIENT>\n");
}

}  // namespace
}  // namespace quorlix
