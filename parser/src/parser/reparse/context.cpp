/*
 * Decides how freely a token may be replaced without a wider parse. One walk climbs the tree from
 * the token's parent, or from a given node, and a second steps back over the tokens before it on
 * the same line. Either walk returns Refuse as soon as it meets something that may give the token
 * another meaning; an enclosing MATH node is only remembered, and reported once both walks have
 * passed.
 */
#include "parser/reparse/context.hpp"

#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"
#include "semantic/define/definition_kind.hpp"
#include "syntax/latex/kind.hpp"

namespace quorvel::parser::reparse {
namespace {

using syntax::SyntaxKind;

// How far back the look for a structural word on the token's line goes; a longer line refuses.
constexpr int kLineLookBack = 256;

SyntaxKind kind_of(const tree::GreenElement& e) {
  return syntax::from_raw(e.kind());
}

// The text of a COMMAND's first control word or control symbol.
std::string_view command_head(const tree::SyntaxNode& command) {
  for (const tree::GreenElement* c : command.green().children()) {
    if (!c->is_token()) continue;
    const SyntaxKind k = kind_of(*c);
    if (k == SyntaxKind::CONTROL_WORD || k == SyntaxKind::CONTROL_SYMBOL)
      return c->as_token()->text();
  }
  // A COMMAND without such a token gives an empty name, which `is_structural_name` turns down by
  // its length check.
  return {};
}

} // namespace

bool is_structural_name(std::string_view control_word, bool colon_rule) {
  if (control_word.size() < 2 || control_word[0] != '\\') return false;
  if (control_word == "\\begin" || control_word == "\\end" || control_word == "\\def" ||
      control_word == "\\gdef" || control_word == "\\edef" || control_word == "\\xdef")
    return true;
  if (grammar::is_code_body_command(control_word)) return true;
  if (semantic::define::definition_kind(control_word.substr(1))) return true;
  if (lexer::affects_lexer_state(control_word)) return true;
  return colon_rule && control_word.find(':') != std::string_view::npos;
}

namespace {

TokenContext walk_context(std::optional<tree::SyntaxNode> start, const tree::SyntaxToken& first) {
  bool in_math = false;
  for (; start; start = start->parent()) {
    switch (syntax::from_raw(start->raw_kind())) {
    case SyntaxKind::COMMAND:
      // The colon rule is on here but off for the line walk below: a token inside the COMMAND of
      // `\foo:n` is refused, while one that merely follows `\foo:n` on the line is not.
      if (is_structural_name(command_head(*start), true)) return TokenContext::Refuse;
      break;
    case SyntaxKind::BEGIN:
    case SyntaxKind::END:
    case SyntaxKind::NAME_GROUP:
      return TokenContext::Refuse;
    case SyntaxKind::MATH:
      // The climb goes on, since a structural command or a NAME_GROUP further out must still
      // refuse.
      in_math = true;
      break;
    default:
      break;
    }
  }
  // A structural word earlier on the same line may read the token as its argument.
  std::optional<tree::SyntaxToken> previous = first.prev_token();
  if (previous && syntax::from_raw(previous->raw_kind()) == SyntaxKind::HASH)
    return TokenContext::Refuse;
  for (int seen = 0; previous; ++seen) {
    // The limit counts tokens, not bytes.
    if (seen == kLineLookBack) return TokenContext::Refuse;
    const SyntaxKind k = syntax::from_raw(previous->raw_kind());
    const std::string_view text = previous->text();
    // A token of another kind may end with the line break itself, so its last character is tested
    // too.
    if (k == SyntaxKind::NEWLINE || (!text.empty() && (text.back() == '\n' || text.back() == '\r')))
      break;
    if (k == SyntaxKind::CONTROL_WORD && is_structural_name(text, false))
      return TokenContext::Refuse;
    previous = previous->prev_token();
  }
  return in_math ? TokenContext::InMath : TokenContext::Plain;
}

} // namespace

TokenContext token_context(const tree::SyntaxToken& token) {
  return walk_context(token.parent(), token);
}

TokenContext span_context(const tree::SyntaxNode& node, const tree::SyntaxToken& first) {
  return walk_context(node, first);
}

} // namespace quorvel::parser::reparse
