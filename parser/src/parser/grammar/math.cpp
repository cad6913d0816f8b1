/*
 * Parses a formula from its opener to its closer, and the items inside it. delimited_math and
 * dollar_math describe the opener in a Formula and start the outer node; formula_body then reads
 * items into a MATH node until the closer or a point where the formula has to stop. math_item
 * joins an atom with its scripts, and math_atom picks the production for the atom. The mode stays
 * on p.mode_stack while the body is parsed, so nested productions can tell that they are inside a
 * formula.
 */
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/messages.hpp"

// Formulas (`$..$`, `$$..$$`, `\(..\)`, `\[..\]`) and the atoms of math content.
namespace quorvel::parser::grammar {

namespace {

using syntax::SyntaxKind;

enum class Closer : std::uint8_t { Symbol, Dollar, DoubleDollar };

struct Formula {
  Closer closer;
  std::string_view closer_text; // for Closer::Symbol
  std::string_view opener_text;
  TokenIndex open;     // first token of the opener
  TokenIndex open_end; // one past its last token
};

// The cursor must be on a token, so callers rule out the end of input first. For `$$` a lone
// dollar is no closer: in `$$a$b$$` the middle one is read as an item. For `$` the next token does
// not matter, so `$a$$b$` is two formulas.
bool at_closer(const Parser& p, const Formula& f) {
  const TokenIndex i = p.pos;
  switch (f.closer) {
  case Closer::Symbol:
    return is_control_symbol(p, i, f.closer_text);
  case Closer::Dollar:
    return p.kind_at(i) == SyntaxKind::DOLLAR;
  case Closer::DoubleDollar:
    return p.kind_at(i) == SyntaxKind::DOLLAR && i + 1 < p.token_count() &&
           p.kind_at(i + 1) == SyntaxKind::DOLLAR;
  }
  return false;
}

// The formula's content up to its closer, inside MATH; then the closer.
void formula_body(Parser& p, const Formula& f, std::uint8_t mode) {
  p.start_node(SyntaxKind::MATH);
  p.mode_stack.push_back(mode);
  for (;;) {
    const Token* token = p.current();
    if (token == nullptr) {
      messages::unclosed_formula(p, f.opener_text, false, f.open, f.open_end);
      break;
    }
    if (at_closer(p, f)) break;
    // This token belongs to a construct around the formula, so it is left unconsumed for the outer
    // production.
    if (token->kind == SyntaxKind::R_BRACE ||
        (token->kind == SyntaxKind::CONTROL_WORD && at_environment_end(p))) {
      messages::unclosed_formula(p, f.opener_text, false, f.open, f.open_end);
      break;
    }
    if (syntax::is_trivia(token->kind)) {
      const TriviaRun run = trivia_run(p, p.pos);
      if (run.blank_line) {
        messages::unclosed_formula(p, f.opener_text, true, f.open, f.open_end);
        break;
      }
      bump_to(p, run.end); // no blank line in any later part of the run either
      continue;
    }
    math_item(p);
  }
  p.mode_stack.pop_back();
  p.finish_node();
  // After an early stop the cursor is at the end or on some other token, and nothing more is
  // taken.
  if (!p.at_eof() && at_closer(p, f)) {
    p.bump();
    if (f.closer == Closer::DoubleDollar) p.bump();
  }
}

[[gnu::noinline]] bool is_line_break(const Token& token) {
  return token.text() == "\\\\";
}

enum class MathWord : std::uint8_t { Left, Right, Other };

[[gnu::noinline]] MathWord math_word(const Token& token) {
  const std::string_view word = token.text();
  if (word == "\\left") return MathWord::Left;
  if (word == "\\right") return MathWord::Right;
  return MathWord::Other;
}

[[gnu::noinline]] bool opens_left_right(Parser& p) {
  return matching_right(p, p.pos).has_value();
}

// `\right` outside a `\left` body: reported, and taken with its delimiter.
[[gnu::noinline]] void stray_right(Parser& p) {
  // In code, `\left` and `\right` are often written in different macros.
  if (!is_expl3_position(p, p.pos)) p.error("`\\right` without matching `\\left`");
  p.bump();
  delimiter(p, "\\right");
}

} // namespace

void delimited_math(Parser& p, syntax::SyntaxKind kind, std::string_view opener,
                    std::string_view closer) {
  // Past the nesting cap only the opener is taken, with no node and no recursion; the caller's
  // loop reads the body.
  if (!enter_nesting(p)) {
    p.bump();
    return;
  }
  NestingScope scope(p);
  const Formula f{Closer::Symbol, closer, opener, p.pos, p.pos + 1};
  p.start_node(kind);
  p.bump();
  formula_body(p, f, 0);
  p.finish_node();
}

void dollar_math(Parser& p) {
  if (!enter_nesting(p)) {
    p.bump();
    return;
  }
  NestingScope scope(p);
  const TokenIndex open = p.pos;
  // CloserScan makes the same test on the next token, so lookahead and parser expect the same
  // closer. With dollars at 5 and 6 the opener spans [5, 7).
  const bool display = open + 1 < p.token_count() && p.kind_at(open + 1) == SyntaxKind::DOLLAR;
  const Formula f{display ? Closer::DoubleDollar : Closer::Dollar,
                  {},
                  display ? "$$" : "$",
                  open,
                  open + (display ? 2u : 1u)};
  p.start_node(display ? SyntaxKind::DISPLAY_MATH : SyntaxKind::INLINE_MATH);
  p.bump();
  if (display) p.bump();
  formula_body(p, f, 1);
  p.finish_node();
}

void math_body_item(Parser& p) {
  const Token* token = p.current();
  if (token == nullptr) return;
  if (syntax::is_trivia(token->kind)) {
    p.bump();
  } else {
    math_item(p);
  }
}

void math_item(Parser& p) {
  const Token* token = p.current();
  if (token == nullptr) return;
  if (token->kind == SyntaxKind::WORD) {
    const TokenIndex word = p.pos;
    // In TeX the script in `abc^2` belongs to `c` alone, so a word with a script after it cannot
    // pass as one token; word_fragment gets its whole range, here 0 to 3.
    if (!script_follows(p, word + 1)) {
      p.bump();
      return;
    }
    word_fragment(p, word, 0, static_cast<std::uint32_t>(token->text().size()));
    return;
  }
  // The placeholder comes before the atom because a script shows up only after it; the marker lets
  // scripts reach back to where the atom began.
  const std::size_t marker = open_placeholder(p);
  math_atom(p);
  scripts(p, marker);
}

void math_atom(Parser& p) {
  const Token* token = p.current();
  if (token == nullptr) return;
  switch (token->kind) {
  case SyntaxKind::CONTROL_SYMBOL:
    if (is_line_break(*token)) {
      line_break(p);
    } else {
      p.bump();
    }
    return;
  case SyntaxKind::L_BRACE:
    if (is_ignored_brace(p, p.pos)) {
      p.bump();
    } else {
      group(p, true);
    }
    return;
  case SyntaxKind::CONTROL_WORD:
    break;
  default:
    p.bump();
    return;
  }
  if (environment_item(p)) return;
  switch (math_word(*token)) {
  case MathWord::Left:
    if (opens_left_right(p)) {
      left_right(p);
    } else {
      command(p);
    }
    return;
  case MathWord::Right:
    stray_right(p);
    return;
  case MathWord::Other:
    command(p);
    return;
  }
}

} // namespace quorvel::parser::grammar
