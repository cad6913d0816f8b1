#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/event.hpp"
#include "parser/grammar/index_map.hpp"
#include "parser/grammar/prescan.hpp"
#include "parser/grammar/word_info.hpp"
#include "parser/token.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel::parser::grammar {

// The state that a lookahead memo is valid for; a lookup under another state clears the memo.
struct MemoKey {
  bool expl3_active = false;
  bool braces_empty = true;
  std::uint32_t region_generation = 0;
  std::optional<std::uint8_t> mode_top;
  std::optional<TokenIndex> region_limit;
  friend bool operator==(const MemoKey&, const MemoKey&) = default;
};

// A memo from a token index to a lookahead's answer, valid for one MemoKey.
template <class Answer>
struct LookaheadMemo {
  MemoKey key;
  IndexMap<Answer> answers;

  // Clears the memo when it was built under another state.
  void validate(const MemoKey& current) {
    if (!(key == current)) {
      answers.clear();
      key = current;
    }
  }
  const Answer* find(TokenIndex i) const { return answers.find(i); }
};

// The `}` of each `{` over the current region (expl3 braced arguments): the `{` in increasing
// order, and beside each its `}` (or kNoMatch).
struct BraceMatchMemo {
  static constexpr TokenIndex kNoMatch = ~TokenIndex{0};
  bool built = false;
  std::optional<TokenIndex> region_limit;
  TokenIndex scan_start = 0;
  std::uint32_t generation = 0;
  std::vector<TokenIndex> opens;
  std::vector<TokenIndex> closes;
};

// The grammar's state during one parse.
struct Parser {
  Parser(const std::vector<Token>& tokens, const declarations::ParseDeclarations& declarations,
         Prescan prescan);

  const std::vector<Token>& tokens;
  const declarations::ParseDeclarations& declarations;
  TokenIndex pos = 0;
  std::vector<Event> events;
  std::vector<TokenSlice> slices; // what the TokenSlice events name
  std::vector<ParseError> errors;
  Prescan pre;

  std::optional<TokenIndex> last_shorthand_close;
  std::optional<TokenIndex> region_limit;
  std::optional<TokenIndex> body_limit;
  std::vector<std::uint8_t> mode_stack; // 0 for \( \[ and math environments, 1 for $ and $$
  std::vector<std::string> environment_stack;
  std::vector<TokenIndex> brace_stack;
  std::unordered_set<std::string> plain_begin_names;
  std::unordered_set<TokenIndex> ignored_braces;
  bool expl3_active = false;
  bool statement_mode = false;
  std::uint32_t region_generation = 0;

  // Progress guard.
  TokenIndex peek_pos = 0;
  std::uint32_t peek_count = 0;

  // Nesting depth of the recursive productions; past a limit openers degrade to ordinary tokens
  // so that no input can exhaust the stack.
  std::uint32_t depth = 0;
  // Whether the nesting error has been reported; it is reported once per parse.
  bool nesting_reported = false;
  // The parameter text of the last `\def`-like definition met, [start, end): the tokens between
  // the defined name and the body's `{`, where `\end` and `\)` are delimiters of a macro.
  TokenIndex def_parameters_start = 0;
  TokenIndex def_parameters_end = 0;
  // The command defined by the last `\newcommand\x`-style definition (the name not braced):
  // its arguments are code, as they are in the braced form. The token count when none.
  TokenIndex unbraced_definition_target = static_cast<TokenIndex>(-1);

  // What each distinct control word means for a command, worked out once.
  WordInfoCache words;

  // Lookahead memos.
  LookaheadMemo<bool> begin_cut_memo;                      // begin_cut_by_group
  LookaheadMemo<std::optional<TokenIndex>> shorthand_memo; // match_shorthand
  LookaheadMemo<std::optional<TokenIndex>> right_memo;     // \left .. \right
  LookaheadMemo<std::optional<TokenIndex>> bracket_memo;   // `[` .. `]`
  // conditional .. \fi, one memo per (open group, expl3 syntax) state: the parser moves in and
  // out of groups and definitions all the time, and a single memo would be cleared each time.
  std::array<LookaheadMemo<std::optional<TokenIndex>>, 4> fi_memos;
  BraceMatchMemo brace_memo;              // expl3 braced arguments
  LookaheadMemo<bool> dollar_memo;        // `$` .. `$`
  LookaheadMemo<bool> inline_close_memo;  // `\(` .. `\)`
  LookaheadMemo<bool> display_close_memo; // `\[` .. `\]`

  // ---- primitives --------------------------------------------------------------------------
  std::size_t token_count() const { return tokens.size(); }
  bool at_eof() const { return pos >= tokens.size(); }
  // The token at the cursor, or null at the end; counts one peek for the progress guard.
  const Token* current() {
    count_peek();
    return at(pos);
  }
  // Counts a peek without reading a token (for productions that test the cursor inline).
  void count_peek() {
    if (pos != peek_pos) {
      peek_pos = pos;
      peek_count = 1;
      return;
    }
    if (peek_count >= kPeekLimit) [[unlikely]]
      stuck();
    ++peek_count;
  }
  const Token* at(TokenIndex i) const { return i < tokens.size() ? &tokens[i] : nullptr; }
  syntax::SyntaxKind kind_at(TokenIndex i) const { return tokens[i].kind; }
  std::string_view text_at(TokenIndex i) const { return tokens[i].text(); }

  // Out of line on purpose: the recursive productions call these everywhere, and inlined
  // copies would enlarge their stack frames, which bound how deep the nesting cap may be.
  void bump();
  // Takes the tokens from the cursor on while `is_plain_item_kind` holds for them, each as
  // `bump` takes it.
  void bump_plain_items();
  void start_node(syntax::SyntaxKind kind);
  void finish_node();
  std::size_t marker() const { return events.size(); }
  void precede(std::size_t marker, syntax::SyntaxKind kind);
  void slice(TokenIndex token, std::uint32_t start, std::uint32_t end);
  void error(std::string message);
  void error_at(std::string message, TokenIndex start, TokenIndex end);
  // An error over an explicit byte range.
  void error_bytes(std::string message, std::uint32_t start, std::uint32_t end);
  // Start offset of the token at `index`; the text length for the end of the tokens.
  std::uint32_t offset_of(TokenIndex index) const;

  MemoKey memo_key() const;

  // Peeks at one position before the grammar is declared stuck.
  static constexpr std::uint32_t kPeekLimit = 15'000'000;

private:
  void push_event(const Event& event);
  // Makes room for more events and appends one (off the path of every token).
  [[gnu::noinline]] void grow_events(const Event& event);
  // Aborts: the grammar looked at one token kPeekLimit times without consuming it.
  [[noreturn, gnu::noinline]] void stuck() const;
};

} // namespace quorvel::parser::grammar
