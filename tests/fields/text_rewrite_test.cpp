#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fields/text.h"
#include "fields/text_rewrite.h"
#include "platform/cp1252.h"

namespace quorlix {
namespace {

// The rules written step by step, the way they are stated: each occurrence
// found anew in what is left, each span found anew in the whole new text.
std::string ReferenceReplace(std::string text, const std::string& from, const std::string& to,
                             bool ignoreCase) {
  std::string searched = ignoreCase ? AnsiUpperCase(text) : text;
  const std::string pattern = ignoreCase ? AnsiUpperCase(from) : from;
  std::string result;
  while (!searched.empty()) {
    const std::size_t at = Pos(pattern, searched);
    if (at == 0) {
      result += text;
      break;
    }
    result += text.substr(0, at - 1) + to;
    text = Copy(text, at + from.size(), 1 << 30);
    searched = Copy(searched, at + pattern.size(), 1 << 30);
  }
  return result;
}

std::string ReferenceReplaceBetween(std::string text, const std::string& start, const std::string& end,
                                    const std::string& replacement) {
  for (;;) {
    const std::size_t s = Pos(start, text);
    if (s == 0 || end.empty()) break;
    const std::size_t e = text.find(end, s - 1);
    if (e == std::string::npos) break;
    text = text.substr(0, s - 1) + replacement + text.substr(e + end.size());
  }
  return text;
}

class RandomTexts {
 public:
  // Few distinct characters, so that markers occur, overlap and form anew
  // where a span is removed; letters of both cases, accented ones included.
  std::string Text(int maxLength, std::string_view alphabet = "ab<>/éÉ\xFF\x9F") {
    std::string out(std::uniform_int_distribution<int>(0, maxLength)(rng_), ' ');
    for (char& c : out) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng_)];
    return out;
  }
  bool Coin() { return std::uniform_int_distribution<int>(0, 1)(rng_) == 1; }

 private:
  std::mt19937 rng_{20261212};
};

TEST(ReplaceAll, SameAsTheStepByStepRuleOnRandomTexts) {
  RandomTexts random;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random.Text(60, "aAbB<>éÉ\xFF\x9F");
    const std::string from = random.Text(3, "aAbB<>éÉ\xFF\x9F");
    const std::string to = random.Text(3, "aAxX");
    ASSERT_EQ(ReplaceText(text, from, to), ReferenceReplace(text, from, to, true))
        << text << " / " << from << " / " << to;
    ASSERT_EQ(ReplaceStr(text, from, to), ReferenceReplace(text, from, to, false))
        << text << " / " << from << " / " << to;
  }
}

TEST(ReplaceBetween, SameAsTheStepByStepRuleOnRandomTexts) {
  RandomTexts random;
  for (int i = 0; i < 40000; ++i) {
    const std::string text = random.Text(80);
    const std::string start = random.Text(3);
    const std::string end = random.Text(3);
    // A replacement made of characters no marker holds, or none at all: the
    // cases where the repeated rule ends.
    const std::string replacement = random.Coin() ? std::string() : random.Text(4, "xyz");
    ASSERT_EQ(ReplaceBetween(text, start, end, replacement),
              ReferenceReplaceBetween(text, start, end, replacement))
        << text << " / " << start << " / " << end << " / " << replacement;
  }
}

TEST(ReplaceBetween, MarkerCorners) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"a<b>1</b>c<b>2</b>d", "<b>", "</b>", "", "acd"},
      {"a<b>1</b>c", "<b>", "</b>", "[x]", "a[x]c"},
      {"a<b>1 and no end", "<b>", "</b>", "", "a<b>1 and no end"},
      {"no start</b>", "<b>", "</b>", "", "no start</b>"},
      // An end marker before the first start marker is passed over.
      {"x</b>y<b>z</b>w", "<b>", "</b>", "", "x</b>yw"},
      // A removed span lets the text around it join into a new span.
      {"<<b>1</b>b>2</b>!", "<b>", "</b>", "", "!"},
      // A replacement holding the markers is not searched again.
      {"a<b>1</b>c", "<b>", "</b>", "<b></b>", "a<b></b>c"},
      {"abc", "", "c", "", "abc"},
      {"abc", "a", "", "", "abc"},
      {"<TypeVO>2</TypeVO><TypeVO a=\"1\">2</TypeVO>", "<TypeVO ", "</TypeVO>", "",
       "<TypeVO>2</TypeVO>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceBetween(c.text, c.start, c.end, c.replacement), c.result) << c.text;
}

