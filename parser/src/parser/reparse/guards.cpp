/*
 * Checks that tell whether replacing a piece of the text could change how the rest is parsed. Some
 * compare the old and new tokens of the piece: their structural tokens, blank lines, bracket
 * pairs, and the effect on two small state machines run over both lists. Others look at the tree
 * around a position for constructs that reach beyond the piece, such as a `\def` shortly before it
 * or a verbatim group left open. The tree checks lean towards the answer that rules a shortcut out
 * when they cannot be sure.
 */
#include "parser/reparse/guards.hpp"

#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"
#include "parser/reparse/relex_lines.hpp"
#include "syntax/latex/nodes.hpp"

#include <array>
#include <vector>

namespace quorvel::parser::reparse::guards {
namespace {

using syntax::SyntaxKind;

bool is_structural(SyntaxKind k) {
  return k != SyntaxKind::WORD && k != SyntaxKind::WHITESPACE && k != SyntaxKind::NEWLINE;
}

bool is_def_primitive(std::string_view word) {
  return word == "\\def" || word == "\\gdef" || word == "\\edef" || word == "\\xdef";
}

// The pre-scan's tracker of `\def` parameter texts, from a given state: which `$` (counted
// among the `$` of the list) it marks, and its state at the end.
enum class DefState : std::uint8_t { Idle, AfterDefiner, InParameters };
// Equal runs mean that the same dollars are marked and that the text after the piece starts in the
// same state. Dollars are kept by their number, not their offset, so a word that changes length
// makes no difference.
struct DefRun {
  std::vector<std::size_t> parameter_dollars;
  DefState end;
  friend bool operator==(const DefRun&, const DefRun&) = default;
};
// For the tokens `\def`, `\a`, `$`, `{`, `$`, `}` from Idle, the first dollar falls among the
// parameters and the second in the body, so `parameter_dollars` is {1} and the end state is Idle.
DefRun run_def_tracker(std::span<const Token> tokens, DefState state) {
  DefRun run;
  std::size_t dollars = 0;
  for (const Token& t : tokens) {
    if (t.kind == SyntaxKind::DOLLAR) ++dollars;
    switch (state) {
    case DefState::Idle:
      if (t.kind == SyntaxKind::CONTROL_WORD && is_def_primitive(t.text()))
        state = DefState::AfterDefiner;
      break;
    case DefState::AfterDefiner:
      // White space between the definer and the name it defines does not end the wait for that
      // name.
      if (syntax::is_trivia(t.kind)) break;
      state = t.kind == SyntaxKind::CONTROL_WORD || t.kind == SyntaxKind::CONTROL_SYMBOL
                  ? DefState::InParameters
                  : DefState::Idle;
      break;
    case DefState::InParameters:
      if (t.kind == SyntaxKind::DOLLAR) run.parameter_dollars.push_back(dollars);
      // Only an opening brace ends the parameter text; a piece without one passes InParameters on
      // to what follows.
      if (t.kind == SyntaxKind::L_BRACE) state = DefState::Idle;
      break;
    }
  }
  run.end = state;
  return run;
}

// The pre-scan's count of control words that a definition passes over before shorthand
// look-ups, from a given count: which control words (counted among the list's) it looks up, and
// the count at the end.
struct SkipRun {
  std::vector<std::size_t> looked_up;
  int end;
  friend bool operator==(const SkipRun&, const SkipRun&) = default;
};
SkipRun run_shorthand_skips(std::span<const Token> tokens, int skip) {
  SkipRun run;
  std::size_t words = 0;
  for (const Token& t : tokens) {
    if (t.kind != SyntaxKind::CONTROL_WORD) {
      // A token that is neither a control word nor trivia cancels the skips still due.
      if (!syntax::is_trivia(t.kind)) skip = 0;
      continue;
    }
    ++words;
    if (skip != 0) {
      --skip;
      continue;
    }
    run.looked_up.push_back(words);
    const std::string_view word = t.text();
    // For `\let\a\b\c` from 0, word 1 is looked up and sets the skip to 2, words 2 and 3 use it
    // up, and word 4 is looked up: `looked_up` is {1, 4}.
    skip = word == "\\let" ? 2 : lexer::is_definition_word(word) ? 1 : 0;
  }
  run.end = skip;
  return run;
}

} // namespace

// Steps through both lists together, passing over words, white space and newlines, and compares
// what is left by kind and text. `a b $` and `ab $` agree; an added or changed command or brace
// does not.
bool same_structure(std::span<const Token> a, std::span<const Token> b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && !is_structural(a[i].kind))
      ++i;
    while (j < b.size() && !is_structural(b[j].kind))
      ++j;
    // One list has run out; they agree only if the other has no structural token left either.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i].kind != b[j].kind || a[i].text() != b[j].text()) return false;
    ++i;
    ++j;
  }
}

