/*
 * Reduces a text to a string that can be compared before and after formatting: either its
 * non-trivia content or its comments, both taken from a plain parse.
 */
#include "commands/debug/fingerprints.hpp"

#include "commands/parse_source.hpp"
#include "latex/green_walk.hpp"
#include "latex/perturb/fingerprint.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::commands::debug {

std::string parsed_content(std::string_view text, bool at_letter, bool dtx) {
  return formatter::perturb::non_trivia_content(parse_plain(text, at_letter, dtx).syntax());
}

std::string comment_texts(std::string_view text, bool at_letter, bool dtx) {
  const parser::ParseOutput parsed = parse_plain(text, at_letter, dtx);
  std::string joined;
  bool first = true;
  formatter::core::GreenTokenWalk walk(parsed.syntax());
  while (walk.next()) {
    if (walk.kind() != syntax::SyntaxKind::COMMENT) continue;
    // A flag is used because `joined` can still be empty after a first comment that trimmed to
    // nothing, and the separator is needed then too.
    if (!first) joined += '\n';
    first = false;
    joined.append(trim_trailing_white_space(walk.token().text()));
  }
  return joined;
}

std::string_view trim_trailing_white_space(std::string_view text) {
  // `kept` is the end of the last character that is not white space, so inner spaces survive: "a b
  // " keeps 3 bytes.
  std::size_t kept = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded decoded = unicode::decode_at(text, pos);
    pos += decoded.length;
    if (!unicode::is_white_space(decoded.code_point)) kept = pos;
  }
  return text.substr(0, kept);
}

} // namespace quorvel::commands::debug
