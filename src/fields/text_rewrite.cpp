#include "fields/text_rewrite.h"

#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp1252.h"

namespace quorlix {
namespace {

constexpr std::size_t npos = std::string_view::npos;

struct CaseTable {
  std::array<char, 256> upper;
  // The bytes of each upper-case form (the letter in both cases); at most two
  // in Windows-1252.
  std::array<std::array<char, 2>, 256> forms;
  CaseTable() {
    for (int b = 0; b < 256; ++b) {
      upper[b] = AnsiUpperChar(static_cast<char>(b));
      forms[b] = {static_cast<char>(b), static_cast<char>(b)};
    }
    for (int b = 0; b < 256; ++b) {
      const auto u = static_cast<unsigned char>(upper[b]);
      if (u != b) forms[u][1] = static_cast<char>(b);
    }
  }
};

const CaseTable& Case() {
  static const CaseTable table;
  return table;
}

// Finds a pattern (not empty) in a text, letter case counting or not. Two
// characters of the pattern are looked for sixteen positions at a time, and
// only where both stand is the whole pattern compared: time linear in the
// text, at most the pattern's length per character. The two are taken away
// from the markup characters that fill a document text, so that few places
// need comparing.
class Finder {
 public:
  Finder(std::string_view pattern, bool ignoreCase)
      : pattern_(ignoreCase ? Upper(pattern) : std::string(pattern)), ignoreCase_(ignoreCase) {
    const auto common = [](char c) { return std::string_view("<>/ \"=").find(c) != npos; };
    const std::size_t m = pattern_.size();
    a_ = 0;
    b_ = m - 1;
    while (a_ < b_ && common(pattern_[a_])) ++a_;
    while (b_ > a_ && common(pattern_[b_])) --b_;
    if (a_ == b_) a_ = 0, b_ = m - 1;
    formsA_ = Forms(pattern_[a_]);
    formsB_ = Forms(pattern_[b_]);
  }

  std::size_t Size() const { return pattern_.size(); }

  // First occurrence at or after `from`.
  std::size_t Next(std::string_view text, std::size_t from) const {
    const std::size_t m = pattern_.size();
    if (text.size() < m) return npos;
    const std::size_t lastStart = text.size() - m;
    const char* p = text.data();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i a0 = _mm_set1_epi8(formsA_[0]), a1 = _mm_set1_epi8(formsA_[1]);
    const __m128i b0 = _mm_set1_epi8(formsB_[0]), b1 = _mm_set1_epi8(formsB_[1]);
    for (; i + 16 <= lastStart + 1; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + a_));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + b_));
      const __m128i both = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, a0), _mm_cmpeq_epi8(a, a1)),
                                         _mm_or_si128(_mm_cmpeq_epi8(b, b0), _mm_cmpeq_epi8(b, b1)));
      for (unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(both)); bits != 0; bits &= bits - 1) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(bits));
        if (Equal(p + at)) return at;
      }
    }
#endif
    for (; i <= lastStart; ++i) {
      const char a = p[i + a_], b = p[i + b_];
      if ((a == formsA_[0] || a == formsA_[1]) && (b == formsB_[0] || b == formsB_[1]) && Equal(p + i)) return i;
    }
    return npos;
  }

 private:
  static unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
  static std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Case().upper[Byte(c)];
    return out;
  }
  std::array<char, 2> Forms(char c) const {
    return ignoreCase_ ? Case().forms[Byte(c)] : std::array<char, 2>{c, c};
  }

  bool Equal(const char* at) const {
    const std::size_t m = pattern_.size();
    if (!ignoreCase_) return std::memcmp(at, pattern_.data(), m) == 0;
    const auto& upper = Case().upper;
    for (std::size_t k = 0; k < m; ++k)
      if (upper[Byte(at[k])] != pattern_[k]) return false;
    return true;
  }

  std::string pattern_;
  bool ignoreCase_;
  std::size_t a_ = 0, b_ = 0;  // the two characters looked for
  std::array<char, 2> formsA_{}, formsB_{};
};

// Replace-all into `out`; false, with `out` untouched, when nothing matches.
bool ReplaceAllInto(std::string& out, std::string_view text, const Finder& finder, std::string_view to) {
  std::size_t hit = finder.Next(text, 0);
  if (hit == npos) return false;
  out.clear();
  out.reserve(text.size());
  std::size_t done = 0;
  for (; hit != npos; hit = finder.Next(text, done)) {
    out.append(text, done, hit - done).append(to);
    done = hit + finder.Size();
  }
  out.append(text, done);
  return true;
}

