#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

[[gnu::noinline]] void report_unclosed(Parser& p, TokenIndex open) {
  p.error_at("unclosed `{`", open, open + 1);
}

// A group past the nesting cap: its tokens up to the matching `}` as they stand, in one GROUP.
// Braces pair as the group production pairs them: an ignored `{` opens nothing, any `}` closes.
[[gnu::noinline]] void flat_group(Parser& p) {
  const TokenIndex open = p.pos;
  p.start_node(SyntaxKind::GROUP);
  p.bump();
  std::uint32_t depth = 0;
  for (;;) {
    const Token* token = p.current();
    if (token == nullptr) {
      report_unclosed(p, open);
      break;
    }
    if (token->kind == SyntaxKind::R_BRACE) {
      p.bump();
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (token->kind == SyntaxKind::L_BRACE && !is_ignored_brace(p, p.pos)) ++depth;
    p.bump();
  }
  p.finish_node();
}

} // namespace

void group(Parser& p, bool math) {
  if (!enter_nesting(p)) {
    flat_group(p);
    return;
  }
  NestingScope scope(p);
  const TokenIndex open = p.pos;
  p.start_node(SyntaxKind::GROUP);
  p.bump();
  p.brace_stack.push_back(open);
  for (;;) {
    const Token* token = p.current();
    if (token == nullptr) {
      report_unclosed(p, open);
      break;
    }
    if (token->kind == SyntaxKind::R_BRACE) {
      p.bump();
      break;
    }
    if (!math) {
      // Runs of words, other characters and trivia are taken in one call: each would be an
      // item of its own, taken as it stands.
      if (is_plain_item_kind(token->kind)) {
        p.bump_plain_items();
      } else {
        content_item(p);
      }
    } else if (syntax::is_trivia(token->kind)) {
      p.bump();
    } else {
      math_item(p);
    }
  }
  p.brace_stack.pop_back();
  p.finish_node();
}

} // namespace quorvel::parser::grammar
