#include <gtest/gtest.h>

#include "app/settings.h"
#include "support/sandbox.h"

namespace quorlix {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  Settings With(const std::string& text) {
    box.WriteSettings(text);
    return Settings(box.ExeDir() / "Quorlix.ini");
  }
  test::Sandbox box;
};

TEST_F(SettingsFile, ReadsLikeTheWindowsProfileReader) {
  const Settings ini = With(
      "; deployment settings\r\n"
      "[paruvendu]\r\n"
      "  ServeurFTP  =  ftp.portal.example:2121  \r\n"
      "TestFTPSardane=\r\n"
      "User=first\r\n"
      "user=second\r\n"
      "[Options]\r\n"
      "FiligraneListExport=;LeBonCoin;axecibles;\r\n"
      "Debug=yes\r\n"
      "PathImages=D:\\Photos = VO\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"PARUVENDU", "serveurftp", "ftp.portal.example:2121"},  // names ignore case, value trimmed
      {"PARUVENDU", "TestFTPSardane", ""},                     // present but empty: not the default
      {"PARUVENDU", "User", "first"},                          // the first of two equal keys wins
      {"PARUVENDU", "PathFTP", "<default>"},                   // missing key
      {"NOSUCH", "User", "<default>"},                         // missing section
      {"Options", "FiligraneListExport", ";LeBonCoin;axecibles;"},  // a value may begin with ";"
      {"Options", "PathImages", "D:\\Photos = VO"},            // only the first "=" separates
  };
  for (const auto& c : cases) EXPECT_EQ(ini.Read(c.section, c.key, "<default>"), c.expected) << c.key;
  EXPECT_TRUE(IsFlagOn(ini.Read("PARUVENDU", "TestFTPSardane", "0")));
  EXPECT_FALSE(IsFlagOn(ini.Read("PARUVENDU", "Absent", "0")));
  EXPECT_NE(ini.Read("Options", "Debug", "1"), "1");  // "yes" is not "1": Debug is off
}

TEST_F(SettingsFile, AcceptsEveryLineEndAByteOrderMarkAndRepeatedSections) {
  const Settings ini = With("\xEF\xBB\xBF[A]\rk=caf\xC3\xA9\r[B]\nk=b\n[a]\r\nk=late\r\nj=only here\r\n");
  EXPECT_EQ(ini.Read("A", "k", "?"), "café");  // UTF-8 file read as such
  EXPECT_EQ(ini.Read("B", "k", "?"), "b");
  EXPECT_EQ(ini.Read("A", "j", "?"), "only here");
}

TEST_F(SettingsFile, MissingOrUnreadableFileGivesDefaults) {
  const Settings missing(box.ExeDir() / "nothing.ini");
  EXPECT_FALSE(missing.Readable());
  EXPECT_EQ(missing.Read("Options", "Debug", "1"), "1");
  const Settings folder(box.ExeDir());  // a folder is no settings file
  EXPECT_FALSE(folder.Readable());
  EXPECT_EQ(folder.Read("Options", "Debug", "1"), "1");
}

}  // namespace
}  // namespace quorlix
