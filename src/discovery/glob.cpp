/*
 * Compiles gitignore-style patterns into segments and tokens and matches them against relative
 * paths. `Glob::compile` hands the pattern to a `GlobCompiler`, which reads it from left to right,
 * collects the tokens of one part at a time and turns them into a segment at each "/". Character
 * classes live in a table of the glob, and tokens refer to them by index. `matches` then pairs
 * segments with the parts of a path, and `tokens_match` pairs tokens with the characters of one
 * part; both backtrack to the latest star only.
 */
#include "discovery/glob.hpp"

#include "unicode/utf8.hpp"

namespace quorvel::discovery {

namespace {

// One character of a text: a well-formed UTF-8 sequence gives its code point; any other byte
// is a character of its own, numbered past the Unicode range so that it equals no code point.
struct Char {
  char32_t value;
  std::size_t length;
};

// `pos` must lie inside the text. A sequence cut short by the end of the text fails the length
// test, so its lead byte counts alone: a lone 0xE9 becomes 0x1100E9 with length 1.
Char char_at(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = unicode::sequence_length(lead);
  if (length > 1 && pos + length <= text.size() &&
      unicode::is_valid_utf8(text.substr(pos, length))) {
    return {unicode::decode_at(text, pos).code_point, length};
  }
  return {char32_t{0x110000} + lead, 1};
}

enum NamedClass : std::uint16_t {
  kAlnum = 1 << 0,
  kAlpha = 1 << 1,
  kBlank = 1 << 2,
  kCntrl = 1 << 3,
  kDigit = 1 << 4,
  kGraph = 1 << 5,
  kLower = 1 << 6,
  kPrint = 1 << 7,
  kPunct = 1 << 8,
  kSpace = 1 << 9,
  kUpper = 1 << 10,
  kXdigit = 1 << 11,
};

// Gives 0 for an unknown name, which `parse_class` turns into an error. Names are compared
// exactly, so `ALPHA` is unknown.
std::uint16_t named_class(std::string_view name) {
  constexpr std::pair<std::string_view, NamedClass> names[] = {
      {"alnum", kAlnum}, {"alpha", kAlpha}, {"blank", kBlank}, {"cntrl", kCntrl},
      {"digit", kDigit}, {"graph", kGraph}, {"lower", kLower}, {"print", kPrint},
      {"punct", kPunct}, {"space", kSpace}, {"upper", kUpper}, {"xdigit", kXdigit},
  };
  for (const auto& [text, bit] : names) {
    if (text == name) return bit;
  }
  return 0;
}

// The POSIX classes hold ASCII characters only, as in the C locale.
bool in_named_classes(std::uint16_t named, char32_t c) {
  if (c >= 0x80) return false;
  const bool lower = c >= 'a' && c <= 'z';
  const bool upper = c >= 'A' && c <= 'Z';
  const bool digit = c >= '0' && c <= '9';
  const bool graph = c > 0x20 && c < 0x7F;
  const bool alnum = lower || upper || digit;
  const bool cntrl = c < 0x20 || c == 0x7F;
  const bool space = c == ' ' || (c >= '\t' && c <= '\r');
  const bool xdigit = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  return ((named & kAlnum) && alnum) || ((named & kAlpha) && (lower || upper)) ||
         ((named & kBlank) && (c == ' ' || c == '\t')) || ((named & kCntrl) && cntrl) ||
         ((named & kDigit) && digit) || ((named & kGraph) && graph) ||
         ((named & kLower) && lower) || ((named & kPrint) && (graph || c == ' ')) ||
         ((named & kPunct) && graph && !alnum) || ((named & kSpace) && space) ||
         ((named & kUpper) && upper) || ((named & kXdigit) && xdigit);
}

constexpr std::string_view kUnclosedClass = "unclosed character class; missing `]`";

} // namespace

// The final comparison flips the answer for a negated class: with `[!a-c]`, `b` is found and so
// refused, while `x` is not found and so accepted.
bool Glob::CharClass::contains(char32_t c) const {
  bool found = in_named_classes(named, c);
  for (std::size_t i = 0; !found && i < ranges.size(); ++i) {
    found = ranges[i].first <= c && c <= ranges[i].second;
  }
  return found != negated;
}

// Turns pattern text into the segments of a `Glob`, one segment per "/"-separated part.
class GlobCompiler {
public:
  explicit GlobCompiler(std::string_view pattern) : pattern_(pattern) {}

