/*
 * Reads the name in the brace group after a token, such as the one that follows `\begin` or
 * `\end`.
 */
#include "parser/grammar/prescan.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <string>
#include <string_view>

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

} // namespace

// No `{` after the trivia gives nullopt, while `{}` gives an empty name.
std::optional<std::string> braced_name(const std::vector<Token>& tokens, TokenIndex index) {
  std::size_t i = static_cast<std::size_t>(index) + 1;
  while (i < tokens.size() && syntax::is_trivia(tokens[i].kind))
    ++i;
  if (i >= tokens.size() || tokens[i].kind != SyntaxKind::L_BRACE) return std::nullopt;
  const std::size_t first = i + 1;
  std::size_t close = first;
  // The first `}` ends the name, so `{a{b}c}` gives `a{b`; without one, the name runs to the last
  // token.
  while (close < tokens.size() && tokens[close].kind != SyntaxKind::R_BRACE)
    ++close;
  // One token between the braces: its text is the name, no concatenation needed.
  if (close == first + 1) return std::string(unicode::trim_white_space(tokens[first].text()));
  std::string name;
  for (std::size_t k = first; k < close; ++k)
    name += tokens[k].text();
  return std::string(unicode::trim_white_space(name));
}

} // namespace quorvel::parser::grammar
