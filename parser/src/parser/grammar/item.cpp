/*
 * Picks the production for the token at the cursor by its kind, and for control words and symbols
 * by their text. A formula or shorthand opener becomes a node only when a lookahead finds its
 * closer; otherwise it is read as an ordinary token or command. Control words go first to
 * environment_item, which math content shares, then to the conditional check, then to command. The
 * predicates at the end answer similar questions for a given index, from the prescan tables and
 * the open environments.
 */
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/messages.hpp"

// The item dispatcher: which production parses the item at the cursor.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

enum class Symbol : std::uint8_t { DisplayOpen, InlineOpen, Closer, LineBreak, Other };

[[gnu::noinline]] Symbol classify_symbol(std::string_view symbol) {
  if (symbol == "\\[") return Symbol::DisplayOpen;
  if (symbol == "\\(") return Symbol::InlineOpen;
  if (symbol == "\\]" || symbol == "\\)") return Symbol::Closer;
  if (symbol == "\\\\") return Symbol::LineBreak;
  return Symbol::Other;
}

// A `\]` or `\)` that closes no formula; in code it may close one that another macro opens.
[[gnu::noinline]] void unmatched_closer(Parser& p) {
  if (!is_expl3_position(p, p.pos) && !in_def_parameters(p, p.pos)) {
    messages::unmatched_closer(p, p.text_at(p.pos));
  }
  p.bump();
}

[[gnu::noinline]] bool opens_display(Parser& p) {
  return find_closer(p, p.pos, "\\]");
}

[[gnu::noinline]] bool opens_inline(Parser& p) {
  return find_closer(p, p.pos, "\\)");
}

[[gnu::noinline]] void control_symbol_item(Parser& p) {
  switch (classify_symbol(p.text_at(p.pos))) {
  case Symbol::DisplayOpen:
    if (opens_display(p)) {
      delimited_math(p, SyntaxKind::DISPLAY_MATH, "\\[", "\\]");
    } else {
      p.bump();
    }
    return;
  case Symbol::InlineOpen:
    if (opens_inline(p)) {
      delimited_math(p, SyntaxKind::INLINE_MATH, "\\(", "\\)");
    } else {
      p.bump();
    }
    return;
  case Symbol::Closer:
    unmatched_closer(p);
    return;
  case Symbol::LineBreak:
    line_break(p);
    return;
  case Symbol::Other:
    p.bump();
    return;
  }
}

[[gnu::noinline]] void control_word_item(Parser& p) {
  if (environment_item(p)) return;
  const TokenIndex index = p.pos;
  if (is_conditional_opener(p, index)) {
    // An opener without a matching `\fi` falls through and is read by command like any other
    // control word.
    if (auto fi = match_fi(p)) {
      conditional(p, *fi);
      return;
    }
  }
  command(p);
}

// An opening shorthand whose closer is found: its environment.
[[gnu::noinline]] bool shorthand_item(Parser& p) {
  auto it = p.pre.opening_shorthands.find(p.pos);
  if (it == p.pre.opening_shorthands.end()) return false;
  const auto closer = match_shorthand(p, p.pos);
  if (!closer) return false;
  shorthand_environment(p, it->second, *closer);
  return true;
}

[[gnu::noinline]] bool opens_dollar_math(Parser& p) {
  return p.pre.def_parameter_dollars.count(p.pos) == 0 && dollar_closer_exists(p);
}

} // namespace

// On false both callers go on to read the same token, so every path that returns false has to
// leave the cursor where it was.
bool environment_item(Parser& p) {
  const TokenIndex index = p.pos;
  // Only `\begin`, `\end` and shorthands open or close an environment: every other control
  // word is answered before the position's expl3 state is looked up.
  const std::string_view word = p.text_at(index);
  if (word != "\\begin" && word != "\\end" && p.pre.opening_shorthands.empty()) return false;
  if (is_expl3_position(p, index) || in_def_parameters(p, index)) return false;
  if (at_begin(p)) {
    if (begin_cut_by_group(p, index)) {
      plain_begin(p);
    } else {
      environment(p);
    }
    return true;
  }
  if (at_end(p)) {
    // Two cases make `\end` a mere command: a brace group is open and end_inside_margin denies it,
    // or its name belongs to a plain `\begin`. Only what remains goes to stray_end.
    if (!p.brace_stack.empty() && !end_inside_margin(p, index)) {
      command(p);
    } else if (is_plain_end(p, index)) {
      command(p);
    } else {
      stray_end(p);
    }
    return true;
  }
  return !p.pre.opening_shorthands.empty() && shorthand_item(p);
}

void content_item(Parser& p) {
  const Token* token = p.current();
  // Nothing is consumed at the end of input, so a loop around this call has to test for the end
  // itself.
  if (token == nullptr) return;
  const TokenIndex index = p.pos;
  switch (token->kind) {
  case SyntaxKind::CONTROL_WORD:
    control_word_item(p);
    return;
  case SyntaxKind::CONTROL_SYMBOL:
    control_symbol_item(p);
    return;
  case SyntaxKind::L_BRACE:
    // macrocode_region lists the braces that have no partner in its block; a group opened on one
    // would look for a `}` that the block does not have.
    if (is_ignored_brace(p, index)) {
      p.bump();
    } else {
      group(p, false);
    }
    return;
  case SyntaxKind::R_BRACE:
    if (!is_ignored_brace(p, index)) p.error("unmatched `}`");
    p.bump();
    return;
  case SyntaxKind::DOLLAR:
    if (opens_dollar_math(p)) {
      dollar_math(p);
    } else {
      p.bump();
    }
    return;
  default:
    p.bump();
    return;
  }
}

bool is_block_item(Parser& p, TokenIndex index) {
  if (index >= p.token_count() || p.kind_at(index) != SyntaxKind::CONTROL_WORD) return false;
  if (p.text_at(index) == "\\begin") {
    auto name = braced_name(p.tokens, index);
    return name && p.declarations.is_block_environment(*name);
  }
  if (p.pre.opening_shorthands.empty()) return false;
  auto it = p.pre.opening_shorthands.find(index);
  if (it == p.pre.opening_shorthands.end()) return false;
  // As in shorthand_item, an opener without a closer starts no environment. The name is tested
  // first, so the closer is searched for only when the answer depends on it.
  return p.declarations.is_block_environment(it->second) && match_shorthand(p, index);
}

// With `foo` in plain_begin_names and a stack of `document`, `foo`, the answer for `\end{foo}` is
// false, since an open environment has that name. With `document` alone on the stack it is true,
// and environment_item reads the `\end` as a command.
bool is_plain_end(const Parser& p, TokenIndex index) {
  if (p.plain_begin_names.empty()) return false;
  auto name = braced_name(p.tokens, index);
  if (!name || p.plain_begin_names.count(*name) == 0) return false;
  // Innermost first: an environment of the same name is usually the innermost one.
  for (auto it = p.environment_stack.rbegin(); it != p.environment_stack.rend(); ++it) {
    if (*it == *name) return false;
  }
  return true;
}

bool at_shorthand_close(const Parser& p, TokenIndex index) {
  if (p.pre.closing_shorthands.empty() || p.environment_stack.empty()) return false;
  auto it = p.pre.closing_shorthands.find(index);
  if (it == p.pre.closing_shorthands.end()) return false;
  // Only the innermost environment can be closed: with a stack of `a`, `b`, a shorthand that
  // closes `a` gives false.
  return it->second == p.environment_stack.back() && !is_expl3_position(p, index);
}

} // namespace quorvel::parser::grammar
