#include <gtest/gtest.h>

#include "fields/delimited_line.h"

namespace quorlix {
namespace {

const std::string kAwkward = "say \"hi\";\tnow\r\nÉ";

TEST(DelimitedLine, EachFormatKeepsItsValuesOnOneLineOfFields) {
  struct Case {
    const char* format;
    const DelimitedFormat& settings;
    const char* fields;
  } cases[] = {
      {"open semicolon", kOpenSemicolon, "A24;say \"hi\". now  É;;;"},
      {"quoted semicolon", kQuotedSemicolon, "\"A24\";\"say hi.\tnow\r\nÉ\";\"\";\"\""},
      {"quoted blanked", kQuotedBlanked, "\"A24\";\"say  hi ;\tnow\r\nÉ\";\"\";\"\""},
      {"tabbed", kTabbed, "A24\tsay \"hi\"; now  É\t\t\t"},
  };
  for (const auto& c : cases) {
    DelimitedLine line(c.settings);
    line.Add("A24").Add(kAwkward).AddEmpty(2);
    EXPECT_EQ(line.Fields(), c.fields) << c.format;
    EXPECT_EQ(line.Line(), std::string(c.fields) + "\r\n") << c.format;
    EXPECT_EQ(line.FieldCount(), 4) << c.format;
  }
}

TEST(DelimitedLine, TitlesAsTheyAreAndAFileOfLines) {
  DelimitedLine header(kQuotedSemicolon);
  header.AddAsIs("Code agence").AddAsIs("Réf \"x\";y");
  DelimitedLine row(kQuotedSemicolon);
  row.Add("123456").Add("Re-Mw23-9");
  std::string text;
  header.AppendTo(text);
  row.AppendTo(text);
  row.Clear();
  row.Add("second");
  row.AppendTo(text);
  EXPECT_EQ(text, "\"Code agence\";\"Réf \"x\";y\"\r\n\"123456\";\"Re-Mw23-9\"\r\n\"second\"\r\n");

  // A file of no vehicle: the empty header line alone.
  std::string empty;
  DelimitedLine(kQuotedSemicolon).AppendTo(empty);
  EXPECT_EQ(empty, "\r\n");
}

}  // namespace
}  // namespace quorlix
