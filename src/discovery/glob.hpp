#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::discovery {

// One gitignore-style glob, compiled once and matched against relative paths whose parts are
// separated by "/". Within a part, `*` matches any run of characters, `?` one character, and
// `[...]` one character of a class (ranges, `!` or `^` to negate, POSIX names such as
// `[:digit:]`); `\` makes the next character literal. A part that is `**` matches any number
// of whole parts: none or more at the start or in the middle, one or more at the end. A
// character is one UTF-8 sequence, or one byte where the text is not UTF-8.
class Glob {
public:
  // Compiles a pattern that has already lost its gitignore decorations ("!", the trailing "/"
  // and the leading "/"). An unanchored glob matches a path whose trailing parts it matches;
  // an anchored one must match the whole path. Fails with a message for a pattern that can
  // never match: an unclosed class, an unknown class name, a trailing `\`.
  static tl::expected<Glob, std::string> compile(std::string_view pattern, bool anchored);

  bool matches(std::string_view path) const;

private:
  enum class TokenKind : std::uint8_t { Literal, AnyChar, Star, Class };
  struct Token {
    TokenKind kind;
    std::uint32_t class_index = 0;
    std::string literal;
  };
  struct CharClass {
    bool negated = false;
    std::uint16_t named = 0; // bit set of POSIX class names
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool contains(char32_t c) const;
  };
  enum class SegmentKind : std::uint8_t { Literal, AnyParts, AnyName, Wildcard };
  struct Segment {
    SegmentKind kind;
    std::string literal;       // for Literal
    std::vector<Token> tokens; // for Wildcard
  };

  bool segment_matches(const Segment& segment, std::string_view part) const;
  bool tokens_match(const std::vector<Token>& tokens, std::string_view part) const;
  bool token_matches_at(const Token& token, std::string_view part, std::size_t& pos) const;

  std::vector<Segment> segments_;
  std::vector<CharClass> classes_;
  // The glob is `**` followed by one part: only the path's last part needs testing.
  bool last_part_only_ = false;

  friend class GlobCompiler;
};

} // namespace quorvel::discovery
