/*
 * Checks the Windows-1252 helpers in three areas: conversion between the code page and UTF-8 in
 * both directions, the "?" that stands in for characters the code page cannot hold or for
 * malformed UTF-8, and the Windows upper- and lower-case tables. The accented literals count as
 * single bytes only because the source is compiled as Windows-1252.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"

namespace quorlix {
namespace {

TEST(Cp1252, RoundTripsEveryAssignedByte) {
  std::string all;
  // Starts at 1, so byte 0 is left out. Every other byte value must survive the round trip,
  // including those the code page leaves unassigned.
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(Cp1252, ConvertsTheTypographicCharactersBothWays) {
  // "é", "’", "€", "œ" are single bytes in the program (compiled as Windows-1252).
  EXPECT_EQ(AnsiToUtf8("é’€œ"), "\xC3\xA9\xE2\x80\x99\xE2\x82\xAC\xC5\x93");
  EXPECT_EQ(Utf8ToAnsi("\xC3\xA9\xE2\x80\x99\xE2\x82\xAC\xC5\x93"), "\xE9\x92\x80\x9C");
}

TEST(Cp1252, MarksWhatItCannotHoldWithAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xE2\x98\x83", "?"},                // snowman
      {"a\xF0\x9F\x9A\x97z", "a?z"},        // car emoji (4 bytes)
      {"\xC3", "?"},                        // truncated sequence
      {"\xC3\x28", "?("},                   // broken continuation
      {"\xC0\xAF", "??"},                   // overlong "/"
      {"\xED\xA0\x80", "???"},              // surrogate
      {"\xC5\x92uvre", "\x8Cuvre"},         // "Œuvre" fits
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(Cp1252, LetterCaseFollowsTheWindowsTable) {
  // ß and ÷ have no upper-case form in the table and stay as they are. ÿ maps up to Ÿ, which sits
  // in the 0x80–0x9F block.
  EXPECT_EQ(AnsiUpperCase("éèàçœšÿ abc ß÷"), "ÉÈÀÇŒŠŸ ABC ß÷");
  EXPECT_EQ(AnsiLowerCase("ÉÈÀÇŒŠŸ ABC ×"), "éèàçœšÿ abc ×");
  // LowerCase lowers only ASCII letters, so É survives here, unlike with AnsiLowerCase above.
  EXPECT_EQ(LowerCase("LeBonCoin É"), "leboncoin É");
  EXPECT_TRUE(SameText("Coupé", "COUPÉ"));
  // Case folding keeps accents, so e and É stay different.
  EXPECT_FALSE(SameText("Coupe", "COUPÉ"));
}

}  // namespace
}  // namespace quorlix