bool machines_agree(std::span<const Token> old_tokens, std::span<const Token> new_tokens,
                    const declarations::ParseDeclarations& declarations, bool idle_at_start) {
  // The state that the text before the piece leaves is not known here, so each possible one is
  // tried, unless the caller knows that it is Idle.
  for (const DefState s : {DefState::Idle, DefState::AfterDefiner, DefState::InParameters}) {
    if (idle_at_start && s != DefState::Idle) continue;
    if (!(run_def_tracker(old_tokens, s) == run_def_tracker(new_tokens, s))) return false;
  }
  // Shorthand look-ups matter only when delimiters are declared. The counts 0 to 2 are the only
  // values that a skip can have.
  if (!declarations.begin_delimiters.empty() || !declarations.end_delimiters.empty()) {
    for (int skip = 0; skip <= 2; ++skip) {
      if (!(run_shorthand_skips(old_tokens, skip) == run_shorthand_skips(new_tokens, skip)))
        return false;
    }
  }
  return true;
}

std::size_t blank_lines(std::span<const Token> tokens) {
  std::size_t count = 0;
  int newlines = 0;
  for (const Token& t : tokens) {
    if (t.kind == SyntaxKind::NEWLINE) {
      if (++newlines == 2) {
        ++count;
        // The second newline also opens the next pair, so three newlines in a row count as two
        // blank lines. White space, margins and guards between newlines do not break the row.
        newlines = 1;
      }
    } else if (t.kind != SyntaxKind::WHITESPACE && t.kind != SyntaxKind::DOC_MARGIN &&
               t.kind != SyntaxKind::GUARD) {
      newlines = 0;
    }
  }
  return count;
}

std::size_t bracket_brace_pairs(std::span<const Token> tokens) {
  std::size_t count = 0;
  // Written as `i + 1 < size` because `size - 1` would wrap for an empty list. Only direct
  // neighbours count: white space between `]` and `{` makes them no pair.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].kind == SyntaxKind::R_BRACKET && tokens[i + 1].kind == SyntaxKind::L_BRACE)
      ++count;
  }
  return count;
}

// Walks back from `pos` over a bounded number of tokens in search of a definer. It does not check
// whether the parameter text has already ended, so true means that the scan may reach `pos`, not
// that it does.
bool def_scan_reaches(const tree::SyntaxNode& root, std::size_t pos) {
  if (pos == 0) return false;
  const tree::SyntaxNode::TokenAtOffset at = root.token_at_offset(static_cast<tree::TextSize>(pos));
  if (at.is_none()) return false;
  std::optional<tree::SyntaxToken> t = at.left();
  // The token holding `pos` counts as well: the scan may stop inside it.
  for (grammar::TokenIndex seen = 0; t && seen <= grammar::kDefParameterScan + 2; ++seen) {
    if (syntax::from_raw(t->raw_kind()) == SyntaxKind::CONTROL_WORD && is_def_primitive(t->text()))
      return true;
    t = t->prev_token();
  }
  return false;
}

// Goes through the tokens from the start of the tree up to `pos`, so its cost grows with the text
// before the edit. A command whose argument was read verbatim holds a VERB token as a direct
// child; the first one without it gives true.
bool verbatim_group_left_open(const tree::SyntaxNode& root, std::size_t pos,
                              const declarations::ParseDeclarations& declarations) {
  for (std::optional<tree::SyntaxToken> t = root.first_token(); t && t->text_range().start() < pos;
       t = t->next_token()) {
    if (syntax::from_raw(t->raw_kind()) != SyntaxKind::CONTROL_WORD ||
        !reads_verbatim_argument(t->text(), declarations))
      continue;
    const std::optional<tree::SyntaxNode> command = t->parent();
    // A word that does not stand directly in a COMMAND has no argument to inspect and counts as
    // left open.
    if (!command || syntax::from_raw(command->raw_kind()) != SyntaxKind::COMMAND) return true;
    bool verbatim = false;
    for (const tree::SyntaxElement& child : command->children_with_tokens()) {
      if (child.is_token() && syntax::from_raw(child.token().raw_kind()) == SyntaxKind::VERB)
        verbatim = true;
    }
    if (!verbatim) return true;
  }
  return false;
}

bool inside_math(const tree::SyntaxNode& node) {
  for (const tree::SyntaxNode& a : node.ancestors()) {
    if (syntax::from_raw(a.raw_kind()) == SyntaxKind::MATH) return true;
  }
  return false;
}

bool is_statement_body(const tree::SyntaxNode& container,
                       const declarations::ParseDeclarations& declarations) {
  if (syntax::from_raw(container.raw_kind()) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<tree::SyntaxNode> begin = syntax::first_begin(container);
  // Without a BEGIN the kind of environment is unknown, and true is the cautious answer.
  if (!begin) return true;
  std::optional<std::string> name;
  if (syntax::name_group(*begin)) {
    // A braced name wins over a delimiter command. A command that the declarations do not know
    // leaves `name` unset, which the check below turns into true.
    name = syntax::Begin::name_group_text(*begin);
  } else if (const auto command = syntax::delimiter_command_name(*begin)) {
    if (const auto env = declarations.begin_delimiter_environment(*command))
      name = std::string(*env);
  }
  // An environment whose name cannot be read, or is written with white space around it, may be
  // anything.
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  if (!name || name->empty() || is_space(name->front()) || is_space(name->back())) return true;
  return declarations.is_statement_environment(*name);
}

} // namespace quorvel::parser::reparse::guards
