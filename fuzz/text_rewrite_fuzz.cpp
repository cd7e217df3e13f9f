// The document rewrites against plain step-by-step versions of their rules
// (differential: any difference aborts). The input holds the markers and the
// text; a flag folds every byte into a few characters (markup, letters in
// both cases), so that markers meet, overlap and nest often.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fields/text_rewrite.h"
#include "fuzz_support.h"
#include "platform/cp1252.h"

using namespace quorlix;

namespace {

bool MatchesAt(const std::string& text, std::size_t at, const std::string& pattern, bool ignoreCase) {
  if (at + pattern.size() > text.size()) return false;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const char a = text[at + k], b = pattern[k];
    if (ignoreCase ? AnsiUpperChar(a) != AnsiUpperChar(b) : a != b) return false;
  }
  return true;
}

// Left to right, one position at a time; a match is replaced and skipped.
std::string PlainReplace(const std::string& text, const std::string& from, const std::string& to, bool ignoreCase) {
  if (from.empty()) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (MatchesAt(text, i, from, ignoreCase)) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The span rule on the whole current text, searched again after every
// replacement: the first start marker from where a start may still begin,
// the first end marker at or after it. Text a replacement inserted is not
// searched again; after a removal the whole text is, so a start marker may
// be formed across it.
std::string PlainReplaceBetween(std::string text, const std::string& start, const std::string& end,
                                const std::string& replacement) {
  if (start.empty() || end.empty()) return text;
  std::size_t from = 0;
  for (;;) {
    const std::size_t s = text.find(start, from);
    if (s == std::string::npos) break;
    const std::size_t e = text.find(end, s);
    if (e == std::string::npos) break;
    text = text.substr(0, s) + replacement + text.substr(e + end.size());
    from = replacement.empty() ? 0 : s + replacement.size();
  }
  return text;
}

std::string Fold(std::string text) {
  static const char kAlphabet[] = "<>/ab AB\xE9\xC9";
  for (char& c : text) c = kAlphabet[static_cast<unsigned char>(c) % (sizeof kAlphabet - 1)];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool fold = in.ConsumeBool();
  auto next = [&](std::size_t max) {
    std::string s = in.ConsumeRandomLengthString(max);
    return fold ? Fold(s) : s;
  };
  const std::string a = next(12), b = next(12), c = next(24);
  const std::string text = fold ? Fold(in.ConsumeRemainingBytesAsString()) : in.ConsumeRemainingBytesAsString();

  const std::string replaced = ReplaceStr(text, a, c);
  fuzz::ExpectEqual(replaced, PlainReplace(text, a, c, false), "ReplaceStr");
  const std::string replacedText = ReplaceText(text, a, c);
  fuzz::ExpectEqual(replacedText, PlainReplace(text, a, c, true), "ReplaceText");
  const std::string spans = ReplaceBetween(text, a, b, c);
  fuzz::ExpectEqual(spans, PlainReplaceBetween(text, a, b, c), "ReplaceBetween");
  const std::string removed = ReplaceBetween(text, a, b, "");
  fuzz::ExpectEqual(removed, PlainReplaceBetween(text, a, b, ""), "ReplaceBetween, spans removed");

  // Elements: no plain twin, but a run of them is whole markup or nothing.
  const std::string elements = RemoveElements(text, a, b);
  fuzz::Expect(elements.size() <= text.size(), "RemoveElements only removes");

  // A list of rewrites is its steps one after the other.
  const std::string applied =
      TextRewrites().Replace(a, c).RemoveSpan(b, a).ReplaceCase(b, a).ReplaceSpan(a, b, c).RemoveElements(a, b).Apply(
          text);
  std::string expected = ReplaceText(text, a, c);
  expected = ReplaceBetween(expected, b, a, "");
  expected = ReplaceStr(expected, b, a);
  expected = ReplaceBetween(expected, a, b, c);
  expected = RemoveElements(expected, a, b);
  fuzz::ExpectEqual(applied, expected, "TextRewrites::Apply");
  return 0;
}
