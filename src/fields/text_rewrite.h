// Rewriting a whole document text: replace-all and span replacement, each in
// one pass over the text, so that a rewrite costs what the text costs however
// many occurrences it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlix {

// Every occurrence of `from`, taken left to right without overlapping, is
// replaced by `to`; the inserted texts are not searched again. An empty `from`
// matches nothing. ReplaceStr counts letter case; ReplaceText ignores it
// (Windows-1252 table).
std::string ReplaceStr(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceText(std::string_view text, std::string_view from, std::string_view to);

// Replaces the span from the first `start` marker to the first `end` marker at
// or after it, markers included, by `replacement`, and repeats on the new text
// until one of the markers no longer occurs. Markers count letter case; an
// empty marker matches nothing. A removed span (empty replacement) lets the
// text on either side of it form a new marker, as the repeated rule does; an
// inserted replacement is never searched again, which keeps the rule finite
// when the replacement itself holds a marker. An end marker that stands only
// before the first start marker leaves the text unchanged.
std::string ReplaceBetween(std::string_view text, std::string_view start, std::string_view end,
                           std::string_view replacement);

// Removes every run of sibling elements that begins with an element named
// `first` and ends with the next sibling named `last` (the element alone when
// the names are equal), each element written filled (<X>...</X>), empty
// (<X/>) or with attributes. A run never leaves the element that holds it: a
// `first` whose parent ends before a `last` follows it is kept. On elements
// written filled, and without attributes, this is
// ReplaceBetween(text, "<" + first + ">", "</" + last + ">", "") of
// well-formed records; an empty element can no longer make the span run into
// the next record, nor escape it.
std::string RemoveElements(std::string_view text, std::string_view first, std::string_view last);

// An ordered list of rewrites applied one after the other to a document text.
class TextRewrites {
 public:
  // Every occurrence, letter case ignored.
  TextRewrites& Replace(std::string_view from, std::string_view to);
  // Every occurrence, letter case counting.
  TextRewrites& ReplaceCase(std::string_view from, std::string_view to);
  // ReplaceBetween with the empty text.
  TextRewrites& RemoveSpan(std::string_view start, std::string_view end);
  TextRewrites& ReplaceSpan(std::string_view start, std::string_view end,
                            std::string_view replacement);
  // RemoveElements.
  TextRewrites& RemoveElements(std::string_view first, std::string_view last);

  std::string Apply(std::string text) const;

 private:
  enum class Kind { kReplaceText, kReplaceStr, kSpan, kElements };
  struct Step {
    Kind kind;
    std::string first, second, replacement;
  };
  std::vector<Step> steps_;
};

}  // namespace quorlix
