#pragma once

#include "parser/event.hpp"
#include "parser/grammar/parser.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Small pieces that several productions of the grammar share: the nesting cap, placeholder
// start events, trivia runs and name comparisons.
namespace quorvel::parser::grammar {

// ---- nesting cap -------------------------------------------------------------------------------
//
// Groups, optional arguments, environments, formulas, `\left` bodies and conditionals are parsed
// by recursive descent, so their nesting depth is the depth of the call stack. Past
// kMaxNesting levels an opener no longer opens anything: a `{` takes the tokens up to its
// matching `}` flatly into one GROUP and a `\left` those up to its `\right` into one LEFT_RIGHT
// (so that the closers inside report nothing), a `\begin{x}` becomes an ordinary command (and x
// a name whose `\end` is ordinary too), a shorthand or conditional opener an ordinary command,
// and a formula or bracket opener an ordinary token. The error "nesting exceeds 1000 levels" is
// reported once, over the first opener that is refused. So no input can exhaust the stack, and
// the tree stays lossless.
//
// The deepest chain of productions between two levels takes under 400 bytes of stack in an
// optimised build (1000 levels: about 0.4 MB) and under 1.8 KB with AddressSanitizer, so the cap
// fits a 2 MB thread stack. Productions keep their frames small for this: message formatting
// and other work off the recursion lives in functions that are never inlined into them.
inline constexpr std::uint32_t kMaxNesting = 1000;

// Enters one nesting level at the opener under the cursor. False when the cap is reached (the
// caller then degrades the construct); the error is reported the first time.
bool enter_nesting(Parser& p);

// Leaves the level that a successful enter_nesting entered.
class NestingScope {
public:
  explicit NestingScope(Parser& p) : p_(p) {}
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
  ~NestingScope() { --p_.depth; }

private:
  Parser& p_;
};

// ---- placeholders ------------------------------------------------------------------------------
//
// A node that wraps events emitted before it is known (PARAGRAPH, STATEMENT, SCRIPTED, and the
// node that a DOC_COMMENT is moved into) reserves a placeholder start event where it would
// begin. Filling the placeholder makes it the node's start; an unfilled one stays in the events
// and opens nothing (`Event::is_placeholder`). This keeps wrapping constant-time instead of
// shifting every later event.

// Appends a placeholder start event and returns its index.
std::size_t open_placeholder(Parser& p);
// Turns a start event into a placeholder (its node start has moved elsewhere).
void turn_into_placeholder(Event& event);
// Makes the event at `marker` the start of a node of `kind`: a placeholder is filled in place,
// any other marker gets a start event inserted before it. The caller finishes the node.
void wrap_from(Parser& p, std::size_t marker, syntax::SyntaxKind kind);

// ---- trivia runs -------------------------------------------------------------------------------

struct TriviaRun {
  TokenIndex end;  // the first token after the run (the token count at the end)
  bool blank_line; // two NEWLINEs with no COMMENT between them
};

// The trivia run that starts at `from`. WHITESPACE, DOC_MARGIN and GUARD stand between line
// breaks freely; a COMMENT separates them. With `guard_separates`, a GUARD separates them too.
TriviaRun trivia_run(const Parser& p, TokenIndex from, bool guard_separates = false);

// Emits the tokens from the cursor up to `end` as plain tokens.
void bump_to(Parser& p, TokenIndex end);

// Whether a `^` or `_` follows the token before `from`: only WHITESPACE, DOC_MARGIN, GUARD and
// at most one NEWLINE may stand between.
bool script_follows(const Parser& p, TokenIndex from);

// ---- names and token tests ---------------------------------------------------------------------

bool is_control_word(const Parser& p, TokenIndex index, std::string_view text);
// The environments whose body a documented source holds as code.
inline bool is_macrocode_name(std::string_view name) {
  return name == "macrocode" || name == "macrocode*";
}
bool is_control_symbol(const Parser& p, TokenIndex index, std::string_view text);
bool is_ignored_brace(const Parser& p, TokenIndex index);

// Whether the pre-scan found a conditional opener at `index`. Only control words named `\if...`
// can be one, so the set is only consulted for those.
bool is_conditional_opener(const Parser& p, TokenIndex index);

// The nearest token before `index` that is not WHITESPACE is a DOC_MARGIN: the token stands on
// a `%` line of a documented source.
bool follows_doc_margin(const Parser& p, TokenIndex index);

// Whether the environment name written in braces after the token at `index` equals `name`;
// the same answer as comparing braced_name, without building a name longer than `name`.
bool braced_name_is(const Parser& p, TokenIndex index, std::string_view name);

// One past the last index a lookahead may look at: past the last closer of its kind, within the
// current region and the tokens.
TokenIndex lookahead_end(const Parser& p, TokenIndex last_closer);

// The memo key for lookaheads whose answers depend only on the region (its ignored braces and
// limit) and on expl3 syntax, not on the open groups or the math mode.
MemoKey region_memo_key(const Parser& p);

// The `\right` that matches the `\left` at `left`, or nothing.
std::optional<TokenIndex> matching_right(Parser& p, TokenIndex left);

// Whether the token at `index` lies in the parameter text of a `\def` (`\def\x#1\end{...}`).
inline bool in_def_parameters(const Parser& p, TokenIndex index) {
  return index >= p.def_parameters_start && index < p.def_parameters_end;
}

// An `\end{...}` at the cursor that ends an environment (or the formula around it): not in
// expl3 code and not in a macro's parameter text, where it is an ordinary command.
bool at_environment_end(Parser& p);

// ---- shared dispatch ---------------------------------------------------------------------------

// Steps 1 to 3 of the item dispatcher at a control word: `\begin`, `\end` and opening
// shorthands. True when the word was handled (and consumed).
bool environment_item(Parser& p);

// A `\begin` that opens no environment: an ordinary command, and its name one whose `\end` is
// an ordinary command too.
[[gnu::noinline]] void plain_begin(Parser& p);

// The body of a `macrocode` block: code up to its `\end{name}` on a `%` line.
void macrocode_region(Parser& p, std::string_view name);

// The body of a math environment: math items up to its end, inside a MATH node.
void math_environment_body(Parser& p);

} // namespace quorvel::parser::grammar