  // An unanchored pattern gets a leading any-parts segment, so `a/b` also matches `x/a/b`. The
  // finished glob is moved out, so a compiler serves one run.
  tl::expected<Glob, std::string> run(bool anchored) {
    if (!anchored) glob_.segments_.push_back({Glob::SegmentKind::AnyParts, {}, {}});
    while (pos_ < pattern_.size()) {
      const char c = pattern_[pos_];
      if (c == '/') {
        ++pos_;
        finish_segment();
      } else if (c == '\\') {
        if (pos_ + 1 == pattern_.size()) {
          return tl::unexpected(std::string("a trailing `\\` escapes nothing"));
        }
        // Both characters are consumed first, so the escaped one sits at `pos_ - 1`. An escaped
        // "/" still separates parts, since no part can contain one.
        pos_ += 2;
        if (pattern_[pos_ - 1] == '/') {
          finish_segment();
        } else {
          add_literal(pattern_[pos_ - 1]);
        }
      } else if (c == '*') {
        ++pos_;
        // Adjacent stars share one token, but each is counted, because `finish_segment` tells `**`
        // from `*` by the count.
        ++stars_;
        if (tokens_.empty() || tokens_.back().kind != Glob::TokenKind::Star) {
          tokens_.push_back({Glob::TokenKind::Star, 0, {}});
        }
      } else if (c == '?') {
        ++pos_;
        only_stars_ = false;
        tokens_.push_back({Glob::TokenKind::AnyChar, 0, {}});
      } else if (c == '[') {
        if (auto parsed = parse_class(); !parsed) return tl::unexpected(parsed.error());
      } else {
        ++pos_;
        add_literal(c);
      }
    }
    // The last part has no "/" after it. This call also guarantees that `segments_` is not empty,
    // which `back()` below needs.
    finish_segment();
    // A trailing `**` matches what lies inside a directory, not the directory itself.
    if (glob_.segments_.back().kind == Glob::SegmentKind::AnyParts) {
      glob_.segments_.push_back({Glob::SegmentKind::AnyName, {}, {}});
    }
    glob_.last_part_only_ = glob_.segments_.size() == 2 &&
                            glob_.segments_[0].kind == Glob::SegmentKind::AnyParts &&
                            glob_.segments_[1].kind != Glob::SegmentKind::AnyParts;
    return std::move(glob_);
  }

private:
  // Runs of literal bytes grow one token, so a multi-byte character that arrives byte by byte ends
  // up whole in it.
  void add_literal(char c) {
    only_stars_ = false;
    if (tokens_.empty() || tokens_.back().kind != Glob::TokenKind::Literal) {
      tokens_.push_back({Glob::TokenKind::Literal, 0, {}});
    }
    tokens_.back().literal += c;
  }

