/*
 * Turns an xparse argument spec into a list of bracket and brace arguments, reading it letter by
 * letter from left to right. One template does the parsing for both public overloads, which differ
 * only in how a braced group is passed over: by counting braces in the spec, or by looking up the
 * match in the document's index. A shared position moves through the helpers, each of which leaves
 * it just past what it consumed.
 */
#include "semantic/define/xparse_spec.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <optional>

namespace quorvel::semantic::define {

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Length in bytes of the character at pos, which must lie inside the text; a sequence cut off at
// the end counts only the bytes that are there.
std::size_t char_length(std::string_view text, std::size_t pos) {
  return std::min(unicode::sequence_length(static_cast<unsigned char>(text[pos])),
                  text.size() - pos);
}

void skip_white_space(std::string_view text, std::size_t& pos) {
  while (pos < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (!unicode::is_white_space(d.code_point)) return;
    pos += d.length;
  }
}

// Passes over a braced group that opens at `pos` by counting nested braces; an unclosed group
// runs to the end of the text.
struct CountingSkipper {
  std::size_t operator()(std::string_view text, std::size_t pos) const {
    int depth = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
      if (text[i] == '{') {
        // The caller guarantees a "{" at pos, so depth is 1 before any "}" is met.
        ++depth;
      } else if (text[i] == '}' && --depth == 0) {
        return i + 1;
      }
    }
    return text.size();
  }
};

// The same answer from the document's brace matches.
struct IndexedSkipper {
  // Tree offset of the spec's first byte; adding it turns a position in the spec into the tree
  // offset that the index expects, and subtracting it goes back.
  std::uint32_t spec_at;
  const SourceIndex& index;
  std::size_t operator()(std::string_view text, std::size_t pos) const {
    const auto close = index.closing_brace(spec_at + static_cast<std::uint32_t>(pos));
    // The index sees the whole document, so the match may lie beyond the spec; that counts as
    // unclosed. With spec_at 100 and a spec of 10 bytes, a "}" at 112 gives 12, so the result is
    // 10.
    if (!close || *close - spec_at >= text.size()) return text.size();
    return *close - spec_at + 1;
  }
};

// After optional white space: a braced group is passed over. Returns whether there was one.
template <class Skip>
bool skip_group(std::string_view spec, std::size_t& pos, const Skip& skip) {
  // Works on a copy so that pos stays put when no group follows.
  std::size_t at = pos;
  skip_white_space(spec, at);
  if (at >= spec.size() || spec[at] != '{') return false;
  pos = skip(spec, at);
  return true;
}

// The argument that a pair of delimiter tokens stands for: brackets give a bracket argument,
// braces a brace argument, anything else none.
std::optional<ArgSpec> delimited(std::string_view open, std::string_view close, bool required) {
  // A mixed pair such as "[" with "}" matches neither branch and gives no argument.
  ArgKind kind;
  if (open == "[" && close == "]") {
    kind = ArgKind::Opt;
  } else if (open == "{" && close == "}") {
    kind = ArgKind::Req;
  } else {
    return std::nullopt;
  }
  return ArgSpec{required, kind, false, ArgDomain::Unknown, ContentKind::Opaque};
}

template <class Skip>
std::vector<ArgSpec> parse_spec(std::string_view spec, const Skip& skip,
                                std::optional<std::size_t>* verbatim_at) {
  std::vector<ArgSpec> args;
  std::size_t pos = 0;
  while (true) {
    skip_white_space(spec, pos);
    if (pos >= spec.size()) break;
    const char c = spec[pos++];
    switch (c) {
    case '>':
      skip_group(spec, pos, skip);
      break;
    case 'v':
      // A verbatim argument adds no entry, so the size so far is its place among the others: "m v
      // o" stores 1 and returns two arguments. Later ones do not overwrite it.
      if (verbatim_at != nullptr && !verbatim_at->has_value()) *verbatim_at = args.size();
      break;
    case '!':
    case '+':
    case 's':
      break;
    case 'm':
      args.push_back(ArgSpec::req());
      break;
    case 'o':
      args.push_back(ArgSpec::opt());
      break;
    case 'O':
      // The default must be consumed here: in "m O{x} m" an unskipped "{" would reach the default
      // case and end the list after two arguments.
      skip_group(spec, pos, skip);
      args.push_back(ArgSpec::opt());
      break;
    case 'r':
    case 'R':
    case 'd':
    case 'D': {
      // Both tokens are consumed before they are judged, so "d() m" passes over the parentheses
      // and still reports the "m".
      const std::string_view open = next_spec_token(spec, pos);
      const std::string_view close = next_spec_token(spec, pos);
      if (c == 'R' || c == 'D') skip_group(spec, pos, skip);
      if (auto arg = delimited(open, close, c == 'r' || c == 'R')) args.push_back(*arg);
      break;
    }
    case 't':
      // The token is read only to step over it; left in place, it would be taken for the next spec
      // letter.
      next_spec_token(spec, pos);
      break;
    case 'e':
      skip_group(spec, pos, skip);
      break;
    case 'E':
      skip_group(spec, pos, skip);
      skip_group(spec, pos, skip);
      break;
    default:
      // What was collected before the unknown letter is kept: "m x o" gives one argument.
      return args;
    }
  }
  return args;
}

} // namespace

// The result is a view into spec. For "\foo[" it is "\foo", with pos left on "["; a lone backslash
// at the end is returned by itself.
std::string_view next_spec_token(std::string_view spec, std::size_t& pos) {
  skip_white_space(spec, pos);
  if (pos >= spec.size()) return {};
  const std::size_t start = pos;
  if (spec[pos] == '\\') {
    ++pos;
    if (pos < spec.size() && is_ascii_letter(spec[pos])) {
      while (pos < spec.size() && is_ascii_letter(spec[pos]))
        ++pos;
    } else if (pos < spec.size()) {
      pos += char_length(spec, pos);
    }
  } else {
    pos += char_length(spec, pos);
  }
  return spec.substr(start, pos - start);
}

std::vector<ArgSpec> parse_xparse_spec(std::string_view spec,
                                       std::optional<std::size_t>* verbatim_at) {
  return parse_spec(spec, CountingSkipper{}, verbatim_at);
}

std::vector<ArgSpec> parse_xparse_spec(std::string_view spec, std::uint32_t spec_at,
                                       const SourceIndex& index,
                                       std::optional<std::size_t>* verbatim_at) {
  return parse_spec(spec, IndexedSkipper{spec_at, index}, verbatim_at);
}

} // namespace quorvel::semantic::define