TEST(ReplaceText, LetterCaseFollowsWindows1252) {
  EXPECT_EQ(ReplaceText("<NomPhoto1>x</NOMPHOTO1>", "</nomphoto1>", "</Photo>"), "<NomPhoto1>x</Photo>");
  EXPECT_EQ(ReplaceText("Véhicule VÉHICULE véhicule", "VÉHICULE", "V"), "V V V");
  EXPECT_EQ(ReplaceText("ÿŸ", "\xFF", "y"), "yy");
  EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceText("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(ReplaceStr("LIBELLEVILLE>libelleville>", "LIBELLEVILLE>", "VILLE>"), "VILLE>libelleville>");
}

TEST(TextRewrites, AppliesItsStepsInOrder) {
  const std::string document =
      "<?xml version=\"1.0\"?><document><DataVOS EOF=\"False\" RecordName=\"DataVO\">"
      "<DataVO><idVO>7</idVO><NomPhoto1>u1</NomPhoto1><NOMPHOTO2>u2</NOMPHOTO2>"
      "<InfosSRS n=\"1\"><x/></InfosSRS><Marque>VW</Marque></DataVO></DataVOS></document>";
  TextRewrites rewrites;
  rewrites.Replace("</NomPhoto1>", "</Photo>")
      .Replace("</NomPhoto2>", "</Photo>")
      .Replace("<NomPhoto1>", "<Photo Num=\"1\">")
      .Replace("<NomPhoto2>", "<Photo Num=\"2\">")
      .RemoveSpan("<InfosSRS ", "</InfosSRS>")
      .RemoveSpan("<idVO>", "</idVO>")
      .ReplaceSpan("<DataVOS EOF=\"", "RecordName=\"DataVO\">", "<listepa>")
      .Replace("</DataVOS>", "</listepa>")
      .Replace("<DataVO>", "<annonce>")
      .ReplaceCase("</DATAVO>", "never")
      .Replace("</DataVO>", "</annonce>");
  EXPECT_EQ(rewrites.Apply(document),
            "<?xml version=\"1.0\"?><document><listepa><annonce>"
            "<Photo Num=\"1\">u1</Photo><Photo Num=\"2\">u2</Photo>"
            "<Marque>VW</Marque></annonce></listepa></document>");
}

TEST(RemoveElements, FilledOrEmptyAndNeverPastTheRecord) {
  struct Case {
    const char* first;
    const char* last;
    const char* text;
    const char* expected;
  } cases[] = {
      // Filled runs: what ReplaceBetween("<a>", "</b>") gives.
      {"a", "b", "<r><a>1</a><x>2</x><b>3</b><c>4</c></r><r><a>5</a><b>6</b></r>", "<r><c>4</c></r><r></r>"},
      // An empty end stays in its record instead of reaching the next one.
      {"a", "b", "<r><a>1</a><b/><c>3</c></r><r><a>4</a><b>5</b></r>", "<r><c>3</c></r><r></r>"},
      {"a", "b", "<r><a/><b>2</b><c/></r>", "<r><c/></r>"},
      // No end in the record: the record is left alone, the next one is not.
      {"a", "b", "<r><a>1</a><c/></r><r><a>2</a><b/></r>", "<r><a>1</a><c/></r><r></r>"},
      // One element, either form; a longer name is another element.
      {"x", "x", "<r><x>1</x><y/><x/><xy>2</xy></r>", "<r><y/><xy>2</xy></r>"},
      // A dataset with attributes, empty or filled.
      {"S", "S", "<d><S EOF=\"True\" RecordName=\"R\"/><T/><S EOF=\"False\"><R>1</R></S></d>", "<d><T/></d>"},
      // Children, comments and quoted ">" do not end a run early.
      {"a", "c", "<r><a><i>1</i></a><!-- x --><b k=\"1>2\"><b/></b><c/>t</r>", "<r>t</r>"},
      {"a", "b", "<r>no run</r>", "<r>no run</r>"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveElements(c.text, c.first, c.last), c.expected) << c.text;

  const std::string records = "<DataVOS><DataVO><id>1</id><I>;A;</I><S>s</S><C>;B;</C><N>n</N></DataVO>"
                              "<DataVO><id>2</id><I>x</I><C>y</C></DataVO></DataVOS>";
  EXPECT_EQ(RemoveElements(records, "I", "C"), ReplaceBetween(records, "<I>", "</C>", ""));
  EXPECT_EQ(TextRewrites().RemoveElements("id", "id").RemoveElements("I", "C").Apply(records),
            "<DataVOS><DataVO><N>n</N></DataVO><DataVO></DataVO></DataVOS>");
}

TEST(TextRewrites, ManyOccurrencesInALargeText) {
  // 200 000 spans and tags: one pass each, whatever their number.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "<DataVO><idVO>" + std::to_string(i) + "</idVO><M>x</M></DataVO>";
  const std::string result =
      TextRewrites().RemoveSpan("<idVO>", "</idVO>").Replace("<datavo>", "<a>").Replace("</DATAVO>", "</a>").Apply(text);
  std::string expected;
  for (int i = 0; i < 200000; ++i) expected += "<a><M>x</M></a>";
  EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace quorlix