  // Picks the simplest segment kind that fits the collected tokens, then resets the per-part
  // state. Only a part made of nothing but two or more stars spans directories; `a**` is a
  // wildcard with one star.
  void finish_segment() {
    Glob::Segment segment{Glob::SegmentKind::Wildcard, {}, {}};
    if (only_stars_ && stars_ >= 2) {
      segment.kind = Glob::SegmentKind::AnyParts;
    } else if (tokens_.empty()) {
      segment.kind = Glob::SegmentKind::Literal; // an empty part: matches no part
    } else if (tokens_.size() == 1 && tokens_[0].kind == Glob::TokenKind::Star) {
      segment.kind = Glob::SegmentKind::AnyName;
    } else if (tokens_.size() == 1 && tokens_[0].kind == Glob::TokenKind::Literal) {
      segment.kind = Glob::SegmentKind::Literal;
      segment.literal = std::move(tokens_[0].literal);
    } else {
      segment.tokens = std::move(tokens_);
    }
    // Moving from the vector leaves its content unspecified, so it is cleared explicitly.
    tokens_.clear();
    stars_ = 0;
    only_stars_ = true;
    auto& segments = glob_.segments_;
    const bool repeated_any = segment.kind == Glob::SegmentKind::AnyParts && !segments.empty() &&
                              segments.back().kind == Glob::SegmentKind::AnyParts;
    if (!repeated_any) segments.push_back(std::move(segment));
  }

  // Reads one character of a class, `\` escapes included; fails at the end of the pattern.
  bool read_member(std::size_t& at, char32_t& out) const {
    if (at < pattern_.size() && pattern_[at] == '\\') ++at;
    if (at >= pattern_.size()) return false;
    const Char ch = char_at(pattern_, at);
    out = ch.value;
    at += ch.length;
    return true;
  }

  // Starts with `pos_` on the "[" and scans with a local index, so `pos_` moves only once the
  // closing "]" is found.
  tl::expected<void, std::string> parse_class() {
    only_stars_ = false;
    std::size_t at = pos_ + 1;
    Glob::CharClass cls;
    if (at < pattern_.size() && (pattern_[at] == '!' || pattern_[at] == '^')) {
      cls.negated = true;
      ++at;
    }
    // A "]" in first place, also right after the negation sign, is a member: `[]a]` holds "]" and
    // "a".
    for (bool first = true;; first = false) {
      if (at >= pattern_.size()) return tl::unexpected(std::string(kUnclosedClass));
      if (pattern_[at] == ']' && !first) {
        ++at;
        break;
      }
      if (pattern_.substr(at).starts_with("[:")) {
        const std::size_t close = pattern_.find(']', at + 2);
        if (close == std::string_view::npos) return tl::unexpected(std::string(kUnclosedClass));
        // The distance test keeps the colon of `[:` from serving as the closing one too; for
        // `[[:]` the length below would otherwise wrap around. In `[[:digit:]]`, `at` is 1 and
        // `close` is 9, so the name is the 5 characters from index 3.
        if (close >= at + 3 && pattern_[close - 1] == ':') {
          const std::string_view name = pattern_.substr(at + 2, close - 1 - (at + 2));
          const std::uint16_t bit = named_class(name);
          if (bit == 0) {
            return tl::unexpected("unknown character class `[:" + std::string(name) + ":]`");
          }
          cls.named |= bit;
          at = close + 1;
          continue;
        }
        // No class name follows: the "[" is an ordinary member.
      }
      char32_t low = 0;
      if (!read_member(at, low)) return tl::unexpected(std::string(kUnclosedClass));
      char32_t high = low;
      // A "-" just before the closing "]" is a member of its own, so `[a-]` holds "a" and "-".
      if (at + 1 < pattern_.size() && pattern_[at] == '-' && pattern_[at + 1] != ']') {
        ++at;
        if (!read_member(at, high)) return tl::unexpected(std::string(kUnclosedClass));
      }
      // A reversed range holds nothing, as in git.
      cls.ranges.emplace_back(low, high);
    }
    pos_ = at;
    // The index is the table's size before the push below, so the token must be made first.
    tokens_.push_back(
        {Glob::TokenKind::Class, static_cast<std::uint32_t>(glob_.classes_.size()), {}});
    glob_.classes_.push_back(std::move(cls));
    return {};
  }