// The current text of ReplaceBetween is `out` (rewritten so far) followed by
// text[in:]. Finds a marker in it at or after `from`: an occurrence that
// begins in `out` is looked for in out's tail joined to the head of the rest,
// which is short, since `from` never lies far before the end of `out`.
std::size_t FindJoined(const std::string& out, std::string_view text, std::size_t in, std::size_t from,
                       std::string_view marker, const Finder& finder) {
  if (from < out.size()) {
    std::string joint = out.substr(from);
    joint.append(text.substr(in, marker.size() - 1));
    if (const std::size_t at = joint.find(marker); at != npos) return from + at;
    from = out.size();
  }
  const std::size_t at = finder.Next(text, in + (from - out.size()));
  return at == npos ? npos : out.size() + (at - in);
}

bool ReplaceBetweenInto(std::string& out, std::string_view text, std::string_view start,
                        std::string_view end, std::string_view replacement) {
  if (start.empty() || end.empty()) return false;
  const Finder startFinder(start, false), endFinder(end, false);
  out.clear();
  std::size_t in = 0;
  std::size_t scan = 0;  // no start marker begins before this position
  bool changed = false;
  for (;;) {
    const std::size_t s = FindJoined(out, text, in, scan, start, startFinder);
    if (s == npos) break;
    const std::size_t e = FindJoined(out, text, in, s, end, endFinder);
    if (e == npos) break;
    if (!changed) out.reserve(text.size());
    changed = true;
    const std::size_t cut = e + end.size();
    if (cut <= out.size()) {
      out.replace(s, cut - s, replacement);
    } else {
      const std::size_t outSize = out.size();
      if (s > outSize) out.append(text.substr(in, s - outSize));
      else out.resize(s);
      out.append(replacement);
      in += cut - outSize;
    }
    // Before s the text holds no start marker, but its last characters may
    // begin one with what now follows them.
    if (replacement.empty()) scan = s >= start.size() - 1 ? s - (start.size() - 1) : 0;
    else scan = s + replacement.size();
  }
  if (changed) out.append(text.substr(in));
  return changed;
}

// The markup of a document text as the element rewrites read it: the tag
// that begins at a "<". Comments, processing instructions, CDATA sections and
// declarations are markup of no interest.
struct Tag {
  enum class Kind { kStart, kEnd, kEmpty, kOther, kBroken } kind = Kind::kBroken;
  std::string_view name;
  std::size_t end = npos;  // just past the tag
};

