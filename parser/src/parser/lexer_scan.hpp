#pragma once

#include "parser/lexer_tables.hpp"
#include "semantic/signature.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The look-ahead scans of the lexer, written over a whole text and a position so that the run
// can plug in its caches. A Finder answers `find(byte, from)` (the first position at or after
// `from` holding the byte, or npos) and `line_end(from)` (the first LF or CR at or after
// `from`, or the text size). A Matcher answers `group_end(open)` (the position of the closer of
// the group opened at `open`, or npos).
namespace quorvel::parser::lexer::scan {

inline constexpr std::size_t npos = std::string_view::npos;

// Finds by plain memchr; used when there is no run to keep caches.
struct PlainFinder {
  std::string_view text;

  std::size_t find(unsigned char byte, std::size_t from) const {
    if (from >= text.size()) return npos;
    const void* hit = std::memchr(text.data() + from, byte, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
  }
  std::size_t line_end(std::size_t from) const {
    while (from < text.size() && !tables::is_line_break(static_cast<unsigned char>(text[from])))
      ++from;
    return from;
  }
};

// The position of the closer of the group opened at `open`, or npos.
inline std::size_t group_end(std::string_view text, std::size_t open, char closer) {
  std::string expected(1, closer);
  const std::size_t n = text.size();
  for (std::size_t i = open + 1; i < n; ++i) {
    const char c = text[i];
    if (c == '\\') {
      ++i;
    } else if (c == '{') {
      expected.push_back('}');
    } else if (c == '[') {
      expected.push_back(']');
    } else if ((c == '}' || c == ']') && c == expected.back()) {
      expected.pop_back();
      if (expected.empty()) return i;
    }
  }
  return npos;
}

// The length of a delimited verbatim argument at `pos` (both delimiters included), or 0.
template <class Finder>
std::size_t delimited_verb_length(std::string_view text, std::size_t pos, Finder& finder) {
  if (pos >= text.size()) return 0;
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  std::size_t len = 1;
  if (lead < 0x80) {
    if ((lead >= 0x09 && lead <= 0x0D) || lead == ' ') return 0;
  } else {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (unicode::is_white_space(d.code_point)) return 0;
    len = d.length;
  }
  const std::size_t limit = finder.line_end(pos + len);
  std::size_t from = pos + len;
  while (from < limit) {
    const std::size_t hit = finder.find(lead, from);
    if (hit == npos || hit >= limit) return 0;
    if (len == 1 ||
        (hit + len <= text.size() && std::memcmp(text.data() + hit, text.data() + pos, len) == 0))
      return hit + len - pos;
    from = hit + 1;
  }
  return 0;
}

// Where a required argument may start after `pos`: past blanks and at most one line break, as
// TeX reads an undelimited argument and as the grammar takes one (a blank line ends the
// arguments). Reading the same gaps as the grammar keeps a verbatim argument from being taken
// from a later line while the arguments before it are left out of the command.
inline std::size_t required_argument_start(std::string_view text, std::size_t pos) {
  std::size_t at = tables::skip_blanks(text, pos);
  const std::size_t brk = tables::line_break_length(text, at);
  if (brk == 0) return at;
  const std::size_t next = tables::skip_blanks(text, at + brk);
  return next < text.size() && text[next] == '{' ? next : at;
}

// How far the arguments of `descriptors` reach from `from`, as a length.
template <class Matcher>
std::size_t skip_arguments(std::string_view text, std::size_t from,
                           std::span<const semantic::ArgSpec> descriptors, Matcher& matcher) {
  std::size_t pos = from;
  for (const semantic::ArgSpec& d : descriptors) {
    const bool optional = d.kind == semantic::ArgKind::Opt;
    const std::size_t at =
        optional ? tables::skip_blanks(text, pos) : required_argument_start(text, pos);
    const char opener = optional ? '[' : '{';
    if (at >= text.size() || text[at] != opener) continue;
    const std::size_t end = matcher.group_end(at);
    if (end == npos) break;
    pos = end + 1;
  }
  return pos - from;
}

inline bool is_white_space_at(std::string_view text, std::size_t pos, std::size_t& len) {
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) {
    len = 1;
    return (c >= 0x09 && c <= 0x0D) || c == ' ';
  }
  const unicode::Decoded d = unicode::decode_at(text, pos);
  len = d.length;
  return unicode::is_white_space(d.code_point);
}

inline std::string_view trim_white_space(std::string_view s) {
  std::size_t len = 0;
  while (!s.empty() && is_white_space_at(s, 0, len))
    s.remove_prefix(len);
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && !unicode::is_char_boundary(s, start))
      --start;
    if (!is_white_space_at(s, start, len) || start + len != s.size()) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

// The class name after \documentclass or \LoadClass, whose text ends at `from`.
template <class Finder>
std::optional<std::string_view> class_argument(std::string_view text, std::size_t from,
                                               Finder& finder) {
  std::size_t i = tables::skip_blanks(text, from);
  if (i < text.size() && text[i] == '[') {
    const std::size_t close = finder.find(']', i + 1);
    if (close == npos) return std::nullopt;
    i = close + 1;
    std::size_t len = 0;
    while (i < text.size() && is_white_space_at(text, i, len))
      i += len;
  }
  if (i >= text.size() || text[i] != '{') return std::nullopt;
  const std::size_t close = finder.find('}', i + 1);
  if (close == npos) return std::nullopt;
  return trim_white_space(text.substr(i + 1, close - i - 1));
}

// Where `class_argument` stops reading: one past the last byte it looked at.
template <class Finder>
std::size_t class_argument_reach(std::string_view text, std::size_t from, Finder& finder) {
  const std::size_t n = text.size();
  std::size_t i = tables::skip_blanks(text, from);
  if (i < n && text[i] == '[') {
    const std::size_t close = finder.find(']', i + 1);
    if (close == npos) return n;
    i = close + 1;
    std::size_t len = 0;
    while (i < n && is_white_space_at(text, i, len))
      i += len;
  }
  if (i >= n || text[i] != '{') return std::min(i + 1, n);
  const std::size_t close = finder.find('}', i + 1);
  return close == npos ? n : close + 1;
}

// The character named after \MakeShortVerb or \DeleteShortVerb, whose text ends at `from`.
struct ShortVerbArgument {
  char32_t c;
  std::size_t end;    // just past the argument
  bool plain = false; // named as itself, not after a backslash
};

inline std::optional<ShortVerbArgument> short_verb_argument_at(std::string_view text,
                                                               std::size_t from) {
  const std::size_t n = text.size();
  std::size_t i = from;
  if (i < n && text[i] == '*') ++i;
  i = tables::skip_blanks(text, i);
  // fancyvrb's and listings' options, on the command's line.
  if (i < n && text[i] == '[') {
    const std::size_t close = text.find(']', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    for (std::size_t k = i + 1; k < close; ++k) {
      if (tables::is_line_break(static_cast<unsigned char>(text[k]))) return std::nullopt;
    }
    i = tables::skip_blanks(text, close + 1);
  }
  if (i >= n) return std::nullopt;
  const bool braced = text[i] == '{';
  if (braced) i = tables::skip_blanks(text, i + 1);
  if (i >= n) return std::nullopt;
  const bool escaped = text[i] == '\\';
  if (escaped) {
    ++i;
    if (i >= n) return std::nullopt;
  } else {
    // listings takes the character itself (`\lstMakeShortInline|`); never one that TeX reads as
    // a group, a comment, a parameter or a blank there.
    // Only a sign: a word after the name (`\string\lstMakeShortInline first` in a message)
    // names nothing.
    const auto c = static_cast<unsigned char>(text[i]);
    const bool sign = (c > ' ' && c < '0') || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') ||
                      (c > 'z' && c < 0x7F);
    if (!sign || c == '{' || c == '}' || c == '%' || c == '#' || c == '[' || c == ']' || c == '~') {
      return std::nullopt;
    }
  }
  if (tables::is_line_break(static_cast<unsigned char>(text[i]))) return std::nullopt;
  const unicode::Decoded d = unicode::decode_at(text, i);
  if (braced) {
    const std::size_t close = tables::skip_blanks(text, i + d.length);
    if (close >= n || text[close] != '}') return std::nullopt;
    return ShortVerbArgument{d.code_point, close + 1, !escaped};
  }
  return ShortVerbArgument{d.code_point, i + d.length, !escaped};
}

inline std::optional<char32_t> short_verb_argument(std::string_view text, std::size_t from) {
  const std::optional<ShortVerbArgument> arg = short_verb_argument_at(text, from);
  if (!arg) return std::nullopt;
  return arg->c;
}

} // namespace quorvel::parser::lexer::scan