  std::string_view pattern_;
  std::size_t pos_ = 0;
  Glob glob_;
  std::vector<Glob::Token> tokens_;
  std::size_t stars_ = 0;
  // Also true for a part with nothing in it yet, hence the separate star count.
  bool only_stars_ = true;
};

tl::expected<Glob, std::string> Glob::compile(std::string_view pattern, bool anchored) {
  return GlobCompiler(pattern).run(anchored);
}

// Advances `pos` past the matched text and leaves it alone on failure. Stars are handled by
// `tokens_match` itself.
bool Glob::token_matches_at(const Token& token, std::string_view part, std::size_t& pos) const {
  switch (token.kind) {
  case TokenKind::Literal:
    if (!part.substr(pos).starts_with(token.literal)) return false;
    pos += token.literal.size();
    return true;
  case TokenKind::AnyChar:
    if (pos >= part.size()) return false;
    pos += char_at(part, pos).length;
    return true;
  case TokenKind::Class: {
    if (pos >= part.size()) return false;
    const Char ch = char_at(part, pos);
    if (!classes_[token.class_index].contains(ch.value)) return false;
    pos += ch.length;
    return true;
  }
  case TokenKind::Star:
    return false;
  }
  return false;
}

// Every token but `*` takes a fixed stretch of text where it matches, so going back to the last
// `*` and letting it take one more character finds a match whenever there is one.
bool Glob::tokens_match(const std::vector<Token>& tokens, std::string_view part) const {
  std::size_t token = 0, pos = 0;
  // `star_token` equal to the token count means that no star has been passed yet.
  std::size_t star_token = tokens.size(), star_pos = 0;
  while (pos < part.size()) {
    if (token < tokens.size() && tokens[token].kind == TokenKind::Star) {
      star_token = token++;
      star_pos = pos;
      continue;
    }
    std::size_t next = pos;
    if (token < tokens.size() && token_matches_at(tokens[token], part, next)) {
      ++token;
      pos = next;
      continue;
    }
    if (star_token == tokens.size()) return false;
    // With `*.tex` on `a.b.tex`, the star's end moves through 0, 1, 2 and 3, where `.tex` fits. It
    // moves by whole characters, so a retry does not start inside a UTF-8 sequence.
    token = star_token + 1;
    star_pos += char_at(part, star_pos).length;
    pos = star_pos;
  }
  // Stars left over match the empty rest, as in `a*` on `a`; any other token left over means the
  // text was too short.
  while (token < tokens.size() && tokens[token].kind == TokenKind::Star)
    ++token;
  return token == tokens.size();
}

// Empty parts come from an empty path, a doubled "/" or a "/" at the end, and match nothing, not
// even `*`.
bool Glob::segment_matches(const Segment& segment, std::string_view part) const {
  if (part.empty()) return false;
  switch (segment.kind) {
  case SegmentKind::Literal:
    return part == segment.literal;
  case SegmentKind::AnyName:
    return true;
  case SegmentKind::Wildcard:
    return tokens_match(segment.tokens, part);
  case SegmentKind::AnyParts:
    return false;
  }
  return false;
}

bool Glob::matches(std::string_view path) const {
  if (last_part_only_) {
    const std::size_t slash = path.rfind('/');
    return segment_matches(segments_[1],
                           slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      parts.push_back(path.substr(start));
      break;
    }
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  // `**` takes whole parts the way `*` takes characters: the same backtracking applies.
  std::size_t seg = 0, part = 0;
  std::size_t any_seg = segments_.size(), any_part = 0;
  while (part < parts.size()) {
    if (seg < segments_.size() && segments_[seg].kind == SegmentKind::AnyParts) {
      any_seg = seg++;
      any_part = part;
      continue;
    }
    if (seg < segments_.size() && segment_matches(segments_[seg], parts[part])) {
      ++seg;
      ++part;
      continue;
    }
    if (any_seg == segments_.size()) return false;
    seg = any_seg + 1;
    part = ++any_part;
  }
  while (seg < segments_.size() && segments_[seg].kind == SegmentKind::AnyParts)
    ++seg;
  return seg == segments_.size();
}

} // namespace quorvel::discovery