Tag ReadTag(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  static constexpr std::pair<const char*, const char*> kSkipped[] = {
      {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
  for (const auto& [opener, closer] : kSkipped) {
    if (!rest.starts_with(opener)) continue;
    const std::size_t c = text.find(closer, at + std::strlen(opener));
    return c == npos ? Tag{} : Tag{Tag::Kind::kOther, {}, c + std::strlen(closer)};
  }
  const bool closing = rest.starts_with("</");
  std::size_t p = at + (closing ? 2 : 1);
  const std::size_t nameStart = p;
  while (p < text.size() && !std::strchr(" \t\r\n/>", text[p])) ++p;
  Tag tag;
  tag.name = text.substr(nameStart, p - nameStart);
  // A quoted attribute value may hold ">" in a text the XML library did not
  // write: it is skipped whole.
  for (char quote = 0; p < text.size(); ++p) {
    const char c = text[p];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      tag.end = p + 1;
      tag.kind = closing ? Tag::Kind::kEnd : text[p - 1] == '/' ? Tag::Kind::kEmpty : Tag::Kind::kStart;
      break;
    }
  }
  return tag;
}

// Just past the end tag of the element whose start tag is at `at`; npos when
// the text ends first.
std::size_t ElementEnd(std::string_view text, std::size_t at) {
  int depth = 0;
  for (std::size_t p = at; (p = text.find('<', p)) != npos;) {
    const Tag tag = ReadTag(text, p);
    if (tag.kind == Tag::Kind::kBroken) return npos;
    if (tag.kind == Tag::Kind::kStart) ++depth;
    if (tag.kind == Tag::Kind::kEnd) --depth;
    if (depth == 0) return tag.end;
    p = tag.end;
  }
  return npos;
}

// Just past the run of siblings from the element at `at` through the next
// sibling named `last`; npos when their parent (or the text) ends first.
std::size_t SiblingRunEnd(std::string_view text, std::size_t at, std::string_view last) {
  for (std::size_t p = at;;) {
    const Tag tag = ReadTag(text, p);
    if (tag.kind != Tag::Kind::kStart && tag.kind != Tag::Kind::kEmpty) return npos;
    const std::size_t end = tag.kind == Tag::Kind::kEmpty ? tag.end : ElementEnd(text, p);
    if (end == npos) return npos;
    if (tag.name == last) return end;
    // The next sibling, past text, comments and processing instructions.
    for (p = text.find('<', end); p != npos; p = text.find('<', p)) {
      const Tag next = ReadTag(text, p);
      if (next.kind != Tag::Kind::kOther) break;
      p = next.end;
    }
    if (p == npos) return npos;
  }
}

bool RemoveElementsInto(std::string& out, std::string_view text, std::string_view first, std::string_view last) {
  if (first.empty() || last.empty()) return false;
  const std::string marker = "<" + std::string(first);
  out.clear();
  std::size_t copied = 0;
  bool changed = false;
  for (std::size_t s = text.find(marker); s != npos; s = text.find(marker, s)) {
    const std::size_t after = s + marker.size();
    const bool startTag = after < text.size() && std::strchr(" \t\r\n/>", text[after]) != nullptr;
    const std::size_t end = startTag ? SiblingRunEnd(text, s, last) : npos;
    if (end == npos) {
      s = after;
      continue;
    }
    out.append(text.substr(copied, s - copied));
    copied = s = end;
    changed = true;
  }
  if (changed) out.append(text.substr(copied));
  return changed;
}

std::string Result(bool changed, std::string& out, std::string_view text) {
  return changed ? std::move(out) : std::string(text);
}

}  // namespace

std::string ReplaceStr(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  return Result(!from.empty() && ReplaceAllInto(out, text, Finder(from, false), to), out, text);
}

std::string ReplaceText(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  return Result(!from.empty() && ReplaceAllInto(out, text, Finder(from, true), to), out, text);
}

std::string ReplaceBetween(std::string_view text, std::string_view start, std::string_view end,
                           std::string_view replacement) {
  std::string out;
  return Result(ReplaceBetweenInto(out, text, start, end, replacement), out, text);
}

std::string RemoveElements(std::string_view text, std::string_view first, std::string_view last) {
  std::string out;
  return Result(RemoveElementsInto(out, text, first, last), out, text);
}

TextRewrites& TextRewrites::Replace(std::string_view from, std::string_view to) {
  steps_.push_back({Kind::kReplaceText, std::string(from), std::string(to), {}});
  return *this;
}

TextRewrites& TextRewrites::ReplaceCase(std::string_view from, std::string_view to) {
  steps_.push_back({Kind::kReplaceStr, std::string(from), std::string(to), {}});
  return *this;
}

TextRewrites& TextRewrites::RemoveSpan(std::string_view start, std::string_view end) {
  return ReplaceSpan(start, end, {});
}

TextRewrites& TextRewrites::ReplaceSpan(std::string_view start, std::string_view end,
                                        std::string_view replacement) {
  steps_.push_back({Kind::kSpan, std::string(start), std::string(end), std::string(replacement)});
  return *this;
}

TextRewrites& TextRewrites::RemoveElements(std::string_view first, std::string_view last) {
  steps_.push_back({Kind::kElements, std::string(first), std::string(last), {}});
  return *this;
}

std::string TextRewrites::Apply(std::string text) const {
  // Two buffers take turns, so a long list of steps over a large document
  // reuses their memory instead of taking fresh memory at every step.
  std::string spare;
  for (const Step& step : steps_) {
    bool changed = false;
    switch (step.kind) {
      case Kind::kReplaceText:
      case Kind::kReplaceStr:
        changed = !step.first.empty() &&
                  ReplaceAllInto(spare, text, Finder(step.first, step.kind == Kind::kReplaceText), step.second);
        break;
      case Kind::kSpan:
        changed = ReplaceBetweenInto(spare, text, step.first, step.second, step.replacement);
        break;
      case Kind::kElements:
        changed = RemoveElementsInto(spare, text, step.first, step.second);
        break;
    }
    if (changed) std::swap(text, spare);
  }
  return text;
}

}  // namespace quorlix
